#pragma once

#include "ui/TaskCaptions.h"

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace vellix::help {

/// The help contexts the windows carry. Each has its page in help/, named by the number.
enum class Context : int {
    MainWindow = 10,
    FirstRunSetup = 12,
    LocalLogin = 25,
    LocalUsers = 28,
    BatchWindow = 40,
    ShippingManifests = 60,
    OnlineViewer = 90,
    LocalEMail = 120, ///< set by the local e-mail window itself
};
inline constexpr Context AllContexts[] = {Context::MainWindow, Context::FirstRunSetup,
    Context::LocalLogin, Context::LocalUsers, Context::BatchWindow, Context::ShippingManifests,
    Context::OnlineViewer, Context::LocalEMail};

/// The context the main window gives a task's window when the window names none itself.
std::optional<Context> taskContext(ui::TaskKind kind);

/// Gives a window (or a part of one) its help context.
void setContext(QWidget *widget, Context context);
/// Whether the widget itself carries a context.
bool hasContext(const QWidget *widget);
/// The context of the nearest of widget and its parents that carries one; the main window's
/// when none does.
Context contextOf(const QWidget *widget);

/// File name of a context's page ("10.html").
QString pageFileName(Context context);

/// The page of a help context: looked for in the folder "help" of the program folder, then in
/// the one beside the executable. Empty when neither holds it.
QString pagePath(Context context, const QString &programFolder);

/// Status text when a context has no page.
QString missingPageText(Context context);

/// F1 anywhere in the application, dialogs over the main window included: asks for the page of
/// the focused window's context. Installed on the application while it lives.
class HelpKey : public QObject
{
    Q_OBJECT
public:
    explicit HelpKey(QObject *parent = nullptr);

signals:
    void helpRequested(vellix::help::Context context);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vellix::help
