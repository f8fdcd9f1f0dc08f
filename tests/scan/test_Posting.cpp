// Post to DB on the window's thread: the checks, the grouping into documents, the plan sent,
// and what the end of a posting writes locally and shows. The host side is a fake job here.

#include "scan/PostingController.h"

#include "data/HostWorker.h"
#include "scan/ScanTexts.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vellix::scan;
using vellix::HostJobContext;
using vellix::HostWorker;
using vellix::Result;
using vellix::ScriptedPrompter;

namespace {

// One batch line as the tables give it: file drawer, file name, document, page file, and the
// scanner that read it, which is "scanner" unless a case names another.
struct LineSpec
{
    QString drawer;
    QString name;
    QString doc;
    QString tiff;
    QString scanner = u"scanner"_s;
};

// Builds the lines in the order given and numbers Upload2Id from 1 upwards. Every line gets the
// same Pages1, empty unless asked for. The grouping test passes 9, so a line whose Pages1 was
// never rewritten still reads 9 in its work column.
QList<BatchLine> makeLines(const QList<LineSpec> &specs, std::optional<int> pages1 = {})
{
    QList<BatchLine> lines;
    // Pre-incremented below, so the first line gets 1, the second 2, and so on.
    int id = 0;
    for (const LineSpec &spec : specs) {
        BatchLine line;
        line.Upload2Id = ++id;
        line.FileDrawer = spec.drawer;
        line.FileName = spec.name;
        line.DocName = spec.doc;
        line.TiffName = spec.tiff;
        line.Scanner = spec.scanner;
        line.Pages1 = pages1;
        lines << line;
    }
    return lines;
}

// Writes a 4-byte page file. The tests only ask whether the file is there, not what it holds. A
// failed ASSERT here ends only this helper; the test itself goes on.
void touch(const QString &folder, const QString &name)
{
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("page"), 4);
}

// "number:drawer/name/doc[page:number ...]" per document, so a table can state them in a line.
QStringList describe(const QList<PostingDocument> &documents)
{
    QStringList out;
    for (const PostingDocument &document : documents) {
        QStringList pages;
        // Each page reads as its page file name and its number in the document.
        for (const PostingPage &page : document.pages)
            pages << page.tiffName + u':' + QString::number(page.pageNumber);
        // For example, document 1 of drawer Taxes, file Letter, document 1, with pages D00001 and
        // D00002, reads "1:Taxes/Letter/1[D00001:1 D00002:2]".
        out << QString::number(document.documentNumber) + u':' + document.fileDrawer + u'/'
                + document.fileName + u'/' + document.fileDocument + u'[' + pages.join(u' ') + u']';
    }
    return out;
}

// The summary's seconds depend on the machine's speed; the tests leave them out.
QStringList anySeconds(QStringList texts)
{
    // Matches the middle line of a summary, digits with thousands commas. "…\n4 Seonds\n…" becomes
    // "…\nN Seonds\n…". Texts without such a line pass through unchanged, so expected and actual
    // lists can both go through it.
    static const QRegularExpression seconds(u"\n[0-9,]+ Seonds\n"_s);
    for (QString &text : texts)
        text.replace(seconds, u"\nN Seonds\n"_s);
    return texts;
}

// "-" stands for a column with no value, so an untouched line reads "-/-/-".
QString optionalText(const std::optional<int> &value)
{
    return value ? QString::number(*value) : u"-"_s;
}

// "page group/docnum/pages1" per line in posting order.
QStringList describeWork(const QList<BatchLine> &lines)
{
    // The tables show the page by the name pageName gives, e.g. "D00001" for D00001.tif, then
    // Group1, DocNum and Pages1 as written by the grouping.
    QStringList out;
    for (const BatchLine &line : lines)
        out << BatchStore::pageName(line.TiffName) + u' ' + optionalText(line.Group1) + u'/'
                + optionalText(line.DocNum) + u'/' + optionalText(line.Pages1);
    return out;
}

} // namespace

TEST(PostingRules, GroupsRunsNumbersDocumentsAndCountsExistingPages)
{
    // One grouping case: the lines as filed, the page files present, and what group must give
    // back.
    struct Case
    {
        const char *what;
        QList<LineSpec> lines; // in filing order
        QStringList present; // page files in the folder
        // Expected documents in the form describe produces, in document-number order.
        QStringList documents;
        // Expected work columns per line in describeWork form, in the order group puts the lines.
        QStringList work;
        // Page files of lines whose file is not in the folder, by their file name.
        QStringList missing;
        // Expected header scanner: the scanner of the first line in posting order whose page file
        // exists.
        QString scanner;
    };
    // The first case traces the rule. The lines come as D00003 (doc 2), D00002 (doc 1), D00001
    // (doc 1), and group sorts them into document 1 with D00001 and D00002 as pages 1 and 2, then
    // document 2 with D00003. So both lines of document 1 read "1/1/2" and D00003 reads "2/2/1".
    // In the deleted-page case D00002 keeps "1/1/2" while the document holds only D00001 and
    // D00003. In the file-less run case, document number 2 is used up and D00002 keeps Pages1 9.
    const QList<Case> cases {
        {"two documents of one file",
            {{u"Taxes"_s, u"Letter"_s, u"2"_s, u"D00003.tif"_s},
                {u"Taxes"_s, u"Letter"_s, u"1"_s, u"D00002.tif"_s},
                {u"Taxes"_s, u"Letter"_s, u"1"_s, u"D00001.tif"_s}},
            {u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s},
            {u"1:Taxes/Letter/1[D00001:1 D00002:2]"_s, u"2:Taxes/Letter/2[D00003:1]"_s},
            {u"D00001 1/1/2"_s, u"D00002 1/1/2"_s, u"D00003 2/2/1"_s}, {}, u"scanner"_s},
        {"case variants with interleaved pages stand together",
            {{u"Taxes"_s, u"L"_s, u"1"_s, u"D00001.tif"_s},
                {u"taxes"_s, u"L"_s, u"1"_s, u"D00002.tif"_s},
                {u"Taxes"_s, u"L"_s, u"1"_s, u"D00003.tif"_s},
                {u"taxes"_s, u"L"_s, u"1"_s, u"D00004.tif"_s}},
            {u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s, u"D00004.tif"_s},
            {u"1:Taxes/L/1[D00001:1 D00003:2]"_s, u"2:taxes/L/1[D00002:1 D00004:2]"_s},
            {u"D00001 1/1/2"_s, u"D00003 1/1/2"_s, u"D00002 2/2/2"_s, u"D00004 2/2/2"_s}, {},
            u"scanner"_s},
        {"a case variant sorts by the values without case first",
            {{u"b"_s, u"x"_s, u""_s, u"D00001.tif"_s}, {u"A"_s, u"x"_s, u""_s, u"D00002.tif"_s},
                {u"a"_s, u"x"_s, u""_s, u"D00003.tif"_s}},
            {u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s},
            {u"1:A/x/[D00002:1]"_s, u"2:a/x/[D00003:1]"_s, u"3:b/x/[D00001:1]"_s},
            {u"D00002 1/1/1"_s, u"D00003 2/2/1"_s, u"D00001 3/3/1"_s}, {}, u"scanner"_s},
        {"a middle page deleted: no gap in the page numbers",
            {{u"Tax"_s, u"L"_s, u"1"_s, u"D00001.tif"_s},
                {u"Tax"_s, u"L"_s, u"1"_s, u"D00002.tif"_s},
                {u"Tax"_s, u"L"_s, u"1"_s, u"D00003.tif"_s}},
            {u"D00001.tif"_s, u"D00003.tif"_s}, {u"1:Tax/L/1[D00001:1 D00003:2]"_s},
            {u"D00001 1/1/2"_s, u"D00002 1/1/2"_s, u"D00003 1/1/2"_s}, {u"D00002.tif"_s},
            u"scanner"_s},
        {"a run without a file uses up its number, its Pages1 untouched",
            {{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}, {u"A"_s, u"x"_s, u"2"_s, u"D00002.tif"_s},
                {u"A"_s, u"x"_s, u"3"_s, u"D00003.tif"_s}},
            {u"D00001.tif"_s, u"D00003.tif"_s}, {u"1:A/x/1[D00001:1]"_s, u"3:A/x/3[D00003:1]"_s},
            {u"D00001 1/1/1"_s, u"D00002 2/2/9"_s, u"D00003 3/3/1"_s}, {u"D00002.tif"_s},
            u"scanner"_s},
        {"first line missing: the header's scanner is the first line with a file",
            {{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s, u"first"_s},
                {u"A"_s, u"x"_s, u"1"_s, u"D00002.tif"_s, u"second"_s},
                {u"A"_s, u"x"_s, u"2"_s, u"D00003.tif"_s, u"third"_s}},
            {u"D00002.tif"_s, u"D00003.tif"_s}, {u"1:A/x/1[D00002:1]"_s, u"2:A/x/2[D00003:1]"_s},
            {u"D00001 1/1/1"_s, u"D00002 1/1/1"_s, u"D00003 2/2/1"_s}, {u"D00001.tif"_s},
            u"second"_s},
        {"nothing left", {{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}}, {}, {}, {u"D00001 1/1/9"_s},
            {u"D00001.tif"_s}, {}},
    };
    // Each case gets its own temporary folder, so page files of one case are never seen by the
    // next.
    for (const Case &c : cases) {
        vellix::test::TempHome home;
        for (const QString &page : c.present)
            touch(home.path(), page);
        // 9 as Pages1 marks which lines' page counts group leaves alone.
        const PostingGroups groups = PostingController::group(makeLines(c.lines, 9), home.path());
        EXPECT_EQ(describe(groups.documents), c.documents) << c.what;
        EXPECT_EQ(describeWork(groups.lines), c.work) << c.what;
        EXPECT_EQ(groups.missing, c.missing) << c.what;
        EXPECT_EQ(groups.scanner, c.scanner) << c.what;
        // Each page's path is the folder joined with its tiffName plus ".tif", so tiffName carries
        // no extension.
        for (const PostingDocument &document : groups.documents) {
            for (const PostingPage &page : document.pages)
                EXPECT_EQ(page.path, QDir(home.path()).filePath(page.tiffName + u".tif"_s))
                    << c.what;
        }
    }
}

// The second value is cut down to whole seconds without rounding: 4600 gives 4 and 61999 gives 61.
// Image count and file size get commas every three digits.
TEST(PostingRules, SummaryShowsWholeNumbersWithThousands)
{
    EXPECT_EQ(PostingController::summary(3, 4600, 123456),
        u"3 Images Posted in\n4 Seonds\nTotal File Size=123,456"_s);
    EXPECT_EQ(PostingController::summary(1234, 61999, 1234567),
        u"1,234 Images Posted in\n61 Seonds\nTotal File Size=1,234,567"_s);
}

namespace {

// A batch in a folder of the program folder, a controller with a fake host job on a real
// posting worker.
class PostingControllerTest : public ::testing::Test
{
protected:
    // Every test starts from one batch, "January", with an empty scans folder as its folder.
    void SetUp() override
    {
        ASSERT_TRUE(store.open().ok());
        folder = QDir(home.path()).filePath(u"scans"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(store.createBatch(u"January"_s, created, batchId).ok());
        ASSERT_TRUE(store.setBatchFolder(batchId, folder).ok());
    }
    // The prompter's own end check runs after every test.
    void TearDown() override { prompter.verifyDone(); }

    // The ids makeLines numbered are set back to 0, and each line is tied to this test's batch
    // through UpLoad1Id before it is stored.
    void file(const QList<LineSpec> &specs)
    {
        QList<BatchLine> lines = makeLines(specs);
        for (BatchLine &line : lines) {
            line.Upload2Id = 0;
            line.UpLoad1Id = batchId;
        }
        ASSERT_TRUE(store.addLines(lines).ok());
    }
    // Reads the row from the store on each call, so a check sees what the posting wrote. EXPECT is
    // used because a function returning a value cannot use ASSERT.
    BatchRow batch() const
    {
        BatchRow row;
        EXPECT_TRUE(store.batch(batchId, row).ok());
        return row;
    }
    QList<BatchLine> lines() const
    {
        QList<BatchLine> rows;
        EXPECT_TRUE(store.lines(batchId, rows).ok());
        return rows;
    }
    // Posts from the batch's folder unless another is given. Only an Ok status means a run was
    // started, so only then does it check isRunning and wait up to a minute for the end. Every
    // other status returns at once.
    PostingStatus post(const QString &from = {})
    {
        const PostingStatus status
            = posting.post(batch(), from.isEmpty() ? folder : from, login, *worker);
        if (status == PostingStatus::Ok) {
            EXPECT_TRUE(posting.isRunning());
            EXPECT_TRUE(QTest::qWaitFor([this] { return !posting.isRunning(); }, 60000));
        }
        return status;
    }

    // Declared before store, whose construction uses its path; members are built in declaration
    // order.
    vellix::test::TempHome home;
    BatchStore store {home.path()};
    ScriptedPrompter prompter;
    // Fixed creation time, checked against the plan's batchCreated and reused for the extra
    // batches of the settling test.
    const QDateTime created {QDate(2026, 1, 5), QTime(8, 30)};
    // Customer id, customer catalog, image catalog and archive password, in the order the plan's
    // fields are checked below.
    const PostingLogin login {10012, u"cust10012a"_s, u"cust10012imga"_s, u"secret10012"_s};
    // What the fake host job saw and answers.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<PostingPlan> sent = std::make_shared<PostingPlan>();
    // The fake host's answer: manifest 4, 3 images and 123456 bytes. The summary and marking texts
    // below expect these values.
    Result<PostingOutcome> answer = Result<PostingOutcome>::success({4, 3, 123456});
    // What the fake key lookup was asked and answers.
    std::shared_ptr<QStringList> asked = std::make_shared<QStringList>();
    // The fake key lookup's answer, one entry per key asked; empty until a test sets it.
    Result<QList<std::optional<int>>> found = Result<QList<std::optional<int>>>::success({});
    // Declared after answer and found. Both lambdas read those members through this when they are
    // called, so a test can change the answer between postings.
    PostingController posting {store, prompter,
        [calls = calls, sent = sent, this](HostJobContext &, const PostingPlan &plan) {
            ++*calls;
            *sent = plan; // read by the test only after the answer came back
            return answer;
        },
        [asked = asked, this](HostJobContext &, const QString &catalog, const QStringList &keys) {
            *asked = QStringList {catalog} + keys;
            return found;
        }};
    // One real worker that both post and settle hand their host jobs to.
    HostWorker::Handle worker = HostWorker::create(u"posting-test"_s);
    QString folder;
    int batchId = 0;
};

} // namespace

TEST_F(PostingControllerTest, ACommittedPostingMarksTheBatchWithItsWorkColumns)
{
    // Filed out of order and with two scanners. D00001 comes first in posting order, so the plan's
    // scanner must be s1, not s2.
    file({{u"Taxes"_s, u"Letter"_s, u"2"_s, u"D00003.tif"_s, u"s2"_s},
        {u"Taxes"_s, u"Letter"_s, u"1"_s, u"D00001.tif"_s, u"s1"_s},
        {u"Taxes"_s, u"Letter"_s, u"1"_s, u"D00002.tif"_s, u"s1"_s}});
    for (const QString &page : {u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s})
        touch(folder, page);

    // runningChanged is false again by the time the wait ends, so this remembers whether it was
    // ever true.
    bool runningSeen = false;
    QObject::connect(&posting, &PostingController::runningChanged,
        [&](bool running) { runningSeen = runningSeen || running; });
    ASSERT_EQ(post(), PostingStatus::Ok);
    EXPECT_TRUE(runningSeen);
    EXPECT_EQ(*calls, 1);

    EXPECT_EQ(sent->customerId, 10012);
    EXPECT_EQ(sent->customerCatalog, u"cust10012a"_s);
    EXPECT_EQ(sent->imageCatalog, u"cust10012imga"_s);
    EXPECT_EQ(sent->archivePassword, u"secret10012"_s);
    EXPECT_EQ(sent->batchCreated, created);
    EXPECT_EQ(sent->batchFolder, folder);
    EXPECT_EQ(sent->batchName, u"January"_s);
    EXPECT_EQ(sent->scanner, u"s1"_s);
    EXPECT_EQ(describe(sent->documents),
        QStringList({u"1:Taxes/Letter/1[D00001:1 D00002:2]"_s, u"2:Taxes/Letter/2[D00003:1]"_s}));

    // Only after the fake host answered success is the batch marked posted and each line's group,
    // document and page count written.
    EXPECT_TRUE(batch().posted());
    EXPECT_EQ(describeWork(lines()),
        QStringList({u"D00001 1/1/2"_s, u"D00002 1/1/2"_s, u"D00003 2/2/1"_s}));
    // The count and size come from the fake answer, not from the three files touched.
    EXPECT_EQ(anySeconds(prompter.texts()),
        QStringList({u"3 Images Posted in\nN Seonds\nTotal File Size=123,456"_s}));
}

TEST_F(PostingControllerTest, ChecksRefuseBeforeAnythingIsSent)
{
    // 101 characters below the home path alone already exceed the 100 the check allows, whatever
    // the home path is.
    const QString longFolder = QDir(home.path()).filePath(QString(101, u'f'));
    struct Case
    {
        const char *what;
        QList<LineSpec> lines;
        QStringList present;
        QString from; // the folder posted from, when not the batch's
        bool posted;
        QList<bool> answers; // Yes/No
        PostingStatus status;
        QStringList texts;
        int calls;
    };
    // The already-posted case still shows a zero summary after its message. The accepted
    // missing-pages case shows summary(3, 0, 123456) because the count comes from the fake answer.
    const QList<Case> cases {
        {"already posted", {{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}}, {u"D00001.tif"_s}, {}, true,
            {}, PostingStatus::AlreadyPosted,
            {u"Batch Posted Previously."_s, u"0 Images Posted in\n0 Seonds\nTotal File Size=0"_s},
            0},
        {"a page name of 7 characters", {{u"A"_s, u"x"_s, u"1"_s, u"D000001.tif"_s}},
            {u"D000001.tif"_s}, {}, false, {}, PostingStatus::Refused,
            {texts::linesWithLongPageNames({u"D000001.tif"_s}, 6)}, 0},
        {"a folder path over 100 characters", {{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}},
            {u"D00001.tif"_s}, longFolder, false, {}, PostingStatus::Refused,
            {texts::folderPathTooLong(longFolder, 100)}, 0},
        {"nothing left", {{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}}, {}, {}, false, {},
            PostingStatus::NothingLeft, {texts::nothingToPost()}, 0},
        {"missing pages, not without them",
            {{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}, {u"A"_s, u"x"_s, u"1"_s, u"D00002.tif"_s}},
            {u"D00002.tif"_s}, {}, false, {false}, PostingStatus::Declined,
            {u"These page files of the batch are not in its folder:\nD00001.tif\n\nPost the batch "
             "without them?"_s},
            0},
        {"missing pages, posted without them",
            {{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}, {u"A"_s, u"x"_s, u"1"_s, u"D00002.tif"_s}},
            {u"D00002.tif"_s}, {}, false, {true}, PostingStatus::Ok,
            {texts::missingPagesQuestion({u"D00001.tif"_s}),
                PostingController::summary(3, 0, 123456)},
            1},
    };
    // Each case rebuilds the batch and empties the folder, so no lines, files or posted mark carry
    // over from the case before.
    for (const Case &c : cases) {
        prompter.reset();
        *calls = 0;
        ASSERT_TRUE(store.deleteBatch(batchId).ok());
        ASSERT_TRUE(store.createBatch(u"January"_s, created, batchId).ok());
        ASSERT_TRUE(store.setBatchFolder(batchId, folder).ok());
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            ASSERT_TRUE(QDir(folder).remove(name));
        for (const QString &page : c.present)
            touch(folder, page);
        file(c.lines);
        if (c.posted) {
            ASSERT_TRUE(store.markPosted(batchId, QDateTime::currentDateTime()).ok());
        }
        // Answers are queued before posting because the question is asked during the post call.
        for (bool yes : c.answers)
            yes ? prompter.answerYes() : prompter.answerNo();

        EXPECT_EQ(post(c.from), c.status) << c.what;
        EXPECT_EQ(anySeconds(prompter.texts()), anySeconds(c.texts)) << c.what;
        EXPECT_EQ(*calls, c.calls) << c.what;
        // The batch ends posted if the case marked it beforehand or the posting went through.
        EXPECT_EQ(batch().posted(), c.posted || c.status == PostingStatus::Ok) << c.what;
        prompter.verifyDone();
    }
}

// A failed host transaction leaves the batch as it was: unposted, its work columns untouched.
TEST_F(PostingControllerTest, AFailedPostingLeavesTheBatchUnposted)
{
    file({{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}});
    touch(folder, u"D00001.tif"_s);
    answer = Result<PostingOutcome>::failure(u"ERROR: DocText refused"_s);
    // The run starts, so post reports Ok; the failure comes afterwards through the prompter.
    ASSERT_EQ(post(), PostingStatus::Ok);
    EXPECT_EQ(prompter.texts(),
        QStringList(
            {u"Posting failed. Nothing was written to the host.\nERROR: DocText refused"_s}));
    EXPECT_FALSE(batch().posted());
    EXPECT_EQ(describeWork(lines()), QStringList({u"D00001 -/-/-"_s}));
    // After a failed transaction the batch is not blocked and may be posted again.
    EXPECT_FALSE(posting.isBlocked(batchId));
}

// The host has the manifest but the batch cannot be marked: the number is named and the batch
// is never sent again.
TEST_F(PostingControllerTest, MarkingFailingAfterTheCommitNamesTheManifest)
{
    file({{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}});
    touch(folder, u"D00001.tif"_s);
    const BatchRow row = batch();
    // Called directly, not through post(), so the batch can be deleted before the run's answer is
    // handled.
    ASSERT_EQ(posting.post(row, folder, login, *worker), PostingStatus::Ok);
    // The answer comes through the event loop, so the batch is gone before it is marked.
    ASSERT_TRUE(store.deleteBatch(batchId).ok());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !posting.isRunning(); }, 60000));
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_EQ(prompter.texts().first(),
        texts::postedButNotMarked(4, u"The batch or batch line is no longer there."_s));
    EXPECT_TRUE(prompter.texts().first().startsWith(u"The batch was posted as manifest 4,"_s));
    // After this the batch is blocked, since the host holds manifest 4 for it.
    EXPECT_TRUE(posting.isBlocked(batchId));
}

// The key is stored before the first sending and sent again with every retry, so whichever try
// committed is found; a failure after which the host was asked and holds no such key gives it up.
TEST_F(PostingControllerTest, ThePostingKeyIsStoredFirstAndKeptWhileAPostingMayHaveCommitted)
{
    file({{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}});
    touch(folder, u"D00001.tif"_s);
    // A failure that leaves open whether the host committed.
    answer = Result<PostingOutcome>::failure(u"server closed the connection"_s);
    ASSERT_EQ(post(), PostingStatus::Ok);
    const QString key = sent->postingKey;
    // The key is stored with this account's customer id before sending and stays pending after the
    // failure.
    EXPECT_EQ(key.size(), 36);
    EXPECT_TRUE(batch().postingPending());
    EXPECT_EQ(batch().PostingKey, key);
    EXPECT_EQ(batch().PostingCustomer, 10012);
    // The retry sends the stored key, not a new one.
    ASSERT_EQ(post(), PostingStatus::Ok);
    EXPECT_EQ(sent->postingKey, key);

    PostingOutcome absent;
    absent.keyAbsent = true;
    // A failed result that still carries an outcome saying the host holds no such key, so the
    // pending key is given up.
    answer = Result<PostingOutcome> {vellix::Status::Failed, u"no page rows today"_s, absent};
    ASSERT_EQ(post(), PostingStatus::Ok);
    EXPECT_EQ(sent->postingKey, key);
    EXPECT_FALSE(batch().postingPending());
    // Two copies of the first failure text, one per failed try, then the third.
    EXPECT_EQ(prompter.texts(),
        QStringList(3, texts::postingFailed(u"server closed the connection"_s)).mid(0, 2)
            + QStringList {texts::postingFailed(u"no page rows today"_s)});

    prompter.reset();
    answer = Result<PostingOutcome>::success({4, 1, 10});
    ASSERT_EQ(post(), PostingStatus::Ok);
    // With the old key given up, a new key of the same length is made. The four calls are the
    // three failures and this success.
    EXPECT_NE(sent->postingKey, key);
    EXPECT_EQ(sent->postingKey.size(), 36);
    EXPECT_TRUE(batch().posted());
    EXPECT_EQ(*calls, 4);
}

// The host holds the key: nothing was sent, the batch is marked posted as a posting would mark
// it, and the message names the manifest.
TEST_F(PostingControllerTest, AKeyTheHostHoldsMarksTheBatchAndNamesItsManifest)
{
    file({{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}, {u"A"_s, u"x"_s, u"2"_s, u"D00002.tif"_s}});
    touch(folder, u"D00001.tif"_s);
    touch(folder, u"D00002.tif"_s);
    PostingOutcome held;
    held.manifestNumber = 7;
    held.alreadyPosted = true;
    answer = Result<PostingOutcome>::success(held);
    // Ok because a run took place, even though nothing was posted anew.
    ASSERT_EQ(post(), PostingStatus::Ok);
    EXPECT_EQ(prompter.texts(), QStringList({texts::postedEarlier(u"January"_s, 7)}));
    EXPECT_EQ(prompter.texts().first(),
        u"The batch January is already on the host as manifest 7 from an earlier posting.\n\n"
        "Nothing was sent again; the batch is now marked posted."_s);
    EXPECT_TRUE(batch().posted());
    // The work columns are written as a real posting would write them: two documents of one page
    // each.
    EXPECT_EQ(describeWork(lines()), QStringList({u"D00001 1/1/1"_s, u"D00002 2/2/1"_s}));
}

// A key given for another account, or one that cannot be stored: nothing is sent.
TEST_F(PostingControllerTest, PostingRefusesAKeyOfAnotherAccountOrOneNotStored)
{
    file({{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}});
    touch(folder, u"D00001.tif"_s);
    // A pending key stored for account 10011 while the login is 10012.
    ASSERT_TRUE(store.setPostingKey(batchId, u"key-of-10011"_s, 10011).ok());
    EXPECT_EQ(post(), PostingStatus::Refused);
    EXPECT_EQ(prompter.texts(), QStringList({texts::postingPendingForOtherAccount(10011)}));
    EXPECT_EQ(prompter.texts().first(),
        u"The batch cannot be posted to this account: its last posting, to account 10011, was "
        "not confirmed.\n\nLog in to that account and post the batch again to finish it."_s);

    prompter.reset();
    // Clears the key so only the locked store can refuse the next posting.
    ASSERT_TRUE(store.setPostingKey(batchId, {}, 0).ok());
    // A second SQLite connection to the store's file. BEGIN IMMEDIATE takes the write lock, so the
    // posting cannot store its key.
    QSqlDatabase holder = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"holder"_s);
    holder.setDatabaseName(store.filePath());
    ASSERT_TRUE(holder.open());
    {
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec(u"BEGIN IMMEDIATE"_s));
        EXPECT_EQ(post(), PostingStatus::Refused);
        ASSERT_TRUE(lock.exec(u"ROLLBACK"_s));
    }
    holder.close();
    // The handle is dropped before removeDatabase, which Qt expects when a connection is removed.
    holder = {};
    QSqlDatabase::removeDatabase(u"holder"_s);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().startsWith(
        u"Posting did not start. Nothing was sent to the host.\n"_s))
        << prompter.texts().first().toStdString();
    // The key could not be stored, so the host job never ran and nothing is pending.
    EXPECT_EQ(*calls, 0);
    EXPECT_FALSE(batch().postingPending());
}

// The opening asks the host about this account's pending batches only, marks those it holds
// and leaves the others pending; a lookup that fails is said and changes nothing.
TEST_F(PostingControllerTest, SettlingMarksThePendingBatchesTheHostHolds)
{
    file({{u"A"_s, u"x"_s, u"1"_s, u"D00001.tif"_s}});
    touch(folder, u"D00001.tif"_s);
    // Makes an extra batch, giving it a pending key only when a key is given.
    const auto make = [&](const QString &name, const QString &key, qint64 customer) {
        int id = 0;
        EXPECT_TRUE(store.createBatch(name, created, id).ok());
        if (!key.isEmpty()) {
            EXPECT_TRUE(store.setPostingKey(id, key, customer).ok());
        }
        return id;
    };
    ASSERT_TRUE(store.setPostingKey(batchId, u"k-january"_s, 10012).ok());
    const int notThere = make(u"February"_s, u"k-february"_s, 10012);
    make(u"Other account"_s, u"k-other"_s, 10011);
    make(u"No key"_s, {}, 0);
    const int posted = make(u"Posted"_s, u"k-posted"_s, 10012);
    ASSERT_TRUE(store.markPosted(posted, created).ok());

    found = Result<QList<std::optional<int>>>::failure(u"could not connect"_s);
    ASSERT_TRUE(posting.settle(login, *worker));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !posting.isRunning(); }, 60000));
    // Only this account's pending keys are asked, January then February. The batch of account
    // 10011, the one without a key and the posted one are left out.
    EXPECT_EQ(*asked, QStringList({u"cust10012a"_s, u"k-january"_s, u"k-february"_s}));
    EXPECT_EQ(
        prompter.texts(), QStringList({texts::pendingPostingsNotChecked(u"could not connect"_s)}));
    EXPECT_TRUE(batch().postingPending());

    prompter.reset();
    // Answers follow the keys' order: January is held as manifest 9, February is not held.
    found = Result<QList<std::optional<int>>>::success({9, std::nullopt});
    ASSERT_TRUE(posting.settle(login, *worker));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !posting.isRunning(); }, 60000));
    EXPECT_EQ(prompter.texts(), QStringList({texts::postedEarlier(u"January"_s, 9)}));
    EXPECT_TRUE(batch().posted());
    EXPECT_EQ(describeWork(lines()), QStringList({u"D00001 1/1/1"_s}));
    BatchRow february;
    ASSERT_TRUE(store.batch(notThere, february).ok());
    EXPECT_TRUE(february.postingPending());
    // Settling only uses the key lookup; the host posting job is never called.
    EXPECT_EQ(*calls, 0);
}
