#include "scan/PostingJob.h"

#include "data/ManifestNumber.h"
#include "data/PageRows.h"
#include "data/ScanStatements.h"
#include "scan/PostingArchives.h"

#include <algorithm>
#include <thread>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

using Outcome = Result<PostingOutcome>;

QList<ArchivePage> archivePages(const PostingPlan &plan)
{
    QList<ArchivePage> pages;
    pages.reserve(plan.pageCount());
    for (const PostingDocument &document : plan.documents) {
        for (const PostingPage &page : document.pages)
            pages.append(ArchivePage {page.path, page.tiffName});
    }
    return pages;
}

// The header, the documents and the page rows; the caller holds the manifest lock.
Result<> writeManifest(
    sql::HostSession &master, const PostingPlan &plan, int number, const QList<qint64> &imageIds)
{
    const sql::SqlDialect &dialect = master.dialect();
    const statements::posting::PostedHeader header {
        number, plan.batchCreated, plan.batchFolder, plan.batchName, plan.scanner, plan.postingKey};
    const auto headerId = master.insertReturningId(
        *statements::posting::insertManifestHeader(dialect, plan.customerCatalog, header));
    if (!headerId.ok())
        return Result<>::failure(hostErrorText(headerId.error));

    qsizetype nextDocument = 0;
    const auto docIds = master.insertRows(
        *statements::posting::insertManifestDocs(dialect, plan.customerCatalog),
        [&]() -> sql::HostResult<std::optional<QVariantList>> {
            using Row = sql::HostResult<std::optional<QVariantList>>;
            if (nextDocument == plan.documents.size())
                return Row::success(std::nullopt);
            const PostingDocument &d = plan.documents[nextDocument++];
            return Row::success(QVariantList {headerId.value, d.documentNumber, d.fileDrawer,
                d.fileName, d.fileDocument, int(d.pages.size())});
        },
        int(plan.documents.size()));
    if (!docIds.ok())
        return Result<>::failure(hostErrorText(docIds.error));

    QList<DocTextRow> rows;
    rows.reserve(imageIds.size());
    qsizetype image = 0;
    for (qsizetype d = 0; d < plan.documents.size(); ++d) {
        for (const PostingPage &page : plan.documents[d].pages)
            rows.append(
                DocTextRow {imageIds[image++], docIds.value[d], page.pageNumber, page.tiffName});
    }
    // Nothing refers to a page row's own identity, so none is reserved or read back.
    if (const auto texts
        = writeDocTexts(master, plan.customerCatalog, rows, sql::RowIds::NotNeeded);
        !texts)
        return texts.as<None>();

    const auto upload = master.execNonQuery(statements::posting::insertUpload(
        dialect, plan.customerId, plan.customerCatalog, plan.imageCatalog, number));
    if (!upload.ok())
        return Result<>::failure(hostErrorText(upload.error));
    return Result<>::success();
}

Result<> checkPlan(const sql::SqlDialect &dialect, const PostingPlan &plan)
{
    if (plan.pageCount() == 0)
        return Result<>::failure(u"The batch has no page file to post."_s);
    if (plan.postingKey.isEmpty())
        return Result<>::failure(u"The batch has no posting key."_s);
    for (const PostingDocument &document : plan.documents) {
        if (document.pages.isEmpty())
            return Result<>::failure(u"A document of the batch has no page file."_s);
    }
    if (!statements::posting::insertManifestHeader(dialect, plan.customerCatalog, {})
        || !statements::posting::insertDocImages(dialect, plan.imageCatalog))
        return Result<>::failure(u"The customer database name is not valid."_s);
    return Result<>::success();
}

// The posting's one transaction: rolled back unless everything was written.
Outcome sendInTransaction(sql::HostSession &master, const PostingPlan &plan,
    const PageArchiveSource &archives, const PagesSent &pagesSent, bool &commitSent)
{
    const int total = plan.pageCount();
    sql::HostTransaction transaction(master);
    if (!transaction.ok())
        return Outcome::failure(hostErrorText(transaction.error()));

    PostingOutcome outcome;
    auto images = writeDocImages(
        master, plan.imageCatalog, total, [&]() -> Result<std::optional<QByteArray>> {
            auto archive = archives();
            if (archive && archive.value) {
                outcome.archiveBytes += archive.value->size();
                ++outcome.pagesPosted;
                if (pagesSent)
                    pagesSent(outcome.pagesPosted, total);
            }
            return archive;
        });
    if (!images)
        return images.as<PostingOutcome>();
    if (images.value.size() != total)
        return Outcome::failure(u"The batch's page archives do not match its pages."_s);

    // From here to the commit the customer's manifest lock is held: only small rows go.
    const Result<int> number = nextManifestNumber(master, plan.customerId, plan.customerCatalog);
    if (!number)
        return number.as<PostingOutcome>();
    if (const Result<> written = writeManifest(master, plan, number.value, images.value); !written)
        return written.as<PostingOutcome>();
    commitSent = true;
    if (const sql::HostError committed = transaction.commit(); !committed.ok())
        return Outcome::failure(hostErrorText(committed));
    outcome.manifestNumber = number.value;
    return Outcome::success(outcome);
}

} // namespace

Outcome postBatch(HostJobContext &job, const PostingPlan &plan, const PagesSent &pagesSent)
{
    const PagesSent report = pagesSent ? pagesSent : [&job](int sent, int total) {
        job.progress(sent * 100 / total, u"%1 of %2 pages sent"_s.arg(sent).arg(total));
    };
    // One core is left to the host stage and a local server, which take the archives as they
    // come; with every core building they would wait for the builders' time slices.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // Made at the first archive asked for: a batch the host has already is never read.
    std::optional<PageArchiveFeed> feed;
    return sendPosting(
        job.session(sql::HostSession::masterCatalog()), plan,
        [&] {
            if (!feed)
                feed.emplace(archivePages(plan), plan.archivePassword, std::max(1, cores - 1));
            return feed->next();
        },
        report);
}

Result<std::optional<int>> postedManifest(
    sql::HostSession &master, const QString &customerCatalog, const QString &postingKey)
{
    using Found = Result<std::optional<int>>;
    const auto statement
        = statements::posting::manifestOfPostingKey(master.dialect(), customerCatalog, postingKey);
    if (!statement)
        return Found::failure(u"The customer database name is not valid."_s);
    const auto rows = master.exec(*statement);
    if (!rows.ok())
        return Found::failure(hostErrorText(rows.error));
    if (rows.value.isEmpty())
        return Found::success(std::nullopt);
    return Found::success(rows.value.value(0, u"ManifestNumber"_s).toInt());
}

Outcome sendPosting(sql::HostSession &master, const PostingPlan &plan,
    const PageArchiveSource &archives, const PagesSent &pagesSent)
{
    if (const Result<> checked = checkPlan(master.dialect(), plan); !checked)
        return checked.as<PostingOutcome>();
    const auto heldBy = [](int manifestNumber) {
        PostingOutcome outcome;
        outcome.manifestNumber = manifestNumber;
        outcome.alreadyPosted = true;
        return Outcome::success(outcome);
    };
    // A posting of this batch that committed before the batch could be marked is found here,
    // and nothing is sent again.
    const auto before = postedManifest(master, plan.customerCatalog, plan.postingKey);
    if (!before)
        return before.as<PostingOutcome>();
    if (before.value)
        return heldBy(*before.value);
    bool commitSent = false;
    const Outcome sent = sendInTransaction(master, plan, archives, pagesSent, commitSent);
    if (sent)
        return sent;
    // A commit whose answer was lost, or a posting of the same key that got there first (the
    // key is unique on the host): the key tells whether the manifest is there.
    const auto after = postedManifest(master, plan.customerCatalog, plan.postingKey);
    if (!after)
        return sent;
    if (after.value)
        return heldBy(*after.value);
    PostingOutcome absent;
    // Only a posting that never asked for its commit is surely not on the host: a commit whose
    // answer was lost may become visible after this look, so its key stays with the batch.
    absent.keyAbsent = !commitSent;
    return Outcome {sent.status, sent.text, absent};
}

} // namespace vellix::scan
