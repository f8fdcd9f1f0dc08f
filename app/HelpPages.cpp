/*
 * Maps windows to help contexts through a dynamic property on the widget, finds a context's
 * numbered HTML page on disk, and turns a plain F1 anywhere in the application into a
 * helpRequested signal. contextOf walks up the parent chain to the nearest widget that carries the
 * property, so setContext on a window covers all of its children. HelpKey, an application-wide
 * event filter, feeds the widget that receives the key into that lookup.
 */
#include "app/HelpPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace vellix::help {

namespace {

const char *const ContextProperty = "helpContext";

} // namespace

std::optional<Context> taskContext(ui::TaskKind kind)
{
    // Tasks without a context of their own give nothing, and contextOf then falls back to the
    // parents or to the main window.
    switch (kind) {
    case ui::TaskKind::ScanAndPost:
        return Context::BatchWindow;
    case ui::TaskKind::ShippingManifests:
        return Context::ShippingManifests;
    case ui::TaskKind::OnlineViewer:
        return Context::OnlineViewer;
    case ui::TaskKind::LocalViewer:
    case ui::TaskKind::LocalUsers:
    case ui::TaskKind::AdditionalUsers:
        break;
    }
    return std::nullopt;
}

void setContext(QWidget *widget, Context context)
{
    widget->setProperty(ContextProperty, int(context));
}

bool hasContext(const QWidget *widget)
{
    return widget->property(ContextProperty).isValid();
}

Context contextOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (hasContext(w))
            return Context(w->property(ContextProperty).toInt());
    }
    return Context::MainWindow;
}

QString pageFileName(Context context)
{
    // The enum's number is the file name, so Context::BatchWindow gives "40.html".
    return QString::number(int(context)) + u".html"_s;
}

QString pagePath(Context context, const QString &programFolder)
{
    const QString name = pageFileName(context);
    QStringList folders;
    // An empty program folder is skipped, and the executable's folder is tried only once a
    // QCoreApplication exists; the first existing file wins.
    if (!programFolder.isEmpty())
        folders << QDir(programFolder).filePath(u"help"_s);
    if (QCoreApplication::instance())
        folders << QDir(QCoreApplication::applicationDirPath()).filePath(u"help"_s);
    for (const QString &folder : folders) {
        const QFileInfo page(QDir(folder).filePath(name));
        if (page.isFile())
            return page.absoluteFilePath();
    }
    return {};
}

QString missingPageText(Context context)
{
    return u"No help page for topic %1 is installed."_s.arg(int(context));
}

HelpKey::HelpKey(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    // The key press reaches the focused widget first: that is the window the user asks about.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // Only F1 with no modifier counts; Shift+F1 and similar keys pass through.
        if (widget && key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            emit helpRequested(contextOf(widget));
            // Returning true consumes the key, so the widget does not handle F1 as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vellix::help
