#pragma once

#include "platform/ui/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace vellix {

/// Shows real modal boxes: QMessageBox for messages and questions, QInputDialog for text.
/// Boxes are parented to the given widget, or to the active window when it is gone or none.
class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QWidget *parent = nullptr);
    void setParentWidget(QWidget *parent);

protected:
    PromptAnswer showMessage(PromptKind kind, const QString &caption, const QString &text) override;
    std::optional<QString> showInput(
        const QString &caption, const QString &prompt, const QString &initial) override;

private:
    QWidget *boxParent() const;

    QPointer<QWidget> m_parent;
};

} // namespace vellix
