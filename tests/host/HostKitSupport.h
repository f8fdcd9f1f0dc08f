#pragma once

#include <gtest/gtest.h>

#include "data/LoginStatements.h"
#include "platform/sql/HostSession.h"
#include "tests/support/HostFixture.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace vellix::test::kit {

using namespace Qt::StringLiterals;

/// An account as the sign-up writes it, with what the service sets afterwards.
struct Account
{
    QString email;
    QString password;
    QString business = u"Test Business"_s;
    QString address; ///< a null QString, as an empty edit box may give
    QString ipAddress = u"198.51.100.7"_s;
    int securityLevel = 1;
    bool active = true;
    QDateTime deleted; ///< null: not deleted
};

inline Account makeAccount(const QString &email, const QString &password)
{
    Account account;
    account.email = email;
    account.password = password;
    return account;
}

/// The rows of a result that must have worked; an error fails the test.
inline sql::HostRows rowsOf(const sql::HostResult<sql::HostRows> &result)
{
    EXPECT_TRUE(result.ok()) << qPrintable(result.error.message());
    return result.value;
}

inline sql::HostRows call(
    sql::HostSession &session, const QString &procedure, const QVariantList &args = {})
{
    return rowsOf(session.callProcedure(procedure, args));
}

/// The sign-up window's row of an account, read back for its id.
inline sql::HostResult<qint64> signUp(sql::HostSession &master, const Account &account)
{
    const statements::NewAccount row {account.business, u"Pat"_s, u"Lee"_s, account.address,
        QString(), QString(), QString(), u"(503) 555-0100"_s, account.email, account.password};
    const sql::HostStatement insert
        = statements::signUpInsert(master.dialect(), row, account.ipAddress);
    return master.insertReturningId(insert.text, insert.params, u"CustomerId"_s);
}

/// Writes the sign-up row of account and returns its id; the level, active flag and deleted
/// date are then set the way the service would. 0 after a failure (already reported).
inline qint64 addAccount(sql::HostSession &master, const Account &account)
{
    const auto id = signUp(master, account);
    EXPECT_TRUE(id.ok()) << qPrintable(id.error.message());
    if (!id.ok())
        return 0;
    const auto updated = master.execNonQuery(
        u"UPDATE Customer SET SecurityLevel=?, Active=?, DateDeleted=? WHERE CustomerId=?"_s,
        {account.securityLevel, account.active,
            account.deleted.isValid() ? QVariant(account.deleted)
                                      : QVariant(QMetaType(QMetaType::QDateTime)),
            id.value});
    EXPECT_TRUE(updated.ok()) << qPrintable(updated.error.message());
    return id.value;
}

/// Adds a further user of customerId and returns its id (0 after a failure).
inline qint64 addExtraUser(sql::HostSession &master, qint64 customerId, const QString &name,
    const QString &password, int level, const QDateTime &deleted = {})
{
    const auto id = master.insertReturningId(
        u"INSERT INTO "
        "ExtraUsers(CustomerId,DateAdded,Name,PWord,Note,SecurityLevel,DateDeleted) "
        "VALUES(?,%1,?,?,?,?,?)"_s.arg(master.dialect().serverTime()),
        {customerId, name, password, QString(), level,
            deleted.isValid() ? QVariant(deleted) : QVariant(QMetaType(QMetaType::QDateTime))},
        u"ExtraUsersId"_s);
    EXPECT_TRUE(id.ok()) << qPrintable(id.error.message());
    return id.ok() ? id.value : 0;
}

/// Makes the two schemas of a customer and runs every structure row where it belongs, in the
/// order the client reads them. Creating the schemas stands in for the client's own step.
inline void provisionCustomer(
    const sql::HostServer &server, const QString &data, const QString &images)
{
    sql::HostSession admin(server, sql::HostSession::serverCatalog());
    for (const QString &catalog : {data, images}) {
        const auto created = admin.execNonQuery(
            u"CREATE SCHEMA IF NOT EXISTS "_s + *admin.dialect().quoteIdentifier(catalog));
        ASSERT_TRUE(created.ok()) << qPrintable(created.error.message());
    }
    sql::HostSession master(server, sql::HostSession::masterCatalog());
    const sql::HostRows rows = rowsOf(master.exec(u"SELECT * FROM CustomerTableStructures ORDER BY "
                                                  "CustomerTableStructuresId, IsProcedure"_s));
    ASSERT_GE(rows.size(), 8);
    sql::HostSession dataSession(server, data);
    sql::HostSession imageSession(server, images);
    // Tables first, then procedures, as the client runs them.
    for (const bool procedures : {false, true}) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.value(i, u"IsProcedure").toBool() != procedures)
                continue;
            const bool image = rows.value(i, u"TableName").toString() == u"DocImage"_s;
            const QString statement = rows.value(i, u"TableCreateSql").toString();
            const auto result = (image ? imageSession : dataSession).execNonQuery(statement);
            ASSERT_TRUE(result.ok()) << qPrintable(result.error.message()) << "\n"
                                     << qPrintable(statement);
        }
    }
}

/// The client's login statement.
inline sql::HostRows login(sql::HostSession &master, const QString &user, const QString &password)
{
    return rowsOf(master.exec(
        statements::customerLogin(master.dialect(), user, password, u"SCANDESK-2"_s, u"pat"_s)));
}

/// What a login row must say of the account it matched.
struct LoginExpectation
{
    qint64 customerId; ///< 0: no row at all
    bool otherUser;
    int level;
    bool active;
};

/// Logs in and checks the row against the expectation; returns the row (empty when none).
inline sql::HostRows expectLogin(sql::HostSession &master, const char *user, const char *password,
    const LoginExpectation &expected)
{
    SCOPED_TRACE(std::string(user) + " / " + password);
    const sql::HostRows rows
        = login(master, QString::fromLatin1(user), QString::fromLatin1(password));
    if (expected.customerId == 0) {
        EXPECT_TRUE(rows.isEmpty());
        return rows;
    }
    EXPECT_EQ(rows.size(), 1);
    if (rows.size() != 1)
        return {};
    EXPECT_EQ(rows.value(0, u"CustomerId").toLongLong(), expected.customerId);
    EXPECT_EQ(rows.value(0, u"OtherUser").toBool(), expected.otherUser);
    EXPECT_EQ(rows.value(0, u"SecurityLevel").toInt(), expected.level);
    EXPECT_EQ(rows.value(0, u"Active").toBool(), expected.active);
    return rows;
}

} // namespace vellix::test::kit
