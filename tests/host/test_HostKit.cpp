/*
 * Drives the master catalog through the kit helpers: addAccount writes the sign-up row and then
 * sets the level, active flag and deleted date; login runs the client's login statement; call runs
 * a procedure. Each test makes its own accounts with e-mail addresses no other test uses, then
 * checks rows, refusals or side tables such as LoginLog and CustomerDB. A last test, outside the
 * fixture, opens its own database and reads the server's log file named by VELLIX_PG_LOG.
 */
#include <gtest/gtest.h>

#include "tests/host/HostKitSupport.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

using namespace vellix::sql;
using namespace vellix::test::kit;
using vellix::test::HostMasterTest;

namespace {

// The master catalog's procedures and tables, called with what the client sends.
class HostKitMaster : public HostMasterTest
{
};

TEST_F(HostKitMaster, SignedUpAccountLogsInWithItsRecord)
{
    Account signedUp = makeAccount(u"first.light@example.com"_s, u"Lantern9"_s);
    signedUp.business = u"O'Brien & Sons"_s;
    const qint64 id = addAccount(*master, signedUp);
    // addAccount returns 0 after a failure it has already reported, so this stops the test before
    // a bad id is used.
    ASSERT_GT(id, 0);

    const HostRows rows = login(*master, signedUp.email, signedUp.password);
    ASSERT_EQ(rows.size(), 1);
    // Every column the login copies or checks.
    for (const char *column : {"CustomerId", "BusinessName", "FirstName", "LastName",
             "BillingAddress", "BillingCity", "BillingState", "BillingZip", "UseBillingAddress",
             "ShippingAddress", "ShippingCity", "ShippingState", "ShippingZip", "Phone", "Fax",
             "EMail", "ReturnDocs", "OtherUser", "FileDrawer", "FileName", "DocName",
             "ManifestVersion", "SecurityLevel", "Active", "DateDeleted"})
        EXPECT_TRUE(rows.hasColumn(QString::fromLatin1(column))) << column;
    EXPECT_EQ(rows.value(0, u"CustomerId").toLongLong(), id);
    EXPECT_EQ(rows.value(0, u"BusinessName").toString(), signedUp.business);
    EXPECT_EQ(rows.value(0, u"EMail").toString(), signedUp.email);
    // A null QString compares equal to an empty one, so this passes whether the column holds NULL
    // or ''.
    EXPECT_EQ(rows.value(0, u"BillingAddress").toString(), QString());
    // addAccount's update touches only SecurityLevel, Active and DateDeleted, so this flag comes
    // from the sign-up path.
    EXPECT_TRUE(rows.value(0, u"UseBillingAddress").toBool());
    EXPECT_FALSE(rows.value(0, u"OtherUser").toBool());
    EXPECT_FALSE(rows.value(0, u"ReturnDocs").toBool());
    EXPECT_EQ(rows.value(0, u"SecurityLevel").toInt(), 1);
    EXPECT_TRUE(rows.value(0, u"Active").toBool());
    EXPECT_TRUE(rows.value(0, u"DateDeleted").isNull());
    // These two values are not taken from Account; the login row must carry them for a new
    // account.
    EXPECT_EQ(rows.value(0, u"ManifestVersion").toString(), u"2.9.4.0"_s);
    EXPECT_EQ(rows.value(0, u"FileDrawer").toString(), u"File Drawer"_s);

    // The password is kept only as a hash.
    const HostRows stored
        = rowsOf(master->exec(u"SELECT Login FROM Customer WHERE CustomerId=?"_s, {id}));
    ASSERT_EQ(stored.size(), 1);
    // Both checks are needed: a stored value that merely wraps the password would pass the first
    // but fail the second.
    EXPECT_NE(stored.value(0, u"Login").toString(), signedUp.password);
    EXPECT_FALSE(stored.value(0, u"Login").toString().contains(signedUp.password));
}

TEST_F(HostKitMaster, SignUpRefusesATakenEMailAndAShortPassword)
{
    // The taken address must exist before the refusals below can be tested.
    ASSERT_GT(addAccount(*master, makeAccount(u"taken@example.com"_s, u"Secret12"_s)), 0);

    struct Case
    {
        const char *email;
        const char *password;
    };
    for (const Case &c :
        {Case {"TAKEN@example.com", "Other123"}, Case {"short@example.com", "abc12"}}) {
        const auto result = signUp(
            *master, makeAccount(QString::fromLatin1(c.email), QString::fromLatin1(c.password)));
        // The kind must be Constraint, so a refusal for any other reason, such as a broken
        // statement, still fails.
        EXPECT_EQ(result.error.kind, HostErrorKind::Constraint) << c.email;
    }
    // One row means neither refused sign-up left a row behind.
    const HostRows count = rowsOf(master->exec(u"SELECT COUNT(*) AS N FROM Customer WHERE EMail IN "
                                               "('taken@example.com','short@example.com')"_s));
    EXPECT_EQ(count.value(0, u"N").toInt(), 1);
}

TEST_F(HostKitMaster, LoginRoads)
{
    Account primary = makeAccount(u"roads@example.com"_s, u"Secret1"_s);
    primary.securityLevel = 2;
    Account inactive = makeAccount(u"asleep@example.com"_s, u"Secret2"_s);
    inactive.active = false;
    Account deleted = makeAccount(u"gone@example.com"_s, u"Secret3"_s);
    // A valid date makes addAccount write it in its update; a null one is written as a typed NULL.
    deleted.deleted = QDateTime(QDate(2024, 3, 15), QTime(10, 30));
    const qint64 primaryId = addAccount(*master, primary);
    const qint64 inactiveId = addAccount(*master, inactive);
    const qint64 deletedId = addAccount(*master, deleted);
    ASSERT_TRUE(primaryId > 0 && inactiveId > 0 && deletedId > 0);
    // Two further users of the primary account: an active clerk at level 3 and a deleted one at
    // level 2.
    ASSERT_GT(addExtraUser(*master, primaryId, u"roadsclerk"_s, u"Clerk12"_s, 3), 0);
    ASSERT_GT(addExtraUser(*master, primaryId, u"roadsformer"_s, u"Former12"_s, 2,
                  QDateTime(QDate(2023, 1, 31), QTime(17, 0))),
        0);

    struct Case
    {
        const char *user;
        const char *password;
        qint64 customerId; // 0: no row
        bool otherUser;
        int level;
        bool active;
        bool deleted;
    };
    // The e-mail address and further user names match whatever their case. Passwords must match
    // exactly, so a changed case or a trailing space gives no row. An inactive or deleted account
    // still returns its row with its flags, and a further user's password never opens the main
    // account's address.
    const Case cases[] = {
        {"roads@example.com", "Secret1", primaryId, false, 2, true, false},
        {"ROADS@Example.com", "Secret1", primaryId, false, 2, true, false},
        {"roads@example.com", "secret1", 0, false, 0, false, false},
        {"roads@example.com", "Secret1 ", 0, false, 0, false, false},
        {"nobody@example.com", "Secret1", 0, false, 0, false, false},
        {"asleep@example.com", "Secret2", inactiveId, false, 1, false, false},
        {"gone@example.com", "Secret3", deletedId, false, 1, true, true},
        {"roadsclerk", "Clerk12", primaryId, true, 3, true, false},
        {"RoadsClerk", "Clerk12", primaryId, true, 3, true, false},
        {"roadsclerk", "clerk12", 0, false, 0, false, false},
        {"roads@example.com", "Clerk12", 0, false, 0, false, false},
        {"roadsformer", "Former12", primaryId, true, 2, true, true},
    };
    for (const Case &c : cases) {
        const HostRows rows = expectLogin(
            *master, c.user, c.password, {c.customerId, c.otherUser, c.level, c.active});
        // expectLogin returns an empty row set both when none was expected and when the count was
        // wrong, so DateDeleted is checked only on a real match.
        if (!rows.isEmpty()) {
            EXPECT_EQ(!rows.value(0, u"DateDeleted").isNull(), c.deleted) << c.user;
        }
    }
}

TEST_F(HostKitMaster, LoginRecordsTheAttemptButNotThePassword)
{
    // No account has this address, yet the attempt must still be written to LoginLog.
    const HostRows rows = login(*master, u"stranger@example.com"_s, u"NotKept77"_s);
    EXPECT_TRUE(rows.isEmpty());
    // selectTop lets the dialect build the one-row query; descending ids pick the attempt just
    // made.
    const HostRows log = rowsOf(master->exec(
        master->dialect().selectTop(1, u"* FROM LoginLog ORDER BY LoginLogId DESC"_s)));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.value(0, u"UserName").toString(), u"stranger@example.com"_s);
    EXPECT_EQ(log.value(0, u"ComputerName").toString(), u"SCANDESK-2"_s);
    EXPECT_EQ(log.value(0, u"WindowsUser").toString(), u"pat"_s);
    EXPECT_FALSE(log.value(0, u"Matched").toBool());
    // Every column is searched as text, so the password may not sit in any column of the log row.
    for (const QVariant &value : log.rows.first())
        EXPECT_FALSE(value.toString().contains(u"NotKept77"_s));
}

TEST_F(HostKitMaster, SupportAndAddressProceduresAnswerOneRow)
{
    const HostRows support = call(*master, u"ExtIpAddress"_s);
    ASSERT_EQ(support.size(), 1);
    EXPECT_EQ(support.value(0, u"bkvPhone").toString(), u"800-555-0142"_s);
    const QString address = support.value(0, u"ExtIpAddress").toString();
    // Only hex digits, colons and dots pass, which covers both dotted and colon address text.
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-Fa-f:.]+$"_s).match(address).hasMatch())
        << qPrintable(address);

    const HostRows setup = call(*master, u"CustomerExtIP"_s);
    ASSERT_EQ(setup.size(), 1);
    // Both procedures must report the same client address.
    EXPECT_EQ(setup.value(0, u"Client_Net_Address").toString(), address);
    EXPECT_TRUE(setup.value(0, u"SysDate").toDateTime().isValid());
}

// The client's own lookup on the refusal roads finds an account by e-mail or by address.
TEST_F(HostKitMaster, CustomerLookupByEMailOrAddress)
{
    Account known = makeAccount(u"lookup@example.com"_s, u"Secret9"_s);
    known.ipAddress = u"198.51.100.44"_s;
    ASSERT_GT(addAccount(*master, known), 0);

    struct Case
    {
        const char *email;
        const char *address;
        bool found;
    };
    // The cases are: a match on the e-mail with a foreign address, a match on the address with an
    // unknown e-mail, and neither matching, which gives no row.
    for (const Case &c : {Case {"lookup@example.com", "203.0.113.200", true},
             Case {"x@example.com", "198.51.100.44", true},
             Case {"x@example.com", "203.0.113.200", false}}) {
        const HostRows rows = rowsOf(master->exec(vellix::statements::customerLookup(
            master->dialect(), QString::fromLatin1(c.email), QString::fromLatin1(c.address))));
        ASSERT_EQ(rows.size(), c.found ? 1 : 0) << c.email << " " << c.address;
        if (c.found) {
            EXPECT_EQ(rows.value(0, u"EMail").toString(), known.email);
            EXPECT_EQ(rows.value(0, u"IpAddress").toString(), known.ipAddress);
        }
    }
}

TEST_F(HostKitMaster, DatabaseCheckFollowsTheCustomersDatabases)
{
    const qint64 id = addAccount(*master, makeAccount(u"dbcheck@example.com"_s, u"Secret4"_s));
    const qint64 otherId
        = addAccount(*master, makeAccount(u"dbcheck2@example.com"_s, u"Secret5"_s));
    ASSERT_TRUE(id > 0 && otherId > 0);

    HostRows check = call(*master, u"DatabaseCheck"_s, {id});
    ASSERT_EQ(check.size(), 1);
    // Before any CustomerDB row exists, the check still answers with one row, a count of 0 and an
    // empty name.
    EXPECT_EQ(check.value(0, u"DatabaseCount").toInt(), 0);
    EXPECT_TRUE(check.value(0, u"CustomerDBName").toString().isEmpty());
    // The id comes back as text here, so it is compared with QString::number rather than as a
    // number.
    EXPECT_EQ(check.value(0, u"CustomerId").toString(), QString::number(id));
    const QString zip = check.value(0, u"ZipPassword").toString();
    EXPECT_FALSE(zip.isEmpty());
    EXPECT_FALSE(check.value(0, u"Login").toString().isEmpty());
    EXPECT_NE(check.value(0, u"Login").toString(), u"Secret4"_s);
    EXPECT_TRUE(check.value(0, u"DbFileLocation").toString().endsWith(u'/'));
    EXPECT_NE(
        call(*master, u"DatabaseCheck"_s, {otherId}).value(0, u"ZipPassword").toString(), zip);

    // The row provisioning writes last.
    const QString record
        = u"INSERT INTO CustomerDB(CustomerId,CustomerDBName,FileLocation,DbIpAddress) "
          "Values(?,?,?,?)"_s;
    // With an id of 42 the name is Cust42a, the same pattern as the catalogs the customer-database
    // tests make.
    const QString name = u"Cust%1a"_s.arg(id);
    const QVariantList values {id, name, u"/var/lib/vellix/data/"_s, u"127.0.0.1"_s};
    ASSERT_TRUE(master->execNonQuery(record, values).ok());
    check = call(*master, u"DatabaseCheck"_s, {id});
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(check.value(0, u"DatabaseCount").toInt(), 1);
    EXPECT_EQ(check.value(0, u"CustomerDBName").toString(), name);
    EXPECT_EQ(check.value(0, u"ZipPassword").toString(), zip);
    // A second set-up of the same databases is refused.
    EXPECT_EQ(master->execNonQuery(record, values).error.kind, HostErrorKind::Constraint);

    // An id that no customer here has gives no row at all.
    EXPECT_TRUE(call(*master, u"DatabaseCheck"_s, {999999}).isEmpty());
}

TEST_F(HostKitMaster, ManifestHistoryGroupsEachTypeInOrder)
{
    const qint64 id = addAccount(*master, makeAccount(u"history@example.com"_s, u"Secret6"_s));
    const qint64 otherId
        = addAccount(*master, makeAccount(u"history2@example.com"_s, u"Secret7"_s));
    ASSERT_TRUE(id > 0 && otherId > 0);
    // A customer with no manifest headers has no history.
    EXPECT_TRUE(call(*master, u"ManifestHistory"_s, {id}).isEmpty());

    // A null QDateTime variant stands for SQL NULL in the DateDeleted column.
    const QVariant noDate(QMetaType(QMetaType::QDateTime));
    const QDateTime deleted(QDate(2024, 2, 2), QTime(9, 0));
    auto header
        = [&](qint64 customer, int number, const QString &completedBy, const QVariant &deletedAt) {
              const auto headerId = master->insertReturningId(
                  u"INSERT INTO ManifestHeader(CustomerId,ManifestNumber,CompletedBy,DateDeleted) "
                  "VALUES(?,?,?,?)"_s,
                  {customer, number, completedBy, deletedAt}, u"ManifestHeaderId"_s);
              EXPECT_TRUE(headerId.ok()) << qPrintable(headerId.error.message());
              return headerId.value;
          };
    auto document = [&](qint64 headerId, int number, const char *drawer, const char *file,
                        const char *doc, const QVariant &deletedAt) {
        const auto result = master->execNonQuery(u"INSERT INTO "
                                                 "ManifestDocs(ManifestHeaderId,DocumentNumber,"
                                                 "FileDrawer,FileName,FileDocument,DateDeleted) "
                                                 "VALUES(?,?,?,?,?,?)"_s,
            {headerId, number, QString::fromUtf8(drawer), QString::fromUtf8(file),
                QString::fromUtf8(doc), deletedAt});
        EXPECT_TRUE(result.ok()) << qPrintable(result.error.message());
    };
    // Written out of order, with case variants, blanks, deleted rows and another customer's.
    const qint64 m2 = header(id, 2, u"Zoe"_s, noDate);
    const qint64 m1 = header(id, 1, u"adam"_s, noDate);
    const qint64 m3 = header(id, 3, u"ZOE"_s, noDate);
    const qint64 m4 = header(id, 4, u"Deleted Person"_s, deleted);
    const qint64 m5 = header(otherId, 1, u"Stranger"_s, noDate);
    const qint64 m6 = header(id, 5, u"  "_s, noDate);
    document(m2, 1, "Taxes", "Letters", "W-2", noDate);
    document(m1, 1, "Payroll", "Receipts", "Invoice", noDate);
    document(m3, 1, "taxes", "Bank", "", noDate);
    document(m1, 2, "Removed", "Removed", "Removed", deleted);
    document(m4, 1, "Hidden", "Hidden", "Hidden", noDate);
    document(m5, 1, "Theirs", "Theirs", "Theirs", noDate);
    document(m6, 1, "Archive", "Letters", "Deed", noDate);

    const HostRows rows = call(*master, u"ManifestHistory"_s, {id});
    QStringList got;
    for (qsizetype i = 0; i < rows.size(); ++i)
        got << rows.value(i, u"HistoryType").toString() + u':'
                + rows.value(i, u"History").toString().toLower();
    // Traced from the rows written: C lists CompletedBy, D FileDocument, F FileDrawer and N
    // FileName. Types sort C, D, F, N, and values sort alphabetically within each type. Zoe and
    // ZOE, and Taxes and taxes, appear once each. The blank CompletedBy and the empty FileDocument
    // are dropped. The deleted header with its Hidden document, the deleted Removed document and
    // the other customer's Theirs are left out, while the blank header's documents still count.
    const QStringList expected {u"C:adam"_s, u"C:zoe"_s, u"D:deed"_s, u"D:invoice"_s, u"D:w-2"_s,
        u"F:archive"_s, u"F:payroll"_s, u"F:taxes"_s, u"N:bank"_s, u"N:letters"_s, u"N:receipts"_s};
    EXPECT_EQ(got, expected);
}

TEST_F(HostKitMaster, FurtherUserNamesAreUniqueWithoutCase)
{
    const qint64 a = addAccount(*master, makeAccount(u"team-a@example.com"_s, u"Secret8"_s));
    const qint64 b = addAccount(*master, makeAccount(u"team-b@example.com"_s, u"Secret8"_s));
    ASSERT_TRUE(a > 0 && b > 0);
    const qint64 user = addExtraUser(*master, a, u"nightshift"_s, u"Night123"_s, 2);
    ASSERT_GT(user, 0);

    // The window's name check finds the user whatever the case.
    const HostRows found = rowsOf(
        master->exec(u"SELECT ExtraUsersId FROM ExtraUsers WHERE Name=?"_s, {u"NightShift"_s}));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.value(0, u"ExtraUsersId").toLongLong(), user);

    const QString insert
        = u"INSERT INTO ExtraUsers(CustomerId,Name,PWord,SecurityLevel) VALUES(?,?,?,?)"_s;
    // The clash is with a user of another customer, so names are unique across customers, not just
    // within one.
    EXPECT_EQ(master->execNonQuery(insert, {b, u"NIGHTSHIFT"_s, u"Other123"_s, 3}).error.kind,
        HostErrorKind::Constraint);
    // Over-long values are refused, not cut.
    EXPECT_FALSE(master->execNonQuery(insert, {b, u"dayshift"_s, u"1234567890123"_s, 3}).ok());
    // A 51-character name is likewise refused.
    EXPECT_FALSE(master->execNonQuery(insert, {b, QString(51, u'x'), u"Other123"_s, 3}).ok());
}

} // namespace

// The private server's log names a failed statement's error but never its bound values: the
// driver sends them inside the statement text, and a failed login's password would land there.
TEST(HostServerLog, FailedStatementKeepsItsValuesOutOfTheLog)
{
    const QString logPath = qEnvironmentVariable("VELLIX_PG_LOG");
    if (logPath.isEmpty())
        FAIL() << vellix::test::kNoHostMessage;
    QString error;
    const auto database = vellix::test::HostDatabase::create(&error);
    ASSERT_TRUE(database) << error.toStdString();
    HostSession session(database->server(), HostSession::masterCatalog());
    const HostError opened = session.open();
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();

    // The current time in the value keeps it from matching text left in the log by an earlier run.
    const QString secret = u"Secret-%1-value"_s.arg(QDateTime::currentMSecsSinceEpoch());
    // The secret is bound first and the division by zero fails at run time, so the error is logged
    // after the value reaches the server.
    const auto failed = session.exec(u"SELECT CAST(? AS text) || CAST(1 / 0 AS text)"_s, {secret});
    ASSERT_FALSE(failed.ok());

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // This proves the failure reached the log, so the absence check that follows is meaningful.
    EXPECT_TRUE(text.contains("division by zero"));
    EXPECT_FALSE(text.contains(secret.toUtf8()));
}
