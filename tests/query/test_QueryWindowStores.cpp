/*
 * End-to-end tests of the query window against two kinds of store: a host server with a customer's
 * data and image catalogs, and a local SQLite store opened directly or as an offline file. One
 * shared corpus is written into each store, and the expectations are computed from that same
 * corpus. Shared helpers choose the first document's drawer, search, wait for the first page image
 * and then step through every page with Next, checking the grid rows, the page-row backgrounds and
 * that no prompt appeared. The host fixture fills the server once per process through a static
 * flag, so all host tests read the same catalogs. Other tests cover host objects made on first
 * open, an offline file left byte-for-byte unchanged, unusable files being refused, and thumbnail
 * strips that fetch and cache pages.
 */
#include "QueryWindowFixture.h"
#include "data/LocalStore.h"
#include "data/QueryHostObjects.h"
#include "platform/sql/SqliteConnection.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/HostQueryBackend.h"
#include "query/LocalQueryBackend.h"
#include "query/Query2.h"
#include "query/QueryTexts.h"
#include "tests/host/HostKitSupport.h"
#include "tests/support/HostFixture.h"
#include "tests/support/SearchCorpus.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;
using namespace vellix::test;

namespace {

// The data catalog name that the host fixture provisions and that the shared host tests open.
// HostWindow takes its cache folder name from characters 4 to 8 of this name.
const QString kData = u"Cust20091a"_s;
const QString kImages = u"Cust20091IMGa"_s;

const QList<CorpusDocument> &corpus()
{
    // The function-local static is built on the first call. Every helper and test therefore
    // compares against the same documents that were written into the stores.
    static const QList<CorpusDocument> documents = makeSearchCorpus({.documents = 12});
    return documents;
}

// The documents of drawer that have pages, by their numbers.
QStringList documentsWithPages(const QString &drawer)
{
    QStringList keys;
    for (const CorpusDocument &d : corpus()) {
        if (d.fileDrawer == drawer && !d.pages.isEmpty())
            keys << d.key();
    }
    // Sorted so the list can be compared with shownDocuments(), which is sorted too, whatever
    // order the grid uses.
    keys.sort();
    return keys;
}

// Reads the DocumentNumber of each row the results show, sorted so that grid order does not
// matter.
QStringList shownDocuments(const QueryWindowBase &window)
{
    QStringList keys;
    for (int r = 0; r < window.results().shownDocuments().size(); ++r)
        keys << window.results().document(r).DocumentNumber;
    keys.sort();
    return keys;
}

// The Next command walks every page of the found documents in the grid's order, each loaded
// from the store; online, the pages with a note row show their page number on silver.
void walkWithNext(QueryWindowBase &window, ScriptedPrompter &prompter, bool online)
{
    // Pointers into the static corpus, which outlives the whole walk.
    QMap<QString, const CorpusDocument *> byKey;
    for (const CorpusDocument &d : corpus())
        byKey[d.key()] = &d;
    // The expected walk: each shown document in grid order, with its page numbers ascending, each
    // written as "key/page".
    QStringList expected;
    for (int r = 0; r < window.results().shownDocuments().size(); ++r) {
        const QString key = window.results().document(r).DocumentNumber;
        ASSERT_TRUE(byKey.contains(key)) << qPrintable(key);
        QList<int> numbers;
        for (const CorpusPage &p : byKey[key]->pages)
            numbers << p.pageNumber;
        std::sort(numbers.begin(), numbers.end());
        for (int n : numbers)
            expected << key + u'/' + QString::number(n);
    }
    // Reads the document and page labels in the same "key/page" form as the expected list.
    const auto shown = [&] {
        return window.findChild<QLabel *>(u"lDocumentNum"_s)->text() + u'/'
            + window.findChild<QLabel *>(u"lPageNum"_s)->text();
    };
    auto *pages = window.findChild<QTableView *>(u"wwDBGrid2"_s);
    int silver = 0;
    // The page already shown counts as the first step. The loop therefore clicks Next one time
    // fewer than there are expected pages.
    QStringList walked {shown()};
    while (walked.size() < expected.size()) {
        window.findChild<QToolButton *>(u"sbNext"_s)->click();
        // Next starts both page and document loads. The step is read only after the window is idle
        // and both timers have stopped, with a 20-second limit.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !window.isBusy() && !window.pageTimerRunning()
                    && !window.documentTimerRunning();
            },
            20000));
        walked << shown();
        const QString shownKey = window.findChild<QLabel *>(u"lDocumentNum"_s)->text();
        ASSERT_TRUE(byKey.contains(shownKey)) << qPrintable(shownKey);
        const CorpusDocument &d = *byKey[shownKey];
        // Column 1 of the page grid holds the page number. Each row must match a page of the shown
        // document in the corpus.
        for (int r = 0; r < pages->model()->rowCount(); ++r) {
            const QModelIndex number = pages->model()->index(r, 1);
            const int pageNumber = number.data().toInt();
            const auto page = std::find_if(d.pages.begin(), d.pages.end(),
                [&](const CorpusPage &p) { return p.pageNumber == pageNumber; });
            ASSERT_NE(page, d.pages.end());
            // Silver is RGB 192,192,192. A row should be silver only online, and only for a page
            // whose note is not null.
            const bool onSilver
                = number.data(Qt::BackgroundRole).value<QColor>() == QColor(192, 192, 192);
            EXPECT_EQ(onSilver, online && !page->note.isNull()) << qPrintable(walked.last());
            silver += onSilver;
        }
    }
    EXPECT_EQ(walked, expected);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    // Online at least one silver row must have appeared during the walk; offline none may appear.
    EXPECT_EQ(silver > 0, online);
}

// Chooses the first document's drawer, searches and waits for the first page. The online grids
// come back with the search's end, the local ones with the page load.
void searchDrawerAndLoad(QueryWindowBase &window, ScriptedPrompter &prompter, bool online)
{
    // More than one drawer entry means the lists have loaded. Any prompt text is attached to the
    // failure message.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.findChild<QComboBox *>(u"lcDrawer"_s)->count() > 1; }, 20000))
        << prompter.texts().join(u'|').toStdString();
    // Picks the first corpus document's drawer, then pauses 300 ms before the search.
    window.comboCloseUp(IndexLevel::Drawer, corpus().first().fileDrawer);
    QTest::qWait(300);
    bool ended = false;
    auto *grid = window.findChild<QTableView *>(u"wwDBGrid1"_s);
    bool enabledAtEnd = false;
    // Records whether the document grid was already enabled when searchEnded fired. The lambda
    // captures locals by reference, so it is disconnected before they go out of scope.
    const auto watch = QObject::connect(&window, &QueryWindowBase::searchEnded, [&] {
        ended = true;
        enabledAtEnd = grid->isEnabled();
    });
    window.bSearchClick();
    const bool endedInTime = QTest::qWaitFor([&] { return ended; }, 20000);
    QObject::disconnect(watch);
    ASSERT_TRUE(endedInTime);
    // The search ending is not enough: the first page counts as loaded only once the window is
    // idle and the page view holds an image.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !window.isBusy()
                && window.findChild<ui::PageView *>(u"ImageEnView1"_s)->hasImage();
        },
        20000))
        << prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(enabledAtEnd, online);
    EXPECT_TRUE(grid->isEnabled());
    // The grid must show exactly the drawer's documents that have pages.
    EXPECT_EQ(shownDocuments(window), documentsWithPages(corpus().first().fileDrawer));
}

// A local store in home with the corpus and its page archives under password.
void writeLocalStore(const TempHome &home, const QString &password)
{
    // Makes the store in home, then opens the file named by localStoreFileName() to fill it.
    ASSERT_TRUE(CreateNewDb(true, home.path(), u"Vellix"_s).ok());
    sql::SqliteConnection store;
    ASSERT_TRUE(store.open(QDir(home.path()).filePath(localStoreFileName())).ok());
    // writeCorpus returns its failures, so an empty list means everything was written.
    ASSERT_TRUE(writeCorpus(store, corpus()).isEmpty());
    for (const CorpusDocument &d : corpus()) {
        for (const CorpusPage &p : d.pages) {
            QSqlQuery insert = store.query();
            // One DocImage row per page, keyed by its docImageId, holding the page archive built
            // with password.
            insert.prepare(u"INSERT INTO DocImage(DocImageId, ImageFile) VALUES(?, ?)"_s);
            insert.addBindValue(p.docImageId);
            insert.addBindValue(pageArchive(p.tiffName, password));
            ASSERT_TRUE(insert.exec());
        }
    }
}

// Shared setup for the host tests: it provisions the customer, its host objects, the corpus and
// the page images.
class QueryWindowHost : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // prepared is static, so later tests skip the setup. A fatal assertion before the flag is
        // set leaves it false, and the next test tries again.
        if (prepared)
            return;
        ASSERT_NO_FATAL_FAILURE(kit::provisionCustomer(hostServer(), kData, kImages));
        sql::HostSession data(hostServer(), kData);
        ASSERT_TRUE(ensureQueryHostObjects(data).ok());
        sql::HostSession master(hostServer(), sql::HostSession::masterCatalog());
        // The corpus goes into the master catalog, together with the data and image catalog names.
        ASSERT_TRUE(writeCorpus(master, {kData, kImages, QString()}, corpus()).isEmpty());
        sql::HostSession images(hostServer(), kImages);
        for (const CorpusDocument &d : corpus()) {
            for (const CorpusPage &p : d.pages) {
                // The image catalog gets one DocImage row per page, with the archive built by the
                // one-argument pageArchive.
                ASSERT_TRUE(images
                                .execNonQuery(u"INSERT INTO DocImage(DocImageId, ImageFile) "
                                              "VALUES(?, ?)"_s,
                                    {p.docImageId, pageArchive(p.tiffName)})
                                .ok());
            }
        }
        prepared = true;
    }
    static inline bool prepared = false;
};

// The online window on a customer of the host kit, shown, its folders in a fresh home.
struct HostWindow
{
    // Declared first, so it is built before state reads its path and destroyed last, after the
    // window.
    TempHome home;
    LoginState state;
    TaskWindows windows;
    ScriptedPrompter prompter;
    ChoiceRow choice;
    SelectedPageList selected;
    // The last member, so the window is destroyed before the state, prompter and lists it was
    // given.
    std::unique_ptr<TQuery> window;

    HostWindow(const sql::HostServer &server, const QString &data, const QString &images)
    {
        state.ProgramFolder = home.path();
        state.ProgramFolderWritable = true;
        // For "Cust20091a", mid(4, 5) is "20091", so the cache folder is QueryCache/20091 under
        // home.
        state.QueryCacheFolder = home.file(u"QueryCache/"_s + data.mid(4, 5));
        QDir().mkpath(state.QueryCacheFolder);
        // The backend and the window both get this list holding only kPassword.
        const auto passwords = [] { return QStringList {kPassword}; };
        window = std::make_unique<TQuery>(
            QueryWindowBase::Deps {state, windows, prompter, nullptr, choice, selected,
                std::make_unique<HostQueryBackend>(server, data, images, passwords), passwords});
        // FormCreate runs before show, as in every test here.
        window->FormCreate();
        window->show();
    }
};

} // namespace

// The online window on the host kit: lists, a search by drawer, the first page fetched from
// the image database and kept in the cache.
TEST_F(QueryWindowHost, SearchAndPageLoadEndToEnd)
{
    HostWindow w(hostServer(), kData, kImages);
    w.window->resize(1024, 768);
    ASSERT_NO_FATAL_FAILURE(searchDrawerAndLoad(*w.window, w.prompter, true));
    // Exactly one zip in the cache after the first page load.
    EXPECT_EQ(QDir(w.state.QueryCacheFolder).entryList({u"*.zip"_s}, QDir::Files).size(), 1);
    // For a look at the window with a result (run under Xvfb with QT_QPA_PLATFORM=xcb).
    if (const QString shot = qEnvironmentVariable("VELLIX_QUERY_SCREENSHOT"); !shot.isEmpty()) {
        EXPECT_TRUE(w.window->grab().save(shot, "PNG"));
    }
    // Online walk: at least one page row must show silver.
    ASSERT_NO_FATAL_FAILURE(walkWithNext(*w.window, w.prompter, true));
}

// A catalog made before the online window existed lacks its objects: the window makes them on
// its host worker as it opens, and says nothing.
TEST_F(QueryWindowHost, OnlineWindowMakesMissingHostObjects)
{
    // A second customer provisioned without ensureQueryHostObjects, so DocNotes does not exist
    // yet, as the next assertion checks.
    const QString data = u"Cust20094a"_s;
    ASSERT_NO_FATAL_FAILURE(kit::provisionCustomer(hostServer(), data, u"Cust20094IMGa"_s));
    sql::HostSession session(hostServer(), data);
    ASSERT_FALSE(session.exec(u"SELECT COUNT(*) FROM DocNotes"_s).ok());
    HostWindow w(hostServer(), data, u"Cust20094IMGa"_s);
    // Creating the window alone must make DocNotes and LastUpdate in the background. The test
    // polls until both can be queried.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return session.exec(u"SELECT COUNT(*) FROM DocNotes"_s).ok()
                && session.exec(u"SELECT LastDate FROM LastUpdate"_s).ok();
        },
        20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window->isBusy(); }, 20000));
    QTest::qWait(200); // the lists after the objects
    // Making the objects must not prompt.
    EXPECT_TRUE(w.prompter.texts().isEmpty()) << w.prompter.texts().join(u'|').toStdString();
}

// The local window on an offline database file: the file is opened read-only, so a search and
// a page load leave its bytes and its date as they were; its own archive password opens it.
TEST(QueryWindowLocal, OfflineFileSearchAndPageLoadLeaveTheFileAlone)
{
    TempHome home;
    // Archives written under "Zx9Password20091". The passwords lambda lists "wrong" first and then
    // "Zx9Password" plus customerNumber(). Once that number is 20091, as checked below, the second
    // entry matches.
    ASSERT_NO_FATAL_FAILURE(writeLocalStore(home, u"Zx9Password20091"_s));
    const QString offline = home.file(u"C20091.mdb"_s);
    // Renamed to C20091.mdb, the store is reached only as an offline file through the chooser
    // lambda.
    ASSERT_TRUE(QFile::rename(QDir(home.path()).filePath(localStoreFileName()), offline));
    // Dates the file three days back and keeps its bytes. Both are compared again at the end.
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(offline);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    const QByteArray bytes = fileBytes(offline);

    LoginState state;
    state.ProgramFolder = home.path();
    state.ProgramFolderWritable = true;
    TaskWindows windows;
    ScriptedPrompter prompter;
    ChoiceRow choice;
    SelectedPageList selected;
    // The raw pointer is taken before std::move empties backend, because TQuery2 takes both.
    auto backend = std::make_unique<LocalQueryBackend>(home.path(), true);
    LocalQueryBackend *store = backend.get();
    // A QPointer, so the passwords lambda gets an empty second entry while no window is assigned.
    QPointer<TQuery2> self;
    QString chosen = offline;
    const auto passwords = [&] {
        return QStringList {u"wrong"_s, self ? u"Zx9Password"_s + self->customerNumber() : u""_s};
    };
    TQuery2 window(
        {state, windows, prompter, nullptr, choice, selected, std::move(backend), passwords}, store,
        [&](QWidget *, const QString &) { return chosen; });
    self = &window;
    window.FormCreate();
    // Without the strip, which would cache the page before it is loaded.
    window.findChild<QAction *>(u"ThumbNails1"_s)->setChecked(false);
    window.show();
    ASSERT_NO_FATAL_FAILURE(searchDrawerAndLoad(window, prompter, false));
    ASSERT_NO_FATAL_FAILURE(walkWithNext(window, prompter, false));
    EXPECT_EQ(window.customerNumber(), u"20091"_s);
    // A local lookup keeps its value against Delete and Backspace.
    auto *drawer = window.findChild<QComboBox *>(u"lcDrawer"_s);
    // Neither key may clear the drawer choice or the combo text.
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace})
        QTest::keyClick(drawer, key);
    EXPECT_EQ(choice.FileDrawer, corpus().first().fileDrawer);
    EXPECT_EQ(drawer->currentText(), corpus().first().fileDrawer);
    // The status names the offline file, followed by " (".
    EXPECT_TRUE(window.statusText().startsWith(u"C20091.mdb ("_s));
    EXPECT_TRUE(QFile::exists(home.file(u"Query1.txt"_s)));
    EXPECT_TRUE(QFile::exists(home.file(u"Query4.txt"_s)));
    // File Info: the page rows of each manifest that has any.
    QMap<int, qint64> pagesByManifest;
    for (const CorpusDocument &d : corpus()) {
        if (!d.pages.isEmpty())
            pagesByManifest[d.manifestNumber] += d.pages.size();
    }
    QList<ManifestTotal> expected;
    for (auto it = pagesByManifest.begin(); it != pagesByManifest.end(); ++it)
        expected << ManifestTotal {it.key(), it.value()};
    auto *tabs = window.findChild<QTabWidget *>(u"PageControl1"_s);
    // Opening TabSheet3 makes the window fill the manifest totals. The test waits until any are
    // shown.
    tabs->setCurrentWidget(window.findChild<QWidget *>(u"TabSheet3"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.shownManifests().isEmpty(); }, 10000));
    QList<ManifestTotal> shown = window.shownManifests();
    std::sort(shown.begin(), shown.end(),
        [](const auto &a, const auto &b) { return a.manifestNumber < b.manifestNumber; });
    EXPECT_EQ(shown, expected);

    // Searching, loading pages and reading File Info left the file's bytes and modification date
    // as they were.
    EXPECT_EQ(fileBytes(offline), bytes);
    EXPECT_EQ(QFileInfo(offline).lastModified(), stamp);

    // Files that cannot be used are refused with a message when they are chosen, also a store
    // that lacks a table or a column the searches and page loads read; the chosen file stays in
    // use.
    const QString status = window.statusText();
    struct Case
    {
        QString name;
        QByteArray bytes;
        QString message;
        QStringList changes; ///< run on the file before it is chosen
    };
    // D20091.mdb copies the good bytes and must still be refused. For the text file only the first
    // 36 characters of the unusable message are compared. The last two cases remove a table or a
    // column.
    const Case cases[] = {
        {u"D20091.mdb"_s, bytes, texts::offlineFileRefused()},
        {u"C20092.mdb"_s, QByteArray("not a database at all, just text"),
            texts::offlineFileUnusable({}).left(36)},
        {u"C20093.mdb"_s, bytes,
            texts::offlineFileUnusable(texts::storeTableMissing(u"DocNotes"_s)),
            {u"DROP TABLE DocNotes"_s}},
        {u"C20094.mdb"_s, bytes,
            texts::offlineFileUnusable(texts::storeColumnMissing(u"DocText"_s, u"TiffName"_s)),
            {u"DROP INDEX DocTextPages"_s, u"ALTER TABLE DocText DROP COLUMN TiffName"_s}},
    };
    // Each case writes its bytes to a new file and applies its changes through a separately named
    // connection. That connection closes when its block ends, before the window is asked to choose
    // the file.
    for (const Case &c : cases) {
        chosen = home.file(c.name);
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        if (!c.changes.isEmpty()) {
            sql::SqliteConnection changing(u"changing"_s);
            ASSERT_TRUE(changing.open(chosen).ok());
            for (const QString &change : c.changes)
                ASSERT_TRUE(changing.exec(change).ok()) << qPrintable(change);
        }
        // Cleared so the first text is this case's message.
        prompter.reset();
        window.bdbLocationClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.texts().isEmpty(); }, 10000))
            << qPrintable(c.name);
        EXPECT_TRUE(prompter.texts().first().startsWith(c.message))
            << qPrintable(prompter.texts().first());
        // Status and customer number stay the same: the earlier file is still in use.
        EXPECT_EQ(window.statusText(), status);
        EXPECT_EQ(window.customerNumber(), u"20091"_s);
    }
    prompter.reset();
    // After every refusal, a search still works on the original offline file.
    ASSERT_NO_FATAL_FAILURE(searchDrawerAndLoad(window, prompter, false));
}

namespace {

ui::ThumbnailStrip *stripOf(const QueryWindowBase &window)
{
    return window.findChild<ui::ThumbnailStrip *>(u"ImageEnMView1"_s);
}

// Shows the strip's tab and waits until every thumbnail is made.
void waitForThumbnails(QueryWindowBase &window)
{
    // Tab 1 holds the strip. Done means one thumbnail per shown page, all of them made, and the
    // strip idle.
    window.findChild<QTabWidget *>(u"AdvPageControl1"_s)->setCurrentIndex(1);
    ui::ThumbnailStrip *strip = stripOf(window);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return strip->count() == window.results().shownPages().size()
                && strip->madeCount() == strip->count() && strip->idle();
        },
        20000));
}

// Maps the current row of the document grid to its corpus document. It throws if none matches, and
// gtest reports the throw as a failure.
const CorpusDocument &currentDocument(const QueryWindowBase &window)
{
    const int row = window.findChild<QTableView *>(u"wwDBGrid1"_s)->currentIndex().row();
    const QString key = window.results().document(row).DocumentNumber;
    for (const CorpusDocument &d : corpus()) {
        if (d.key() == key)
            return d;
    }
    throw std::runtime_error("the current document is not in the corpus");
}

} // namespace

// The page archives of a strip in one statement per 1,000 ids: ids past the first two
// thousand are found, ids without a row are left out.
TEST_F(QueryWindowHost, ThumbnailArchivesAndStripOnTheHostKit)
{
    // 2,500 ids that the expectation counts as having no row, plus the corpus ids. The list
    // therefore runs past the first two thousand ids.
    QList<int> ids;
    for (int id = 900001; id <= 902500; ++id)
        ids << id;
    QSet<int> real;
    for (const CorpusDocument &d : corpus()) {
        for (const CorpusPage &p : d.pages)
            real << p.docImageId;
    }
    ids += real.values();
    HostQueryBackend backend(hostServer(), kData, kImages, [] { return QStringList {kPassword}; });
    // runToEnd waits for the callback and returns its result.
    const auto fetched = runToEnd<Result<QHash<int, QByteArray>>>(
        [&](auto done) { backend.fetchPageArchives(ids, done); });
    ASSERT_TRUE(fetched.ok()) << fetched.text.toStdString();
    // Only ids that have a DocImage row come back, compared as a set.
    EXPECT_EQ(QSet<int>(fetched.value.keyBegin(), fetched.value.keyEnd()), real);

    HostWindow w(hostServer(), kData, kImages);
    w.window->resize(1200, 900);
    // Thumbnails are switched on before the search, so the strip fills with the first document.
    w.window->findChild<QAction *>(u"ThumbNails1"_s)->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(searchDrawerAndLoad(*w.window, w.prompter, true));
    ASSERT_NO_FATAL_FAILURE(waitForThumbnails(*w.window));
    const CorpusDocument &d = currentDocument(*w.window);
    ui::ThumbnailStrip *strip = stripOf(*w.window);
    ASSERT_EQ(strip->count(), d.pages.size());
    for (int k = 0; k < strip->count(); ++k) {
        // The caption before "  -  " is "Page n - name.tif", with the TIFF name trimmed, in corpus
        // page order.
        EXPECT_EQ(strip->caption(k).section(u"  -  "_s, 0, 0),
            u"Page %1 - %2.tif"_s.arg(d.pages[k].pageNumber).arg(d.pages[k].tiffName.trimmed()));
    }
    // Only the page shown was cached; the strip's fetches are not.
    EXPECT_EQ(QDir(w.state.QueryCacheFolder).entryList({u"*.zip"_s}, QDir::Files).size(), 1);
}

// The local window's strip: the fetch written to Query5.txt, every fetched page cached; Select
// and UnSelect reload nothing and say nothing off a thumbnail; the note caption asks the store;
// a document's Select copy reloads nothing.
TEST(QueryWindowLocal, ThumbnailStripOnALocalStore)
{
    TempHome home;
    ASSERT_NO_FATAL_FAILURE(writeLocalStore(home, kPassword));
    LoginState state;
    state.ProgramFolder = home.path();
    state.ProgramFolderWritable = true;
    // Local edition pointing at the store file. The store is opened on the backend before the
    // window exists, and no chooser is passed.
    state.LocalEdition = true;
    state.LocalDbPath = QDir(home.path()).filePath(localStoreFileName());
    TaskWindows windows;
    ScriptedPrompter prompter;
    ChoiceRow choice;
    SelectedPageList selected;
    auto backend = std::make_unique<LocalQueryBackend>(home.path(), true);
    LocalQueryBackend *store = backend.get();
    ASSERT_TRUE(runToEnd<Result<>>([&](auto done) {
        store->openStore(state.LocalDbPath, false, done);
    }).ok());
    TQuery2 window({state, windows, prompter, nullptr, choice, selected, std::move(backend),
                       [] { return QStringList {kPassword}; }},
        store, {});
    window.FormCreate();
    window.findChild<QAction *>(u"ThumbNails1"_s)->setChecked(true);
    window.resize(1200, 900);
    window.show();
    ASSERT_NO_FATAL_FAILURE(searchDrawerAndLoad(window, prompter, false));
    ASSERT_NO_FATAL_FAILURE(waitForThumbnails(window));
    const CorpusDocument &d = currentDocument(window);
    ui::ThumbnailStrip *strip = stripOf(window);
    ASSERT_EQ(strip->count(), d.pages.size());
    // Query5.txt holds the strip's fetch statement, with one placeholder per page of the current
    // document.
    QFile statement(home.file(u"Query5.txt"_s));
    ASSERT_TRUE(statement.open(QIODevice::ReadOnly));
    QStringList marks(d.pages.size(), u"?"_s);
    EXPECT_EQ(QString::fromUtf8(statement.readAll()),
        u"SELECT DocImageId,ImageFile FROM DocImage WHERE DocImageId IN ("_s + marks.join(u',')
            + u")"_s);
    // Every page of the current document has a cache file named from its manifest, document and
    // page numbers.
    for (int row = 0; row < window.results().shownPages().size(); ++row) {
        const PageResultRow &p = window.results().page(row);
        const DocumentRow &doc = window.results().document(
            window.findChild<QTableView *>(u"wwDBGrid1"_s)->currentIndex().row());
        EXPECT_TRUE(QFile::exists(
            QDir(state.LocalQueryCacheFolder)
                .filePath(cacheFileName({doc.ManifestNumber, doc.ManDocNum, p.PageNumber}))))
            << p.PageNumber;
    }

    int loads = 0;
    // Counts page loads, so the test can show that Select, UnSelect and the copy reload nothing.
    QObject::connect(&window, &QueryWindowBase::loadEnded, [&] { ++loads; });
    const int last = strip->count() - 1;
    const int current = strip->currentThumbnail();
    // The last thumbnail must differ from the current one; otherwise a reload or a move would go
    // unseen.
    ASSERT_NE(current, last);
    // Aims the context commands at the centre of the last thumbnail. Select marks it and flags its
    // page row, and the current thumbnail stays put.
    window.setStripClickPosition(strip->thumbnailRect(last).center());
    window.Select1Click();
    EXPECT_TRUE(strip->isMarked(last));
    EXPECT_TRUE(window.results().page(last).Selected);
    EXPECT_EQ(strip->currentThumbnail(), current);
    window.UnSelect1Click();
    EXPECT_FALSE(strip->isMarked(last));
    EXPECT_FALSE(window.results().page(last).Selected);
    // A point near the bottom-left of the viewport, off any thumbnail. Select and UnSelect there
    // must not prompt.
    window.setStripClickPosition(QPoint(2, strip->viewport()->height() - 2));
    window.Select1Click();
    window.UnSelect1Click();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    // The note caption of the current page, from the store's note rows.
    for (int row = 0; row < d.pages.size(); ++row) {
        // Selects each thumbnail, waits for its load, then resets the counter and reports a note
        // change. The caption must end in "  -  Note" exactly when that page's note is not null.
        window.ImageEnMView1ImageSelect(row);
        ASSERT_TRUE(QTest::qWaitFor([&] { return loads > 0 && !window.isBusy(); }, 20000));
        loads = 0;
        window.noteChanged(true);
        const bool note = !d.pages[row].note.isNull();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return strip->caption(row).endsWith(u"  -  Note"_s) == note; }, 20000))
            << row;
    }

    auto *documents = window.findChild<QTableView *>(u"wwDBGrid1"_s)->model();
    const int docRow = window.findChild<QTableView *>(u"wwDBGrid1"_s)->currentIndex().row();
    // Checking the document row selects all its pages. After 800 ms no page load may have run.
    ASSERT_TRUE(documents->setData(documents->index(docRow, 0), Qt::Checked, Qt::CheckStateRole));
    QTest::qWait(800);
    EXPECT_EQ(loads, 0);
    for (int row = 0; row < window.results().shownPages().size(); ++row)
        EXPECT_TRUE(window.results().page(row).Selected) << row;
}
