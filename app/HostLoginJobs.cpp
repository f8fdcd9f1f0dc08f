/*
 * Runs the host login's statements on the worker's thread and packs their rows into plain answer
 * structs for the GUI side. askLogin runs the customer login, the support line and the lookup in
 * that order on the master catalog's session and stops at the first failure, which it puts in
 * answer.error. askCustomer reads the history and the database check; when the customer has no
 * databases it only sets needsSetUp, and setUpCustomer is the later job that provisions them. Both
 * finish through finishCustomer, which upgrades the manifest table and opens the data and image
 * catalogs.
 */
#include "app/HostLoginJobs.h"

#include "app/Provisioning.h"
#include "common/Logging.h"
#include "data/HostWorker.h"
#include "data/LoginStatements.h"
#include "platform/sql/HostSession.h"

using namespace Qt::StringLiterals;

namespace vellix::loginjobs {

namespace {

using sql::HostError;
using sql::HostErrorKind;

HostError hostAnswerError(const QString &text)
{
    // A host answer that ran but lacked something is reported as a statement error with the given
    // text.
    return HostError {HostErrorKind::Statement, text, {}};
}

sql::HostSession &master(HostJobContext &job)
{
    // Every statement of these jobs runs on the master catalog's session; the customer catalogs
    // are only opened in finishCustomer.
    return job.session(sql::HostSession::masterCatalog());
}

// A customer without databases is refused unless a set-up may follow.
HostError readCheck(
    HostJobContext &job, int customerId, bool setUpMayFollow, CustomerAnswer &answer)
{
    sql::HostSession &session = master(job);
    auto check = session.exec(statements::databaseCheck(session.dialect(), customerId));
    if (!check.ok())
        return check.error;
    answer.check = readDatabaseCheck(check.value);
    // A count of 0 passes only when setUpMayFollow: askCustomer then asks for a set-up, while
    // after provisioning it is refused with a config error.
    if (answer.check && (answer.check->databaseCount != 0 || setUpMayFollow))
        return {};
    // Marks the refusal apart from a failed statement; answer.check may still hold a row with a
    // count of 0.
    answer.checkRefused = true;
    return HostError {HostErrorKind::Config,
        u"The database check returned nothing usable for customer %1."_s.arg(customerId), {}};
}

// The manifest table upgraded and both customer databases answering: the login is done.
HostError finishCustomer(HostJobContext &job, const DatabaseCheckRow &check)
{
    const QString dataDb = check.customerDbName;
    const auto upgraded = Provisioning(job).upgradeManifestHeader(dataDb);
    if (!upgraded.ok())
        return upgraded.error;
    // The upgrade hands back the names it changed, so an empty list means nothing was upgraded and
    // nothing is logged.
    if (!upgraded.value.isEmpty())
        qCInfo(lcVellixLogin).noquote() << "manifest table upgraded:" << upgraded.value.join(u',');
    // Opens the data catalog and its image catalog, for example Cust10011a and Cust10011IMGa; the
    // first open that fails ends the job.
    for (const QString &catalog : {dataDb, imageDbName(dataDb)}) {
        if (HostError error = job.session(catalog).open(); !error.ok())
            return error;
    }
    return {};
}

} // namespace

FirstAnswer askLogin(HostJobContext &job, const QString &userName, const QString &password,
    const QString &computerName, const QString &windowsUser)
{
    FirstAnswer answer;
    sql::HostSession &session = master(job);
    const sql::SqlDialect &dialect = session.dialect();
    auto login = session.exec(
        statements::customerLogin(dialect, userName, password, computerName, windowsUser));
    if (!login.ok()) {
        answer.error = login.error;
        return answer;
    }
    // The login rows are kept even if a later statement fails.
    answer.login = login.value;
    auto support = session.exec(statements::extIpAddress(dialect));
    if (!support.ok()) {
        answer.error = support.error;
        return answer;
    }
    // An empty support result counts as an error because the lookup needs its ExtIpAddress value;
    // answer.support stays empty then.
    if (support.value.isEmpty()) {
        answer.error = hostAnswerError(u"The host did not return its support telephone number."_s);
        return answer;
    }
    answer.support = support.value;
    auto lookup = session.exec(statements::customerLookup(
        dialect, userName, support.value.value(0, u"ExtIpAddress").toString()));
    if (!lookup.ok())
        answer.error = lookup.error;
    else
        answer.lookup = lookup.value;
    return answer;
}

CustomerAnswer askCustomer(HostJobContext &job, int customerId)
{
    CustomerAnswer answer;
    sql::HostSession &session = master(job);
    auto history = session.exec(statements::manifestHistory(session.dialect(), customerId));
    if (!history.ok()) {
        answer.error = history.error;
        return answer;
    }
    // The history is grouped before the check, so it is kept even when the check fails.
    answer.history = groupHistory(history.value);
    answer.error = readCheck(job, customerId, true, answer);
    if (!answer.error.ok())
        return answer;
    // answer.check is always set here, since readCheck returns no error only with a row.
    if (answer.check->databaseCount == 0)
        answer.needsSetUp = true;
    else
        answer.error = finishCustomer(job, *answer.check);
    return answer;
}

CustomerAnswer setUpCustomer(HostJobContext &job, int customerId, const DatabaseCheckRow &check)
{
    CustomerAnswer answer;
    answer.needsSetUp = true;
    ProvisioningRequest request;
    request.customerId = customerId;
    request.customerIdText = check.customerId;
    request.databaseCount = check.databaseCount;
    request.loginPassword = check.login;
    request.fileLocation = check.dbFileLocation;
    const auto made = Provisioning(job).provision(request);
    if (!made.ok()) {
        answer.error = made.error;
        return answer;
    }
    // setUpMayFollow is false now, so a count still 0 after provisioning is refused rather than
    // set up again.
    answer.error = readCheck(job, customerId, false, answer);
    if (answer.error.ok())
        answer.error = finishCustomer(job, *answer.check);
    return answer;
}

} // namespace vellix::loginjobs
