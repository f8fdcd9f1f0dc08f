/*
 * Puts the logo, the slogan and the login panel on the MDI area's viewport beside the task
 * windows, and a viewport event filter re-centres them whenever the viewport's size changes. The
 * same filter turns a double click on the logo into logoDoubleClicked. The first instance installs
 * a process-wide accessibility factory whose interface lists accessibleChildren: the viewport's
 * own widgets, then the sub-windows. applyScale redraws the logo and slogan for a percent and
 * passes that percent to the panel. control answers the area's three names and hands every other
 * name to the panel.
 */
#include "app/MainClientArea.h"

#include "app/LoginPanel.h"
#include "app/Logo.h"
#include "app/MainMenuRules.h"
#include "ui/WindowLook.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace vellix {

using ui::centredOffset;
using ui::scaleBy;

namespace {

// Design pixels from the viewport's top to the logo, scaled by the percent.
constexpr int LogoTop = 16;
// The slogan's size at 100 percent; at 150 it becomes 13 × 150 / 100 = 19.5 points.
constexpr int SloganPoints = 13;

// Qt's own interface of an MDI area lists only its task windows: the login panel, which lives
// on the same viewport, would be out of a screen reader's reach.
class ClientAreaAccessible : public QAccessibleWidget
{
public:
    explicit ClientAreaAccessible(MainClientArea *area)
        : QAccessibleWidget(area, QAccessible::LayeredPane)
    { }

    // The list is rebuilt on every call, so the count follows windows as they open and close.
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        // An index outside the list gives null.
        const QWidgetList list = children();
        return index >= 0 && index < list.size()
            ? QAccessible::queryAccessibleInterface(list.at(index))
            : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A null child, a non-widget or a widget not in the list gives -1.
        return child ? int(children().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    QWidgetList children() const
    {
        // The factory builds this interface only for a MainClientArea, so the cast holds.
        return static_cast<const MainClientArea *>(widget())->accessibleChildren();
    }
};

// Returns null for every other object, leaving them to other factories and Qt's own interfaces.
QAccessibleInterface *clientAreaFactory(const QString &, QObject *object)
{
    if (auto *area = qobject_cast<MainClientArea *>(object))
        return new ClientAreaAccessible(area);
    return nullptr;
}

} // namespace

MainClientArea::MainClientArea(QWidget *parent)
    : QMdiArea(parent)
{
    // A function-local static, so the factory is installed once per process, at the first
    // construction.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&clientAreaFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(u"MdiClient"_s);
    // The labels and the panel are children of the viewport, where the sub-windows also live.
    QWidget *client = viewport();

    m_logo = new QLabel(client);
    m_logo->setObjectName(u"Image1"_s);
    m_logo->setToolTip(u"Double click to visit our web site"_s);
    m_logo->setStatusTip(m_logo->toolTip());
    m_logo->installEventFilter(this);

    m_slogan = new QLabel(u"Your paper, scanned, hosted and found in seconds."_s, client);
    m_slogan->setObjectName(u"fcLabel1"_s);
    QPalette sloganPalette = m_slogan->palette();
    sloganPalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    m_slogan->setPalette(sloganPalette);

    m_panel = new LoginPanel(client);
    // Hidden until the main window's start shows it.
    m_panel->hide();
    client->installEventFilter(this);
}

void MainClientArea::applyScale(int percent)
{
    // Stored first: placeLogo scales the logo's top with it.
    m_percent = percent;
    m_panel->applyScale(percent);
    m_logo->setPixmap(drawLogo(percent));
    m_logo->adjustSize();
    // Only these attributes: the family follows the window's font.
    QFont slogan;
    slogan.setBold(true);
    slogan.setItalic(true);
    slogan.setPointSizeF(SloganPoints * percent / 100.0);
    m_slogan->setFont(slogan);
    m_slogan->adjustSize();
    // Runs after both adjustSize calls, so the centring uses the final widths.
    placeLogo();
}

void MainClientArea::placeLogo()
{
    const int clientWidth = viewport()->width();
    m_logo->move(centredOffset(clientWidth, m_logo->width()), scaleBy(LogoTop, m_percent));
    m_slogan->move(
        centredOffset(clientWidth, m_slogan->width()), m_logo->y() + m_logo->height() - 5);
}

// Centred on the viewport, then raise pixels higher: the resize filter uses 20, the main window's
// start uses 0.
void MainClientArea::placeLoginPanel(int raise)
{
    const QWidget *client = viewport();
    m_panel->move(centredOffset(client->width(), m_panel->width()),
        centredOffset(client->height(), m_panel->height()) - raise);
}

void MainClientArea::showLoginPanel(int raise)
{
    placeLoginPanel(raise);
    m_panel->show();
    m_panel->raise();
    // The focus-in shows the user-name box's hint.
    m_panel->focusBox(mainmenu::LoginBox::UserName);
}

QWidgetList MainClientArea::accessibleChildren() const
{
    QWidgetList list;
    for (QObject *child : viewport()->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Sub-windows are skipped here and added below, so the area's own widgets come first.
        if (w && !w->isWindow() && !qobject_cast<QMdiSubWindow *>(w))
            list << w;
    }
    for (QMdiSubWindow *sub : subWindowList())
        list << sub;
    return list;
}

QWidget *MainClientArea::control(MainControl which) const
{
    switch (which) {
    case MainControl::MdiClient:
        return const_cast<MainClientArea *>(this);
    case MainControl::Image1:
        return m_logo;
    case MainControl::fcLabel1:
        return m_slogan;
    default:
        // The panel answers its own names and gives null for the rest.
        return m_panel->control(which);
    }
}

bool MainClientArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Resize) {
        placeLogo();
        // A resize puts the login panel 20 pixels above the middle again, whatever raise it was
        // shown with.
        placeLoginPanel(20);
    } else if (watched == m_logo && event->type() == QEvent::MouseButtonDblClick) {
        emit logoDoubleClicked();
        // Consumed, so the label does not also handle the double click.
        return true;
    }
    return QMdiArea::eventFilter(watched, event);
}

} // namespace vellix
