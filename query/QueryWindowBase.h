#pragma once

#include "data/RowCursor.h"
#include "data/SearchCriteria.h"
#include "query/IndexSearchPane.h"
#include "query/LookupCascade.h"
#include "query/NavigationController.h"
#include "query/Notes1.h"
#include "query/OcrTextController.h"
#include "query/OutputWindows.h"
#include "query/PageCache.h"
#include "query/PageLoader.h"
#include "query/PageShowController.h"
#include "query/QueryBackend.h"
#include "query/QueryFrame.h"
#include "query/QueryResultModels.h"
#include "query/QuerySession.h"
#include "query/QuerySettings.h"
#include "query/ResultGridsPane.h"
#include "query/SelectedPagesController.h"
#include "query/ThumbnailController.h"
#include "query/ThumbnailPane.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class QKeyEvent;

namespace vellix {
class Prompter;
struct LoginState;
class SelectedPageList;
struct TaskWindows;
namespace ui {
class PageView;
class ProportionalSplitter;
class StatusBar;
class ThumbnailStrip;
} // namespace ui
} // namespace vellix

namespace vellix::query {

/// The frame, search, sorting, Reset, timers and page loader that the online and the local
/// query windows share; each window adds only its differences. Every statement runs in the
/// backend; the window stays responsive, refuses a second search or load while one runs and
/// refuses to close meanwhile.
class QueryWindowBase : public QWidget
{
    Q_OBJECT
public:
    using Deps = QueryDeps;

    ~QueryWindowBase() override;

    /// The creation steps; the window is usable once they ran.
    virtual void FormCreate();

    // Handlers
    void bSearchClick();
    void bResetClick();
    void bExitClick();
    void sbTextClick() { m_text->sbTextClick(); }
    void Timer1Timer() { m_pages->Timer1Timer(); }
    void Timer2Timer() { m_thumbs->Timer2Timer(); }
    void LoadDocument() { m_pages->LoadDocument(); }
    void Notes1Click();
    void comboCloseUp(IndexLevel level, const QString &value)
    {
        m_search->comboCloseUp(level, value);
    }
    void wwDBGrid1TitleButtonClick(const QString &field)
    {
        m_grids->wwDBGrid1TitleButtonClick(field);
    }

    /// The search-word marks of the shown page, in page pixels, cut to the page.
    const QList<QRect> &searchMarksShown() const { return m_pages->searchMarksShown(); }

    // Thumbnail strip: public
    void LoadThumbNails() { m_thumbs->LoadThumbNails(); }
    void Settings1Click() { m_thumbPane->Settings1Click(); }
    void ImageEnMView1ImageSelect(int index) { m_thumbs->ImageEnMView1ImageSelect(index); }
    void Select1Click() { m_thumbs->Select1Click(); }
    void UnSelect1Click() { m_thumbs->UnSelect1Click(); }
    /// The notes window's editor closed; hasText is its has-text flag.
    void noteChanged(bool hasText) { m_thumbs->noteChanged(hasText); }
    /// Where the strip's menu acts, in the strip's viewport.
    void setStripClickPosition(const QPoint &viewportPoint)
    {
        m_thumbPane->setClickPosition(viewportPoint);
    }

signals:
    /// A strip build ended, built or failed.
    void thumbnailsEnded();

public:
    // (end thumbnail strip)

    // Viewer controls: public
    /// The document and page results as navigation sees them, with their end flags.
    const RowCursor &documentCursor() const { return m_navigation->documentCursor(); }
    const RowCursor &pageCursor() const { return m_navigation->pageCursor(); }
    bool keepsLastPage() const { return m_session.keepLastPage; }
    bool pageTimerRunning() const { return m_session.Timer1.isActive(); }
    bool documentTimerRunning() const { return m_session.Timer2.isActive(); }
    // (end viewer controls)

    // Selected pages: public
    /// The print/view/save and e-mail commands.
    void sbPrintClick() { m_selectedPages->sbPrintClick(); }
    void sbEMailClick() { m_selectedPages->sbEMailClick(); }
    // (end selected pages)

    /// A search, list fill, page load or text fetch runs.
    bool isBusy() const { return m_session.isBusy(); }
    const QueryResults &results() const { return m_session.results; }
    QueryBackend &backend() const { return *m_session.backend; }
    const settings::QuerySettings &settingsRead() const { return m_read; }
    TNotes1 *notesWindow() const { return m_notes; }
    /// The OCR text dialog while it is open.
    QDialog *textDialog() const { return m_text->textDialog(); }

signals:
    /// A search ended (found, nothing found, refused or failed): for tests and the demo.
    void searchEnded();
    /// A page load ended, shown or not.
    void loadEnded();
    /// The lookup lists were filled.
    void listsFilled();

protected:
    QueryWindowBase(Deps deps, Edition edition, QWidget *parent = nullptr);

    // The differences between the windows.
    virtual QString cacheFolder() const = 0;
    virtual bool showsDocument(const DocumentRow &row) const = 0;
    virtual bool showsPage(const PageResultRow &row) const = 0;
    /// After a search found documents.
    virtual void searchFound() = 0;
    /// Shows the current page's note when a page is shown, else none.
    void showPageNote(bool shown);
    /// Reset's step 5.
    virtual void resetDone() = 0;
    virtual frame::StatusLine activatedStatus() const = 0;
    /// The OCR text command found no text row.
    virtual void textNotFound() = 0;
    virtual void firstShow() = 0;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

    void applySettings();
    void fillAllLists(std::function<void()> then = {}) { m_search->fillAllLists(std::move(then)); }
    void blankViews() { m_pages->blankViews(); }
    /// Closes both results; the grids empty.
    void closeResults() { m_grids->closeResults(); }
    void showFullPageTab(bool visible);
    void setNavigationEnabled(bool enabled) { m_navigation->setNavigationEnabled(enabled); }
    void placeNotesWindow();
    settings::ViewerKind viewerKind() const;
    bool notesChecked() const;

    // First: everything below reads it.
    QuerySession m_session;
    LoginState &m_state;
    Prompter &m_prompter;
    ui::StatusBar *const m_statusBar;
    bool &m_handlersAttached;

public:
    /// The search terms of the last search.
    QStringList &SearchWords;
    /// The document whose thumbnails show: 0 at creation, -1 after a search.
    int &shownDocumentId;

protected:
    settings::QuerySettings m_read;
    bool m_firstShowPending = true;

    // Controls, by their design names
    IndexSearchPane *m_search = nullptr;
    ResultGridsPane *m_grids = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QTabWidget *AdvPageControl1 = nullptr;
    ui::ProportionalSplitter *PTSplitter1 = nullptr;
    ui::ProportionalSplitter *PTSplitter2 = nullptr;
    ui::ProportionalSplitter *PTSplitter3 = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    QTableView *wwDBGrid2 = nullptr;
    ResultGridModel *m_docModel = nullptr;
    ResultGridModel *m_pageModel = nullptr;
    ui::PageView *ImageEnView1 = nullptr;
    ui::PageView *ImageEnView2 = nullptr;
    NavigationPane *navPanel1 = nullptr;
    NavigationPane *navPanel2 = nullptr;
    QAction *Notes1 = nullptr;
    QAction *ThumbNails1 = nullptr;
    QAction *HighlightSearchWords1 = nullptr;
    TNotes1 *m_notes = nullptr;

    // Thumbnail strip: protected
    ThumbnailPane *m_thumbPane = nullptr;
    ThumbnailController *m_thumbs = nullptr;
    // (end thumbnail strip)

    // Viewer controls: protected
    NavigationController *m_navigation = nullptr;
    PageShowController *m_pages = nullptr;
    OcrTextController *m_text = nullptr;
    SelectedPagesController *m_selectedPages = nullptr;
    // (end viewer controls)

private:
    void buildFrame();
    QWidget *buildSearchInfo();
    void searchDocumentsFound(const SearchRequest &request, QList<DocumentRow> documents);
    void searchEnd(bool found);
    void failJob(const QString &text);
    void saveSettings();

    // Viewer controls: private
    // (end viewer controls)
};

} // namespace vellix::query
