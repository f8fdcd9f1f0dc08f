/*
 * Integration tests for HostSession against the PostgreSQL host that the HostTest fixture
 * provides. SetUp drops and recreates two schemas, cust10011a and cust10011imga, for every test,
 * and sessions opened on the catalogs kData and kImages run their statements in those schemas. The
 * tests cover reading back identities, large blobs, citext comparison and LIKE escaping, error
 * categories and what their texts leave out, catalog and column checks, and transactions across
 * both catalogs, including dropped connections, time-outs and interrupts. They also cover
 * insertRows, fed by row-source callbacks. Row counts are taken by count() on a separate session,
 * so they see committed rows only.
 */
#include <gtest/gtest.h>

#include "platform/sql/HostSession.h"
#include "tests/support/HostFixture.h"
#include "tests/support/LogCapture.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QThread>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

using namespace vellix::sql;
using vellix::test::createSlowAnswer;
using vellix::test::HostTest;
using vellix::test::runningSlowAnswers;

namespace {

// A session on this catalog finds DocText in schema cust10011a, as the joined query on
// cust10011a.DocText in the bulk test shows.
const QString kData = u"Cust10011a"_s;
const QString kImages = u"Cust10011IMGa"_s;

// Each test makes the two customer catalogs it needs in its own database; nothing of the
// host kit is relied on beyond citext.
class HostSessionTest : public HostTest
{
protected:
    void SetUp() override
    {
        // When the fixture's own SetUp fails fatally, the schemas are not touched.
        HostTest::SetUp();
        if (HasFatalFailure())
            return;
        HostSession admin(hostServer(), HostSession::serverCatalog());
        // Dropping both schemas with CASCADE first gives every test empty tables, whatever an
        // earlier test left. citext is created first because DocText.TiffName uses it.
        const QString ddl[] = {
            u"CREATE EXTENSION IF NOT EXISTS citext"_s,
            u"DROP SCHEMA IF EXISTS cust10011a, cust10011imga CASCADE"_s,
            u"CREATE SCHEMA cust10011a"_s,
            u"CREATE SCHEMA cust10011imga"_s,
            u"CREATE TABLE cust10011imga.DocImage (DocImageId serial PRIMARY KEY, "
            "ImageFile bytea)"_s,
            u"CREATE TABLE cust10011a.DocText (DocTextId serial PRIMARY KEY, "
            "DocImageId integer, PageNumber integer, TiffName citext)"_s,
        };
        // The statements run in order on the server catalog, and the first one that fails stops
        // SetUp.
        for (const QString &statement : ddl) {
            const auto result = admin.execNonQuery(statement);
            ASSERT_TRUE(result.ok()) << qPrintable(result.error.message());
        }
    }

    // Opens a new session for each call, so it sees only committed rows and never the caller's
    // open transaction. It returns -1 after a non-fatal failure when the query fails.
    static qint64 count(const QString &catalog, const QString &table)
    {
        HostSession session(hostServer(), catalog);
        const auto rows = session.exec(u"SELECT COUNT(*) AS N FROM "_s + table);
        EXPECT_TRUE(rows.ok()) << qPrintable(rows.error.message());
        return rows.ok() ? rows.value.value(0, u"n").toLongLong() : -1;
    }
};

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed makes the bytes identical on every run, so a failing comparison can be
    // repeated; bounded(256) yields 0 to 255.
    QRandomGenerator generator(20240611);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

// An insert of the data catalog's rows that reads back idColumn, as insertRows takes it.
HostStatement bulkInsert(const HostSession &session, const QString &insert, const QString &idColumn)
{
    // The statement is bound to kData, takes the dialect's rewrite of the insert so that it
    // returns idColumn, and names idColumn as the column its answer must have.
    return HostStatement {
        kData, *session.dialect().insertReturningId(insert, idColumn), {}, {idColumn}};
}

// A bulk insert's rows: row(i) for each i below end, then the end; at failAt the source fails
// as a page file that cannot be read would.
HostRowSource rowsUntil(int failAt, int end, std::function<QVariantList(int)> row)
{
    // Each returned source holds its own counter, which starts at 0. failAt is checked before end,
    // so failAt = 60 delivers rows 0 to 59 and fails on the 61st call, and -1 never fails.
    return [=, next = 0]() mutable -> HostResult<std::optional<QVariantList>> {
        if (next == failAt)
            return HostResult<std::optional<QVariantList>>::failure(
                HostError {HostErrorKind::Statement, u"The page file cannot be read."_s});
        if (next == end)
            return HostResult<std::optional<QVariantList>>::success(std::nullopt);
        return HostResult<std::optional<QVariantList>>::success(row(next++));
    };
}

} // namespace

TEST_F(HostSessionTest, InsertReadsBackTheNewIdentity)
{
    HostSession images(hostServer(), kImages);
    const QString insert = u"INSERT INTO DocImage (ImageFile) VALUES (?)"_s;
    const auto first = images.insertReturningId(insert, {QByteArray("one")}, u"DocImageId"_s);
    const auto second = images.insertReturningId(insert, {QByteArray("two")}, u"DocImageId"_s);
    ASSERT_TRUE(first.ok()) << qPrintable(first.error.message());
    ASSERT_TRUE(second.ok()) << qPrintable(second.error.message());
    // DocImageId is serial, so the second insert gets the larger id.
    EXPECT_GT(second.value, first.value);

    const auto rows
        = images.exec(u"SELECT ImageFile FROM DocImage WHERE DocImageId = ?"_s, {second.value});
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value.size(), 1);
    EXPECT_EQ(rows.value.value(0, u"IMAGEFILE").toByteArray(), QByteArray("two"));
}

TEST_F(HostSessionTest, FiveMegabyteBlobRoundTripsByteForByte)
{
    // The page is 5 MiB = 5,242,880 bytes. The insert passes it through the dialect's blobValue,
    // and a second session reads it back, so the bytes come from the server.
    const QByteArray page = randomBytes(5 * 1024 * 1024);
    HostSession images(hostServer(), kImages);
    const auto id = images.insertReturningId(u"INSERT INTO DocImage (ImageFile) VALUES (?)"_s,
        {images.dialect().blobValue(page)}, u"DocImageId"_s);
    ASSERT_TRUE(id.ok()) << qPrintable(id.error.message());

    HostSession reader(hostServer(), kImages);
    const auto rows
        = reader.exec(u"SELECT ImageFile FROM DocImage WHERE DocImageId = ?"_s, {id.value});
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error.message());
    ASSERT_EQ(rows.value.size(), 1);
    const QByteArray back = rows.value.value(0, u"ImageFile").toByteArray();
    // The sizes are compared first so that a truncation shows as a size difference rather than a
    // bare content mismatch.
    EXPECT_EQ(back.size(), page.size());
    EXPECT_TRUE(back == page);
}

TEST_F(HostSessionTest, CitextColumnsCompareWithoutCase)
{
    HostSession data(hostServer(), kData);
    const QString insert = u"INSERT INTO DocText (TiffName) VALUES (?)"_s;
    // The names carry "%", "_", "[" and "\" so that the LIKE test can tell an escaped term from a
    // wildcard one.
    for (const char *name : {"D00001", "d00002", "50%_[a]\\", "50x_[a]\\", "500_[a]\\"}) {
        const auto result = data.execNonQuery(insert, {QString::fromUtf8(name)});
        ASSERT_TRUE(result.ok()) << qPrintable(result.error.message());
        EXPECT_EQ(result.value, 1);
    }

    // citext makes the lower-case "d00001" equal to the stored "D00001".
    const auto equal
        = data.exec(u"SELECT TiffName FROM DocText WHERE TiffName = ?"_s, {u"d00001"_s});
    ASSERT_TRUE(equal.ok());
    ASSERT_EQ(equal.value.size(), 1);
    EXPECT_EQ(equal.value.value(0, u"TiffName").toString(), u"D00001"_s);

    // The escaped term matches only itself (not 50x or 500), and still without case.
    const QString like
        = u"SELECT TiffName FROM DocText WHERE TiffName LIKE ? "_s + SqlDialect::likeEscape();
    const auto literal = data.exec(like, {SqlDialect::escapeLike(u"50%_[A]\\"_s) + u'%'});
    ASSERT_TRUE(literal.ok()) << qPrintable(literal.error.message());
    ASSERT_EQ(literal.value.size(), 1);
    EXPECT_EQ(literal.value.value(0, u"TiffName").toString(), u"50%_[a]\\"_s);

    // "D0000%" matches both "D00001" and "d00002", without regard to case.
    const auto prefix = data.exec(like, {SqlDialect::escapeLike(u"D0000"_s) + u'%'});
    ASSERT_TRUE(prefix.ok());
    EXPECT_EQ(prefix.value.size(), 2);
}

TEST_F(HostSessionTest, FailedStatementLeavesTheSessionUsable)
{
    HostSession data(hostServer(), kData);
    const auto bad = data.exec(u"SELECT * FROM NoSuchTable"_s);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error.kind, HostErrorKind::Statement);
    // PostgreSQL folds the unquoted table name to lower case in its error, hence "nosuchtable".
    EXPECT_TRUE(bad.error.text.contains(u"nosuchtable"_s)) << qPrintable(bad.error.text);

    // The same session still answers after the failure: 41 + 1 gives 42.
    const auto good = data.exec(u"SELECT ? + 1 AS Answer"_s, {41});
    ASSERT_TRUE(good.ok()) << qPrintable(good.error.message());
    EXPECT_EQ(good.value.value(0, u"answer").toInt(), 42);

    // Inside a transaction the failure dooms the transaction: nothing of it is written, the
    // commit says so, and the session goes on.
    {
        HostTransaction transaction(data);
        ASSERT_TRUE(transaction.ok());
        ASSERT_TRUE(data.execNonQuery(u"INSERT INTO DocText (PageNumber) VALUES (?)"_s, {1}).ok());
        EXPECT_FALSE(data.exec(u"SELECT 1/0"_s).ok());
        const HostError commit = transaction.commit();
        // The failed SELECT 1/0 doomed the transaction, so the commit reports Transaction, and the
        // insert before it is not written.
        EXPECT_EQ(commit.kind, HostErrorKind::Transaction);
    }
    EXPECT_FALSE(data.inTransaction());
    EXPECT_EQ(count(kData, u"DocText"_s), 0);
    EXPECT_TRUE(data.exec(u"SELECT 1"_s).ok());
}

// A refused row comes back without the row: PostgreSQL's DETAIL line quotes every value of it.
TEST_F(HostSessionTest, RefusedRowIsNotQuotedInTheError)
{
    HostSession admin(hostServer(), HostSession::serverCatalog());
    // The constraint is added from the server catalog with a schema-qualified name, because the
    // admin session is not on kData.
    ASSERT_TRUE(admin
                    .execNonQuery(u"ALTER TABLE cust10011a.DocText ADD CONSTRAINT "
                                  "PositivePage CHECK (PageNumber > 0)"_s)
                    .ok());
    HostSession data(hostServer(), kData);
    const auto refused = data.execNonQuery(
        u"INSERT INTO DocText (PageNumber, TiffName) VALUES (?, ?)"_s, {-1, u"hunter2-page"_s});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error.kind, HostErrorKind::Constraint);
    // PostgreSQL lower-cases the unquoted constraint name in its message.
    EXPECT_TRUE(refused.error.text.contains(u"positivepage"_s)) << qPrintable(refused.error.text);
    // The refused value appears only in PostgreSQL's DETAIL line, which the error text drops.
    EXPECT_FALSE(refused.error.text.contains(u"hunter2-page"_s)) << qPrintable(refused.error.text);
    EXPECT_EQ(refused.error.message(), hostErrorKindText(HostErrorKind::Constraint));
}

// Statements of a statements unit run only on their own catalog, and an answer without a
// column the caller reads is refused instead of read as NULL.
TEST_F(HostSessionTest, StatementsRunOnTheirCatalogWithTheirColumns)
{
    HostSession data(hostServer(), kData);
    // A statement for kImages on a kData session is refused as Config, and the session is never
    // opened.
    const auto elsewhere = data.exec(HostStatement {kImages, u"SELECT 1 AS One"_s});
    EXPECT_EQ(elsewhere.error.kind, HostErrorKind::Config);
    EXPECT_FALSE(data.isOpen()) << "refused before anything was sent";

    const auto found = data.exec(
        HostStatement {u"CUST10011A"_s, u"SELECT 1 AS One, 2 AS Two"_s, {}, {u"one"_s, u"Two"_s}});
    ASSERT_TRUE(found.ok()) << qPrintable(found.error.message());
    const auto lacking
        = data.exec(HostStatement {kData, u"SELECT 1 AS One"_s, {}, {u"One"_s, u"Two"_s}});
    EXPECT_EQ(lacking.error.kind, HostErrorKind::Statement);
    EXPECT_TRUE(lacking.error.text.contains(u"Two"_s));
    // No rows, but the answer's columns still show what is missing.
    const auto none
        = data.exec(HostStatement {kData, u"SELECT 1 AS One WHERE false"_s, {}, {u"Two"_s}});
    EXPECT_EQ(none.error.kind, HostErrorKind::Statement);

    // An insert that spells out its own RETURNING clause can go through insertReturningId as a
    // HostStatement.
    const auto id = data.insertReturningId(
        HostStatement {kData, u"INSERT INTO DocText (PageNumber) VALUES (?) RETURNING DocTextId"_s,
            {3}, {u"DocTextId"_s}});
    ASSERT_TRUE(id.ok()) << qPrintable(id.error.message());
    EXPECT_GT(id.value, 0);
}

// With the statement log on, neither a statement's text nor the server's error gives away the
// server password, even where a statement spells it out.
TEST_F(HostSessionTest, StatementLogHoldsNoPassword)
{
    const QString password = hostServer().password;
    // At least four characters keep the later contains checks from matching by chance.
    ASSERT_GE(password.size(), 4);
    // The capture turns on every vellix.sql logging category for its lifetime, so statement texts
    // are logged.
    vellix::test::LogCapture log(u"vellix.sql*=true"_s);
    HostSession admin(hostServer(), HostSession::serverCatalog());
    // The statement spells the password out as a literal, and the server refuses it because the
    // role does not exist.
    const auto refused = admin.execNonQuery(u"ALTER ROLE NoSuchRole PASSWORD '%1'"_s.arg(password));
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.error.message().contains(password));

    HostServer wrong = hostServer();
    // The wrong password contains the real one, so a log that echoed the failed login would also
    // show the real password.
    wrong.password = u"Wr0ng-%1"_s.arg(password);
    HostSession refusedLogin(wrong, kData);
    EXPECT_EQ(refusedLogin.open().kind, HostErrorKind::Login);

    const QString text = log.text();
    // Finding the statement proves that logging was on, which is what makes the password's absence
    // meaningful.
    EXPECT_TRUE(text.contains(u"ALTER ROLE"_s)) << "the statement log was on";
    EXPECT_FALSE(text.contains(password)) << qPrintable(text);
}

TEST_F(HostSessionTest, TextWithSeveralStatementsIsRefusedUnrun)
{
    // Sent whole, the driver would answer for the text at once and a failing second
    // statement could pass for success.
    HostSession data(hostServer(), kData);
    // Two statements joined by ";" are refused as Config before anything runs; the count of 0
    // shows the INSERT was not run either.
    const auto both
        = data.execNonQuery(u"INSERT INTO DocText (PageNumber) VALUES (1); SELECT 1/0"_s);
    ASSERT_FALSE(both.ok());
    EXPECT_EQ(both.error.kind, HostErrorKind::Config);
    EXPECT_EQ(count(kData, u"DocText"_s), 0);
}

TEST_F(HostSessionTest, OneTransactionSpansTheDataAndImageCatalogs)
{
    HostSession data(hostServer(), kData);
    // The schema-qualified image table lets the kData session write both catalogs inside one
    // transaction.
    const QString imageTable = *data.dialect().qualifiedName(kImages, u"DocImage"_s);
    // Inserts an image, then a text row that points at it. TiffName is zero-padded to five digits,
    // so page 1 gives "D00001".
    const auto postPage = [&](int page) {
        const auto id
            = data.insertReturningId(u"INSERT INTO %1 (ImageFile) VALUES (?)"_s.arg(imageTable),
                {QByteArray("page")}, u"DocImageId"_s);
        EXPECT_TRUE(id.ok()) << qPrintable(id.error.message());
        const auto text = data.execNonQuery(
            u"INSERT INTO DocText (DocImageId, PageNumber, TiffName) VALUES (?, ?, ?)"_s,
            {id.value, page, u"D%1"_s.arg(page, 5, 10, QChar(u'0'))});
        EXPECT_TRUE(text.ok()) << qPrintable(text.error.message());
    };

    {
        HostTransaction transaction(data);
        ASSERT_TRUE(transaction.ok()) << qPrintable(transaction.error().message());
        postPage(1);
        postPage(2);
        // Not visible to another connection before the commit.
        EXPECT_EQ(count(kImages, u"DocImage"_s), 0);
        const HostError commit = transaction.commit();
        ASSERT_TRUE(commit.ok()) << qPrintable(commit.message());
    }
    EXPECT_EQ(count(kImages, u"DocImage"_s), 2);
    EXPECT_EQ(count(kData, u"DocText"_s), 2);

    {
        // The transaction is destroyed without a commit, so page 3's image and text rows are both
        // rolled back and the counts stay at 2.
        HostTransaction transaction(data);
        ASSERT_TRUE(transaction.ok());
        postPage(3);
        // Leaving the scope without a commit rolls back both catalogs.
    }
    EXPECT_FALSE(data.inTransaction());
    EXPECT_EQ(count(kImages, u"DocImage"_s), 2);
    EXPECT_EQ(count(kData, u"DocText"_s), 2);
}

// A connection that drops inside a transaction must not let the rest of the work run outside
// it on a fresh connection: the transaction fails as a whole, then the session recovers.
TEST_F(HostSessionTest, DroppedConnectionFailsTheWholeTransaction)
{
    HostSession data(hostServer(), kData);
    // The backend pid of this session's connection lets the admin session terminate exactly that
    // connection.
    const auto pid = data.exec(u"SELECT pg_backend_pid() AS Pid"_s);
    ASSERT_TRUE(pid.ok());

    HostTransaction transaction(data);
    ASSERT_TRUE(transaction.ok());
    ASSERT_TRUE(data.execNonQuery(u"INSERT INTO DocText (PageNumber) VALUES (?)"_s, {1}).ok());

    HostSession admin(hostServer(), HostSession::serverCatalog());
    ASSERT_TRUE(admin.exec(u"SELECT pg_terminate_backend(?)"_s, {pid.value.value(0, u"pid")}).ok());

    const auto cut = data.execNonQuery(u"INSERT INTO DocText (PageNumber) VALUES (?)"_s, {2});
    // The first statement after the kill fails as Connect.
    EXPECT_EQ(cut.error.kind, HostErrorKind::Connect) << qPrintable(cut.error.message());
    const auto after = data.execNonQuery(u"INSERT INTO DocText (PageNumber) VALUES (?)"_s, {3});
    // Later statements fail as Transaction instead of running outside the transaction on a new
    // connection, and the commit fails the same way.
    EXPECT_EQ(after.error.kind, HostErrorKind::Transaction);
    EXPECT_EQ(transaction.commit().kind, HostErrorKind::Transaction);

    // The row inserted before the kill was lost along with the connection.
    EXPECT_EQ(count(kData, u"DocText"_s), 0);
    // Once the transaction is over, the session answers again.
    EXPECT_TRUE(data.exec(u"SELECT 1"_s).ok());
}

TEST_F(HostSessionTest, ProceduresGoThroughTheDialect)
{
    HostSession admin(hostServer(), HostSession::serverCatalog());
    // The function is created in schema cust10011a, where callProcedure on the kData session finds
    // it.
    const auto created
        = admin.execNonQuery(u"CREATE FUNCTION cust10011a.PageLabel(Prefix text, Page integer) "
                             "RETURNS TABLE (Label text, Doubled integer) LANGUAGE sql AS "
                             "$$ SELECT Prefix || '-' || Page::text, Page * 2 $$"_s);
    ASSERT_TRUE(created.ok()) << qPrintable(created.error.message());

    HostSession data(hostServer(), kData);
    // The apostrophe in "it's" comes back intact in Label, and 21 * 2 gives 42 in Doubled.
    const auto rows = data.callProcedure(u"PageLabel"_s, {u"it's"_s, 21});
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error.message());
    ASSERT_EQ(rows.value.size(), 1);
    EXPECT_EQ(rows.value.value(0, u"Label").toString(), u"it's-21"_s);
    EXPECT_EQ(rows.value.value(0, u"Doubled").toInt(), 42);

    // A procedure name holding ";" is refused as Config.
    EXPECT_EQ(data.callProcedure(u"Page;Label"_s).error.kind, HostErrorKind::Config);
}

TEST_F(HostSessionTest, WrongPasswordIsALoginErrorWithoutThePassword)
{
    HostServer server = hostServer();
    server.password = u"Wr0ng;pa}ss=word"_s;
    const int connectionsBefore = int(QSqlDatabase::connectionNames().size());
    {
        HostSession session(server, kData);
        const HostError error = session.open();
        EXPECT_EQ(error.kind, HostErrorKind::Login) << qPrintable(error.text);
        EXPECT_FALSE(error.text.isEmpty());
        EXPECT_FALSE(error.message().contains(u"Wr0ng"_s));
        EXPECT_FALSE(error.message().contains(u"pa}ss"_s));

        // After a failed login, later statements report the same Login error.
        const auto rows = session.exec(u"SELECT 1"_s);
        EXPECT_EQ(rows.error.kind, HostErrorKind::Login);
    }
    // The failed session's Qt connection is removed when it goes out of scope.
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), connectionsBefore);

    // A catalog that does not exist is also a Login error, and its name appears in the text.
    HostSession missing(hostServer(), u"Cust99999a"_s);
    const HostError error = missing.open();
    EXPECT_EQ(error.kind, HostErrorKind::Login);
    EXPECT_TRUE(error.text.contains(u"Cust99999a"_s));
}

// The host stops answering in time: the statement is cancelled on the server with the client's
// own sentence, and the session carries on.
TEST_F(HostSessionTest, StatementOverItsTimeOutIsCancelledWithTheClearMessage)
{
    // createSlowAnswer returns an empty string when it succeeds.
    ASSERT_EQ(createSlowAnswer(hostServer(), kData), QString());
    HostServer impatient = hostServer();
    impatient.statementTimeoutSeconds = 1;
    HostSession data(impatient, kData);

    // This call outlasts the one-second time-out, while the call with 0.0 answers at once with 42.
    const auto slow = data.callProcedure(u"SlowAnswer"_s, {30.0});
    ASSERT_FALSE(slow.ok());
    EXPECT_EQ(slow.error.kind, HostErrorKind::StatementTimeout) << qPrintable(slow.error.text);
    EXPECT_EQ(slow.error.message(), hostErrorKindText(HostErrorKind::StatementTimeout));
    // No SlowAnswer is still running on the server, so the statement was cancelled there and not
    // merely abandoned by the client.
    EXPECT_EQ(runningSlowAnswers(hostServer()), 0);

    const auto quick = data.callProcedure(u"SlowAnswer"_s, {0.0});
    ASSERT_TRUE(quick.ok()) << qPrintable(quick.error.message());
    EXPECT_EQ(quick.value.value(0, u"Answer").toInt(), 42);
}

// interrupt() from another thread ends the running statement on the server (its time-out
// would take minutes) and refuses everything after it.
TEST_F(HostSessionTest, InterruptFromAnotherThreadCancelsTheRunningStatement)
{
    ASSERT_EQ(createSlowAnswer(hostServer(), kData), QString());
    HostSession data(hostServer(), kData);
    ASSERT_TRUE(data.open().ok());

    // seen is set by the other thread once the server reports SlowAnswer running. It polls up to
    // 600 times at 50 ms, about 30 seconds, and then calls interrupt whether or not it saw the
    // statement.
    std::atomic<bool> seen {false};
    std::thread interrupter([&] {
        // Its own connection, opened and closed on this thread.
        for (int i = 0; i < 600 && !seen; ++i) {
            seen = runningSlowAnswers(hostServer()) > 0;
            if (!seen)
                QThread::msleep(50);
        }
        data.interrupt();
    });
    // This call blocks the test thread until interrupt() ends it from the other thread.
    const auto slow = data.callProcedure(u"SlowAnswer"_s, {600.0});
    interrupter.join();
    ASSERT_TRUE(seen);
    EXPECT_EQ(slow.error.kind, HostErrorKind::Interrupted);
    // PostgreSQL's cancel message names a user request, which tells the interrupt apart from a
    // time-out.
    EXPECT_TRUE(slow.error.text.contains(u"user request"_s)) << qPrintable(slow.error.text);
    EXPECT_EQ(slow.error.message(), hostErrorKindText(HostErrorKind::Interrupted));

    // The session stays interrupted, and every later statement is refused as Interrupted.
    EXPECT_TRUE(data.isInterrupted());
    EXPECT_EQ(data.exec(u"SELECT 1"_s).error.kind, HostErrorKind::Interrupted);
    EXPECT_EQ(runningSlowAnswers(hostServer()), 0);
}

// Rows go as they come, by a binary COPY when their number is known and by a pipeline when it
// is not; either way the identities come back in row order, each naming its own row, blobs
// byte for byte and NULLs as NULL.
TEST_F(HostSessionTest, BulkRowsReturnTheirIdentitiesInOrder)
{
    HostSession master(hostServer(), kData);
    // Row 7 carries this 300,000-byte blob, and every other row carries its index as decimal text.
    const QByteArray big = randomBytes(300000);
    const auto texts = bulkInsert(master,
        u"INSERT INTO cust10011a.DocText(DocImageId,PageNumber,TiffName)\nVALUES(?,?,?)"_s,
        u"DocTextId"_s);
    const auto images = bulkInsert(
        master, u"INSERT INTO cust10011imga.DocImage(ImageFile)\nVALUES(?)"_s, u"DocImageId"_s);
    // known = 1 announces 150 rows, which goes by COPY; known = 0 passes -1, which goes by the
    // pipeline. The second run adds to the first run's rows, so its ids continue from there.
    for (const int known : {1, 0}) {
        SCOPED_TRACE(known);
        const int rows = 150;
        int next = 0;
        HostTransaction transaction(master);
        const auto imageIds = master.insertRows(
            images,
            [&]() -> HostResult<std::optional<QVariantList>> {
                if (next == rows)
                    return HostResult<std::optional<QVariantList>>::success(std::nullopt);
                const QByteArray bytes = next == 7 ? big : QByteArray::number(next);
                ++next;
                return HostResult<std::optional<QVariantList>>::success(QVariantList {bytes});
            },
            known ? rows : -1);
        ASSERT_TRUE(imageIds.ok()) << qPrintable(imageIds.error.message());
        ASSERT_EQ(imageIds.value.size(), rows);
        // The counter is reset so that the text source starts at row 0 and pairs row i with
        // imageIds[i].
        next = 0;
        const auto textIds = master.insertRows(
            texts,
            [&]() -> HostResult<std::optional<QVariantList>> {
                if (next == rows)
                    return HostResult<std::optional<QVariantList>>::success(std::nullopt);
                const int i = next++;
                // Row 3 gets a NULL PageNumber, to check that NULLs survive both paths.
                return HostResult<std::optional<QVariantList>>::success(QVariantList {
                    imageIds.value[i], i == 3 ? QVariant() : QVariant(i), u"D%1"_s.arg(i)});
            },
            known ? rows : -1);
        ASSERT_TRUE(textIds.ok()) << qPrintable(textIds.error.message());
        ASSERT_TRUE(transaction.commit().ok());

        // The checks cover the first row, the NULL row, the blob row and the last row. The join by
        // DocImageId shows that each returned text id names its own row and links the image id
        // from the same position.
        for (const int i : {0, 3, 7, 149}) {
            const auto row = master.exec(u"SELECT t.DocImageId, t.PageNumber, t.TiffName, "
                                         "i.ImageFile FROM cust10011a.DocText t JOIN "
                                         "cust10011imga.DocImage i USING (DocImageId) "
                                         "WHERE t.DocTextId = ?"_s,
                {textIds.value[i]});
            ASSERT_TRUE(row.ok());
            ASSERT_EQ(row.value.size(), 1);
            EXPECT_EQ(row.value.value(0, u"DocImageId").toLongLong(), imageIds.value[i]);
            EXPECT_EQ(row.value.value(0, u"PageNumber").isNull(), i == 3);
            EXPECT_EQ(row.value.value(0, u"TiffName").toString(), u"D%1"_s.arg(i));
            EXPECT_TRUE(row.value.value(0, u"ImageFile").toByteArray()
                == (i == 7 ? big : QByteArray::number(i)));
        }
    }
}

// An identity column that draws from no sequence of its own (a shared one, here) gives COPY no
// identities to reserve: its rows go by the pipeline, in the same transaction, and read theirs
// back.
TEST_F(HostSessionTest, BulkRowsOfASharedSequenceGoByThePipeline)
{
    HostSession admin(hostServer(), HostSession::serverCatalog());
    // NoteId takes its default from a sequence that the table does not own, which sends these rows
    // by the pipeline.
    for (const QString &statement : {u"CREATE SEQUENCE cust10011a.Shared"_s,
             u"CREATE TABLE cust10011a.Note (NoteId integer PRIMARY KEY DEFAULT "
             "nextval('cust10011a.Shared'), Body text)"_s}) {
        const auto made = admin.execNonQuery(statement);
        ASSERT_TRUE(made.ok()) << qPrintable(made.error.message());
    }
    HostSession master(hostServer(), kData);
    const auto notes
        = bulkInsert(master, u"INSERT INTO cust10011a.Note(Body)\nVALUES(?)"_s, u"NoteId"_s);
    HostTransaction transaction(master);
    const auto ids = master.insertRows(
        notes, rowsUntil(-1, 40, [](int i) { return QVariantList {u"N%1"_s.arg(i)}; }), 40);
    ASSERT_TRUE(ids.ok()) << qPrintable(ids.error.message());
    ASSERT_TRUE(transaction.commit().ok());
    ASSERT_EQ(ids.value.size(), 40);
    for (const int i : {0, 39}) {
        const auto row
            = master.exec(u"SELECT Body FROM cust10011a.Note WHERE NoteId = ?"_s, {ids.value[i]});
        ASSERT_TRUE(row.ok());
        EXPECT_EQ(row.value.value(0, u"Body"_s).toString(), u"N%1"_s.arg(i));
    }
}

// Rows whose identities nobody reads go all the same, by COPY when their number is known and by
// the pipeline when not: every row is written and numbered by the table, none comes back, and a
// source that fails midway leaves nothing.
TEST_F(HostSessionTest, BulkRowsWithoutTheirIdentities)
{
    HostSession master(hostServer(), kData);
    const auto texts = bulkInsert(master,
        u"INSERT INTO cust10011a.DocText(PageNumber,TiffName)\nVALUES(?,?)"_s, u"DocTextId"_s);
    const auto source = [](int failAt, int end) {
        return rowsUntil(failAt, end, [](int i) { return QVariantList {i, u"D%1"_s.arg(i)}; });
    };
    int written = 0;
    // 120 announced goes by COPY, and -1 goes by the pipeline.
    for (const int announced : {120, -1}) {
        SCOPED_TRACE(announced);
        {
            HostTransaction transaction(master);
            // The source fails at row 60, and the insert returns the source's own error text.
            const auto ids
                = master.insertRows(texts, source(60, 120), announced, RowIds::NotNeeded);
            EXPECT_FALSE(ids.ok());
            EXPECT_EQ(ids.error.text, u"The page file cannot be read."_s);
        }
        // The transaction ended without a commit, so the count stays at the rows written by
        // earlier commits: 0, then 120.
        EXPECT_EQ(count(kData, u"DocText"_s), written);

        HostTransaction transaction(master);
        const auto ids = master.insertRows(texts, source(-1, 120), announced, RowIds::NotNeeded);
        ASSERT_TRUE(ids.ok()) << qPrintable(ids.error.message());
        // RowIds::NotNeeded returns no ids even on success.
        EXPECT_TRUE(ids.value.isEmpty());
        ASSERT_TRUE(transaction.commit().ok());
        written += 120;
        // Distinct ids equal to the rows written show that the table numbered every row. Matching
        // checks that each TiffName stayed with its PageNumber, for example "D5" with 5.
        const auto rows
            = master.exec(u"SELECT count(DISTINCT DocTextId) Ids, "
                          "count(*) FILTER (WHERE TiffName = 'D' || PageNumber) Matching "
                          "FROM cust10011a.DocText"_s);
        ASSERT_TRUE(rows.ok());
        EXPECT_EQ(rows.value.value(0, u"Ids"_s).toInt(), written);
        EXPECT_EQ(rows.value.value(0, u"Matching"_s).toInt(), written);
    }
}

// A source that fails, or delivers fewer rows than announced, ends the insert and dooms the
// transaction: nothing of it stays. Outside a transaction nothing is sent.
TEST_F(HostSessionTest, BulkRowsThatFailLeaveNothing)
{
    HostSession master(hostServer(), kData);
    const auto images = bulkInsert(
        master, u"INSERT INTO cust10011imga.DocImage(ImageFile)\nVALUES(?)"_s, u"DocImageId"_s);
    const auto source = [](int failAt, int end) {
        return rowsUntil(failAt, end, [](int i) { return QVariantList {QByteArray::number(i)}; });
    };
    // The source would deliver its three rows, so the failure comes only from the missing
    // transaction.
    EXPECT_EQ(master.insertRows(images, source(-1, 3), 3).error.kind, HostErrorKind::Transaction);

    struct Case
    {
        int failAt, end, announced;
        QString text;
    };
    // The first case ends after 5 rows with 10 announced, so failAt 100 is never reached. The
    // other two fail at row 70, with 200 rows announced and with the count unknown.
    const Case cases[] = {{100, 5, 10, u"Fewer rows came than were announced."_s},
        {70, 200, 200, u"The page file cannot be read."_s},
        {70, 200, -1, u"The page file cannot be read."_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.announced);
        HostTransaction transaction(master);
        const auto ids = master.insertRows(images, source(c.failAt, c.end), c.announced);
        EXPECT_FALSE(ids.ok());
        EXPECT_EQ(ids.error.text, c.text);
        // The failed insert doomed the transaction, so the commit fails too and no image row
        // remains.
        EXPECT_FALSE(transaction.commit().ok());
        EXPECT_EQ(count(kImages, u"DocImage"_s), 0);
    }
}
