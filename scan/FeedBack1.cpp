/*
 * A small tool window that stays on top, shows one bold line of status text and centres itself
 * over the window given at construction each time it is shown.
 */
#include "scan/FeedBack1.h"

#include "ui/DialogParts.h"
#include "ui/WindowLook.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace vellix::scan {

TFeedBack::TFeedBack(QWidget *over)
    : QWidget(nullptr,
        Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_over(over)
{
    setObjectName(u"FeedBack"_s);
    // Closing only hides the window; its user frees it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(u"Status Update Info"_s);
    // About 82 percent opaque.
    setWindowOpacity(210 / 255.0);
    setFixedSize(383, 63);
    m_label = new QLabel(this);
    m_label->setObjectName(u"Label1"_s);
    m_label->setGeometry(8, 18, 365, 26);
    m_label->setAlignment(Qt::AlignCenter);
    QFont bold = ui::windowFont(8);
    bold.setBold(true);
    m_label->setFont(bold);
    ui::paintBackground(m_label, Qt::red, Qt::white);
    m_label->setAccessibleName(u"Status"_s);
}

void TFeedBack::setText(const QString &text)
{
    m_label->setText(text);
}

QString TFeedBack::text() const
{
    return m_label->text();
}

void TFeedBack::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // It centres on the top-level window that holds over, not on over itself; without over it
    // stays where the window system puts it.
    const QWidget *main = m_over ? m_over->window() : nullptr;
    if (main)
        move(main->frameGeometry().center() - rect().center());
}

} // namespace vellix::scan
