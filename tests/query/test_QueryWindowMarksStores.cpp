/*
 * Checks, against a real host database and a local store, that the query windows mark each search
 * word over the box an OCR engine read for it on a page. One recognised document is built once and
 * shared by both tests. The host test writes it to a provisioned customer's catalogs, and the
 * local test writes it to a new store that it also copies as the offline file. Each test then
 * searches for "tax" through searchAndLoad and checks the marks with expectMarksOverTheWord. After
 * that it changes the setup (a broken position archive, or highlighting turned on) and reloads the
 * same page.
 */
#include "QueryWindowFixture.h"
#include "data/LocalStore.h"
#include "data/QueryHostObjects.h"
#include "platform/sql/SqliteConnection.h"
#include "query/HostQueryBackend.h"
#include "query/LocalQueryBackend.h"
#include "query/Query2.h"
#include "tests/host/HostKitSupport.h"
#include "tests/support/HostFixture.h"
#include "tests/support/SearchCorpus.h"
#include "tools/corpus/RecognisedPages.h"

#include <QAction>
#include <QComboBox>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;
using namespace vellix::test;

namespace {

// Catalog names for the host customer, and the password the local store's archives are written and
// read with.
const QString kData = u"Cust20095a"_s;
const QString kImages = u"Cust20095IMGa"_s;
const QString kLocalPassword = u"Zx9Password20095"_s;

// One document whose single page the OCR engine read, and what it read.
struct Recognised
{
    // corpus holds one document with one page; read is what the engine recognised from that page's
    // text, and the expected marks are derived from it.
    QList<CorpusDocument> corpus;
    scankit::OcrPage read;
};

const Recognised &recognised()
{
    // A function-local static, so the page is recognised once per process and both tests see the
    // same boxes; EXPECT reports a failed recognition without stopping the test.
    static const Recognised once = [] {
        Recognised r;
        CorpusDocument d;
        d.manifestNumber = 7;
        d.documentNumber = 1;
        d.fileDrawer = u"Taxes"_s;
        d.fileName = u"Letter"_s;
        d.fileDocument = u"Doc 1"_s;
        CorpusPage page;
        page.pageNumber = 1;
        page.docImageId = 1;
        page.tiffName = u"D00001"_s;
        page.text = u"Harbor tax return filed\nLantern taxes paid in full"_s;
        scankit::OcrEngine engine;
        auto read = corpusgen::recognisePage(page, engine);
        EXPECT_TRUE(read.ok()) << qPrintable(read.text);
        r.read = read.value;
        d.pages << page;
        r.corpus << d;
        return r;
    }();
    return once;
}

// The engine's box around the characters first to last of its text.
QRect boxOf(const scankit::OcrPage &read, qsizetype first, qsizetype last)
{
    // Starts as a null rectangle, and uniting a null rectangle with another gives the other, so
    // the first character's box is the start; first and last are both included.
    QRect box;
    for (qsizetype i = first; i <= last; ++i) {
        const scankit::OcrBox &b = read.boxes[i];
        box |= QRect(b.x, b.y, b.width, b.height);
    }
    return box;
}

QAction *highlight(QueryWindowBase &window)
{
    return window.findChild<QAction *>(u"HighlightSearchWords1"_s);
}

void searchAndLoad(QueryWindowBase &window, ScriptedPrompter &prompter, const QString &words)
{
    window.findChild<QLineEdit *>(u"dbTextSearch"_s)->setText(words);
    // Set by searchEnded; the connection is dropped afterwards so that later signals from this
    // window never write to this finished local.
    bool ended = false;
    const auto watch
        = QObject::connect(&window, &QueryWindowBase::searchEnded, [&] { ended = true; });
    window.bSearchClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));
    QObject::disconnect(watch);
    // The load that follows the search has ended only when the window is idle and the first view
    // has a page image; both waits allow 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !window.isBusy()
                && window.findChild<ui::PageView *>(u"ImageEnView1"_s)->hasImage();
        },
        20000))
        << prompter.texts().join(u'|').toStdString();
    // Any text in the prompter means the window showed the user a message, so the search must
    // finish without one.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

void reload(QueryWindowBase &window)
{
    // Reruns the load of the current page, so that a change to highlighting or to the stored
    // positions takes effect without a new search.
    window.LoadDocument();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy(); }, 20000));
}

// A search for "tax" marks each place the engine read it, over the box it read there.
void expectMarksOverTheWord(const QueryWindowBase &window)
{
    const scankit::OcrPage &read = recognised().read;
    const QString text = read.text.toUpper();
    QList<QRect> words;
    // Upper case so that a match is found inside "taxes" as well, and the next search starts one
    // character on; in this text "TAX" occurs twice, giving two boxes.
    for (qsizetype at = text.indexOf(u"TAX"_s); at >= 0; at = text.indexOf(u"TAX"_s, at + 1))
        words << boxOf(read, at, at + 2);
    ASSERT_EQ(words.size(), 2) << read.text.toStdString(); // "tax" and "taxes"
    const QList<QRect> &marks = window.searchMarksShown();
    ASSERT_EQ(marks.size(), words.size());
    for (qsizetype i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        // A mark is padded around its word on the left, top and bottom, but is narrower than one
        // extra word-width on the right.
        EXPECT_TRUE(marks[i].contains(words[i].center()));
        EXPECT_LT(marks[i].left(), words[i].left());
        EXPECT_LT(marks[i].top(), words[i].top());
        EXPECT_GT(marks[i].bottom(), words[i].bottom());
        // Over this word alone: not reaching the next word of the line.
        EXPECT_LT(marks[i].right(), words[i].right() + words[i].width());
    }
}

class QueryWindowMarksHost : public HostTest
{
};

} // namespace

// The online window marks the words of a page that the engine read, from the host's text and
// position archives; a position archive that does not parse leaves the page unmarked.
TEST_F(QueryWindowMarksHost, MarksTheWordsTheEngineRead)
{
    // The query objects and the corpus are written inside this block, so its sessions close before
    // the window opens.
    ASSERT_NO_FATAL_FAILURE(kit::provisionCustomer(hostServer(), kData, kImages));
    {
        sql::HostSession data(hostServer(), kData);
        ASSERT_TRUE(ensureQueryHostObjects(data).ok());
        sql::HostSession master(hostServer(), sql::HostSession::masterCatalog());
        ASSERT_EQ(writeCorpus(master, {kData, kImages, kPassword}, recognised().corpus), QString());
    }
    TempHome home;
    LoginState state;
    state.ProgramFolder = home.path();
    state.ProgramFolderWritable = true;
    state.QueryCacheFolder = home.file(u"QueryCache/20095"_s);
    QDir().mkpath(state.QueryCacheFolder);
    TaskWindows windows;
    ScriptedPrompter prompter;
    ChoiceRow choice;
    SelectedPageList selected;
    const auto passwords = [] { return QStringList {kPassword}; };
    TQuery window({state, windows, prompter, nullptr, choice, selected,
        std::make_unique<HostQueryBackend>(hostServer(), kData, kImages, passwords), passwords});
    window.FormCreate();
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy(); }, 20000));
    highlight(window)->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(searchAndLoad(window, prompter, u"tax"_s));
    ASSERT_NO_FATAL_FAILURE(expectMarksOverTheWord(window));

    sql::HostSession data(hostServer(), kData);
    // One line holds a non-number; every CharPos row gets this archive, so the reload must still
    // show the page, with no marks and no message.
    const QByteArray bad
        = archive::buildSingleEntryArchive(u"CharPos.txt"_s, "12,x\r\n3,4\r\n", kPassword).value;
    ASSERT_TRUE(data.execNonQuery(u"UPDATE CharPos SET CharPosZipFile = ?"_s, {bad}).ok());
    ASSERT_NO_FATAL_FAILURE(reload(window));
    EXPECT_TRUE(window.searchMarksShown().isEmpty());
    EXPECT_TRUE(window.findChild<ui::PageView *>(u"ImageEnView1"_s)->hasImage());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

// The local window marks the same words from its store; the position statement is written to
// its file only when highlighting runs, and the text is then read as well.
TEST(QueryWindowMarksLocal, MarksTheWordsTheEngineRead)
{
    TempHome home;
    // The store is filled and closed by the end of the block before it is copied; the chooser
    // passed to TQuery2 returns the copy's path as the offline file.
    ASSERT_TRUE(CreateNewDb(true, home.path(), u"Vellix"_s).ok());
    const QString storePath = QDir(home.path()).filePath(localStoreFileName());
    {
        sql::SqliteConnection store;
        ASSERT_TRUE(store.open(storePath).ok());
        ASSERT_EQ(writeCorpus(store, recognised().corpus, kLocalPassword), QString());
    }
    const QString offline = home.file(u"C20095.mdb"_s);
    ASSERT_TRUE(QFile::copy(storePath, offline));

    LoginState state;
    state.ProgramFolder = home.path();
    state.ProgramFolderWritable = true;
    TaskWindows windows;
    ScriptedPrompter prompter;
    ChoiceRow choice;
    SelectedPageList selected;
    // The window takes ownership of the backend, so only this raw pointer is kept to pass in as
    // the store.
    auto backend = std::make_unique<LocalQueryBackend>(home.path(), true);
    LocalQueryBackend *store = backend.get();
    const auto passwords = [] { return QStringList {kLocalPassword}; };
    TQuery2 window(
        {state, windows, prompter, nullptr, choice, selected, std::move(backend), passwords}, store,
        [&](QWidget *, const QString &) { return offline; });
    window.FormCreate();
    window.show();
    // More than one drawer in the list shows that the window has read the store.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.findChild<QComboBox *>(u"lcDrawer"_s)->count() > 1; }, 20000))
        << prompter.texts().join(u'|').toStdString();

    const QString positionsFile = home.file(u"QueryCharPos.txt"_s);
    const QString textFile = home.file(u"Query3.txt"_s);
    // With highlighting off, neither the positions file nor the text file may exist after the
    // load; once highlighting is on, the statement is written byte for byte and the text file
    // appears.
    highlight(window)->setChecked(false);
    ASSERT_NO_FATAL_FAILURE(searchAndLoad(window, prompter, u"tax"_s));
    EXPECT_TRUE(window.searchMarksShown().isEmpty());
    EXPECT_FALSE(QFile::exists(positionsFile));
    EXPECT_FALSE(QFile::exists(textFile));

    highlight(window)->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(reload(window));
    ASSERT_NO_FATAL_FAILURE(expectMarksOverTheWord(window));
    EXPECT_EQ(fileBytes(positionsFile), "SELECT * FROM CharPos\r\nWHERE DocTextId=?");
    EXPECT_TRUE(QFile::exists(textFile));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}
