#pragma once

#include "common/Result.h"
#include "scan/BatchStore.h"
#include "scan/PostingPlan.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace vellix {
class HostJobContext;
class HostWorker;
class Prompter;
} // namespace vellix

namespace vellix::scan {

/// Who posts: the logged-in customer's catalogs and the password of its page archives.
struct PostingLogin
{
    qint64 customerId = 0;
    QString customerCatalog;
    QString imageCatalog;
    QString archivePassword;
};

/// A batch's lines grouped into documents, as a posting numbers and sends them.
struct PostingGroups
{
    /// In posting order, with Group1 and DocNum set, and Pages1 on the lines of runs that have
    /// a page file (other lines keep theirs).
    QList<BatchLine> lines;
    /// The runs that have page files, their pages numbered without gaps.
    QList<PostingDocument> documents;
    /// Page names of lines whose page file is not in the folder, in posting order.
    QStringList missing;
    /// The Scanner of the first line that has a page file.
    QString scanner;
};

/// The host side of a posting, run on the posting worker's thread.
using PostingJob = std::function<Result<PostingOutcome>(HostJobContext &, const PostingPlan &)>;
/// Which manifest of the customer's data catalog holds each posting key (nothing for a key no
/// manifest holds), in the order of the keys; run on the posting worker's thread.
using PostingKeyLookup = std::function<Result<QList<std::optional<int>>>(
    HostJobContext &, const QString &customerCatalog, const QStringList &keys)>;

enum class PostingStatus {
    Ok,
    AlreadyPosted, ///< "Batch Posted Previously." and an empty summary were shown
    Refused, ///< a check failed (or the posting key could not be stored); said so; nothing sent
    Declined, ///< the user chose not to post without the missing page files
    NothingLeft, ///< no page file is left to send; said so
    Busy, ///< a posting runs already
};

/// What a posting sends and what it writes locally once the host has committed.
struct PreparedPosting
{
    int batchId = 0;
    PostingPlan plan;
    QList<BatchLine> lines; ///< with their work columns
};

/// Post to DB: the checks and the grouping on the window's thread, the job on the posting
/// worker, then the batch marked posted with its lines' work columns and the summary. Messages
/// go through the prompter; nothing here touches a widget.
///
/// Before its first sending a batch gets a posting key, stored in the batch tables; the host
/// records it with the manifest. A batch whose key the host holds already (its posting
/// committed, but the program stopped or the mark failed before the batch was marked here) is
/// marked posted instead of being sent again, by Post to DB and by settle().
class PostingController : public QObject
{
    Q_OBJECT

public:
    /// Without lookup: the host's (hostLookup()).
    PostingController(BatchStore &store, Prompter &prompter, PostingJob job,
        PostingKeyLookup lookup = {}, QObject *parent = nullptr);

    /// The posting job on the host (postBatch).
    static PostingJob hostJob();
    /// The key lookup on the host (postedManifest).
    static PostingKeyLookup hostLookup();

    /// Drawer, file name and document name without case, then with case (so case variants of
    /// one document stand together), then the page name; ties by id.
    static QList<BatchLine> postingOrder(QList<BatchLine> lines);
    /// Runs of lines in posting order with equal drawer, file name and document name, case
    /// included; each run uses up its number, whether it has page files in folder or not.
    static PostingGroups group(const QList<BatchLine> &lines, const QString &folder);
    /// The summary after a posting; the seconds are whole ones, cut.
    static QString summary(int pages, qint64 elapsedMs, qint64 bytes);

    /// The checks before anything is sent, with their messages and the question about missing
    /// page files; the plan when the batch is to be sent. folder is the batch's absolute one.
    Result<PreparedPosting, PostingStatus> prepare(
        const BatchRow &batch, const QString &folder, const PostingLogin &login);
    /// Sends a prepared posting on worker; runningChanged(true) when it started.
    bool start(PreparedPosting prepared, HostWorker &worker);
    /// Post to DB: prepare(), then start().
    PostingStatus post(const BatchRow &batch, const QString &folder, const PostingLogin &login,
        HostWorker &worker);
    /// Asks the host, on worker, about the login's batches whose posting key is pending, and
    /// marks those it holds posted, naming their manifests. True when the lookup started
    /// (runningChanged(true)); false when there is nothing to ask or a job runs.
    bool settle(const PostingLogin &login, HostWorker &worker);
    /// The customer's unposted batches whose posting key is pending, in table order.
    QList<BatchRow> pendingPostings(qint64 customerId) const;

    bool isRunning() const { return m_running; }
    /// A batch the host has but that could not be marked posted here: never sent again.
    bool isBlocked(int batchId) const { return m_blocked.contains(batchId); }

signals:
    void runningChanged(bool running);
    /// A posting ended, committed or not; the batch list is to be read again. Comes before the
    /// closing message.
    void finished(int batchId);

private:
    void finish(const PreparedPosting &prepared, const Result<PostingOutcome> &outcome);
    void finishSettling(
        const QList<BatchRow> &pending, const Result<QList<std::optional<int>>> &found);
    /// Gives the batch its posting key unless it has one for this customer already.
    Result<QString> postingKey(const BatchRow &batch, qint64 customerId);
    /// The host holds the batch: it is marked posted here with the lines' work columns. False
    /// when the mark failed; that was said, naming the manifest.
    bool markPosted(int batchId, const QList<BatchLine> &lines, int manifestNumber);
    void setRunning(bool running);

    BatchStore &m_store;
    Prompter &m_prompter;
    PostingJob m_job;
    PostingKeyLookup m_lookup;
    QElapsedTimer m_clock;
    QSet<int> m_blocked;
    bool m_running = false;
};

} // namespace vellix::scan
