#pragma once

#include "common/Result.h"
#include "data/LoginRecord.h"
#include "data/ManifestHost.h"
#include "data/ResultRows.h"
#include "manifest/ManifestPrintData.h"
#include "manifest/ManifestReport.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace vellix {
class Prompter;
}

namespace vellix::manifest {

class ManifestStore;

/// The input tab as the list's rules see it: the manifest being created or edited.
class ManifestEditor
{
public:
    virtual ~ManifestEditor() = default;
    virtual void begin(const ManifestHeaderRow &header, const QList<ManifestDocRow> &documents,
        bool freeOfferEnabled)
        = 0;
    virtual void takePrices(const manifests::PriceList &prices) = 0;
    virtual const ManifestHeaderRow &header() const = 0;
    virtual const QList<ManifestDocRow> &documents() const = 0;
    virtual bool hasPendingEdits() const = 0;
    virtual void post(std::function<void(Result<manifests::Write>)> done) = 0;
    virtual void end() = 0;
    virtual bool busy() const = 0;
};

/// Runs the report on gathered data; the window binds the program folder and the owner.
using ReportRunner = std::function<Result<ReportEnd>(const ManifestPrintData &)>;

/// The manifest window's rules without its widgets: the list and its documents, Show Completed,
/// Add, Edit, Delete, the prints, Finalize and leaving input mode. Every host step goes through
/// the store; while a step runs the controller is busy and refuses to start another.
class ManifestListController : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        const LoginRecord *login = nullptr; ///< the return address
        QImage logo;
        ReportRunner report;
        /// The local time the prints are stamped with.
        std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    };

    ManifestListController(
        ManifestStore &store, ManifestEditor &editor, Prompter &prompter, Context context);

    /// Reads the prices and the manifests in process.
    void open();

    const QList<ManifestHeaderRow> &rows() const { return m_rows; }
    int currentRow() const { return m_current; }
    const ManifestHeaderRow *current() const;
    /// The documents of the current row as last read (kept when the list is empty).
    const QList<ManifestDocRow> &listedDocuments() const { return m_listedDocuments; }
    void setCurrentRow(int row);

    bool editEnabled() const;
    bool deleteEnabled() const { return editEnabled(); }
    bool printEnabled() const;
    bool showCompleted() const { return m_withCompleted; }
    bool busy() const;
    bool inInput() const { return m_inInput; }
    const std::optional<manifests::PriceList> &prices() const { return m_prices; }

    void setShowCompleted(bool withCompleted);
    void add();
    void edit();
    void deleteManifest();
    void printFromList();
    void printWorksheet();
    void finalize();
    /// Posts the edits and leaves input mode; on a failure or a refused header text input mode
    /// stays.
    void leaveInput();
    /// Closing: posts the pending edits; done(true) when the window may close. A refused
    /// header text keeps the window open.
    void prepareClose(std::function<void(bool)> done);

signals:
    void listChanged();
    void busyChanged(bool busy);
    void inputStarted();
    void inputEnded();
    /// Leaving input mode failed: the input tab stays.
    void inputKept();
    /// The typed Completed By text was refused before anything was posted: the input tab stays
    /// with the text as typed.
    void completedByRefused();
    /// Finalize is done: the window closes.
    void closeRequested();

private:
    void setBusy(bool busy);
    bool start();
    void finish();
    /// True, with the message shown, when a typed header text cannot be posted.
    bool headerRefused();
    /// A failed step: its message, and the window stays as it was.
    void failed(const QString &serverText);
    void requery(int selectId, std::function<void()> then = {});
    void readListedDocuments(std::function<void()> then);
    void withPrices(std::function<void(const manifests::PriceList &)> then);
    void enterInput(const ManifestHeaderRow &header, bool freeOfferEnabled, bool priceCheck);
    void stale(int manifestNumber);
    void endInput(int selectId);
    void runReport(ManifestHeaderRow header, QList<ManifestDocRow> documents, QString completedText,
        bool finalizing, std::function<void(bool ran)> then);
    void stamp(const ManifestHeaderRow &header, const QDateTime &completed);

    ManifestStore &m_store;
    ManifestEditor &m_editor;
    Prompter &m_prompter;
    Context m_context;
    QList<ManifestHeaderRow> m_rows;
    QList<ManifestDocRow> m_listedDocuments;
    int m_current = -1;
    bool m_withCompleted = false;
    std::optional<manifests::PriceList> m_prices;
    bool m_pricesRead = false;
    bool m_inInput = false;
    bool m_busy = false;
};

/// The print context's fixed parts for a header: file name, printed-at text and return address.
ManifestPrintData printContext(
    const ManifestHeaderRow &header, const LoginRecord &login, const QDateTime &printedAt);

} // namespace vellix::manifest
