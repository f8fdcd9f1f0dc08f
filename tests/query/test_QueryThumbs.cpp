#include "QueryWindowFixture.h"
#include "data/SettingsKeys.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/QueryTexts.h"
#include "query/QueryThumbnails.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;

namespace {

// The session's keep-last-page flag, as the Last command sets it.
struct KeepLastPage : QueryWindowBase
{
    using QueryWindowBase::m_session;
};
constexpr QuerySession QueryWindowBase::*kSession = &KeepLastPage::m_session;

// The online window with thumbnails on, counting its strip builds.
struct ThumbWindow
{
    OnlineWindow w;
    int builds = 0;

    ThumbWindow()
    {
        w.window->resize(1200, 900);
        w.control<QAction>("ThumbNails1")->setChecked(true);
        QObject::connect(w.window.get(), &QueryWindowBase::thumbnailsEnded, [this] { ++builds; });
    }
    ui::ThumbnailStrip *strip() const { return w.control<ui::ThumbnailStrip>("ImageEnMView1"); }
    QLabel *banner() const { return w.control<QLabel>("Label12"); }
    QString shownPage() const { return w.control<QLabel>("lPageNum")->text(); }
    // Waits until `count` builds ended and the page after the last one is shown.
    bool waitForBuild(int count = 1)
    {
        return QTest::qWaitFor([&] { return builds >= count; }, 10000) && w.waitForLoad();
    }
    void cache(const DocumentRow &d, int pageNumber)
    {
        QFile file(QDir(w.state.QueryCacheFolder)
                       .filePath(cacheFileName({d.ManifestNumber, d.ManDocNum, pageNumber})));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(w.backend->archives.value(page(d.ManifestDocsId, pageNumber).DocImageId));
    }
    QStringList captions() const
    {
        QStringList all;
        for (int i = 0; i < strip()->count(); ++i)
            all << strip()->caption(i);
        return all;
    }
    void showStrip() { w.control<QTabWidget>("AdvPageControl1")->setCurrentIndex(1); }
    QPoint centreOf(int index) const { return strip()->thumbnailRect(index).center(); }
};

} // namespace

// Pages 1 and 3 cached: one fetch asks for page 2 alone; the banner and the progress bar
// follow the build, and the window refuses clicks, a second build and closing meanwhile.
TEST(QueryThumbs, OnlyMissingPagesAreFetchedWhileTheWindowWaits)
{
    ThumbWindow t;
    const DocumentRow d = document(1, 3);
    t.w.store({d});
    t.cache(d, 1);
    t.cache(d, 3);
    QStringList banners;
    t.w.statusBar.onProgress = [&] { banners << t.banner()->text(); };
    t.w.search(u"word"_s);
    t.w.backend->holdArchives = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.w.backend->held.isEmpty(); }, 10000));
    EXPECT_EQ(t.banner()->text(), texts::retrievingImagesFromServer());
    EXPECT_TRUE(t.banner()->isVisible());
    EXPECT_TRUE(t.w.window->isBusy());
    EXPECT_FALSE(t.w.pagesGrid()->isEnabled());
    EXPECT_FALSE(t.w.window->close());
    t.w.window->ImageEnMView1ImageSelect(2);
    t.w.window->LoadThumbNails();
    EXPECT_EQ(t.w.backend->idLists.size(), 1);
    t.w.backend->release();
    ASSERT_TRUE(t.waitForBuild());

    const int page2 = page(d.ManifestDocsId, 2).DocImageId;
    EXPECT_EQ(t.w.backend->idLists, QList<QList<int>> {{page2}});
    EXPECT_EQ(t.captions(),
        QStringList(
            {u"Page 1 - D01011.tif"_s, u"Page 2 - D01012.tif"_s, u"Page 3 - D01013.tif"_s}));
    EXPECT_EQ(banners,
        QStringList({texts::retrievingImagesFromServer(), texts::creatingThumbnails(1, 3),
            texts::creatingThumbnails(2, 3), texts::creatingThumbnails(3, 3)}));
    // The bar stays up from the first position to the end of the build.
    EXPECT_EQ(
        t.w.statusBar.progressHistory, (QList<std::optional<int>> {0, 33, 67, 100, std::nullopt}));
    EXPECT_FALSE(t.banner()->isVisible());
    EXPECT_EQ(t.shownPage(), u"1"_s);
    EXPECT_EQ(t.strip()->currentThumbnail(), 0);
    EXPECT_EQ(t.w.window->shownDocumentId, d.ManifestDocsId);
    EXPECT_TRUE(t.w.pagesGrid()->isEnabled());
    // The online window keeps fetched thumbnails out of the cache.
    EXPECT_FALSE(QFile::exists(QDir(t.w.state.QueryCacheFolder)
                                   .filePath(cacheFileName({d.ManifestNumber, d.ManDocNum, 2}))));
    EXPECT_TRUE(t.w.prompter.texts().isEmpty()) << t.w.prompter.texts().join(u'|').toStdString();
}

// All pages cached: nothing is asked of the store. A page in neither place keeps its
// placeholder, and the thumbnails after it still stand for their own rows.
TEST(QueryThumbs, CachedPagesAndAPageInNeitherPlace)
{
    {
        ThumbWindow t;
        const DocumentRow d = document(1, 2);
        t.w.store({d});
        t.cache(d, 1);
        t.cache(d, 2);
        t.w.search(u"word"_s);
        ASSERT_TRUE(t.waitForBuild());
        EXPECT_TRUE(t.w.backend->idLists.isEmpty());
        EXPECT_EQ(t.strip()->count(), 2);
    }
    ThumbWindow t;
    const DocumentRow d = document(1, 3);
    t.w.store({d});
    t.w.backend->archives.remove(page(d.ManifestDocsId, 2).DocImageId);
    t.w.search(u"word"_s);
    ASSERT_TRUE(t.waitForBuild());
    EXPECT_EQ(t.w.backend->idLists.value(0).size(), 3);
    t.showStrip();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return t.strip()->madeCount() == 2 && t.strip()->idle(); }, 10000));
    EXPECT_EQ(t.captions().value(1), u"Page 2 - D01012.tif"_s);
    t.w.window->ImageEnMView1ImageSelect(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.shownPage() == u"3"_s; }, 10000));
    // Back on the strip's tab: the current page's thumbnail is chosen and has the focus.
    auto *tabs = t.w.control<QTabWidget>("AdvPageControl1");
    tabs->setCurrentIndex(0);
    ASSERT_TRUE(t.w.waitForLoad());
    t.strip()->setCurrentThumbnail(0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(t.strip()->currentThumbnail(), 2);
    EXPECT_TRUE(t.strip()->hasFocus());
}

// A cut cache file is found before the fetch: it goes, its page joins the one fetch, and its
// thumbnail shows in the same strip. The local edition caches the fetched page again.
TEST(QueryThumbs, ADamagedCacheFileIsDroppedAndFetchedAgain)
{
    {
        ThumbWindow t;
        const DocumentRow d = document(1, 3);
        t.w.store({d});
        t.cache(d, 1);
        t.cache(d, 2);
        const QString damaged = QDir(t.w.state.QueryCacheFolder)
                                    .filePath(cacheFileName({d.ManifestNumber, d.ManDocNum, 2}));
        ASSERT_TRUE(QFile::resize(damaged, QFileInfo(damaged).size() / 2));
        t.w.search(u"word"_s);
        ASSERT_TRUE(t.waitForBuild());
        const QList<int> damagedAndMissing {
            page(d.ManifestDocsId, 2).DocImageId, page(d.ManifestDocsId, 3).DocImageId};
        EXPECT_EQ(t.w.backend->idLists, QList<QList<int>> {damagedAndMissing});
        EXPECT_FALSE(QFile::exists(damaged));
        t.showStrip();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return t.strip()->idle() && t.strip()->madeCount() == 3; }, 10000));
        EXPECT_TRUE(t.w.prompter.texts().isEmpty())
            << t.w.prompter.texts().join(u'|').toStdString();
    }
    LocalWindow local;
    local.window->resize(1200, 900);
    local.window->findChild<QAction *>(u"ThumbNails1"_s)->setChecked(true);
    auto *strip = local.window->findChild<ui::ThumbnailStrip *>(u"ImageEnMView1"_s);
    int builds = 0;
    QObject::connect(
        local.window.get(), &QueryWindowBase::thumbnailsEnded, [&builds] { ++builds; });
    const DocumentRow d = document(1, 2);
    local.store({d});
    local.search(u"word"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return builds == 1; }, 10000) && waitForPage(*local.window));
    const QString name = cacheFileName({d.ManifestNumber, d.ManDocNum, 2});
    QDirIterator found(
        local.home.file(u"QueryCache"_s), {name}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext());
    const QString damaged = found.next();
    ASSERT_TRUE(QFile::resize(damaged, QFileInfo(damaged).size() / 2));
    local.backend->idLists.clear();
    local.search(u"word"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return builds == 2; }, 10000) && waitForPage(*local.window));
    const int page2 = page(d.ManifestDocsId, 2).DocImageId;
    EXPECT_EQ(local.backend->idLists, QList<QList<int>> {{page2}});
    QFile rewritten(damaged);
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    EXPECT_EQ(rewritten.readAll(), local.backend->archives.value(page2));
    local.window->findChild<QTabWidget *>(u"AdvPageControl1"_s)->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->idle() && strip->madeCount() == 2; }, 10000));
}

// Select and UnSelect act on the row at the thumbnail's index; the note caption follows the
// notes window; a document's Select copy reloads its first page without a new strip.
TEST(QueryThumbs, SelectNotesAndSelectionCopyOnline)
{
    ThumbWindow t;
    const DocumentRow d = document(1, 3);
    t.w.store({d});
    t.w.backend->pages[1].Note = true;
    t.w.search(u"word"_s);
    ASSERT_TRUE(t.waitForBuild());
    t.showStrip();
    EXPECT_EQ(t.strip()->caption(1), u"Page 2 - D01012.tif  -  Note"_s);

    t.w.window->setStripClickPosition(t.centreOf(1));
    t.w.window->Select1Click();
    EXPECT_TRUE(t.strip()->isMarked(1));
    EXPECT_EQ(t.strip()->currentThumbnail(), 1);
    EXPECT_TRUE(t.w.window->results().page(1).Selected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.shownPage() == u"2"_s; }, 10000));
    ASSERT_TRUE(t.w.waitForLoad());

    t.w.window->noteChanged(false);
    EXPECT_FALSE(t.w.window->results().page(1).Note);
    EXPECT_EQ(t.strip()->caption(1), u"Page 2 - D01012.tif"_s);
    t.w.window->noteChanged(true);
    EXPECT_EQ(t.strip()->caption(1), u"Page 2 - D01012.tif  -  Note"_s);

    t.w.window->UnSelect1Click();
    EXPECT_FALSE(t.strip()->isMarked(1));
    EXPECT_FALSE(t.w.window->results().page(1).Selected);

    // Below the thumbnails: Select says so, UnSelect says nothing.
    const QPoint below(2, t.strip()->viewport()->height() - 2);
    ASSERT_EQ(t.strip()->thumbnailAt(below), -1);
    t.w.window->setStripClickPosition(below);
    t.w.window->UnSelect1Click();
    EXPECT_TRUE(t.w.prompter.shown().isEmpty());
    t.w.window->Select1Click();
    ASSERT_EQ(t.w.prompter.shown().size(), 1);
    EXPECT_EQ(t.w.prompter.shown().first().kind, PromptKind::QuestionOk);
    EXPECT_EQ(t.w.prompter.shown().first().text, texts::selectionConfusion());

    bool reloaded = false;
    QObject::connect(t.w.window.get(), &QueryWindowBase::loadEnded, [&] { reloaded = true; });
    auto *documents = t.w.documentsGrid()->model();
    ASSERT_TRUE(documents->setData(documents->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloaded && !t.w.window->isBusy(); }, 10000));
    EXPECT_EQ(t.shownPage(), u"1"_s);
    EXPECT_EQ(t.builds, 1);
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(t.w.window->results().page(row).Selected) << row;
        EXPECT_FALSE(t.strip()->isMarked(row)) << row;
    }
}

// The Last command's flag: the next strip shows the document's last page with the first
// thumbnail chosen; a search clears it. With thumbnails off the tab is disabled and another
// document shows its first page without a strip.
TEST(QueryThumbs, KeepLastPageAndThumbnailsOff)
{
    ThumbWindow t;
    t.w.store({document(1, 3), document(2, 2)});
    QueryWindowBase &window = *t.w.window;
    (window.*kSession).keepLastPage = true;
    t.w.search(u"word"_s);
    EXPECT_FALSE((window.*kSession).keepLastPage);
    ASSERT_TRUE(t.waitForBuild());
    EXPECT_EQ(t.shownPage(), u"1"_s);

    (window.*kSession).keepLastPage = true;
    t.w.documentsGrid()->setCurrentIndex(t.w.documentsGrid()->model()->index(1, 1));
    ASSERT_TRUE(t.waitForBuild(2));
    EXPECT_FALSE((window.*kSession).keepLastPage);
    EXPECT_EQ(t.w.pagesGrid()->currentIndex().row(), 1);
    EXPECT_EQ(t.shownPage(), u"2"_s);
    EXPECT_EQ(t.strip()->currentThumbnail(), 0);
    EXPECT_EQ(t.strip()->count(), 2);

    t.w.control<QAction>("ThumbNails1")->setChecked(false);
    EXPECT_FALSE(t.w.control<QTabWidget>("AdvPageControl1")->isTabEnabled(1));
    t.w.documentsGrid()->setCurrentIndex(t.w.documentsGrid()->model()->index(0, 1));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.results().page(0).ManifestDocsId == 101 && !window.isBusy(); }, 10000));
    ASSERT_TRUE(t.w.waitForLoad());
    EXPECT_EQ(t.builds, 2);
    EXPECT_EQ(t.strip()->count(), 2);
}

// A fetch that fails mid-build shows its text; the placeholders stay and the window is whole.
TEST(QueryThumbs, FailingFetchRestoresTheWindow)
{
    ThumbWindow t;
    const DocumentRow d = document(1, 3);
    t.w.store({d});
    t.cache(d, 1);
    t.w.backend->archivesError = u"Timeout expired"_s;
    t.w.search(u"word"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.builds == 1; }, 10000));
    EXPECT_EQ(t.w.prompter.texts(), QStringList {u"Timeout expired"_s});
    EXPECT_EQ(t.captions().size(), 3);
    EXPECT_FALSE(t.w.window->isBusy());
    EXPECT_FALSE(t.banner()->isVisible());
    EXPECT_EQ(t.w.statusBar.progressHistory.last(), std::nullopt);
    EXPECT_TRUE(t.w.documentsGrid()->isEnabled());
    EXPECT_TRUE(t.w.pagesGrid()->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The strip works: a click shows its page.
    t.w.window->ImageEnMView1ImageSelect(0);
    ASSERT_TRUE(t.w.waitForLoad());
}

// The strip and the settings panel by keyboard: tabbing reaches every control with its name;
// Enter on a thumbnail shows its page; Update applies the zoom and the count per row.
TEST(QueryThumbs, KeyboardAndSettingsPanel)
{
    ThumbWindow t;
    t.w.store({document(1, 3)});
    t.w.search(u"word"_s);
    ASSERT_TRUE(t.waitForBuild());
    t.showStrip();
    t.w.window->Settings1Click();
    auto *panel = t.w.control<QGroupBox>("PanelThumb");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(t.w.control<QAction>("Settings1")->isEnabled());

    t.strip()->setFocus();
    QStringList reached;
    for (int i = 0; i < 12; ++i) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (focused == t.strip() || panel->isAncestorOf(focused)) {
            EXPECT_FALSE(focused->accessibleName().isEmpty()) << qPrintable(focused->objectName());
            reached << focused->objectName();
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    for (const char *name : {"ImageEnMView1", "seThumbZoom", "seThumbRows", "bUpdate", "bHide"})
        EXPECT_TRUE(reached.contains(QString::fromLatin1(name))) << name;

    t.w.control<QSpinBox>("seThumbZoom")->setValue(150);
    t.w.control<QSpinBox>("seThumbRows")->setValue(2);
    t.w.control<QPushButton>("bUpdate")->click();
    EXPECT_EQ(t.strip()->thumbnailSize(), QSize(300, 375));
    EXPECT_EQ(t.strip()->perRow(), 2);
    t.w.control<QPushButton>("bHide")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(t.w.control<QAction>("Settings1")->isEnabled());

    t.strip()->setFocus();
    t.strip()->setCurrentThumbnail(0);
    QTest::keyClick(t.strip(), Qt::Key_Right);
    QTest::keyClick(t.strip(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.shownPage() == u"2"_s; }, 10000));
}

// The thumbnail of an archive whose entry has another name is captioned after that entry;
// an archive no password opens gives no image.
TEST(QueryThumbs, ThumbnailOfAnArchive)
{
    const ThumbnailPage shown {4, u" D00004 "_s, true, false};
    const auto usual = makeThumbnail(pageArchive(u"D00004"_s), {u"wrong"_s, kPassword}, shown);
    EXPECT_FALSE(usual.image.isNull());
    EXPECT_TRUE(usual.caption.isEmpty());
    EXPECT_EQ(plainThumbnailCaption(shown), u"Page 4 - D00004.tif  -  Note"_s);
    const auto other = makeThumbnail(pageArchive(u"OTHER"_s), {kPassword}, shown);
    EXPECT_FALSE(other.image.isNull());
    EXPECT_EQ(other.caption, u"Page 4 - OTHER.tif  -  Note"_s);
    EXPECT_TRUE(makeThumbnail(pageArchive(u"D00004"_s), {u"wrong"_s}, shown).image.isNull());
}

namespace {

// The open menu as a screen reader meets it: the item that has the focus (which the bus
// announces; a menu without one is silent) and every item with its check mark.
QStringList readMenu(QMenu *menu)
{
    QAccessibleInterface *bus = QAccessible::queryAccessibleInterface(menu);
    if (!bus || bus->role() != QAccessible::PopupMenu || bus->state().invisible)
        return {u"no menu on the bus"_s};
    QStringList items;
    QString focused = u"no item focused"_s;
    for (int i = 0; i < bus->childCount(); ++i) {
        QAccessibleInterface *item = bus->child(i);
        const QAccessible::State s = item->state();
        if (s.focused)
            focused = u"focus: "_s + item->text(QAccessible::Name);
        items << item->text(QAccessible::Name)
                + (s.checkable ? (s.checked ? u" [x]"_s : u" [ ]"_s) : QString());
    }
    return QStringList {focused} + items;
}

} // namespace

// The Options menu and the strip's menu open with an item focused, so the bus announces them,
// and their check marks can be read there.
TEST(QueryThumbs, MenusOnTheAccessibilityBus)
{
    ThumbWindow t;
    t.w.store({document(1, 2)});
    t.w.control<QAction>("HighlightSearchWords1")->setChecked(false);
    t.w.control<QPushButton>("bOptions")->click();
    auto *options = t.w.control<QMenu>("AdvPopupMenu2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return options->isVisible(); }));
    EXPECT_EQ(readMenu(options),
        QStringList({u"focus: Notes"_s, u"Notes [ ]"_s, u"ThumbNails [x]"_s,
            u"Highlight Search Words [ ]"_s}));
    options->hide();
    t.w.search(u"word"_s);
    ASSERT_TRUE(t.waitForBuild());
    t.showStrip();
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(t.strip()->viewport(), &key);
    auto *menu = t.w.control<QMenu>("AdvPopupMenu1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    EXPECT_EQ(readMenu(menu),
        QStringList({u"focus: Select"_s, u"Select"_s, u"UnSelect"_s, u"Settings"_s}));
    menu->hide();
}

// The strip's zoom and images per row come from the settings file at first show and apply to
// the strip; a change made in the settings box is written back at close, an unchanged box
// leaves the file alone.
TEST(QueryThumbs, ZoomAndRowsKeptInTheSettingsFile)
{
    const QString ini = u"Vellix.ini"_s;
    {
        OnlineWindow w(1, false, "[Form]\r\nThumbZoom=150\r\nThumbRows=2\r\n");
        auto *strip = w.control<ui::ThumbnailStrip>("ImageEnMView1");
        EXPECT_EQ(w.control<QSpinBox>("seThumbZoom")->value(), 150);
        EXPECT_EQ(w.control<QSpinBox>("seThumbRows")->value(), 2);
        EXPECT_EQ(strip->thumbnailSize(), QSize(300, 375));
        EXPECT_EQ(strip->perRow(), 2);
        const QByteArray before = vellix::test::fileBytes(w.home.file(ini));
        ASSERT_TRUE(w.window->close());
        EXPECT_EQ(vellix::test::fileBytes(w.home.file(ini)), before);
    }
    OnlineWindow w(1, false, "[Form]\r\nThumbZoom=150\r\nThumbRows=2\r\n");
    w.control<QSpinBox>("seThumbZoom")->setValue(80);
    w.control<QSpinBox>("seThumbRows")->setValue(0);
    ASSERT_TRUE(w.window->close());
    const IniFile settings(vellix::settings::settingsFilePath(w.home.path()));
    EXPECT_EQ(settings.readInteger(u"Form"_s, u"ThumbZoom"_s, 0), 80);
    EXPECT_EQ(settings.readInteger(u"Form"_s, u"ThumbRows"_s, 9), 0);
}

// The strip empties with the results it showed: on Reset, on a new search (one that finds
// nothing included) and, in the local window, on the File button.
TEST(QueryThumbs, StripEmptiedWithItsResults)
{
    ThumbWindow t;
    t.w.store({document(1, 3)});
    t.w.search(u"word"_s);
    ASSERT_TRUE(t.waitForBuild());
    ASSERT_EQ(t.strip()->count(), 3);
    t.w.control<QPushButton>("bReset")->click();
    EXPECT_EQ(t.strip()->count(), 0);

    t.w.search(u"word"_s);
    ASSERT_TRUE(t.waitForBuild(2));
    ASSERT_EQ(t.strip()->count(), 3);
    t.w.store({});
    t.w.search(u"absent"_s);
    EXPECT_EQ(t.w.prompter.texts(), QStringList {texts::noRecordsFound()});
    EXPECT_EQ(t.strip()->count(), 0);

    LocalWindow local;
    local.window->resize(1200, 900);
    local.window->findChild<QAction *>(u"ThumbNails1"_s)->setChecked(true);
    auto *strip = local.window->findChild<ui::ThumbnailStrip *>(u"ImageEnMView1"_s);
    local.store({document(1, 2)});
    local.search(u"word"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->count() == 2 && !local.window->isBusy(); }));
    local.window->findChild<QPushButton *>(u"bdbLocation"_s)->click();
    EXPECT_EQ(strip->count(), 0);
}
