#include "query/QueryWindowBase.h"

#include "common/Utils.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "data/TaskWindows.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Prompter.h"
#include "query/GridLayouts.h"
#include "query/QueryTexts.h"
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

QTableView *makeGrid(
    QWidget *parent, const char *name, const QString &accessible, ResultGridModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setAccessibleName(accessible);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    const int charWidth = grid->fontMetrics().averageCharWidth();
    for (int c = 0; c < int(model->columns().size()); ++c)
        grid->setColumnWidth(c, columnPixels(model->columns()[c].widthChars, charWidth));
    return grid;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Online combos let the user clear a value from the keyboard; the lists follow only when a
// drop-down closes.
class ClearKeyFilter : public QObject
{
public:
    ClearKeyFilter(QObject *parent, std::function<void(QComboBox *)> clear)
        : QObject(parent)
        , m_clear(std::move(clear))
    { }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                m_clear(static_cast<QComboBox *>(watched));
                return true;
            }
        }
        return false;
    }

private:
    std::function<void(QComboBox *)> m_clear;
};

QRect placeRect(const settings::WindowPlace &place)
{
    return QRect(place.left, place.top, place.width, place.height);
}

settings::WindowPlace rectPlace(const QRect &rect)
{
    return {rect.y(), rect.x(), rect.height(), rect.width()};
}

} // namespace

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
    , m_cascade(edition)
{
    connect(&m_session.Timer1, &QTimer::timeout, this, &QueryWindowBase::Timer1Timer);
    connect(&m_session.Timer2, &QTimer::timeout, this, &QueryWindowBase::Timer2Timer);
    connect(&m_session, &QuerySession::searchEnded, this, &QueryWindowBase::searchEnded);
    connect(&m_session, &QuerySession::loadEnded, this, &QueryWindowBase::loadEnded);
    connect(&m_session, &QuerySession::listsFilled, this, &QueryWindowBase::listsFilled);
    connect(&m_session, &QuerySession::thumbnailsEnded, this, &QueryWindowBase::thumbnailsEnded);
    buildFrame();
    setUpViewer();
}

QueryWindowBase::~QueryWindowBase()
{
    m_session.backend.reset();
    delete m_notes;
    // The grids outlive the results their models read (children go with the base class):
    // hiding them on the way out would read freed rows.
    m_session.handlersAttached = false;
    wwDBGrid1->setModel(nullptr);
    wwDBGrid2->setModel(nullptr);
}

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
    PTSplitter1 = new ui::ProportionalSplitter(Qt::Vertical,
        frame::searchTopPaneMinimum(viewerKind()), frame::SearchBottomPaneMinimum, TabSheet1);
    PTSplitter1->setObjectName(u"PTSplitter1"_s);
    (new QVBoxLayout(TabSheet1))->addWidget(PTSplitter1);

    AdvPageControl1 = new QTabWidget;
    AdvPageControl1->setObjectName(u"AdvPageControl1"_s);
    AdvPageControl1->setTabPosition(QTabWidget::West);
    AdvPageControl1->addTab(buildSearchInfo(), u"Search Info"_s);
    auto *thumbs = new QWidget;
    thumbs->setObjectName(u"AdvTabSheet2"_s);
    buildThumbnailTab(thumbs);
    AdvPageControl1->addTab(thumbs, u"Thumbnail View"_s);
    if (m_session.edition == Edition::Online)
        AdvPageControl1->setTabToolTip(1, u"Thumb View"_s);

    PTSplitter2 = new ui::ProportionalSplitter(
        Qt::Horizontal, 0, 155, nullptr, ui::ProportionalSplitter::Anchor::End);
    PTSplitter2->setObjectName(u"PTSplitter2"_s);
    ImageEnView1 = new ui::PageView;
    ImageEnView1->setObjectName(u"ImageEnView1"_s);
    ImageEnView1->setAccessibleName(u"Page"_s);
    PTSplitter2->setPanes(ImageEnView1, buildNavPanel(1));
    PTSplitter1->setPanes(AdvPageControl1, PTSplitter2);
    PageControl1->addTab(TabSheet1, u"Search"_s);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    auto *full = new QHBoxLayout(TabSheet2);
    ImageEnView2 = new ui::PageView;
    ImageEnView2->setObjectName(u"ImageEnView2"_s);
    ImageEnView2->setAccessibleName(u"Full Page"_s);
    full->addWidget(ImageEnView2, 1);
    full->addWidget(buildNavPanel(2));
    PageControl1->addTab(TabSheet2, u"Full Page"_s);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() != TabSheet2)
            return;
        ImageEnView2->clear();
        ImageEnView2->setImage(ImageEnView1->image());
        ImageEnView2->fitWidth();
        showZoom(2, int(ImageEnView2->zoom()));
        if (cbNotes2)
            cbNotes2->setChecked(Notes1->isChecked());
    });

    // Search Info again: the current page is loaded again.
    connect(AdvPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0 && m_session.edition == Edition::Online)
            wwDBGrid2RowChanged();
    });

    AdvPopupMenu2 = new QMenu(this);
    AdvPopupMenu2->setObjectName(u"AdvPopupMenu2"_s);
    Notes1 = AdvPopupMenu2->addAction(u"Notes"_s);
    ThumbNails1 = AdvPopupMenu2->addAction(u"ThumbNails"_s);
    HighlightSearchWords1 = AdvPopupMenu2->addAction(u"Highlight Search Words"_s);
    for (QAction *a : {Notes1, ThumbNails1, HighlightSearchWords1})
        a->setCheckable(true);
    Notes1->setObjectName(u"Notes1"_s);
    ThumbNails1->setObjectName(u"ThumbNails1"_s);
    HighlightSearchWords1->setObjectName(u"HighlightSearchWords1"_s);
    connect(Notes1, &QAction::triggered, this, &QueryWindowBase::Notes1Click);
    connect(ThumbNails1, &QAction::toggled, this, &QueryWindowBase::ThumbNails1Click);
}

QWidget *QueryWindowBase::buildSearchInfo()
{
    auto *page = new QWidget;
    page->setObjectName(u"AdvTabSheet1"_s);
    auto *layout = new QVBoxLayout(page);
    criteria = new QWidget(page);
    ui::paintBackground(criteria, frame::panelColour(), Qt::black);
    auto *grid = new QGridLayout(criteria);
    const bool online = m_session.edition == Edition::Online;
    const std::array<QString, 3> captions = frame::criteriaLabels(viewerKind());
    const char *comboNames[3] = {"lcDrawer", "lcFile", "lcDocument"};
    const char *hints[3] = {"Select File Drawer", "Select File Name", "Select Document Name"};
    QComboBox **combos[3] = {&lcDrawer, &lcFile, &lcDocument};
    QLabel **labels[3] = {&lDrawer, &lFile, &lDocument};
    for (int i = 0; i < 3; ++i) {
        auto *combo = new QComboBox(criteria);
        combo->setObjectName(QString::fromLatin1(comboNames[i]));
        combo->setToolTip(QString::fromLatin1(hints[i]));
        combo->setMinimumContentsLength(30);
        *labels[i] = makeLabel(criteria, "label", captions[i]);
        (*labels[i])->setBuddy(combo);
        combo->setAccessibleName(QString(captions[i]).remove(u'&'));
        grid->addWidget(*labels[i], 0, i);
        grid->addWidget(combo, 1, i);
        *combos[i] = combo;
        const IndexLevel level = IndexLevel(i);
        connect(combo, &QComboBox::activated, this,
            [this, combo, level] { comboCloseUp(level, combo->currentText()); });
    }
    if (online) {
        auto *filter = new ClearKeyFilter(this, [this](QComboBox *combo) {
            const IndexLevel level = combo == lcDrawer ? IndexLevel::Drawer
                : combo == lcFile                      ? IndexLevel::File
                                                       : IndexLevel::Document;
            if (m_cascade.clearFromKeyboard(level))
                syncCombos();
        });
        for (QComboBox *combo : {lcDrawer, lcFile, lcDocument})
            combo->installEventFilter(filter);
    }
    auto *wordsLabel = makeLabel(criteria, "lText", u"&Text Search"_s);
    dbTextSearch = new QLineEdit(criteria);
    dbTextSearch->setObjectName(u"dbTextSearch"_s);
    dbTextSearch->setToolTip(u"Enter Query Words"_s);
    dbTextSearch->setAccessibleName(u"Text Search"_s);
    wordsLabel->setBuddy(dbTextSearch);
    grid->addWidget(wordsLabel, 0, 3);
    grid->addWidget(dbTextSearch, 1, 3);

    bSearch = ui::makeButton(criteria, "bSearch", u"&Search"_s, "Click to Search");
    bReset = ui::makeButton(criteria, "bReset", u"&Reset"_s);
    bExit = ui::makeButton(criteria, "bExit", u"E&xit"_s);
    bExit->setToolTip(frame::exitHint(viewerKind()));
    bOptions = ui::makeButton(criteria, "bOptions", u"Options"_s);
    int column = 4;
    for (QPushButton *b : {bSearch, bReset, bExit, bOptions}) {
        b->setAccessibleName(b->text().remove(u'&'));
        grid->addWidget(b, 1, column++);
    }
    connect(bSearch, &QPushButton::clicked, this, &QueryWindowBase::bSearchClick);
    connect(bReset, &QPushButton::clicked, this, &QueryWindowBase::bResetClick);
    connect(bExit, &QPushButton::clicked, this, &QueryWindowBase::bExitClick);
    connect(
        bOptions, &QPushButton::clicked, this, [this] { AdvPopupMenu2->popup(QCursor::pos()); });
    connect(dbTextSearch, &QLineEdit::returnPressed, this, &QueryWindowBase::bSearchClick);
    layout->addWidget(criteria);

    PTSplitter3 = new ui::ProportionalSplitter(Qt::Horizontal, 0, 0, page);
    PTSplitter3->setObjectName(u"PTSplitter3"_s);
    m_docModel = new ResultGridModel(
        ResultGridModel::Kind::Documents, m_session.results, frame::documentColumns(), this);
    m_pageModel = new ResultGridModel(
        ResultGridModel::Kind::Pages, m_session.results, frame::pageColumns(viewerKind()), this);
    auto *docPane = new QWidget;
    auto *docLayout = new QVBoxLayout(docPane);
    docLayout->setContentsMargins(0, 0, 0, 0);
    auto *docTitle = makeLabel(docPane, "lDocuments", u"Document Search Results"_s);
    ui::makeBold(docTitle);
    Label12 = makeLabel(docPane, "Label12");
    Label12->setAlignment(Qt::AlignCenter);
    ui::paintBackground(Label12, QColor(0, 128, 128), Qt::white);
    ui::makeBold(Label12);
    Label12->hide();
    wwDBGrid1 = makeGrid(docPane, "wwDBGrid1", u"Document Search Results"_s, m_docModel);
    docLayout->addWidget(docTitle);
    docLayout->addWidget(Label12);
    docLayout->addWidget(wwDBGrid1);
    auto *pagePane = new QWidget;
    auto *pageLayout = new QVBoxLayout(pagePane);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(makeLabel(pagePane, "lPages", u"Document Pages"_s));
    wwDBGrid2 = makeGrid(pagePane, "wwDBGrid2", u"Document Pages"_s, m_pageModel);
    pageLayout->addWidget(wwDBGrid2);
    PTSplitter3->setPanes(docPane, pagePane);
    layout->addWidget(PTSplitter3, 1);

    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { wwDBGrid1RowChanged(); });
    connect(wwDBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { wwDBGrid2RowChanged(); });
    connect(wwDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int section) { wwDBGrid1TitleButtonClick(m_docModel->field(section)); });
    connect(
        m_docModel, &ResultGridModel::selectionEdited, this,
        [this] {
            // The copied marks show; the current page row stays.
            const int row = currentPageRow();
            const bool attached = std::exchange(m_session.handlersAttached, false);
            m_pageModel->reload();
            if (row >= 0)
                wwDBGrid2->setCurrentIndex(m_pageModel->index(row, 1));
            m_session.handlersAttached = attached;
            if (m_session.edition == Edition::Online)
                selectionChanged();
        },
        Qt::DirectConnection);
    return page;
}

void QueryWindowBase::FormCreate()
{
    ui::scaleFont(this, m_session.state.ScalePercent);
    IniFile ini(vellix::settings::settingsFilePath(m_session.state.ProgramFolder));
    m_read = settings::readAtCreation(ini, viewerKind(), m_session.state.ProgramFolderWritable);
    // After scaling: the widths follow the scaled font.
    m_gridWidths[0] = restoreGridLayout(*wwDBGrid1, *m_docModel, ini);
    m_gridWidths[1] = restoreGridLayout(*wwDBGrid2, *m_pageModel, ini);
    m_editorNow = m_read.editor;
    m_session.state.ShowNotes = m_read.showNotes;
    qint64 total = -1;
    qint64 freeBytes = -1;
    m_session.state.DriveFreeBytes
        = DriveFreeSpace(m_session.state.ProgramFolder, freeBytes, total) ? freeBytes : -1;
    // The edition's store keeps the notes; the local window in the central edition has none.
    NoteStore *notes = m_session.edition == Edition::Online || m_session.state.LocalEdition
        ? m_session.backend->notes()
        : nullptr;
    m_notes = new TNotes1({notes, m_session.prompter, m_session.state.LoginUserName}, this);
    // The page row and its caption follow before the editor's close handling returns.
    connect(
        m_notes, &TNotes1::noteChanged, this, &QueryWindowBase::noteChanged, Qt::DirectConnection);
    m_notes->hide();
    placeNotesWindow();
    m_session.windows.QueryWindow = this;
    m_session.windows.NotesWindow = m_notes;
    ThumbNails1->setChecked(m_read.thumbnails);
    HighlightSearchWords1->setChecked(m_read.highlightWords);
    setNavigationEnabled(false);
}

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

void QueryWindowBase::applySettings()
{
    PTSplitter1->setProportion(m_read.pane1);
    PTSplitter3->setProportion(m_read.pane3);
    showZoom(1, m_read.imageZoom);
    AdvPageControl1->setCurrentIndex(0);
    AdvPageControl1->setTabEnabled(1, ThumbNails1->isChecked());
}

void QueryWindowBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstShowPending)
        return;
    m_firstShowPending = false;
    applySettings();
    firstShow();
    bUpdateClick();
}

bool QueryWindowBase::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && m_session.statusBar) {
        const frame::StatusLine line = activatedStatus();
        m_session.statusBar->setPanelText(2, line.text);
        m_session.statusBar->paintPanel(2, line.colour);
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
    saveSettings();
    m_session.Timer1.stop();
    m_session.Timer2.stop();
    closeResults();
    m_notes->hide();
    event->accept();
}

void QueryWindowBase::saveSettings()
{
    settings::QuerySettings read = m_read;
    // Online the notes switch is compared with the login's ShowNotes.
    if (m_session.edition == Edition::Online)
        read.showNotes = m_session.state.ShowNotes;
    settings::QuerySettings now = m_read;
    now.pane1 = PTSplitter1->keptProportion();
    now.pane3 = PTSplitter3->keptProportion();
    now.imageZoom = seZoom->value();
    now.thumbnails = ThumbNails1->isChecked();
    now.showNotes = Notes1->isChecked();
    now.highlightWords = HighlightSearchWords1->isChecked();
    now.editor = m_editorNow;
    // A notes window never shown keeps the place it was given.
    if (m_notes->testAttribute(Qt::WA_WState_ExplicitShowHide) && m_notes->isVisible())
        now.notes = rectPlace(m_notes->geometry());
    IniFile ini(vellix::settings::settingsFilePath(m_session.state.ProgramFolder));
    settings::writeAtClosing(ini, read, now, m_session.state.ProgramFolderWritable);
    if (m_session.state.ProgramFolderWritable) {
        saveGridLayout(*wwDBGrid1, *m_docModel, m_gridWidths[0], ini);
        saveGridLayout(*wwDBGrid2, *m_pageModel, m_gridWidths[1], ini);
    }
}

void QueryWindowBase::bExitClick()
{
    ui::closeMdiChild(this);
}

void QueryWindowBase::Notes1Click()
{
    if (!Notes1->isChecked()) {
        m_notes->hide();
        return;
    }
    m_notes->show();
}

void QueryWindowBase::closeResults()
{
    m_session.results.close();
    m_docModel->reload();
    m_pageModel->reload();
}

void QueryWindowBase::blankViews()
{
    ImageEnView1->clear();
    ImageEnView2->clear();
}

void QueryWindowBase::setPageLabelsVisible(bool visible)
{
    for (QLabel *label : pageLabels)
        label->setVisible(visible);
}

void QueryWindowBase::setGridsEnabled(bool enabled)
{
    wwDBGrid1->setEnabled(enabled);
    wwDBGrid2->setEnabled(enabled);
    m_session.handlersAttached = enabled;
}

void QueryWindowBase::showFullPageTab(bool visible)
{
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), visible);
}

void QueryWindowBase::setNavigationEnabled(bool enabled)
{
    navPanel1->setEnabled(enabled);
    navPanel2->setEnabled(enabled);
}

int QueryWindowBase::currentDocumentRow() const
{
    const int row = wwDBGrid1->currentIndex().row();
    return row >= 0 && row < m_session.results.shownDocuments().size() ? row : -1;
}

void QueryWindowBase::showPageNote(bool shown)
{
    const int row = currentPageRow();
    m_notes->showPage(
        shown && row >= 0 ? std::optional(m_session.results.page(row).DocImageId) : std::nullopt);
}

int QueryWindowBase::currentPageRow() const
{
    const int row = wwDBGrid2->currentIndex().row();
    return row >= 0 && row < m_session.results.shownPages().size() ? row : -1;
}

} // namespace vellix::query
