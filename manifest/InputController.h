#pragma once

#include "common/Result.h"
#include "data/LoginRecord.h"
#include "data/ManifestHost.h"
#include "data/ResultRows.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

namespace vellix {
class Prompter;
}

namespace vellix::manifest {

class ManifestStore;

/// One history list and the entry its drop-down stands on, as an in-memory dataset with a
/// cursor: the first entry when opened, the one chosen from the drop-down, the one appended last.
class HistoryCursor
{
public:
    explicit HistoryCursor(QStringList &list)
        : m_list(list)
    { }

    const QStringList &items() const { return m_list; }
    /// -1 while the list is empty.
    int current() const
    {
        return m_list.isEmpty() ? -1 : std::min(m_current, int(m_list.size()) - 1);
    }
    /// The current entry's text; empty while the list is empty.
    QString currentValue() const;
    /// The user picked this entry from the drop-down.
    void choose(int index);
    /// Appends `text` when it differs from the current entry's, exactly and case-sensitively,
    /// even when another entry holds the same text; the appended entry becomes current.
    bool offer(const QString &text);

private:
    QStringList &m_list;
    int m_current = 0;
};

/// Which document buttons may be pressed.
struct DocumentButtons
{
    bool add = false;
    bool edit = false;
    bool remove = false;
    friend bool operator==(const DocumentButtons &, const DocumentButtons &) = default;
};

/// The input tab's rules without its widgets: the edited header with its pending edits, the
/// documents and the current one, the history lists, and document Add, Edit and Delete through
/// the store. After each document write the documents are read again and the row with the same
/// ManifestDocsId stays current.
class InputController : public QObject
{
    Q_OBJECT
public:
    /// Shows the document dialog on a row; the edited row on OK, nullopt on Cancel.
    using DocumentEditor = std::function<std::optional<ManifestDocRow>(const ManifestDocRow &)>;

    InputController(
        ManifestStore &store, HistoryLists &history, Prompter &prompter, QObject *parent = nullptr);

    void setDocumentEditor(DocumentEditor editor) { m_editor = std::move(editor); }

    void begin(const ManifestHeaderRow &header, const QList<ManifestDocRow> &documents,
        bool freeOfferEnabled);
    void end();
    bool freeOfferEnabled() const { return m_freeOfferEnabled; }

    const ManifestHeaderRow &header() const { return m_header; }
    void setCompletedBy(const QString &text);
    /// Never below 0.
    void setShippingPackages(int packages);
    void setFreeOffer(bool taken);
    void setComment(const QString &stored);
    void takePrices(const manifests::PriceList &prices);
    bool hasPendingEdits() const;
    /// Writes the pending header edits; they stay pending unless the row was written.
    void post(std::function<void(Result<manifests::Write>)> done);

    const QList<ManifestDocRow> &documents() const { return m_documents; }
    /// -1: no current document.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    const ManifestDocRow *currentDocument() const;
    DocumentButtons buttons() const;
    /// One more than the largest document number, deleted documents included; 1 without any.
    /// What the document dialog shows; the host numbers the document when it stores it.
    int nextDocumentNumber() const;

    void addDocument();
    void editDocument();
    void deleteDocument();

    bool busy() const { return m_calls > 0; }

    HistoryCursor &completedBy() { return m_completedBy; }
    HistoryCursor &drawers() { return m_drawers; }
    HistoryCursor &names() { return m_names; }
    HistoryCursor &descriptions() { return m_descriptions; }

signals:
    void headerChanged();
    /// The rows were read again (the current row may have moved too).
    void documentsChanged();
    /// Another row became current; the buttons follow it and busyChanged.
    void currentChanged();
    void busyChanged(bool busy);
    /// A message to show as it stands: a host failure, or a write that changed nothing.
    void failed(const QString &text);

private:
    void documentWritten(Result<manifests::Write> result, int keepId);
    void requery(int keepId);
    void showRows(const QList<ManifestDocRow> &rows, int keepId);
    void started();
    void finished();
    bool canStart() const;

    ManifestStore &m_store;
    Prompter &m_prompter;
    HistoryCursor m_completedBy;
    HistoryCursor m_drawers;
    HistoryCursor m_names;
    HistoryCursor m_descriptions;
    DocumentEditor m_editor;
    ManifestHeaderRow m_header;
    ManifestHeaderRow m_stored;
    QList<ManifestDocRow> m_documents;
    int m_current = -1;
    bool m_active = false;
    bool m_freeOfferEnabled = false;
    int m_calls = 0;
    // Answers to calls made before end() or another begin() are dropped.
    int m_generation = 0;
};

} // namespace vellix::manifest
