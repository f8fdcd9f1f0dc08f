/*
 * Exercises the print/view/save-selected-images window against a local SQLite store and an online
 * host image database. Each test writes page archives into a DocImage table, adds matching rows to
 * a selected-page list and moves the list to its first row. It then builds the window over a
 * backend, login state, scripted prompter and cache folder, and waits for the pages to load. Both
 * tests check thumbnail captions, the per-page cache files, and that closing the window closes the
 * list.
 */
#include "QueryWindowFixture.h"
#include "data/LocalStore.h"
#include "platform/sql/HostSession.h"
#include "platform/sql/SqliteConnection.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/HostQueryBackend.h"
#include "query/LocalQueryBackend.h"
#include "query/PrintSelected1.h"
#include "query/QueryTexts.h"
#include "tests/host/HostKitSupport.h"
#include "tests/support/HostFixture.h"

#include <QButtonGroup>
#include <QProcess>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;

namespace {

// Page id of document 3-1, its archive's entry "P" + id.
SelectedPageRow storedRow(int id)
{
    // PageNumber and DocImageId both equal id, and manifest 3 with document 1 gives the {3, 1, id}
    // cache key checked below.
    SelectedPageRow row;
    row.DocumentNumber = u"3-1"_s;
    row.DocImageId = id;
    row.ManifestNumber = 3;
    row.ManDocNum = 1;
    row.PageNumber = id;
    row.TiffName = u"P%1"_s.arg(id);
    return row;
}

// The local window's pages come from the SQLite store once, are cached, and save as one PDF.
TEST(PrintSelectedLocal, PagesFromTheStoreAreCachedAndSavedAsOnePdf)
{
    vellix::test::TempHome home;
    // The local database must exist in the temporary home before a connection can open its file.
    ASSERT_TRUE(CreateNewDb(true, home.path(), u"Vellix"_s).ok());
    SelectedPageList list;
    list.open();
    {
        // The inner scope closes this connection before the backend opens the same store file.
        sql::SqliteConnection store;
        ASSERT_TRUE(store.open(QDir(home.path()).filePath(localStoreFileName())).ok());
        for (int id : {7, 8}) {
            QSqlQuery insert = store.query();
            insert.prepare(u"INSERT INTO DocImage(DocImageId, ImageFile) VALUES(?, ?)"_s);
            insert.addBindValue(id);
            insert.addBindValue(pageArchive(u"P%1"_s.arg(id)));
            ASSERT_TRUE(insert.exec());
            // Each inserted page also goes into the selected list, so the list and the table hold
            // the same ids.
            list.append(storedRow(id));
        }
    }
    LoginState state;
    state.ProgramFolder = home.path();
    state.ProgramFolderWritable = true;
    ScriptedPrompter prompter;
    LocalQueryBackend backend(home.path(), true);
    bool opened = false;
    // Opening is asynchronous; the callback records success and the test waits up to 20 seconds
    // for it.
    backend.openStore(QDir(home.path()).filePath(localStoreFileName()), false,
        [&](Result<None> result) { opened = result.ok(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 20000));
    const QString cache = home.file(u"QueryCache/Local"_s);
    ASSERT_TRUE(QDir().mkpath(cache)); // as the login makes it
    const QString pdf = home.file(u"pages.pdf"_s);
    PrintSelected::Dialogs dialogs;
    dialogs.saveFile = [&](QWidget *, const QString &, bool) { return pdf; };
    // The window reads the list from its current row, so the list is moved to the first row
    // beforehand.
    list.first();
    PrintSelected window(
        list, {&backend, &state, &prompter, cache, {kPassword}}, Edition::Local, dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pagesLoaded(); }, 20000));
    auto *strip = window.findChild<ui::ThumbnailStrip *>();
    ASSERT_EQ(strip->count(), 2);
    EXPECT_EQ(strip->caption(1), u"3-1 - 8"_s);
    EXPECT_TRUE(QFile::exists(QDir(cache).filePath(cacheFileName({3, 1, 7}))));
    EXPECT_TRUE(QFile::exists(QDir(cache).filePath(cacheFileName({3, 1, 8}))));
    // Both pages came in one statement.
    QFile statement(home.file(u"Query5.txt"_s));
    // The statement text is read from Query5.txt; its two placeholders show both ids were fetched
    // by one IN query rather than one query per page.
    ASSERT_TRUE(statement.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(statement.readAll()),
        u"SELECT DocImageId,ImageFile FROM DocImage WHERE DocImageId IN (?,?)"_s);

    // Checking button 1 of the window's button group picks the output that the save click then
    // writes.
    window.findChild<QButtonGroup *>()->button(1)->setChecked(true);
    window.bSaveClick();
    // The prompter records its texts in order: the end code first, then the saved path.
    EXPECT_EQ(prompter.texts(), (QStringList {u"End Code 0"_s, u"Image(s) Saved to "_s + pdf}));
    QProcess info;
    // pdfinfo has to be installed; its "Pages: 2" line shows that both pages went into one file.
    info.start(u"pdfinfo"_s, {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(u"Pages:\\s+2\\n"_s)));
    window.close();
    // Closing the window also closes the list it was given.
    EXPECT_FALSE(list.isOpen());
}

class PrintSelectedHost : public vellix::test::HostTest
{
};

// The online window's pages come from the customer's image database in one batch; the pages
// found are cached, a page without a row keeps its place with the not-found text.
TEST_F(PrintSelectedHost, PagesFromTheImageDatabaseAreCached)
{
    const QString data = u"Cust20112a"_s;
    const QString images = u"Cust20112IMGa"_s;
    ASSERT_NO_FATAL_FAILURE(vellix::test::kit::provisionCustomer(hostServer(), data, images));
    sql::HostSession imageDb(hostServer(), images);
    SelectedPageList list;
    list.open();
    for (int id : {7, 8, 9}) {
        // Id 9 gets no DocImage row but stays in the list, so the strip holds three entries and
        // the third shows the not-found text.
        if (id != 9) {
            ASSERT_TRUE(
                imageDb
                    .execNonQuery(u"INSERT INTO DocImage(DocImageId, ImageFile) VALUES(?, ?)"_s,
                        {id, pageArchive(u"P%1"_s.arg(id))})
                    .ok());
        }
        list.append(storedRow(id));
    }
    vellix::test::TempHome home;
    LoginState state;
    state.ProgramFolder = home.path();
    state.ProgramFolderWritable = true;
    ScriptedPrompter prompter;
    HostQueryBackend backend(hostServer(), data, images, [] { return QStringList {kPassword}; });
    const QString cache = home.file(u"QueryCache/Online"_s);
    ASSERT_TRUE(QDir().mkpath(cache));
    list.first();
    PrintSelected window(
        list, {&backend, &state, &prompter, cache, {kPassword}}, Edition::Online, {});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pagesLoaded(); }, 20000));
    EXPECT_EQ(window.windowTitle(),
        u"Vellix by Brackenvale OnLine Query - Print/View/Save Selected Images"_s);
    auto *strip = window.findChild<ui::ThumbnailStrip *>();
    ASSERT_EQ(strip->count(), 3);
    EXPECT_EQ(strip->caption(0), u"3-1 - 7"_s);
    EXPECT_EQ(strip->caption(1), u"3-1 - 8"_s);
    EXPECT_EQ(strip->caption(2), texts::imageNotFound());
    // Waiting for the strip to go idle with two thumbnails made lets background work finish before
    // the cache folder is listed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip->idle() && strip->madeCount() == 2; }, 20000));
    // Only the two pages that were found leave cache files; nothing is cached for id 9.
    EXPECT_EQ(QDir(cache).entryList(QDir::Files),
        (QStringList {cacheFileName({3, 1, 7}), cacheFileName({3, 1, 8})}));
    window.close();
    EXPECT_FALSE(list.isOpen());
}

} // namespace
