/*
 * Builds and runs the window shared by both query editions. The constructor creates the
 * QuerySession with callbacks into the derived window and forwards the session's timers and end
 * signals. It then builds the tab-and-splitter frame and creates the controllers in order, since
 * each takes references to panes and controllers made before it. FormCreate must run before the
 * first show: it reads the settings file, scales the font, restores the grid layouts and creates
 * the notes window that later steps use. The first showEvent applies the read settings once, and
 * closeEvent refuses while the session is busy and otherwise writes the settings back.
 */
#include "query/QueryWindowBase.h"

#include "common/Utils.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "data/TaskWindows.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Prompter.h"
#include "query/IndexSearchPane.h"
#include "query/NavigationController.h"
#include "query/OcrTextController.h"
#include "query/PageShowController.h"
#include "query/QueryTexts.h"
#include "query/ResultGridsPane.h"
#include "query/SelectedPagesController.h"
#include "query/ThumbnailController.h"
#include "query/ThumbnailPane.h"
#include "ui/DialogParts.h"
#include "ui/MdiChild.h"
#include "ui/ProportionalSplitter.h"
#include "ui/StatusBar.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

// Turns a stored window place into a rectangle for setGeometry; placeNotesWindow uses it.
QRect placeRect(const settings::WindowPlace &place)
{
    return QRect(place.left, place.top, place.width, place.height);
}

// Builds a stored window place from the notes window's geometry when settings are saved; the
// braces fill WindowPlace's fields in their declared order.
settings::WindowPlace rectPlace(const QRect &rect)
{
    return {rect.y(), rect.x(), rect.height(), rect.width()};
}

} // namespace

// The three callbacks let the session ask the derived window which document and page rows it shows
// and where its cache folder is. They call pure virtuals, so the session may use them only after
// construction has finished. The reference members below alias parts of m_session, which is
// constructed first.
QueryWindowBase::QueryWindowBase(Deps deps, Edition edition, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(deps), edition,
          {[this](const DocumentRow &r) { return showsDocument(r); },
              [this](const PageResultRow &r) { return showsPage(r); },
              [this] { return cacheFolder(); }})
    , m_state(m_session.state)
    , m_prompter(m_session.prompter)
    , m_statusBar(m_session.statusBar)
    , m_handlersAttached(m_session.handlersAttached)
    , SearchWords(m_session.SearchWords)
    , shownDocumentId(m_session.shownDocumentId)
{
    // The session owns both timers; their ticks reach the page and thumbnail controllers through
    // Timer1Timer and Timer2Timer.
    connect(&m_session.Timer1, &QTimer::timeout, this, &QueryWindowBase::Timer1Timer);
    connect(&m_session.Timer2, &QTimer::timeout, this, &QueryWindowBase::Timer2Timer);
    // The session's end signals are re-emitted as this window's own signals, so tests and callers
    // only connect to the window.
    connect(&m_session, &QuerySession::searchEnded, this, &QueryWindowBase::searchEnded);
    connect(&m_session, &QuerySession::loadEnded, this, &QueryWindowBase::loadEnded);
    connect(&m_session, &QuerySession::listsFilled, this, &QueryWindowBase::listsFilled);
    connect(&m_session, &QuerySession::thumbnailsEnded, this, &QueryWindowBase::thumbnailsEnded);
    // The frame must exist before the controllers, because each controller below is given panes
    // and views that buildFrame creates.
    buildFrame();
    // Navigation gets the Search view and pane first and the Full Page view and pane second, along
    // with the tab widget and the Full Page tab.
    m_navigation = new NavigationController(m_session, *m_grids,
        {this, PageControl1, TabSheet2, {ImageEnView1, ImageEnView2}, {navPanel1, navPanel2}});
    connect(m_navigation, &NavigationController::textClicked, this, &QueryWindowBase::sbTextClick);
    connect(
        m_navigation, &NavigationController::printClicked, this, &QueryWindowBase::sbPrintClick);
    connect(
        m_navigation, &NavigationController::eMailClicked, this, &QueryWindowBase::sbEMailClick);
    // Page loading needs both the navigation controller and the search pane, so it is created
    // after both.
    m_pages = new PageShowController(m_session, *m_grids, *m_navigation, *m_search);
    connect(m_pages, &PageShowController::pageLoaded, this, &QueryWindowBase::showPageNote);
    // The thumbnail controller is bound to the strip pane, the page controller, the Thumbnails
    // menu item and the side tabs, so it must come after all of them.
    m_thumbs = new ThumbnailController(
        m_session, *m_grids, *m_thumbPane, *m_pages, ThumbNails1, AdvPageControl1);
    m_selectedPages
        = new SelectedPagesController(m_session, *m_grids, *m_navigation, ThumbNails1, this);
    m_text = new OcrTextController(m_session, *m_grids, this);
    connect(m_text, &OcrTextController::textNotFound, this, &QueryWindowBase::textNotFound);
    // The Full Page pane's notes box drives the same Notes menu item as the Search side. Both
    // sides therefore stay in step, and Notes1Click shows or hides the single notes window.
    connect(navPanel2, &NavigationPane::notesClicked, this, [this](bool on) {
        Notes1->setChecked(on);
        Notes1Click();
    });
}

// Releases the backend before the notes window is deleted and before the grids detach their
// models.
QueryWindowBase::~QueryWindowBase()
{
    m_session.backend.reset();
    // m_notes stays null until FormCreate runs, and deleting a null pointer does nothing.
    delete m_notes;
    // The grids outlive the results their models read (children go with the base class):
    // hiding them on the way out would read freed rows.
    m_grids->detachModels();
}

// Lays out two tabs. Search holds the side tabs above the page view and its navigation pane,
// inside a vertical proportional splitter. Full Page holds a second page view beside its own
// navigation pane.
void QueryWindowBase::buildFrame()
{
    setMinimumSize(frame::OnlineMinimumSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    layout->addWidget(PageControl1);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_s);
    // The top pane's minimum depends on viewerKind, which reads only the edition that the
    // already-built session holds.
    PTSplitter1 = new ui::ProportionalSplitter(Qt::Vertical,
        frame::searchTopPaneMinimum(viewerKind()), frame::SearchBottomPaneMinimum, TabSheet1);
    PTSplitter1->setObjectName(u"PTSplitter1"_s);
    (new QVBoxLayout(TabSheet1))->addWidget(PTSplitter1);

    AdvPageControl1 = new QTabWidget;
    AdvPageControl1->setObjectName(u"AdvPageControl1"_s);
    AdvPageControl1->setTabPosition(QTabWidget::West);
    // Captions whole: the pane is kept tall enough for both tabs instead.
    AdvPageControl1->setUsesScrollButtons(false);
    AdvPageControl1->setElideMode(Qt::ElideNone);
    AdvPageControl1->addTab(buildSearchInfo(), u"Search Info"_s);
    m_thumbPane = new ThumbnailPane(m_session);
    AdvPageControl1->addTab(m_thumbPane, u"Thumbnail View"_s);
    // Index 1 is the Thumbnail View tab added just above.
    if (m_session.edition == Edition::Online)
        AdvPageControl1->setTabToolTip(1, u"Thumb View"_s);

    // The second pane, the navigation pane, gets a minimum of 155 and the first pane gets none.
    PTSplitter2 = new ui::ProportionalSplitter(
        Qt::Horizontal, 0, 155, nullptr, ui::ProportionalSplitter::Anchor::End);
    PTSplitter2->setObjectName(u"PTSplitter2"_s);
    ImageEnView1 = new ui::PageView;
    ImageEnView1->setObjectName(u"ImageEnView1"_s);
    ImageEnView1->setAccessibleName(u"Page"_s);
    navPanel1 = new NavigationPane(1, m_session.edition);
    PTSplitter2->setPanes(ImageEnView1, navPanel1);
    PTSplitter1->setPanes(AdvPageControl1, PTSplitter2);
    PageControl1->addTab(TabSheet1, u"Search"_s);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    auto *full = new QHBoxLayout(TabSheet2);
    ImageEnView2 = new ui::PageView;
    ImageEnView2->setObjectName(u"ImageEnView2"_s);
    ImageEnView2->setAccessibleName(u"Full Page"_s);
    full->addWidget(ImageEnView2, 1);
    navPanel2 = new NavigationPane(2, m_session.edition);
    full->addWidget(navPanel2);
    PageControl1->addTab(TabSheet2, u"Full Page"_s);
    // Each switch to Full Page copies the Search view's image and fits it to the width, so the
    // full view shows the current page. Its zoom box gets the fitted zoom cut to an int, and its
    // notes box takes the menu item's state.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() != TabSheet2)
            return;
        ImageEnView2->clear();
        ImageEnView2->setImage(ImageEnView1->image());
        ImageEnView2->fitWidth();
        navPanel2->showZoom(int(ImageEnView2->zoom()));
        // The pane may have no notes box, so the pointer is checked before use.
        if (QCheckBox *notes = navPanel2->notesBox())
            notes->setChecked(Notes1->isChecked());
    });

    // Search Info again: the current page is loaded again.
    connect(AdvPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0 && m_session.edition == Edition::Online)
            m_grids->wwDBGrid2RowChanged();
    });
}

// Builds the Search Info tab: the criteria pane sits above the result grids, which take the spare
// height through stretch 1. The Options menu actions live on the search pane and are aliased here,
// so the rest of the window reaches them by their design names.
QWidget *QueryWindowBase::buildSearchInfo()
{
    auto *page = new QWidget;
    page->setObjectName(u"AdvTabSheet1"_s);
    auto *layout = new QVBoxLayout(page);
    m_search = new IndexSearchPane(m_session, viewerKind(), page);
    layout->addWidget(m_search);
    m_grids = new ResultGridsPane(m_session, viewerKind(), page);
    layout->addWidget(m_grids, 1);
    Notes1 = m_search->notesAction();
    ThumbNails1 = m_search->thumbnailsAction();
    HighlightSearchWords1 = m_search->highlightAction();
    connect(m_search, &IndexSearchPane::searchPressed, this, &QueryWindowBase::bSearchClick);
    connect(m_search, &IndexSearchPane::resetPressed, this, &QueryWindowBase::bResetClick);
    connect(m_search, &IndexSearchPane::exitPressed, this, &QueryWindowBase::bExitClick);
    connect(Notes1, &QAction::triggered, this, &QueryWindowBase::Notes1Click);
    return page;
}

// Must run before the window is first shown, because applySettings, showEvent, event and
// closeEvent all use m_read and m_notes, which are set here.
void QueryWindowBase::FormCreate()
{
    ui::scaleFont(this, m_state.ScalePercent);
    IniFile ini(vellix::settings::settingsFilePath(m_state.ProgramFolder));
    m_read = settings::readAtCreation(ini, viewerKind(), m_state.ProgramFolderWritable);
    // After scaling: the widths follow the scaled font.
    m_grids->restoreLayout(ini);
    // The design's pane minimum is a floor: the criteria, both grids' titles with two rows and
    // the side tabs' whole captions have to fit in the upper pane.
    m_grids->keepRowsShown(2);
    PTSplitter1->keepFirstContentsWhole(true);
    m_text->setPlace(m_read.editor);
    m_state.ShowNotes = m_read.showNotes;
    // Both values start at -1, so a failed DriveFreeSpace leaves DriveFreeBytes at -1, meaning
    // unknown.
    qint64 total = -1;
    qint64 freeBytes = -1;
    m_state.DriveFreeBytes
        = DriveFreeSpace(m_state.ProgramFolder, freeBytes, total) ? freeBytes : -1;
    // The edition's store keeps the notes; the local window in the central edition has none.
    NoteStore *notes = m_session.edition == Edition::Online || m_state.LocalEdition
        ? m_session.backend->notes()
        : nullptr;
    // The notes window gets the chosen store, which may be null, together with the prompter and
    // the login user name.
    m_notes = new TNotes1({notes, m_prompter, m_state.LoginUserName}, this);
    // The page row and its caption follow before the editor's close handling returns.
    connect(
        m_notes, &TNotes1::noteChanged, this, &QueryWindowBase::noteChanged, Qt::DirectConnection);
    // The notes window is created hidden at its stored place; Notes1Click, and online window
    // activation, show it.
    m_notes->hide();
    placeNotesWindow();
    // Registered in the session's window list, so other windows can reach this query window and
    // its notes window.
    m_session.windows.QueryWindow = this;
    m_session.windows.NotesWindow = m_notes;
    ThumbNails1->setChecked(m_read.thumbnails);
    HighlightSearchWords1->setChecked(m_read.highlightWords);
    setNavigationEnabled(false);
}

// The Online edition maps to the online viewer kind, and every other edition maps to Local.
settings::ViewerKind QueryWindowBase::viewerKind() const
{
    return m_session.edition == Edition::Online ? settings::ViewerKind::Online
                                                : settings::ViewerKind::Local;
}

void QueryWindowBase::placeNotesWindow()
{
    m_notes->setGeometry(placeRect(m_read.notes));
}

bool QueryWindowBase::notesChecked() const
{
    return Notes1->isChecked();
}

// Applies the pane proportions, zooms and strip boxes read at creation. The side tabs open on
// Search Info, and the Thumbnail View tab is enabled only while the Thumbnails item is checked.
void QueryWindowBase::applySettings()
{
    PTSplitter1->setProportion(m_read.pane1);
    m_grids->splitter()->setProportion(m_read.pane3);
    navPanel1->showZoom(m_read.imageZoom);
    m_thumbPane->setBoxes(m_read.thumbZoom, m_read.thumbRows);
    AdvPageControl1->setCurrentIndex(0);
    AdvPageControl1->setTabEnabled(1, ThumbNails1->isChecked());
}

// Only the first show applies the settings, runs the derived window's firstShow and refreshes the
// strip; every later show only runs the base handler.
void QueryWindowBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstShowPending)
        return;
    m_firstShowPending = false;
    applySettings();
    firstShow();
    m_thumbPane->bUpdateClick();
}

// On each activation, status panel 2 takes the derived window's status text and colour. Online,
// the notes window reappears if Notes is checked.
bool QueryWindowBase::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && m_statusBar) {
        const frame::StatusLine line = activatedStatus();
        m_statusBar->setPanelText(2, line.text);
        m_statusBar->paintPanel(2, line.colour);
        // The main window and the batch window hide the notes window when they come forward.
        if (m_session.edition == Edition::Online && Notes1->isChecked()
            && m_session.windows.NotesWindow)
            m_notes->show();
    }
    return QWidget::event(e);
}

void QueryWindowBase::closeEvent(QCloseEvent *event)
{
    if (isBusy()) {
        // Closing under a running statement would leave its answer without a window.
        event->ignore();
        return;
    }
    // Settings are saved before the timers stop and the results close, so the splitters, zoom
    // boxes and menu items are read as the user left them.
    saveSettings();
    m_session.Timer1.stop();
    m_session.Timer2.stop();
    m_grids->closeResults();
    m_notes->hide();
    event->accept();
}

// Builds two snapshots for writeAtClosing. The first, read, is the state loaded at creation;
// online, its showNotes is replaced by the login's flag. The second, now, is the same state
// overwritten with the current controls' values.
void QueryWindowBase::saveSettings()
{
    settings::QuerySettings read = m_read;
    // Online the notes switch is compared with the login's ShowNotes.
    if (m_session.edition == Edition::Online)
        read.showNotes = m_state.ShowNotes;
    settings::QuerySettings now = m_read;
    now.pane1 = PTSplitter1->keptProportion();
    now.pane3 = m_grids->splitter()->keptProportion();
    now.imageZoom = navPanel1->zoomBox()->value();
    now.thumbZoom = m_thumbPane->zoomBox();
    now.thumbRows = m_thumbPane->perRowBox();
    now.thumbnails = ThumbNails1->isChecked();
    now.showNotes = Notes1->isChecked();
    now.highlightWords = HighlightSearchWords1->isChecked();
    now.editor = m_text->place();
    // A notes window never shown keeps the place it was given.
    if (m_notes->testAttribute(Qt::WA_WState_ExplicitShowHide) && m_notes->isVisible())
        now.notes = rectPlace(m_notes->geometry());
    IniFile ini(vellix::settings::settingsFilePath(m_state.ProgramFolder));
    settings::writeAtClosing(ini, read, now, m_state.ProgramFolderWritable);
    // Grid layouts are written only when the program folder is writable; writeAtClosing is passed
    // the same flag.
    if (m_state.ProgramFolderWritable) {
        m_grids->saveLayout(ini);
    }
}

void QueryWindowBase::bExitClick()
{
    ui::closeMdiChild(this);
}

// Shows or hides the single notes window according to the menu item's state; the Full Page notes
// box also goes through here.
void QueryWindowBase::Notes1Click()
{
    if (!Notes1->isChecked()) {
        m_notes->hide();
        return;
    }
    m_notes->show();
}

// Looks up the Full Page tab's current index each time, so the call works however the tabs are
// ordered.
void QueryWindowBase::showFullPageTab(bool visible)
{
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), visible);
}

// Shows the note of the current page row. It clears the note when the page was not shown or no
// page row is current, that is, when the row is -1.
void QueryWindowBase::showPageNote(bool shown)
{
    const int row = m_grids->currentPageRow();
    m_notes->showPage(
        shown && row >= 0 ? std::optional(m_session.results.page(row).DocImageId) : std::nullopt);
}

} // namespace vellix::query
