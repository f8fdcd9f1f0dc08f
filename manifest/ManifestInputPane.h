#pragma once

#include "common/Result.h"
#include "data/LoginRecord.h"
#include "data/ManifestHost.h"
#include "data/ResultRows.h"

#include <QList>
#include <QWidget>

#include <functional>

class QSplitter;

namespace vellix {
class Prompter;
}

namespace vellix::manifest {

class ManifestStore;

/// The "Manifest Input" tab: the edited manifest's header, its note and its documents.
class ManifestInputPane : public QWidget
{
    Q_OBJECT
public:
    ManifestInputPane(
        ManifestStore &store, HistoryLists &history, Prompter &prompter, QWidget *parent = nullptr);
    ~ManifestInputPane() override;

    /// Input mode on a header and its documents, as Add or Edit opened them.
    void begin(const ManifestHeaderRow &header, const QList<ManifestDocRow> &documents,
        bool freeOfferEnabled);
    /// The current prices and their date into the edited header, as a pending edit.
    void takePrices(const manifests::PriceList &prices);
    /// The header as edited, pending edits included.
    const ManifestHeaderRow &header() const;
    /// The documents as shown; a document is written when its dialog closes with OK.
    const QList<ManifestDocRow> &documents() const;
    bool hasPendingEdits() const;
    /// Writes the pending header edits; on failure they stay.
    void post(std::function<void(Result<manifests::Write>)> done);
    /// Leaves input mode.
    void end();
    void focusCompletedBy();
    QSplitter *splitter1() const;
    QSplitter *splitter2() const;
    QSplitter *splitter4() const;
    /// A store call of the pane has not answered yet.
    bool busy() const;

signals:
    void printWorksheetRequested();
    void finalizeRequested();
    void busyChanged(bool busy);
    /// A message for the window to show as it stands: a host failure, or a write that changed
    /// nothing.
    void failed(const QString &text);

private:
    void buildHeader(Prompter &prompter);
    void buildDocuments();
    void showHeader();
    void showDocuments();
    void showCurrent();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vellix::manifest
