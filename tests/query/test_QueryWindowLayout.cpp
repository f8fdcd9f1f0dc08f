#include "QueryWindowFixture.h"
#include "query/QueryFrame.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;

namespace {

// The part of w (in w's coordinates) that its ancestors up to the window leave on screen.
QRect shownPart(const QWidget *w)
{
    QRect shown = w->rect();
    for (const QWidget *p = w; !p->isWindow(); p = p->parentWidget()) {
        shown.translate(p->pos());
        shown &= p->parentWidget()->rect();
    }
    return shown.translated(-w->mapTo(w->window(), QPoint(0, 0)));
}

bool isNamedControl(const QWidget *w)
{
    const QString name = w->objectName();
    // A tab bar's own scroll buttons are looked at with the tab bar.
    if (name.isEmpty() || name.startsWith(u"qt_"_s) || qobject_cast<const QTabBar *>(w->parent()))
        return false;
    if (auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QTableView *>(w);
}

// Every named box, button and label now visible is whole: inside what its ancestors show and
// not squeezed below its own minimum; a grid shows its titles and two rows; every tab bar shows
// each caption whole, without scroll buttons.
void expectWholeControls(QWidget *window, const std::string &where)
{
    SCOPED_TRACE(where);
    int checked = 0;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !isNamedControl(w))
            continue;
        ++checked;
        const std::string name = w->objectName().toStdString();
        EXPECT_EQ(shownPart(w), w->rect()) << name;
        const QSize least = w->minimumSizeHint();
        EXPECT_TRUE(w->width() >= least.width() && w->height() >= least.height())
            << name << " " << w->width() << "x" << w->height() << " < " << least.width() << "x"
            << least.height();
        if (auto *grid = qobject_cast<QTableView *>(w)) {
            const int wanted = grid->horizontalHeader()->height()
                + 2 * grid->verticalHeader()->defaultSectionSize();
            EXPECT_GE(grid->viewport()->height() + grid->horizontalHeader()->height(), wanted)
                << name;
        }
    }
    EXPECT_GT(checked, 8);
    for (QTabBar *bar : window->findChildren<QTabBar *>()) {
        if (!bar->isVisible())
            continue;
        for (QToolButton *scroll : bar->findChildren<QToolButton *>())
            EXPECT_FALSE(scroll->isVisible()) << bar->parent()->objectName().toStdString();
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QRect tab = bar->tabRect(i);
            const bool vertical
                = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast;
            const int length = vertical ? tab.height() : tab.width();
            EXPECT_TRUE(bar->rect().contains(tab)) << bar->tabText(i).toStdString();
            EXPECT_GT(length, bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                << bar->tabText(i).toStdString();
            EXPECT_EQ(shownPart(bar).intersected(tab), tab) << bar->tabText(i).toStdString();
        }
    }
}

// With VELLIX_QUERY_SCREENSHOTS naming a folder, each state is saved there to look at.
void saveShot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELLIX_QUERY_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(window->grab().save(folder + u'/' + name + u".png"_s));
    }
}

// The tabs of both windows as a user sees them: Search Info, Thumbnail View and Full Page.
void expectWholeEverywhere(QueryWindowBase &window, const QString &name, const QSize &size)
{
    window.resize(size);
    QTest::qWait(50);
    const QString at = name + u"-%1x%2"_s.arg(size.width()).arg(size.height());
    auto *pages = window.findChild<QTabWidget *>(u"PageControl1"_s);
    auto *inner = window.findChild<QTabWidget *>(u"AdvPageControl1"_s);
    const auto look = [&](QTabWidget *tabs, int index, const QString &part) {
        tabs->setCurrentIndex(index);
        QTest::qWait(50);
        expectWholeControls(&window, (at + u' ' + part).toStdString());
        saveShot(&window, at + u'-' + part);
        tabs->setCurrentIndex(0);
    };
    pages->setCurrentIndex(0);
    look(inner, 0, u"search"_s);
    if (inner->isTabEnabled(1))
        look(inner, 1, u"thumbnails"_s);
    if (pages->isTabVisible(1))
        look(pages, 1, u"fullpage"_s);
}

} // namespace

// At the viewers' default sizes (the smallest the online viewer allows, and its largest) every
// box, button, label and tab caption is whole, in both editions, with a search's results shown.
TEST(QueryWindowLayout, EveryControlIsWholeAtTheDefaultSizes)
{
    const QList<DocumentRow> found {document(1, 3), document(2, 1)};
    OnlineWindow online;
    online.store(found);
    online.search(u"word"_s);
    ASSERT_TRUE(online.waitForLoad());
    LocalWindow local;
    local.store(found);
    local.search(u"word"_s);
    ASSERT_TRUE(waitForPage(*local.window));
    for (const QSize size : {frame::OnlineMinimumSize, frame::OnlineMaximumSize}) {
        expectWholeEverywhere(*online.window, u"online"_s, size);
        expectWholeEverywhere(*local.window, u"local"_s, size);
    }
}
