#pragma once

#include "data/RowCursor.h"
#include "data/SearchCriteria.h"
#include "query/IndexSearchPane.h"
#include "query/NavigationController.h"
#include "query/Notes1.h"
#include "query/OcrTextController.h"
#include "query/PageShowController.h"
#include "query/QueryBackend.h"
#include "query/QueryFrame.h"
#include "query/QuerySession.h"
#include "query/QuerySettings.h"
#include "query/ResultGridsPane.h"
#include "query/SelectedPagesController.h"
#include "query/ThumbnailController.h"
#include "query/ThumbnailPane.h"

#include <QDialog>
#include <QRect>
#include <QWidget>

#include <functional>

class QAction;
class QTabWidget;

namespace vellix {
class Prompter;
struct LoginState;
namespace ui {
class PageView;
class ProportionalSplitter;
class StatusBar;
} // namespace ui
} // namespace vellix

namespace vellix::query {

/// What the online and the local query windows share: the frame of tabs and splitters that holds
/// the panes (IndexSearchPane, ResultGridsPane, ThumbnailPane, a NavigationPane beside each page
/// view), the controllers bound to them (navigation, page loading, thumbnails, OCR text, the
/// selected pages), the search and Reset steps that tie them together, the notes window and the
/// settings. Each window adds only its differences. Every statement runs in the backend; the
/// window stays responsive, refuses a second search or load while one runs and refuses to close
/// meanwhile.
class QueryWindowBase : public QWidget
{
    Q_OBJECT
public:
    using Deps = QueryDeps;

    ~QueryWindowBase() override;

    /// The creation steps; the window is usable once they ran.
    virtual void FormCreate();

    // The window's handlers, as its controls and tests call them.
    void bSearchClick();
    void bResetClick();
    void bExitClick();
    void Notes1Click();
    void sbTextClick() { m_text->sbTextClick(); }
    void Timer1Timer() { m_pages->Timer1Timer(); }
    void Timer2Timer() { m_thumbs->Timer2Timer(); }
    void LoadDocument() { m_pages->LoadDocument(); }
    void comboCloseUp(IndexLevel level, const QString &value)
    {
        m_search->comboCloseUp(level, value);
    }
    void wwDBGrid1TitleButtonClick(const QString &field)
    {
        m_grids->wwDBGrid1TitleButtonClick(field);
    }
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
    /// The print/view/save and e-mail commands.
    void sbPrintClick() { m_selectedPages->sbPrintClick(); }
    void sbEMailClick() { m_selectedPages->sbEMailClick(); }

    /// The search-word marks of the shown page, in page pixels, cut to the page.
    const QList<QRect> &searchMarksShown() const { return m_pages->searchMarksShown(); }
    /// The document and page results as navigation sees them, with their end flags.
    const RowCursor &documentCursor() const { return m_navigation->documentCursor(); }
    const RowCursor &pageCursor() const { return m_navigation->pageCursor(); }
    bool keepsLastPage() const { return m_session.keepLastPage; }
    bool pageTimerRunning() const { return m_session.Timer1.isActive(); }
    bool documentTimerRunning() const { return m_session.Timer2.isActive(); }
    /// A search, list fill, page load, text fetch or strip build runs.
    bool isBusy() const { return m_session.isBusy(); }
    const QueryResults &results() const { return m_session.results; }
    QueryBackend &backend() const { return *m_session.backend; }
    const settings::QuerySettings &settingsRead() const { return m_read; }
    TNotes1 *notesWindow() const { return m_notes; }
    /// The OCR text dialog while it is open.
    OcrTextDialog *textDialog() const { return m_text->textDialog(); }

signals:
    /// A search ended (found, nothing found, refused or failed): for tests and the demo.
    void searchEnded();
    /// A page load ended, shown or not.
    void loadEnded();
    /// The lookup lists were filled.
    void listsFilled();
    /// A strip build ended, built or failed.
    void thumbnailsEnded();

protected:
    QueryWindowBase(Deps deps, Edition edition, QWidget *parent = nullptr);

    // The differences between the windows.
    virtual QString cacheFolder() const = 0;
    virtual bool showsDocument(const DocumentRow &row) const = 0;
    virtual bool showsPage(const PageResultRow &row) const = 0;
    /// After a search found documents.
    virtual void searchFound() = 0;
    /// Reset's step 5.
    virtual void resetDone() = 0;
    virtual frame::StatusLine activatedStatus() const = 0;
    /// The OCR text command found no text row.
    virtual void textNotFound() = 0;
    virtual void firstShow() = 0;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

    /// Shows the current page's note when a page is shown, else none.
    void showPageNote(bool shown);
    void applySettings();
    void fillAllLists(std::function<void()> then = {}) { m_search->fillAllLists(std::move(then)); }
    /// Both page views blank and the strip empty: the results they showed are gone.
    void blankPages()
    {
        m_pages->blankViews();
        m_thumbs->clear();
    }
    /// Closes both results; the grids empty.
    void closeResults() { m_grids->closeResults(); }
    void showFullPageTab(bool visible);
    void setNavigationEnabled(bool enabled) { m_navigation->setNavigationEnabled(enabled); }
    void placeNotesWindow();
    settings::ViewerKind viewerKind() const;
    bool notesChecked() const;

    // First: everything below reads it.
    QuerySession m_session;
    // The session's parts the windows' own steps use.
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

    // The frame, by the controls' design names, and its panes.
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QTabWidget *AdvPageControl1 = nullptr;
    ui::ProportionalSplitter *PTSplitter1 = nullptr;
    ui::ProportionalSplitter *PTSplitter2 = nullptr;
    ui::PageView *ImageEnView1 = nullptr;
    ui::PageView *ImageEnView2 = nullptr;
    IndexSearchPane *m_search = nullptr;
    ResultGridsPane *m_grids = nullptr;
    ThumbnailPane *m_thumbPane = nullptr;
    NavigationPane *navPanel1 = nullptr;
    NavigationPane *navPanel2 = nullptr;
    // The Options menu's items, on the search pane.
    QAction *Notes1 = nullptr;
    QAction *ThumbNails1 = nullptr;
    QAction *HighlightSearchWords1 = nullptr;
    TNotes1 *m_notes = nullptr;

    // The controllers, each bound to its panes.
    NavigationController *m_navigation = nullptr;
    PageShowController *m_pages = nullptr;
    ThumbnailController *m_thumbs = nullptr;
    OcrTextController *m_text = nullptr;
    SelectedPagesController *m_selectedPages = nullptr;

private:
    void buildFrame();
    QWidget *buildSearchInfo();
    void searchDocumentsFound(const SearchRequest &request, QList<DocumentRow> documents);
    void searchEnd(bool found);
    void failJob(const QString &text);
    void saveSettings();
};

} // namespace vellix::query
