/*
 * Prepares and sends a batch posting, and settles postings the host already committed. prepare()
 * runs the local checks, groups the batch's lines into numbered documents with group() and gives
 * the batch a stored posting key; start() hands the plan to a HostWorker job whose result comes
 * back to finish(), which marks the batch posted or reports the failure. settle() sends the
 * pending keys to the lookup and marks each batch the host holds, regrouping its lines against the
 * current folder. m_running is checked by prepare(), start() and settle(), so one host job runs at
 * a time, and m_blocked keeps batches the host holds but that could not be marked here.
 */
#include "scan/PostingController.h"

#include "data/HostWorker.h"
#include "platform/ui/Prompter.h"
#include "scan/PostingJob.h"
#include "scan/ScanTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// Compares the fields in turn, first without case, then, when all of them tie, with case.
int compareFields(const std::initializer_list<std::pair<const QString &, const QString &>> &fields)
{
    // Example: "Abc" and "abc" tie without case, then differ with case, where "Abc" sorts first
    // because upper-case letters have lower code points.
    for (Qt::CaseSensitivity cs : {Qt::CaseInsensitive, Qt::CaseSensitive}) {
        for (const auto &[a, b] : fields) {
            if (const int c = QString::compare(a, b, cs); c != 0)
                return c;
        }
    }
    return 0;
}

bool sameDocument(const BatchLine &a, const BatchLine &b)
{
    // Exact comparison, case included, so "Abc" and "abc" are separate documents even though
    // postingOrder puts them next to each other.
    return a.FileDrawer == b.FileDrawer && a.FileName == b.FileName && a.DocName == b.DocName;
}

} // namespace

PostingController::PostingController(
    BatchStore &store, Prompter &prompter, PostingJob job, PostingKeyLookup lookup, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_prompter(prompter)
    , m_job(std::move(job))
    , m_lookup(lookup ? std::move(lookup) : hostLookup())
{ }

PostingJob PostingController::hostJob()
{
    return [](HostJobContext &job, const PostingPlan &plan) { return postBatch(job, plan); };
}

PostingKeyLookup PostingController::hostLookup()
{
    return [](HostJobContext &job, const QString &customerCatalog, const QStringList &keys) {
        using Found = Result<QList<std::optional<int>>>;
        // One master-catalog session serves every key; the first failed lookup ends the job with
        // that failure and no partial list.
        sql::HostSession &master = job.session(sql::HostSession::masterCatalog());
        QList<std::optional<int>> manifests;
        for (const QString &key : keys) {
            const Result<std::optional<int>> manifest
                = postedManifest(master, customerCatalog, key);
            if (!manifest)
                return manifest.as<QList<std::optional<int>>>();
            manifests << manifest.value;
        }
        return Found::success(manifests);
    };
}

QList<BatchLine> PostingController::postingOrder(QList<BatchLine> lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const BatchLine &a, const BatchLine &b) {
        int c = compareFields(
            {{a.FileDrawer, b.FileDrawer}, {a.FileName, b.FileName}, {a.DocName, b.DocName}});
        // compareFields returns zero only when the three fields tie with case too, so the page
        // name orders pages within one exact document.
        if (c == 0)
            c = compareFields({{a.TiffName, b.TiffName}});
        // Lines equal in every name, with case, fall back to Upload2Id; stable sorting keeps input
        // order only where the ids also tie.
        return c != 0 ? c < 0 : a.Upload2Id < b.Upload2Id;
    });
    return lines;
}

PostingGroups PostingController::group(const QList<BatchLine> &lines, const QString &folder)
{
    PostingGroups groups;
    groups.lines = postingOrder(lines);
    bool headerLine = false;
    int number = 0;
    // Each pass takes one run [first, end) of lines of the same document, then jumps first to end,
    // so every line is visited once.
    for (qsizetype first = 0; first < groups.lines.size();) {
        qsizetype end = first;
        while (
            end < groups.lines.size() && sameDocument(groups.lines.at(end), groups.lines.at(first)))
            ++end;
        // The number advances for every run, even one without page files, so document numbers can
        // have gaps: runs A, B, C where B has no files give documents 1 and 3.
        ++number;
        const BatchLine &head = groups.lines.at(first);
        PostingDocument document {number, head.FileDrawer, head.FileName, head.DocName, {}};
        for (qsizetype i = first; i < end; ++i) {
            BatchLine &line = groups.lines[i];
            line.Group1 = number;
            line.DocNum = number;
            const QString path = QDir(folder).filePath(line.TiffName);
            // A line with no page name or no such file is listed as missing and left out of the
            // pages, keeping page numbers gap-free: p1, missing p2, p3 become pages 1 and 2.
            if (line.TiffName.isEmpty() || !QFileInfo(path).isFile()) {
                groups.missing << line.TiffName;
                continue;
            }
            // The scanner comes from the first line of the whole batch that has a file, not one
            // per document.
            if (!headerLine) {
                headerLine = true;
                groups.scanner = line.Scanner;
            }
            document.pages.append(
                {path, BatchStore::pageName(line.TiffName), int(document.pages.size()) + 1});
        }
        // Pages1 is written only for runs that have a page; a run with none keeps its lines' old
        // values and adds no document.
        if (!document.pages.isEmpty()) {
            for (qsizetype i = first; i < end; ++i)
                groups.lines[i].Pages1 = int(document.pages.size());
            groups.documents.append(document);
        }
        first = end;
    }
    return groups;
}

QString PostingController::summary(int pages, qint64 elapsedMs, qint64 bytes)
{
    // Seconds are cut, not rounded: 2999 ms gives 2.
    return texts::postingSummary(pages, elapsedMs / 1000, bytes);
}

Result<PreparedPosting, PostingStatus> PostingController::prepare(
    const BatchRow &batch, const QString &folder, const PostingLogin &login)
{
    using R = Result<PreparedPosting, PostingStatus>;
    // The checks run in this order and the first failure returns; only the missing-pages question
    // lets the user carry on past a problem.
    if (m_running)
        return R::failure(PostingStatus::Busy, {});
    if (batch.posted()) {
        m_prompter.information(texts::batchPostedPreviously());
        // Shows zero pages and bytes; the time is since the clock was last started (post() starts
        // it before calling prepare()), or zero if it never ran.
        m_prompter.information(summary(0, m_clock.isValid() ? m_clock.elapsed() : 0, 0));
        return R::failure(PostingStatus::AlreadyPosted, {});
    }
    const auto refuse = [this](const QString &text) {
        m_prompter.warning(text);
        return R::failure(PostingStatus::Refused, text);
    };
    // Checked again here: a batch given its folder before the rule came in may have a longer one.
    if (folder.toUcs4().size() > BatchStore::kHostFolderWidth)
        return refuse(texts::folderPathTooLong(folder, BatchStore::kHostFolderWidth));

    QList<BatchLine> lines;
    if (const BatchStoreResult read = m_store.lines(batch.BatchId, lines); !read.ok())
        return refuse(read.errorText());
    QStringList longNames;
    for (const BatchLine &line : std::as_const(lines)) {
        // Every line is checked, with or without a file, and all too-long names are gathered into
        // one message.
        if (!BatchStore::pageNameFits(line.TiffName))
            longNames << line.TiffName;
    }
    if (!longNames.isEmpty())
        return refuse(texts::linesWithLongPageNames(longNames, BatchStore::kHostPageNameWidth));

    PostingGroups groups = group(lines, folder);
    if (groups.documents.isEmpty()) {
        m_prompter.information(texts::nothingToPost());
        return R::failure(PostingStatus::NothingLeft, texts::nothingToPost());
    }
    // Defaults to no; declining returns Declined with no message of its own.
    if (!groups.missing.isEmpty()
        && !m_prompter.askYesNoDefaultNo(texts::missingPagesQuestion(groups.missing)))
        return R::failure(PostingStatus::Declined, {});
    // Stored before anything is sent: whatever happens after the host's commit, the batch can
    // be found there.
    const Result<QString> key = postingKey(batch, login.customerId);
    if (!key)
        return refuse(key.text);

    PreparedPosting prepared;
    prepared.batchId = batch.BatchId;
    prepared.lines = std::move(groups.lines);
    PostingPlan &plan = prepared.plan;
    plan.customerId = login.customerId;
    plan.customerCatalog = login.customerCatalog;
    plan.imageCatalog = login.imageCatalog;
    plan.archivePassword = login.archivePassword;
    plan.batchCreated = batch.DateCreated;
    plan.batchFolder = folder;
    plan.batchName = batch.BatchName;
    plan.scanner = groups.scanner;
    plan.postingKey = key.value;
    plan.documents = std::move(groups.documents);
    return R::success(std::move(prepared));
}

bool PostingController::start(PreparedPosting prepared, HostWorker &worker)
{
    if (m_running)
        return false;
    // The plan is copied for the job lambda on the worker thread, while prepared itself moves into
    // the completion callback.
    const PostingPlan plan = prepared.plan;
    const bool started = worker.start(
        this, [job = m_job, plan](HostJobContext &context) { return job(context, plan); },
        [this, prepared = std::move(prepared)](
            const Result<PostingOutcome> &outcome) { finish(prepared, outcome); });
    if (!started)
        return false;
    // Restarted here, so the summary's time counts from the start of sending rather than from
    // prepare().
    m_clock.start();
    setRunning(true);
    return true;
}

PostingStatus PostingController::post(
    const BatchRow &batch, const QString &folder, const PostingLogin &login, HostWorker &worker)
{
    m_clock.start();
    Result<PreparedPosting, PostingStatus> prepared = prepare(batch, folder, login);
    if (!prepared.ok())
        return prepared.status;
    // A refused start maps to Busy; the key stored by prepare() stays on the batch, and the next
    // attempt for the same customer reuses it.
    return start(std::move(prepared.value), worker) ? PostingStatus::Ok : PostingStatus::Busy;
}

void PostingController::setRunning(bool running)
{
    m_running = running;
    emit runningChanged(running);
}

Result<QString> PostingController::postingKey(const BatchRow &batch, qint64 customerId)
{
    // An existing key is reused only for the customer that stored it; a key pending for another
    // customer refuses the posting.
    if (!batch.PostingKey.isEmpty()) {
        if (batch.PostingCustomer != customerId)
            return Result<QString>::failure(
                texts::postingPendingForOtherAccount(batch.PostingCustomer));
        return Result<QString>::success(batch.PostingKey);
    }
    // New keys are random UUID text without braces, stored with the customer before anything is
    // sent.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (const BatchStoreResult stored = m_store.setPostingKey(batch.BatchId, key, customerId);
        !stored.ok())
        return Result<QString>::failure(texts::postingKeyNotStored(stored.errorText()));
    return Result<QString>::success(key);
}

bool PostingController::markPosted(int batchId, const QList<BatchLine> &lines, int manifestNumber)
{
    const BatchStoreResult marked
        = m_store.recordPosting(batchId, QDateTime::currentDateTime(), lines);
    if (!marked.ok()) {
        // The host has the manifest; the key sends the batch nowhere again, and the block keeps
        // Post to DB off until the window is opened again.
        m_blocked.insert(batchId);
        emit finished(batchId);
        m_prompter.warning(texts::postedButNotMarked(manifestNumber, marked.errorText()));
        return false;
    }
    emit finished(batchId);
    return true;
}

void PostingController::finish(
    const PreparedPosting &prepared, const Result<PostingOutcome> &outcome)
{
    const qint64 elapsed = m_clock.elapsed();
    setRunning(false);
    if (!outcome.ok()) {
        // Nothing of it is on the host: the batch is as it was before its first Post to DB.
        if (outcome.value.keyAbsent)
            (void)m_store.setPostingKey(prepared.batchId, {}, 0);
        emit finished(prepared.batchId);
        m_prompter.warning(texts::postingFailed(outcome.text));
        return;
    }
    // markPosted has already reported a failed mark and blocked the batch, so nothing more is
    // said.
    if (!markPosted(prepared.batchId, prepared.lines, outcome.value.manifestNumber))
        return;
    // When the outcome says the batch was posted earlier, the message names that manifest instead
    // of giving a summary of this run.
    if (outcome.value.alreadyPosted)
        m_prompter.information(
            texts::postedEarlier(prepared.plan.batchName, outcome.value.manifestNumber));
    else
        m_prompter.information(
            summary(outcome.value.pagesPosted, elapsed, outcome.value.archiveBytes));
}

QList<BatchRow> PostingController::pendingPostings(qint64 customerId) const
{
    QList<BatchRow> rows;
    // A failed read of the batch table gives an empty list, which settle() treats as nothing to
    // ask.
    if (!m_store.batches(rows).ok())
        return {};
    QList<BatchRow> pending;
    for (const BatchRow &row : std::as_const(rows)) {
        // Filtered by customer, so each login settles only the keys it stored.
        if (row.postingPending() && row.PostingCustomer == customerId)
            pending << row;
    }
    return pending;
}

bool PostingController::settle(const PostingLogin &login, HostWorker &worker)
{
    if (m_running)
        return false;
    const QList<BatchRow> pending = pendingPostings(login.customerId);
    if (pending.isEmpty())
        return false;
    QStringList keys;
    // Keys go in pending order; finishSettling pairs each answer with its batch by index.
    for (const BatchRow &row : pending)
        keys << row.PostingKey;
    const bool started = worker.start(
        this,
        [lookup = m_lookup, catalog = login.customerCatalog, keys](
            HostJobContext &job) { return lookup(job, catalog, keys); },
        [this, pending](
            const Result<QList<std::optional<int>>> &found) { finishSettling(pending, found); });
    if (started)
        setRunning(true);
    return started;
}

void PostingController::finishSettling(
    const QList<BatchRow> &pending, const Result<QList<std::optional<int>>> &found)
{
    setRunning(false);
    // A size mismatch is refused as a whole, since the answers could no longer be paired with
    // their batches.
    if (!found || found.value.size() != pending.size()) {
        m_prompter.warning(texts::pendingPostingsNotChecked(found.text));
        return;
    }
    for (qsizetype i = 0; i < pending.size(); ++i) {
        // A key no manifest holds leaves its batch pending, to be sent by a later Post to DB.
        if (!found.value[i])
            continue;
        // As a posting would leave them: the work columns of the lines' grouping.
        const BatchRow &batch = pending[i];
        const int manifest = *found.value[i];
        QList<BatchLine> lines;
        if (const BatchStoreResult read = m_store.lines(batch.BatchId, lines); !read.ok()) {
            // Blocked like a failed mark: the host has the manifest, so the batch is not sent
            // again while this controller lives.
            m_blocked.insert(batch.BatchId);
            m_prompter.warning(texts::postedButNotMarked(manifest, read.errorText()));
            continue;
        }
        const QString folder = m_store.absoluteFolder(batch.BatchFolder);
        // The lines are regrouped against the batch's current folder, giving them the same work
        // columns a posting would have written.
        if (markPosted(batch.BatchId, group(lines, folder).lines, manifest))
            m_prompter.information(texts::postedEarlier(batch.BatchName, manifest));
    }
}

} // namespace vellix::scan
