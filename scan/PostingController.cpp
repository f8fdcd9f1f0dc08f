#include "scan/PostingController.h"

#include "data/HostWorker.h"
#include "platform/ui/Prompter.h"
#include "scan/PostingJob.h"
#include "scan/ScanTexts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// Compares the fields in turn, first without case, then, when all of them tie, with case.
int compareFields(const std::initializer_list<std::pair<const QString &, const QString &>> &fields)
{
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
    return a.FileDrawer == b.FileDrawer && a.FileName == b.FileName && a.DocName == b.DocName;
}

} // namespace

PostingController::PostingController(
    BatchStore &store, Prompter &prompter, PostingJob job, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_prompter(prompter)
    , m_job(std::move(job))
{ }

PostingJob PostingController::hostJob()
{
    return [](HostJobContext &job, const PostingPlan &plan) { return postBatch(job, plan); };
}

QList<BatchLine> PostingController::postingOrder(QList<BatchLine> lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const BatchLine &a, const BatchLine &b) {
        int c = compareFields(
            {{a.FileDrawer, b.FileDrawer}, {a.FileName, b.FileName}, {a.DocName, b.DocName}});
        if (c == 0)
            c = compareFields({{a.TiffName, b.TiffName}});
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
    for (qsizetype first = 0; first < groups.lines.size();) {
        qsizetype end = first;
        while (
            end < groups.lines.size() && sameDocument(groups.lines.at(end), groups.lines.at(first)))
            ++end;
        ++number;
        const BatchLine &head = groups.lines.at(first);
        PostingDocument document {number, head.FileDrawer, head.FileName, head.DocName, {}};
        for (qsizetype i = first; i < end; ++i) {
            BatchLine &line = groups.lines[i];
            line.Group1 = number;
            line.DocNum = number;
            const QString path = QDir(folder).filePath(line.TiffName);
            if (line.TiffName.isEmpty() || !QFileInfo(path).isFile()) {
                groups.missing << line.TiffName;
                continue;
            }
            if (!headerLine) {
                headerLine = true;
                groups.scanner = line.Scanner;
            }
            document.pages.append(
                {path, BatchStore::pageName(line.TiffName), int(document.pages.size()) + 1});
        }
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
    return texts::postingSummary(pages, elapsedMs / 1000, bytes);
}

Result<PreparedPosting, PostingStatus> PostingController::prepare(
    const BatchRow &batch, const QString &folder, const PostingLogin &login)
{
    using R = Result<PreparedPosting, PostingStatus>;
    if (m_running)
        return R::failure(PostingStatus::Busy, {});
    if (batch.posted()) {
        m_prompter.information(texts::batchPostedPreviously());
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
    if (!groups.missing.isEmpty()
        && !m_prompter.askYesNoDefaultNo(texts::missingPagesQuestion(groups.missing)))
        return R::failure(PostingStatus::Declined, {});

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
    plan.documents = std::move(groups.documents);
    return R::success(std::move(prepared));
}

bool PostingController::start(PreparedPosting prepared, HostWorker &worker)
{
    if (m_running)
        return false;
    const PostingPlan plan = prepared.plan;
    const bool started = worker.start(
        this, [job = m_job, plan](HostJobContext &context) { return job(context, plan); },
        [this, prepared = std::move(prepared)](
            const Result<PostingOutcome> &outcome) { finish(prepared, outcome); });
    if (!started)
        return false;
    m_clock.start();
    m_running = true;
    emit runningChanged(true);
    return true;
}

PostingStatus PostingController::post(
    const BatchRow &batch, const QString &folder, const PostingLogin &login, HostWorker &worker)
{
    m_clock.start();
    Result<PreparedPosting, PostingStatus> prepared = prepare(batch, folder, login);
    if (!prepared.ok())
        return prepared.status;
    return start(std::move(prepared.value), worker) ? PostingStatus::Ok : PostingStatus::Busy;
}

void PostingController::finish(
    const PreparedPosting &prepared, const Result<PostingOutcome> &outcome)
{
    const qint64 elapsed = m_clock.elapsed();
    m_running = false;
    emit runningChanged(false);
    if (!outcome.ok()) {
        emit finished(prepared.batchId);
        m_prompter.warning(texts::postingFailed(outcome.text));
        return;
    }
    const BatchStoreResult marked
        = m_store.recordPosting(prepared.batchId, QDateTime::currentDateTime(), prepared.lines);
    if (!marked.ok()) {
        // The host has the manifest: posting the batch again would send it twice.
        m_blocked.insert(prepared.batchId);
        emit finished(prepared.batchId);
        m_prompter.warning(
            texts::postedButNotMarked(outcome.value.manifestNumber, marked.errorText()));
        return;
    }
    emit finished(prepared.batchId);
    m_prompter.information(summary(outcome.value.pagesPosted, elapsed, outcome.value.archiveBytes));
}

} // namespace vellix::scan
