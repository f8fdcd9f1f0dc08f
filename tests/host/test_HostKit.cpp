#include <gtest/gtest.h>

#include "tests/host/HostKitSupport.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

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
    Account signedUp
        = makeAccount(QStringLiteral("first.light@example.com"), QStringLiteral("Lantern9"));
    signedUp.business = QStringLiteral("O'Brien & Sons");
    const qint64 id = addAccount(*master, signedUp);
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
    EXPECT_EQ(rows.value(0, u"BillingAddress").toString(), QString());
    EXPECT_TRUE(rows.value(0, u"UseBillingAddress").toBool());
    EXPECT_FALSE(rows.value(0, u"OtherUser").toBool());
    EXPECT_FALSE(rows.value(0, u"ReturnDocs").toBool());
    EXPECT_EQ(rows.value(0, u"SecurityLevel").toInt(), 1);
    EXPECT_TRUE(rows.value(0, u"Active").toBool());
    EXPECT_TRUE(rows.value(0, u"DateDeleted").isNull());
    EXPECT_EQ(rows.value(0, u"ManifestVersion").toString(), QStringLiteral("2.9.4.0"));
    EXPECT_EQ(rows.value(0, u"FileDrawer").toString(), QStringLiteral("File Drawer"));

    // The password is kept only as a hash.
    const HostRows stored = rowsOf(
        master->exec(QStringLiteral("SELECT Login FROM Customer WHERE CustomerId=?"), {id}));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_NE(stored.value(0, u"Login").toString(), signedUp.password);
    EXPECT_FALSE(stored.value(0, u"Login").toString().contains(signedUp.password));
}

TEST_F(HostKitMaster, SignUpRefusesATakenEMailAndAShortPassword)
{
    ASSERT_GT(addAccount(*master,
                  makeAccount(QStringLiteral("taken@example.com"), QStringLiteral("Secret12"))),
        0);

    struct Case
    {
        const char *email;
        const char *password;
    };
    for (const Case &c :
        {Case {"TAKEN@example.com", "Other123"}, Case {"short@example.com", "abc12"}}) {
        const auto result = signUp(
            *master, makeAccount(QString::fromLatin1(c.email), QString::fromLatin1(c.password)));
        EXPECT_EQ(result.error.kind, HostErrorKind::Constraint) << c.email;
    }
    const HostRows count
        = rowsOf(master->exec(QStringLiteral("SELECT COUNT(*) AS N FROM Customer WHERE EMail IN "
                                             "('taken@example.com','short@example.com')")));
    EXPECT_EQ(count.value(0, u"N").toInt(), 1);
}

TEST_F(HostKitMaster, LoginRoads)
{
    Account primary = makeAccount(QStringLiteral("roads@example.com"), QStringLiteral("Secret1"));
    primary.securityLevel = 2;
    Account inactive = makeAccount(QStringLiteral("asleep@example.com"), QStringLiteral("Secret2"));
    inactive.active = false;
    Account deleted = makeAccount(QStringLiteral("gone@example.com"), QStringLiteral("Secret3"));
    deleted.deleted = QDateTime(QDate(2024, 3, 15), QTime(10, 30));
    const qint64 primaryId = addAccount(*master, primary);
    const qint64 inactiveId = addAccount(*master, inactive);
    const qint64 deletedId = addAccount(*master, deleted);
    ASSERT_TRUE(primaryId > 0 && inactiveId > 0 && deletedId > 0);
    ASSERT_GT(addExtraUser(
                  *master, primaryId, QStringLiteral("roadsclerk"), QStringLiteral("Clerk12"), 3),
        0);
    ASSERT_GT(addExtraUser(*master, primaryId, QStringLiteral("roadsformer"),
                  QStringLiteral("Former12"), 2, QDateTime(QDate(2023, 1, 31), QTime(17, 0))),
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
        if (!rows.isEmpty()) {
            EXPECT_EQ(!rows.value(0, u"DateDeleted").isNull(), c.deleted) << c.user;
        }
    }
}

TEST_F(HostKitMaster, LoginRecordsTheAttemptButNotThePassword)
{
    const HostRows rows
        = login(*master, QStringLiteral("stranger@example.com"), QStringLiteral("NotKept77"));
    EXPECT_TRUE(rows.isEmpty());
    const HostRows log = rowsOf(master->exec(master->dialect().selectTop(
        1, QStringLiteral("* FROM LoginLog ORDER BY LoginLogId DESC"))));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.value(0, u"UserName").toString(), QStringLiteral("stranger@example.com"));
    EXPECT_EQ(log.value(0, u"ComputerName").toString(), QStringLiteral("SCANDESK-2"));
    EXPECT_EQ(log.value(0, u"WindowsUser").toString(), QStringLiteral("pat"));
    EXPECT_FALSE(log.value(0, u"Matched").toBool());
    for (const QVariant &value : log.rows.first())
        EXPECT_FALSE(value.toString().contains(QStringLiteral("NotKept77")));
}

TEST_F(HostKitMaster, SupportAndAddressProceduresAnswerOneRow)
{
    const HostRows support = call(*master, QStringLiteral("ExtIpAddress"));
    ASSERT_EQ(support.size(), 1);
    EXPECT_EQ(support.value(0, u"bkvPhone").toString(), QStringLiteral("800-555-0142"));
    const QString address = support.value(0, u"ExtIpAddress").toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Fa-f:.]+$")).match(address).hasMatch())
        << qPrintable(address);

    const HostRows setup = call(*master, QStringLiteral("CustomerExtIP"));
    ASSERT_EQ(setup.size(), 1);
    EXPECT_EQ(setup.value(0, u"Client_Net_Address").toString(), address);
    EXPECT_TRUE(setup.value(0, u"SysDate").toDateTime().isValid());
}

// The client's own lookup on the refusal roads finds an account by e-mail or by address.
TEST_F(HostKitMaster, CustomerLookupByEMailOrAddress)
{
    Account known = makeAccount(QStringLiteral("lookup@example.com"), QStringLiteral("Secret9"));
    known.ipAddress = QStringLiteral("198.51.100.44");
    ASSERT_GT(addAccount(*master, known), 0);

    struct Case
    {
        const char *email;
        const char *address;
        bool found;
    };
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
    const qint64 id = addAccount(
        *master, makeAccount(QStringLiteral("dbcheck@example.com"), QStringLiteral("Secret4")));
    const qint64 otherId = addAccount(
        *master, makeAccount(QStringLiteral("dbcheck2@example.com"), QStringLiteral("Secret5")));
    ASSERT_TRUE(id > 0 && otherId > 0);

    HostRows check = call(*master, QStringLiteral("DatabaseCheck"), {id});
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(check.value(0, u"DatabaseCount").toInt(), 0);
    EXPECT_TRUE(check.value(0, u"CustomerDBName").toString().isEmpty());
    EXPECT_EQ(check.value(0, u"CustomerId").toString(), QString::number(id));
    const QString zip = check.value(0, u"ZipPassword").toString();
    EXPECT_FALSE(zip.isEmpty());
    EXPECT_FALSE(check.value(0, u"Login").toString().isEmpty());
    EXPECT_NE(check.value(0, u"Login").toString(), QStringLiteral("Secret4"));
    EXPECT_TRUE(check.value(0, u"DbFileLocation").toString().endsWith(u'/'));
    EXPECT_NE(call(*master, QStringLiteral("DatabaseCheck"), {otherId})
                  .value(0, u"ZipPassword")
                  .toString(),
        zip);

    // The row provisioning writes last.
    const QString record = QStringLiteral(
        "INSERT INTO CustomerDB(CustomerId,CustomerDBName,FileLocation,DbIpAddress) "
        "Values(?,?,?,?)");
    const QString name = QStringLiteral("Cust%1a").arg(id);
    const QVariantList values {
        id, name, QStringLiteral("/var/lib/vellix/data/"), QStringLiteral("127.0.0.1")};
    ASSERT_TRUE(master->execNonQuery(record, values).ok());
    check = call(*master, QStringLiteral("DatabaseCheck"), {id});
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(check.value(0, u"DatabaseCount").toInt(), 1);
    EXPECT_EQ(check.value(0, u"CustomerDBName").toString(), name);
    EXPECT_EQ(check.value(0, u"ZipPassword").toString(), zip);
    // A second set-up of the same databases is refused.
    EXPECT_EQ(master->execNonQuery(record, values).error.kind, HostErrorKind::Constraint);

    EXPECT_TRUE(call(*master, QStringLiteral("DatabaseCheck"), {999999}).isEmpty());
}

TEST_F(HostKitMaster, ManifestHistoryGroupsEachTypeInOrder)
{
    const qint64 id = addAccount(
        *master, makeAccount(QStringLiteral("history@example.com"), QStringLiteral("Secret6")));
    const qint64 otherId = addAccount(
        *master, makeAccount(QStringLiteral("history2@example.com"), QStringLiteral("Secret7")));
    ASSERT_TRUE(id > 0 && otherId > 0);
    EXPECT_TRUE(call(*master, QStringLiteral("ManifestHistory"), {id}).isEmpty());

    const QVariant noDate(QMetaType(QMetaType::QDateTime));
    const QDateTime deleted(QDate(2024, 2, 2), QTime(9, 0));
    auto header = [&](qint64 customer, int number, const QString &completedBy,
                      const QVariant &deletedAt) {
        const auto headerId = master->insertReturningId(
            QStringLiteral(
                "INSERT INTO ManifestHeader(CustomerId,ManifestNumber,CompletedBy,DateDeleted) "
                "VALUES(?,?,?,?)"),
            {customer, number, completedBy, deletedAt}, QStringLiteral("ManifestHeaderId"));
        EXPECT_TRUE(headerId.ok()) << qPrintable(headerId.error.message());
        return headerId.value;
    };
    auto document = [&](qint64 headerId, int number, const char *drawer, const char *file,
                        const char *doc, const QVariant &deletedAt) {
        const auto result
            = master->execNonQuery(QStringLiteral("INSERT INTO "
                                                  "ManifestDocs(ManifestHeaderId,DocumentNumber,"
                                                  "FileDrawer,FileName,FileDocument,DateDeleted) "
                                                  "VALUES(?,?,?,?,?,?)"),
                {headerId, number, QString::fromUtf8(drawer), QString::fromUtf8(file),
                    QString::fromUtf8(doc), deletedAt});
        EXPECT_TRUE(result.ok()) << qPrintable(result.error.message());
    };
    // Written out of order, with case variants, blanks, deleted rows and another customer's.
    const qint64 m2 = header(id, 2, QStringLiteral("Zoe"), noDate);
    const qint64 m1 = header(id, 1, QStringLiteral("adam"), noDate);
    const qint64 m3 = header(id, 3, QStringLiteral("ZOE"), noDate);
    const qint64 m4 = header(id, 4, QStringLiteral("Deleted Person"), deleted);
    const qint64 m5 = header(otherId, 1, QStringLiteral("Stranger"), noDate);
    const qint64 m6 = header(id, 5, QStringLiteral("  "), noDate);
    document(m2, 1, "Taxes", "Letters", "W-2", noDate);
    document(m1, 1, "Payroll", "Receipts", "Invoice", noDate);
    document(m3, 1, "taxes", "Bank", "", noDate);
    document(m1, 2, "Removed", "Removed", "Removed", deleted);
    document(m4, 1, "Hidden", "Hidden", "Hidden", noDate);
    document(m5, 1, "Theirs", "Theirs", "Theirs", noDate);
    document(m6, 1, "Archive", "Letters", "Deed", noDate);

    const HostRows rows = call(*master, QStringLiteral("ManifestHistory"), {id});
    QStringList got;
    for (qsizetype i = 0; i < rows.size(); ++i)
        got << rows.value(i, u"HistoryType").toString() + u':'
                + rows.value(i, u"History").toString().toLower();
    const QStringList expected {QStringLiteral("C:adam"), QStringLiteral("C:zoe"),
        QStringLiteral("D:deed"), QStringLiteral("D:invoice"), QStringLiteral("D:w-2"),
        QStringLiteral("F:archive"), QStringLiteral("F:payroll"), QStringLiteral("F:taxes"),
        QStringLiteral("N:bank"), QStringLiteral("N:letters"), QStringLiteral("N:receipts")};
    EXPECT_EQ(got, expected);
}

TEST_F(HostKitMaster, FurtherUserNamesAreUniqueWithoutCase)
{
    const qint64 a = addAccount(
        *master, makeAccount(QStringLiteral("team-a@example.com"), QStringLiteral("Secret8")));
    const qint64 b = addAccount(
        *master, makeAccount(QStringLiteral("team-b@example.com"), QStringLiteral("Secret8")));
    ASSERT_TRUE(a > 0 && b > 0);
    const qint64 user
        = addExtraUser(*master, a, QStringLiteral("nightshift"), QStringLiteral("Night123"), 2);
    ASSERT_GT(user, 0);

    // The window's name check finds the user whatever the case.
    const HostRows found
        = rowsOf(master->exec(QStringLiteral("SELECT ExtraUsersId FROM ExtraUsers WHERE Name=?"),
            {QStringLiteral("NightShift")}));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.value(0, u"ExtraUsersId").toLongLong(), user);

    const QString insert = QStringLiteral(
        "INSERT INTO ExtraUsers(CustomerId,Name,PWord,SecurityLevel) VALUES(?,?,?,?)");
    EXPECT_EQ(
        master
            ->execNonQuery(insert, {b, QStringLiteral("NIGHTSHIFT"), QStringLiteral("Other123"), 3})
            .error.kind,
        HostErrorKind::Constraint);
    // Over-long values are refused, not cut.
    EXPECT_FALSE(master
                     ->execNonQuery(insert,
                         {b, QStringLiteral("dayshift"), QStringLiteral("1234567890123"), 3})
                     .ok());
    EXPECT_FALSE(
        master->execNonQuery(insert, {b, QString(51, u'x'), QStringLiteral("Other123"), 3}).ok());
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

    const QString secret
        = QStringLiteral("Secret-%1-value").arg(QDateTime::currentMSecsSinceEpoch());
    const auto failed
        = session.exec(QStringLiteral("SELECT CAST(? AS text) || CAST(1 / 0 AS text)"), {secret});
    ASSERT_FALSE(failed.ok());

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("division by zero"));
    EXPECT_FALSE(text.contains(secret.toUtf8()));
}
