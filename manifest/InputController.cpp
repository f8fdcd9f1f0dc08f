/*
 * Holds the input tab's state for one open manifest and turns the tab's actions into store calls.
 * begin() and end() open and close a manifest and bump a generation counter that every store
 * answer checks, so answers meant for an earlier manifest are dropped. Header setters change only
 * m_header; post() writes it and, on success, copies it into m_stored, and the difference between
 * the two is the pending edits. Add, edit and delete each call the store, then documentWritten()
 * reads the documents again through requery() and keeps the written row current. started() and
 * finished() count the calls in flight and signal busy only when the count rises from or falls to
 * zero.
 */
#include "manifest/InputController.h"

#include "manifest/ManifestStore.h"
#include "manifest/ManifestTexts.h"
#include "platform/ui/Prompter.h"

#include <QPointer>

#include <algorithm>

namespace vellix::manifest {

QString HistoryCursor::currentValue() const
{
    const int at = current();
    // current() clamps the stored index to the list, so a list shortened elsewhere still yields a
    // valid entry.
    return at < 0 ? QString() : m_list.at(at);
}

void HistoryCursor::choose(int index)
{
    // An index outside the list, such as -1, leaves the cursor where it was.
    if (index >= 0 && index < m_list.size())
        m_current = index;
}

bool HistoryCursor::offer(const QString &text)
{
    // On an empty list currentValue() is empty, so an empty text is never appended to it; on a
    // match nothing changes and false is returned.
    if (text == currentValue())
        return false;
    m_list.append(text);
    m_current = int(m_list.size()) - 1;
    return true;
}

InputController::InputController(
    ManifestStore &store, HistoryLists &history, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_prompter(prompter)
    , m_completedBy(history.mdCompletedBy)
    , m_drawers(history.mdDrawer)
    , m_names(history.mdName)
    , m_descriptions(history.mdDocument)
{ }

void InputController::begin(
    const ManifestHeaderRow &header, const QList<ManifestDocRow> &documents, bool freeOfferEnabled)
{
    // A new generation makes answers still on their way for the previous manifest fail the check
    // in their callbacks.
    ++m_generation;
    m_active = true;
    // Both copies start equal, so hasPendingEdits() is false until a setter runs.
    m_header = m_stored = header;
    m_freeOfferEnabled = freeOfferEnabled;
    m_documents = documents;
    m_current = m_documents.isEmpty() ? -1 : 0;
    emit headerChanged();
    emit documentsChanged();
}

void InputController::end()
{
    ++m_generation;
    m_active = false;
    m_header = m_stored = {};
    m_freeOfferEnabled = false;
    m_documents.clear();
    m_current = -1;
    // Calls still in flight will never reach finished(), because their generation is stale, so the
    // count is cleared here and busy is reported false once.
    if (m_calls > 0) {
        m_calls = 0;
        emit busyChanged(false);
    }
    emit headerChanged();
    emit documentsChanged();
}

void InputController::setCompletedBy(const QString &text)
{
    m_header.CompletedBy = text;
}

void InputController::setShippingPackages(int packages)
{
    // For example, -3 is stored as 0.
    m_header.ShippingPackages = std::max(0, packages);
}

void InputController::setFreeOffer(bool taken)
{
    m_header.FreeOffer = taken;
}

void InputController::setComment(const QString &stored)
{
    m_header.Comment = stored;
}

void InputController::takePrices(const manifests::PriceList &prices)
{
    m_header.PricingDate = prices.PriceDate;
    m_header.PriceColor = prices.Color;
    m_header.PriceBlackWhite = prices.BlackWhite;
    // This is the only header setter that emits headerChanged.
    emit headerChanged();
}

bool InputController::hasPendingEdits() const
{
    const ManifestHeaderRow &a = m_header;
    const ManifestHeaderRow &b = m_stored;
    // Only the fields the tab edits are compared; other header fields never count as pending.
    return a.PricingDate != b.PricingDate || a.PriceColor != b.PriceColor
        || a.PriceBlackWhite != b.PriceBlackWhite || a.CompletedBy != b.CompletedBy
        || a.ShippingPackages != b.ShippingPackages || a.FreeOffer != b.FreeOffer
        || a.Comment != b.Comment;
}

void InputController::post(std::function<void(Result<manifests::Write>)> done)
{
    // With no manifest open or nothing changed, done is answered at once with Done and no store
    // call is made.
    if (!m_active || !hasPendingEdits())
        return done(Result<manifests::Write>::success(manifests::Write::Done));
    const ManifestHeaderRow written = m_header;
    const int generation = m_generation;
    const QPointer<InputController> self(this);
    started();
    m_store.saveHeader(written, [self, generation, written, done](Result<manifests::Write> r) {
        // For a stale or destroyed controller the bookkeeping is skipped, but done still runs, so
        // the caller always gets its answer.
        if (self && self->m_generation == generation) {
            self->finished();
            // Only what was written stops being pending; edits made meanwhile stay.
            if (r.ok() && r.value == manifests::Write::Done)
                self->m_stored = written;
        }
        done(r);
    });
}

void InputController::setCurrentRow(int row)
{
    // Any out-of-range row, for example 5 in a 3-row list, means there is no current document.
    const int next = row >= 0 && row < m_documents.size() ? row : -1;
    if (next == m_current)
        return;
    m_current = next;
    emit currentChanged();
}

const ManifestDocRow *InputController::currentDocument() const
{
    return m_current >= 0 ? &m_documents.at(m_current) : nullptr;
}

DocumentButtons InputController::buttons() const
{
    const ManifestDocRow *doc = currentDocument();
    // Edit and Delete need a current document not yet marked deleted; Add needs only an open
    // manifest and no call in flight.
    const bool editable = !busy() && doc && doc->DateDeleted.isNull();
    return {m_active && !busy(), m_active && editable, m_active && editable};
}

int InputController::nextDocumentNumber() const
{
    // Deleted documents count too: numbers 1, 2 and 4 give 5, and no documents give 1.
    int largest = 0;
    for (const ManifestDocRow &doc : m_documents)
        largest = std::max(largest, doc.DocumentNumber);
    return largest + 1;
}

bool InputController::canStart() const
{
    return m_active && !busy() && m_editor;
}

void InputController::addDocument()
{
    // canStart() also requires a document editor to be set.
    if (!canStart() || !buttons().add)
        return;
    ManifestDocRow draft;
    draft.ManifestHeaderId = m_header.ManifestHeaderId;
    draft.DocumentNumber = nextDocumentNumber();
    std::optional<ManifestDocRow> row = m_editor(draft);
    // The dialog is modal, so end() may have run while it was open; in that case nothing is
    // written.
    if (!row || !m_active)
        return;
    row->ManifestHeaderId = draft.ManifestHeaderId;
    // The dialog showed the number these rows suggest; the host gives the real one (another
    // window may have added to the manifest meanwhile), and the rows read after the insert
    // show it.
    row->DocumentNumber = draft.DocumentNumber;
    row->Pages = std::max(0, row->Pages);
    const int generation = m_generation;
    const QPointer<InputController> self(this);
    // On failure the row that was current before stays current after the read; the id is 0 when
    // there was none.
    const int keep = currentDocument() ? currentDocument()->ManifestDocsId : 0;
    started();
    m_store.insertDocument(*row, [self, generation, keep](auto r) {
        if (!self || self->m_generation != generation)
            return;
        if (!r.ok())
            return self->documentWritten(r.template as<manifests::Write>(), keep);
        // An empty answer means the host stored nothing, and it is reported as NotInProcess.
        if (!r.value)
            return self->documentWritten(
                Result<manifests::Write>::success(manifests::Write::NotInProcess), keep);
        // On success the new row's id is kept, so the inserted document becomes current.
        self->documentWritten(
            Result<manifests::Write>::success(manifests::Write::Done), r.value->ManifestDocsId);
    });
}

void InputController::editDocument()
{
    if (!canStart() || !buttons().edit)
        return;
    const ManifestDocRow current = *currentDocument();
    std::optional<ManifestDocRow> row = m_editor(current);
    if (!row || !m_active)
        return;
    // The dialog edits the index texts, the pages and the note; the rest stays the row's.
    ManifestDocRow written = current;
    written.FileDrawer = row->FileDrawer;
    written.FileName = row->FileName;
    written.FileDocument = row->FileDocument;
    written.Pages = std::max(0, row->Pages);
    written.Comment = row->Comment;
    const int generation = m_generation;
    const QPointer<InputController> self(this);
    started();
    m_store.saveDocument(written, [self, generation, keep = current.ManifestDocsId](auto r) {
        if (!self || self->m_generation != generation)
            return;
        self->documentWritten(r, keep);
    });
}

void InputController::deleteDocument()
{
    if (!canStart() || !buttons().remove)
        return;
    const int id = currentDocument()->ManifestDocsId;
    // The id is taken before the question, from the row that was current when Delete was pressed.
    if (!m_prompter.askYesNo(texts::deleteDocumentQuestion()))
        return;
    const int generation = m_generation;
    const QPointer<InputController> self(this);
    started();
    m_store.deleteDocument(id, [self, generation, id](auto r) {
        if (!self || self->m_generation != generation)
            return;
        // Passing the deleted id keeps that row current if the read still lists it; otherwise the
        // first row becomes current.
        self->documentWritten(r, id);
    });
}

void InputController::documentWritten(Result<manifests::Write> result, int keepId)
{
    // The write's call ends only once the documents are being read again, so the tab stays
    // busy from the write to the read. A host failure leaves the tab as it was; a write that
    // changed nothing is told, with the documents as the host holds them.
    const QPointer<InputController> self(this);
    // requery() counts its own call before this one's finished(), so the count never reaches zero
    // in between and busy is not toggled.
    if (result.ok())
        requery(keepId);
    // A handler reached through requery() may have destroyed the controller; in that case nothing
    // more is done.
    if (!self)
        return;
    finished();
    if (!result.ok())
        emit failed(texts::hostFailed(result.text));
    else if (result.value == manifests::Write::NotInProcess)
        emit failed(texts::documentNotSaved());
}

void InputController::requery(int keepId)
{
    const int generation = m_generation;
    const QPointer<InputController> self(this);
    started();
    m_store.documents(m_header.ManifestHeaderId, [self, generation, keepId](auto r) {
        if (!self || self->m_generation != generation)
            return;
        // showRows() emits documentsChanged, whose handlers may destroy the controller, hence the
        // second check.
        if (r.ok())
            self->showRows(r.value, keepId);
        if (!self)
            return;
        self->finished();
        if (!r.ok())
            emit self->failed(texts::hostFailed(r.text));
    });
}

void InputController::showRows(const QList<ManifestDocRow> &rows, int keepId)
{
    m_documents = rows;
    const auto found = std::find_if(m_documents.cbegin(), m_documents.cend(),
        [keepId](const ManifestDocRow &d) { return d.ManifestDocsId == keepId; });
    // The row with keepId is kept; failing that, the first row, or -1 when there are no rows. For
    // rows with ids 7, 9 and keepId 9 this gives row 1.
    m_current = found != m_documents.cend() ? int(found - m_documents.cbegin())
        : m_documents.isEmpty()             ? -1
                                            : 0;
    // currentChanged is not emitted here; documentsChanged covers the moved current row as well.
    emit documentsChanged();
}

void InputController::started()
{
    // busyChanged(true) is emitted only on the step from 0 to 1.
    if (m_calls++ == 0)
        emit busyChanged(true);
}

void InputController::finished()
{
    // The count never goes below zero, and busyChanged(false) is emitted only on the step from 1
    // to 0.
    if (m_calls > 0 && --m_calls == 0)
        emit busyChanged(false);
}

} // namespace vellix::manifest
