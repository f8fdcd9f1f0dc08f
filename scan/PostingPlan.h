#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace vellix::scan {

/// One page file to send, in the order its document's pages are numbered.
struct PostingPage
{
    /// Absolute path of the page file.
    QString path;
    /// DocText's TiffName, at most 6 characters; the page archive's one entry is tiffName
    /// + ".tif".
    QString tiffName;
    /// 1, 2, ... within the document, without gaps.
    int pageNumber = 0;
};

/// One document of the batch that has at least one page file.
struct PostingDocument
{
    /// The run's ordinal in walking order (DocNum); a run without page files uses its number
    /// up, so numbers can have gaps.
    int documentNumber = 0;
    QString fileDrawer;
    QString fileName;
    /// The lines' DocName.
    QString fileDocument;
    /// Never empty.
    QList<PostingPage> pages;
};

/// Everything a posting sends, gathered and checked on the GUI thread before the job starts,
/// so the job needs nothing of the window or the local store.
struct PostingPlan
{
    qint64 customerId = 0;
    /// The customer data catalog (CustDbName).
    QString customerCatalog;
    /// The customer image catalog (LoginImageDbName).
    QString imageCatalog;
    QString archivePassword;
    /// The batch's DateCreated: the header's DateCreated and DateCustomerCompleted.
    QDateTime batchCreated;
    /// Absolute, at most 100 characters.
    QString batchFolder;
    QString batchName;
    /// The Scanner of the first line that has a page file.
    QString scanner;
    /// The batch's posting key, stored locally before the plan is sent; never empty.
    QString postingKey;
    QList<PostingDocument> documents;

    int pageCount() const
    {
        int count = 0;
        for (const PostingDocument &document : documents)
            count += int(document.pages.size());
        return count;
    }
};

/// What a committed posting reports back.
struct PostingOutcome
{
    int manifestNumber = 0;
    int pagesPosted = 0;
    /// Total size in bytes of the page archives sent.
    qint64 archiveBytes = 0;
    /// The host held the posting key already (an earlier posting of the batch committed):
    /// nothing was sent, and manifestNumber is that posting's manifest.
    bool alreadyPosted = false;
    /// With a failure: the host was asked again afterwards and no manifest holds the key, so
    /// nothing of this posting can be there.
    bool keyAbsent = false;
};

} // namespace vellix::scan
