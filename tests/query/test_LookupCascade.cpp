/*
 * Checks the lookup cascade that keeps the drawer, file and document drop-downs consistent, and
 * checks the document sort. The Lookups fixture pairs an online cascade with a FakeBackend of four
 * rows, which records each list request in asked. choose sets one level's value, and
 * fillAfterCloseUp then asks for the other two lists in turn. A choice the new list lacks is
 * dropped before the next request. The sort tests map column names to sort keys and reorder local
 * and online rows.
 */
#include "FakeBackend.h"
#include "query/DocumentSort.h"
#include "query/LookupCascade.h"
#include "query/LookupFill.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix::query;
using namespace vellix::query::test;
using vellix::ChoiceRow;
using vellix::IndexLevel;
using vellix::Result;

namespace {

// Gives each test the Result<> that a callback-driven fill reports, so the test can check ok() and
// text directly.
Result<> run(const std::function<void(std::function<void(Result<>)>)> &start)
{
    return runToEnd<Result<>>(start);
}

// Smith sits under two drawers and Deed under two, so filtered lists show both narrowing and
// de-duplication.
struct Lookups
{
    FakeBackend backend;
    LookupCascade cascade {Edition::Online};

    Lookups()
    {
        backend.rows = {
            {u"Accounts"_s, u"Owner's"_s, u"Deed"_s},
            {u"Accounts"_s, u"Smith"_s, u"Invoice"_s},
            {u"Legal"_s, u"Smith"_s, u"Deed"_s},
            {u"Legal"_s, u"Jones"_s, u"Will"_s},
        };
        EXPECT_TRUE(run([&](auto done) { resetLists(cascade, backend, done); }).ok());
        // Drops the requests the reset made, so asked holds only the requests that each test's own
        // steps cause.
        backend.asked.clear();
    }
    void pick(IndexLevel level, const QString &value)
    {
        // ASSERT_TRUE in a void method only returns from pick, so the fill is skipped when the
        // value is not in the level's list.
        ASSERT_TRUE(cascade.choose(level, value)) << value.toStdString();
        EXPECT_TRUE(run([&](auto done) { fillAfterCloseUp(cascade, level, backend, done); }).ok());
    }
};

} // namespace

namespace vellix::query {
// gtest calls this to print ListRequest values in failure messages, as {level N, 'Accounts', ''}.
void PrintTo(const ListRequest &r, std::ostream *out)
{
    *out << "{level " << int(r.level) << ", '" << r.first.toStdString() << "', '"
         << r.second.toStdString() << "'}";
}
} // namespace vellix::query

TEST(LookupCascade, CloseUpFillsTheOtherTwoInOrder)
{
    EXPECT_EQ(listsAfterCloseUp(IndexLevel::Drawer),
        (QList<IndexLevel> {IndexLevel::File, IndexLevel::Document}));
    EXPECT_EQ(listsAfterCloseUp(IndexLevel::File),
        (QList<IndexLevel> {IndexLevel::Drawer, IndexLevel::Document}));
    EXPECT_EQ(listsAfterCloseUp(IndexLevel::Document),
        (QList<IndexLevel> {IndexLevel::Drawer, IndexLevel::File}));
}

TEST(LookupCascade, ResetFillsEveryListUnfiltered)
{
    Lookups l;
    l.cascade.choose(IndexLevel::Drawer, u"Legal"_s);
    ASSERT_TRUE(run([&](auto done) { resetLists(l.cascade, l.backend, done); }).ok());
    EXPECT_EQ(l.cascade.choice(), ChoiceRow {});
    // Each level is asked with both filters empty, in Drawer, File, Document order.
    EXPECT_EQ(l.backend.asked,
        (QList<ListRequest> {{IndexLevel::Drawer, {}, {}}, {IndexLevel::File, {}, {}},
            {IndexLevel::Document, {}, {}}}));
    // Smith comes from two rows but is listed once, and the names come back sorted.
    EXPECT_EQ(
        l.cascade.list(IndexLevel::File), (QStringList {u"Jones"_s, u"Owner's"_s, u"Smith"_s}));
}

// A drawer chosen with a file name it lacks: the file list is asked with the drawer and an
// empty document, the file choice dropped, then the document list asked without it.
TEST(LookupCascade, StaleChoiceIsDroppedBeforeTheNextList)
{
    Lookups l;
    ASSERT_TRUE(l.cascade.choose(IndexLevel::File, u"Jones"_s)); // its drop-down not closed yet
    l.pick(IndexLevel::Drawer, u"Accounts"_s);
    // Jones is not among the Accounts files (Owner's, Smith), so the File list drops it, and the
    // Document request then carries an empty file.
    EXPECT_EQ(l.backend.asked,
        (QList<ListRequest> {
            {IndexLevel::File, u"Accounts"_s, {}}, {IndexLevel::Document, u"Accounts"_s, {}}}));
    EXPECT_EQ(l.cascade.choice(), (ChoiceRow {u"Accounts"_s, {}, {}}));
    EXPECT_EQ(l.cascade.list(IndexLevel::Document), (QStringList {u"Deed"_s, u"Invoice"_s}));
}

// A value with a quote goes to the store as it is (the store binds it) and stays chosen.
TEST(LookupCascade, QuoteInAValue)
{
    Lookups l;
    l.pick(IndexLevel::File, u"Owner's"_s);
    // A request's first and second fields are the two other levels in Drawer, File, Document
    // order. For a Drawer request they are file then document, and for a Document request drawer
    // then file, so Owner's sits second there.
    EXPECT_EQ(l.backend.asked,
        (QList<ListRequest> {
            {IndexLevel::Drawer, u"Owner's"_s, {}}, {IndexLevel::Document, {}, u"Owner's"_s}}));
    // Only the Accounts drawer holds an Owner's file.
    EXPECT_EQ(l.cascade.list(IndexLevel::Drawer), QStringList {u"Accounts"_s});
    l.pick(IndexLevel::Drawer, u"Accounts"_s);
    EXPECT_EQ(l.cascade.choice(), (ChoiceRow {u"Accounts"_s, u"Owner's"_s, {}}));
    EXPECT_EQ(l.cascade.list(IndexLevel::Document), QStringList {u"Deed"_s});
}

// A new list keeps a choice it holds in another letter case, as the stores compare.
TEST(LookupCascade, ChoiceFoundWithoutCase)
{
    LookupCascade c(Edition::Local);
    // applyList returns true only when it drops the level's choice, so with nothing chosen it
    // returns false.
    ASSERT_TRUE(c.applyList(IndexLevel::Drawer, {u"Legal"_s}) == false);
    ASSERT_TRUE(c.choose(IndexLevel::Drawer, u"Legal"_s));
    // LEGAL matches Legal without case, so the choice stays and keeps its own spelling.
    EXPECT_FALSE(c.applyList(IndexLevel::Drawer, {u"LEGAL"_s}));
    EXPECT_EQ(c.choice().FileDrawer, u"Legal"_s);
    EXPECT_TRUE(c.applyList(IndexLevel::Drawer, {u"Legals"_s}));
    EXPECT_TRUE(c.choice().FileDrawer.isEmpty());
    EXPECT_FALSE(c.choose(IndexLevel::Drawer, u"Accounts"_s))
        << "a drop-down list takes list values";
}

// Online a value is cleared from the keyboard without asking any list; local combos refuse.
TEST(LookupCascade, KeyboardClearOnlineOnly)
{
    Lookups l;
    l.pick(IndexLevel::Drawer, u"Legal"_s);
    l.backend.asked.clear();
    const QStringList files = l.cascade.list(IndexLevel::File);
    EXPECT_TRUE(l.cascade.clearFromKeyboard(IndexLevel::Drawer));
    EXPECT_TRUE(l.cascade.choice().FileDrawer.isEmpty());
    // Lets any queued work run, so an empty asked list shows that no request was made at all, not
    // just that none has run yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(l.backend.asked.isEmpty());
    EXPECT_EQ(l.cascade.list(IndexLevel::File), files);

    // The local cascade here is filled by applyList alone, with no backend.
    LookupCascade local(Edition::Local);
    local.applyList(IndexLevel::File, {u"Smith"_s});
    ASSERT_TRUE(local.choose(IndexLevel::File, u"Smith"_s));
    EXPECT_FALSE(local.clearFromKeyboard(IndexLevel::File));
    EXPECT_EQ(local.choice().FileName, u"Smith"_s);
}

// A failed list is reported; the lists after it are not asked for and keep their rows.
TEST(LookupCascade, FailedListStopsTheRun)
{
    Lookups l;
    const QStringList documents = l.cascade.list(IndexLevel::Document);
    // The fake fails the File request, which is the first one after a Drawer close-up.
    l.backend.failOn = IndexLevel::File;
    ASSERT_TRUE(l.cascade.choose(IndexLevel::Drawer, u"Legal"_s));
    const Result<> filled
        = run([&](auto done) { fillAfterCloseUp(l.cascade, IndexLevel::Drawer, l.backend, done); });
    EXPECT_FALSE(filled.ok());
    EXPECT_EQ(filled.text, u"Could not find stored procedure 'FileName'."_s);
    // Only the failed File request was made; the Document request never followed.
    EXPECT_EQ(l.backend.asked.size(), 1);
    EXPECT_EQ(l.cascade.list(IndexLevel::Document), documents);
}

TEST(DocumentSort, ColumnsAndTheirOrder)
{
    using enum SortField;
    // Field names match without case, and a column with no sort maps to nullopt. Each key list
    // starts with the column's own field, and the other levels follow as tie-breaks.
    const struct
    {
        QString field;
        std::optional<QList<SortField>> sort;
    } cases[] = {
        {u"DocumentNumber"_s, QList<SortField> {ManifestNumber, ManDocNum}},
        {u"FILEDRAWER"_s, QList<SortField> {FileDrawer, FileName, FileDocument}},
        {u"FileName"_s, QList<SortField> {FileName, FileDocument, FileDrawer}},
        {u"filedocument"_s, QList<SortField> {FileDocument, FileDrawer, FileName}},
        {u"Selected"_s, std::nullopt},
        {u"PageCount"_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sortForColumn(c.field), c.sort) << c.field.toStdString();
}

// "Doc #" sorts numerically; the index columns without case, then by the other levels; the
// Pages column leaves the order.
TEST(DocumentSort, SortsOnlineAndLocalRows)
{
    const auto doc = [](int manifest, int number, QString drawer, QString file, QString document) {
        // DocumentNumber, drawer, file, document, PageCount, ManifestDocsId, numbers, Selected
        return vellix::LocalDocumentRow {{}, drawer, file, document, 0, 0, manifest, number, false};
    };
    std::vector<vellix::LocalDocumentRow> rows {doc(10, 2, u"b"_s, u"x"_s, u"2"_s),
        doc(9, 11, u"A"_s, u"y"_s, u"1"_s), doc(10, 1, u"a"_s, u"x"_s, u"3"_s),
        doc(9, 3, u"B"_s, u"X"_s, u"1"_s)};
    // Encodes each row as ManifestNumber * 100 + ManDocNum, so manifest 10, number 2 reads 1002,
    // and the row order can be compared as one list.
    const auto order = [&] {
        QList<int> numbers;
        for (const auto &r : rows)
            numbers << r.ManifestNumber * 100 + r.ManDocNum;
        return numbers;
    };
    const QList<int> before = order();
    // sortDocuments returns false for a column it does not sort, and the rows stay where they
    // were.
    EXPECT_FALSE(sortDocuments(rows, u"PageCount"_s));
    EXPECT_EQ(order(), before);
    ASSERT_TRUE(sortDocuments(rows, u"DocumentNumber"_s));
    // Sorts by manifest first, then by number as an integer, so 903 comes before 911 where text
    // order would put 11 before 3.
    EXPECT_EQ(order(), (QList<int> {903, 911, 1001, 1002}));
    ASSERT_TRUE(sortDocuments(rows, u"FileDrawer"_s));
    EXPECT_EQ(order(), (QList<int> {1001, 911, 903, 1002})); // a/x, A/y, then B/X/1 before b/x/2
    ASSERT_TRUE(sortDocuments(rows, u"FileDocument"_s));
    // Sorts by document, then by drawer without case. The two rows with document 1 come first, A
    // (911) before B (903), then 2 (1002) and 3 (1001).
    EXPECT_EQ(order(), (QList<int> {911, 903, 1002, 1001}));

    QList<vellix::DocumentRow> online(2);
    online[0].ManifestNumber = 12;
    online[1].ManifestNumber = 3;
    // Online rows go through the same function, and the column name still matches in upper case.
    ASSERT_TRUE(sortDocuments(online, u"DOCUMENTNUMBER"_s));
    EXPECT_EQ(online[0].ManifestNumber, 3);
}
