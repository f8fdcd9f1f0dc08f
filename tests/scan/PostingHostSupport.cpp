/*
 * Implements the helpers the posting suites share: preparing a customer's catalogs on the host,
 * writing page files, building a posting plan over them, counting the rows a posting leaves and
 * running one posting on a host worker. The paths returned by writePageFiles are what makePlan
 * hands out, in order, to the pages of its documents. runPosting wraps scan::postBatch in runJob
 * and measures the statements it ran on the worker's master session. rowCounts and manifestNumbers
 * read the same master session, so a test can compare the tables before and after a run.
 */
#include "tests/scan/PostingHostSupport.h"

#include "data/LoginStatements.h"
#include "platform/sql/HostSessionTesting_p.h"
#include "tests/support/KitDemo.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QUuid>

namespace vellix::test {

QString provisionCustomer(const sql::HostServer &server, int customerId)
{
    // Customer 10012 only gets the two upgrade statements run on its data catalog. Every other id
    // is handed to provisionCatalogs whole.
    if (customerId == 10012) {
        sql::HostSession data(server, dataCatalog(customerId));
        for (const auto &upgrade :
            {statements::upgradeManifestHeader(data.dialect(), dataCatalog(customerId),
                 statements::manifestHeaderUpgradeColumns()),
                statements::addPostingKey(data.dialect(), dataCatalog(customerId))}) {
            // The first failing statement ends the loop and its message is returned, so later
            // upgrades do not run. An empty string means every statement ran.
            if (const auto done = data.execNonQuery(*upgrade); !done.ok())
                return done.error.message();
        }
        return {};
    }
    return provisionCatalogs(server, customerId);
}

QStringList writePageFiles(const QString &folder, const QList<int> &sizes, int firstNumber)
{
    QStringList paths;
    // The seed comes from firstNumber and the number of files, so the same call writes the same
    // bytes each time. For example, firstNumber 1 with three sizes seeds 7922.
    QRandomGenerator generator(quint32(firstNumber * 7919 + sizes.size()));
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        // Numbers are zero-padded to five digits, so firstNumber 12 at i 0 gives D00012.tif.
        const QString path
            = QDir(folder).filePath(u"D%1.tif"_s.arg(firstNumber + i, 5, 10, QChar(u'0')));
        QByteArray bytes(sizes[i], Qt::Uninitialized);
        // Each byte is drawn from the whole 0 to 255 range, which is what keeps the pages from
        // compressing.
        for (char &b : bytes)
            b = char(generator.bounded(256));
        QFile file(path);
        // Any failure to open or a short write returns an empty list instead of the paths so far.
        // Files written before it stay in the folder.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        paths << path;
    }
    return paths;
}

scan::PostingPlan makePlan(int customerId, const QString &folder, const QStringList &paths,
    const QList<int> &pagesPerDocument)
{
    scan::PostingPlan plan;
    plan.customerId = customerId;
    plan.customerCatalog = dataCatalog(customerId);
    plan.imageCatalog = imageCatalog(customerId);
    plan.archivePassword = u"harbor7731%1"_s.arg(customerId);
    // The creation time is fixed rather than taken from the clock, so plans differ only in the
    // posting key.
    plan.batchCreated = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    plan.batchFolder = folder;
    plan.batchName = u"Batch of %1"_s.arg(customerId);
    plan.scanner = u"test:0"_s;
    // Each plan gets a fresh posting key, so two plans built in one test do not share one.
    plan.postingKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    qsizetype next = 0;
    for (qsizetype d = 0; d < pagesPerDocument.size(); ++d) {
        scan::PostingDocument document;
        document.documentNumber = int(d + 1);
        document.fileDrawer = u"Taxes"_s;
        document.fileName = u"Letter"_s;
        document.fileDocument = QString::number(d + 1);
        for (int p = 0; p < pagesPerDocument[d]; ++p) {
            // Paths are taken in order across documents: pagesPerDocument {2, 1} gives document 1
            // paths 0 and 1, and document 2 path 2. Past the end of paths, value() yields an empty
            // path instead of failing.
            const QString path = paths.value(next++);
            document.pages.append(
                scan::PostingPage {path, QFileInfo(path).completeBaseName(), p + 1});
        }
        plan.documents.append(document);
    }
    return plan;
}

QMap<QString, qint64> rowCounts(sql::HostSession &master, int customerId)
{
    QMap<QString, qint64> counts;
    const auto count = [&](const QString &table, const QString &where = {}) {
        const auto rows = master.exec(u"SELECT COUNT(*) AS N FROM "_s + table + where);
        // A failed count is stored as -1, so it cannot be mistaken for an empty table.
        counts[table] = rows.ok() ? rows.value.value(0, u"N").toLongLong() : -1;
    };
    // The map's keys are the lowercased catalog names. The two master tables are counted only for
    // rows of this customer.
    const QString data = dataCatalog(customerId).toLower();
    count(data + u".ManifestHeader"_s);
    count(data + u".ManifestDocs"_s);
    count(data + u".DocText"_s);
    count(imageCatalog(customerId).toLower() + u".DocImage"_s);
    count(u"bkvmaster.Upload"_s, u" WHERE CustomerId = %1"_s.arg(customerId));
    count(u"bkvmaster.ManifestHeader"_s, u" WHERE CustomerId = %1"_s.arg(customerId));
    return counts;
}

QList<int> manifestNumbers(sql::HostSession &master, int customerId)
{
    // The catalog name is built into the text, while the customer id is bound as a parameter.
    // UNION ALL keeps duplicates, so a number present in both catalogs is listed twice.
    const auto rows = master.exec(u"SELECT ManifestNumber FROM %1.ManifestHeader UNION ALL "
                                  "SELECT ManifestNumber FROM bkvmaster.ManifestHeader "
                                  "WHERE CustomerId = ?"_s.arg(dataCatalog(customerId).toLower()),
        {customerId});
    QList<int> numbers;
    for (const QVariantList &row : rows.value.rows)
        numbers << row.value(0).toInt();
    return numbers;
}

bool runJob(HostWorker &worker, const std::function<void(HostJobContext &)> &job)
{
    // The receiver and done live on this stack frame, which the wait below keeps alive while the
    // job runs.
    QObject receiver;
    bool done = false;
    if (!worker.start(
            &receiver,
            [&job](HostJobContext &context) {
                job(context);
                // The job's own result is ignored; the end callback only records that it finished.
                return true;
            },
            [&done](bool) { done = true; }))
        return false;
    // Events are processed while waiting, for at most 120 seconds. A timeout returns false.
    return QTest::qWaitFor([&] { return done; }, 120000);
}

PostingRun runPosting(HostWorker &worker, const scan::PostingPlan &plan,
    const std::function<void(sql::HostSession &)> &before)
{
    // The result starts as a failure, so a job that never reaches postBatch reports that the
    // posting did not end.
    PostingRun run {Result<scan::PostingOutcome>::failure(u"The posting did not end."_s), 0};
    runJob(worker, [&](HostJobContext &job) {
        sql::HostSession &master = job.session(sql::HostSession::masterCatalog());
        if (before)
            before(master);
        // Counting starts after before has run, so its statements are not charged to the posting.
        const int start = sql::HostSessionTesting::statementsRun(master);
        // The progress callback is left empty because no test here watches progress.
        run.result = scan::postBatch(job, plan, [](int, int) {});
        run.statements = sql::HostSessionTesting::statementsRun(master) - start;
        sql::HostSessionTesting::failStatement(master, 0);
    });
    return run;
}

} // namespace vellix::test
