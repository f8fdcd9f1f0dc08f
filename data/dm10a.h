#pragma once

#include "data/HostSessions.h"
#include "data/LoginRecord.h"
#include "data/ResultRows.h"
#include "data/RowSet.h"
#include "data/SettingsTables.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace vellix {

/// The data module of login, posting and manifests: its host sessions, the login record and
/// history lists, the local settings tables, the manifest rows' calculated fields and their
/// last-edit stamp.
class Tdm10 : public QObject
{
    Q_OBJECT
public:
    explicit Tdm10(QObject *parent = nullptr);

    HostSessions sessions;
    /// Catalogs of the customer connections: the master catalog until a host login names the
    /// customer's data and image databases.
    QString custCatalog = sql::HostSession::masterCatalog();
    QString imageCatalog = sql::HostSession::masterCatalog();

    sql::HostSession &ADOConnection1()
    {
        return sessions.session(sql::HostSession::masterCatalog());
    }
    sql::HostSession &ADOConnection2() { return sessions.session(custCatalog); }
    sql::HostSession &ADOConnectionCustImg() { return sessions.session(imageCatalog); }

    LoginRecord mdLogin;
    HistoryLists history;
    ExtraUserRecord mdExtraUsers;
    SettingsTables settingsTables; ///< tConfig (exclusive), tDbAccess, tExtraUsers, tLocalDb

    /// The host server's current date and time (`AdoTime`); replaceable for tests of rules.
    std::function<sql::HostResult<QDateTime>()> serverTime;
    sql::HostResult<QDateTime> AdoTime();
    /// The same, asked on a given session of the master catalog (a host worker's own).
    static sql::HostResult<QDateTime> serverTimeOn(sql::HostSession &master);

    /// Stamps DateLastEdit with the server's time, only on a row being edited or inserted.
    template<class Row>
    [[nodiscard]] sql::HostError SetLastEdit(RowSet<Row> &set, Row &row)
    {
        if (!set.isEditing())
            return {};
        auto now = serverTime();
        if (now.ok())
            row.DateLastEdit = now.value;
        return now.error;
    }

    /// The manifest number, "-", and the document number inside the manifest.
    static QString DocNum(int manifestNumber, int documentNumber);
    static void AdoMDetailCalcFields(int headerManifestNumber, ManifestDetailRow &row);
    static void AdoManInProcessCalcFields(ManifestInProcessRow &row);
};

} // namespace vellix
