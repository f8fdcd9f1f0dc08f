/*
 * Builds the shipping manifest window as three tabs: the list of manifests with their documents
 * and a note view, the input pane, which stays hidden until input starts, and the company pane.
 * The list tab's buttons and grids hand every action to a ManifestListController. The controller
 * drives the input pane through the PaneEditor adapter and answers with signals that refresh the
 * list, enable the buttons and show or hide the input tab. Splitter proportions and grid column
 * widths are read from the program folder's settings file when the window opens. They are written
 * back on close only when the folder is writable and something changed. Closing first asks the
 * controller to settle pending edits, and that answer may arrive after the close event has already
 * been refused.
 */
#include "manifest/ShippingManifest1.h"

#include "data/SettingsKeys.h"
#include "manifest/ManifestCompanyPane.h"
#include "manifest/ManifestFormat.h"
#include "manifest/ManifestInputPane.h"
#include "manifest/ManifestListModels.h"
#include "manifest/ManifestSettings.h"
#include "manifest/ManifestStore.h"
#include "manifest/ManifestTexts.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RichTextView.h"
#include "ui/DialogParts.h"
#include "ui/GridLayouts.h"
#include "ui/MdiChild.h"
#include "ui/ProportionalSplitter.h"
#include "ui/WindowLook.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

namespace {

// These indexes follow the order of addTab calls: buildListTab adds the list first, then the
// constructor adds the input and company panes.
constexpr int kListTab = 0;
constexpr int kInputTab = 1;
constexpr int kCompanyTab = 2;

// A list tab button whose hint is its tool tip and its accessible description.
QPushButton *listButton(const texts::ButtonText &text, const char *name, QWidget *parent)
{
    QPushButton *button = ui::makeButton(parent, name, text.caption);
    button->setToolTip(text.hint);
    // The caption's '&' only marks the keyboard mnemonic, so it is removed before the text is
    // given to a screen reader.
    button->setAccessibleName(QString(text.caption).remove(u'&'));
    button->setAccessibleDescription(text.hint);
    return button;
}

// The grids' widths in characters were drawn in Tahoma; without it, Liberation Sans has nearly
// its measures, where the usual fallback is a sixth wider and pushed the last columns (Extended
// Price, the documents' dates) out of a window of the design size.
void useDesignFace(QWidget *grid)
{
    QFont face = grid->font();
    face.setFamilies({u"Tahoma"_s, u"Liberation Sans"_s, u"Arial"_s});
    grid->setFont(face);
}

// Builds a read-only grid that selects whole single rows; with tab navigation off, Tab leaves the
// grid instead of walking its cells.
QTableView *makeGrid(const QString &name, QAbstractItemModel *model, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    useDesignFace(grid);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setWordWrap(false);
    return grid;
}

// Columns are counted in digits: the grids show dates, numbers and amounts.
int digitWidth(const QTableView &grid)
{
    // Measured in the font the grid shows with, which its style may set.
    grid.ensurePolished();
    return grid.fontMetrics().horizontalAdvance(u'0');
}

// Qt tells a screen reader nothing when a tab is shown or hidden; the window does.
void announceTab(QTabWidget &tabs, int index, bool shown)
{
    // The event is raised on the tab bar, and its child number is the tab's index, so the reader
    // knows which tab appeared or went away.
    QAccessibleEvent event(
        tabs.tabBar(), shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

// The first pane's share of a splitter of two panes; none before it has both.
std::optional<double> ratioOf(const QSplitter *splitter)
{
    // A ProportionalSplitter keeps its own proportion, which is valid even while it is hidden or
    // not yet laid out.
    if (const auto *p = qobject_cast<const ui::ProportionalSplitter *>(splitter))
        return p->keptProportion();
    const QList<int> sizes = splitter->sizes();
    // For example, sizes 300 and 200 give 0.6; fewer than two panes or a zero total, as in a
    // splitter not laid out yet, give no ratio.
    const int total = sizes.size() >= 2 ? sizes[0] + sizes[1] : 0;
    if (total <= 0)
        return std::nullopt;
    return double(sizes[0]) / total;
}

void applyRatio(QSplitter *splitter, double ratio)
{
    // A ProportionalSplitter applies the share itself, so the plain-splitter arithmetic below is
    // skipped.
    if (auto *p = qobject_cast<ui::ProportionalSplitter *>(splitter))
        return p->setProportion(ratio);
    if (splitter->count() < 2)
        return;
    // Before the splitter is laid out the sizes count as shares of its extent.
    const QList<int> sizes = splitter->sizes();
    // With no sizes yet the total becomes 10000, so a ratio of 0.6 sets shares 6000 and 4000,
    // which the splitter scales to its extent later.
    int total = sizes[0] + sizes[1];
    if (total <= 0)
        total = 10000;
    const int first = int(std::lround(ratio * total));
    splitter->setSizes({first, total - first});
}

} // namespace

// The input pane as the list's rules see it.
class TShippingManifest::PaneEditor : public ManifestEditor
{
public:
    // Forwards every editor call unchanged to the input pane; it holds only a reference, so the
    // pane must outlive any use of it.
    explicit PaneEditor(ManifestInputPane &pane)
        : m_pane(pane)
    { }
    void begin(const ManifestHeaderRow &header, const QList<ManifestDocRow> &documents,
        bool freeOfferEnabled) override
    {
        m_pane.begin(header, documents, freeOfferEnabled);
    }
    void takePrices(const manifests::PriceList &prices) override { m_pane.takePrices(prices); }
    const ManifestHeaderRow &header() const override { return m_pane.header(); }
    const QList<ManifestDocRow> &documents() const override { return m_pane.documents(); }
    bool hasPendingEdits() const override { return m_pane.hasPendingEdits(); }
    void post(std::function<void(Result<manifests::Write>)> done) override
    {
        m_pane.post(std::move(done));
    }
    void end() override { m_pane.end(); }
    bool busy() const override { return m_pane.busy(); }

private:
    ManifestInputPane &m_pane;
};

// The input pane and the controller are made before the tabs because buildListTab builds its
// models from the controller's rows, and connectControls needs every widget to exist.
TShippingManifest::TShippingManifest(ManifestDeps deps, QWidget *parent)
    : QWidget(parent)
    , m_deps(std::move(deps))
{
    setObjectName(u"ShippingManifest"_s);
    setWindowTitle(texts::windowCaption());
    setProperty("helpContext", texts::HelpContext);
    // An invalid colour keeps the style's background; auto fill is needed for a child widget to
    // paint the palette's window colour.
    if (m_deps.colour.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, m_deps.colour);
        setPalette(p);
        setAutoFillBackground(true);
    }

    // The pane has no parent here; adding it as a tab below gives it the tab widget as parent.
    m_input = new ManifestInputPane(*m_deps.store, *m_deps.history, *m_deps.prompter);
    m_editor = std::make_unique<PaneEditor>(*m_input);
    ManifestListController::Context context;
    context.login = m_deps.mdLogin;
    context.logo = m_deps.ManifestLogo;
    // The report is run with the program folder and this window as the parent for whatever it
    // shows.
    context.report = [this](const ManifestPrintData &data) {
        return m_deps.report(data, m_deps.ProgramFolder, this);
    };
    m_controller = std::make_unique<ManifestListController>(
        *m_deps.store, *m_editor, *m_deps.prompter, std::move(context));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    buildListTab();
    TabSheet2 = m_input;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    PageControl1->addTab(TabSheet2, texts::inputTab());
    TabSheet3 = new ManifestCompanyPane(*m_deps.mdLogin);
    TabSheet3->setObjectName(u"TabSheet3"_s);
    PageControl1->addTab(TabSheet3, texts::companyTab());
    (new QVBoxLayout(this))->addWidget(PageControl1);

    connectControls();
    FormCreate();
}

TShippingManifest::~TShippingManifest()
{
    // The pane and the controller talk to the store: they go first, and the tabs going away
    // are no user leaving the input tab.
    PageControl1->disconnect(this);
    delete PageControl1;
    PageControl1 = nullptr;
    m_controller.reset();
}

// Connects the list tab's controls, the controller's and the pane's signals, and each splitter's
// moves to the slots of this window.
void TShippingManifest::connectControls()
{
    connect(bTab1Add, &QPushButton::clicked, this, &TShippingManifest::bTab1AddClick);
    connect(bTab1Edit, &QPushButton::clicked, this, &TShippingManifest::bTab1EditClick);
    connect(bTab1Delete, &QPushButton::clicked, this, &TShippingManifest::bTab1DeleteClick);
    connect(bTab1Print, &QPushButton::clicked, this, &TShippingManifest::bTab1PrintClick);
    connect(bTab1Exit, &QPushButton::clicked, this, &TShippingManifest::bExitClick);
    connect(TabSheet3->bTab4Exit, &QPushButton::clicked, this, &TShippingManifest::bExitClick);
    connect(cbCompleted, &QCheckBox::clicked, this, &TShippingManifest::cbCompletedClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TShippingManifest::tabChanged);
    connect(wwDBGrid3->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TShippingManifest::listRowChanged);
    connect(wwDBGrid5->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TShippingManifest::showDocumentNote);

    ManifestListController *c = m_controller.get();
    connect(c, &ManifestListController::listChanged, this, &TShippingManifest::refreshList);
    connect(c, &ManifestListController::busyChanged, this, &TShippingManifest::refreshButtons);
    connect(c, &ManifestListController::inputStarted, this, &TShippingManifest::inputStarted);
    connect(c, &ManifestListController::inputEnded, this, &TShippingManifest::inputEnded);
    // The controller keeps input going, for example after a refused leave, so the input tab is
    // shown again.
    connect(c, &ManifestListController::inputKept, this, [this] { showTab(TabSheet2); });
    connect(c, &ManifestListController::completedByRefused, this, [this] {
        showTab(TabSheet2);
        m_input->focusCompletedBy();
    });
    connect(c, &ManifestListController::closeRequested, this,
        [this] { QTimer::singleShot(0, this, [this] { ui::closeMdiChild(this); }); });
    connect(m_input, &ManifestInputPane::busyChanged, this, &TShippingManifest::refreshButtons);
    connect(m_input, &ManifestInputPane::failed, this,
        [this](const QString &text) { m_deps.prompter->warning(text); });
    connect(m_input, &ManifestInputPane::printWorksheetRequested, c,
        &ManifestListController::printWorksheet);
    connect(m_input, &ManifestInputPane::finalizeRequested, c, &ManifestListController::finalize);
    const auto all = splitters();
    // Each splitter's index is captured by value, so a move records that splitter's proportion in
    // the matching slot of m_ratios; a splitter with no ratio yet leaves the slot as it was.
    for (std::size_t i = 0; i < all.size(); ++i)
        connect(all[i], &QSplitter::splitterMoved, this, [this, i] {
            if (const std::optional<double> ratio = ratioOf(splitters()[i]))
                m_ratios[i] = *ratio;
        });
}

void TShippingManifest::buildListTab()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_s);
    // Both models are built on the controller's row lists, so reload is enough to show whatever
    // the controller changed.
    m_listModel = makeListModel(m_controller->rows(), this);
    m_docModel = makeListDocumentsModel(m_controller->listedDocuments(), this);
    wwDBGrid3 = makeGrid(u"wwDBGrid3"_s, m_listModel, TabSheet1);
    wwDBGrid3->setAccessibleName(texts::listGridName());
    wwDBGrid5 = makeGrid(u"wwDBGrid5"_s, m_docModel, TabSheet1);
    wwDBGrid5->setAccessibleName(texts::listDocumentsGridName());
    wwDBRichEdit4 = new ui::RichTextView(TabSheet1);
    wwDBRichEdit4->setObjectName(u"wwDBRichEdit4"_s);
    wwDBRichEdit4->setAccessibleName(texts::documentNoteCaption());

    auto *documents = new QWidget(TabSheet1);
    auto *docLayout = new QHBoxLayout(documents);
    docLayout->setContentsMargins(0, 0, 0, 0);
    // The documents grid takes three parts of the width and the note column one part.
    docLayout->addWidget(wwDBGrid5, 3);
    auto *note = new QVBoxLayout;
    auto *noteCaption = new QLabel(texts::documentNoteCaption(), documents);
    noteCaption->setBuddy(wwDBRichEdit4);
    note->addWidget(noteCaption);
    note->addWidget(wwDBRichEdit4);
    docLayout->addLayout(note, 1);

    PTSplitter5 = new ui::ProportionalSplitter(Qt::Vertical, 60, 60, TabSheet1);
    PTSplitter5->setObjectName(u"PTSplitter5"_s);
    PTSplitter5->setPanes(wwDBGrid3, documents);

    cbCompleted = new QCheckBox(texts::showCompleted(), TabSheet1);
    cbCompleted->setObjectName(u"cbCompleted"_s);
    bTab1Add = listButton(texts::addButton(), "bTab1Add", TabSheet1);
    bTab1Edit = listButton(texts::editButton(), "bTab1Edit", TabSheet1);
    bTab1Delete = listButton(texts::deleteButton(), "bTab1Delete", TabSheet1);
    bTab1Print = listButton(texts::printButton(), "bTab1Print", TabSheet1);
    bTab1Exit = listButton(texts::exitButton(), "bTab1Exit", TabSheet1);
    auto *bar = new QHBoxLayout;
    bar->addWidget(cbCompleted);
    bar->addStretch();
    for (QPushButton *b : {bTab1Add, bTab1Edit, bTab1Delete, bTab1Print, bTab1Exit})
        bar->addWidget(b);

    auto *layout = new QVBoxLayout(TabSheet1);
    layout->addWidget(PTSplitter5, 1);
    layout->addLayout(bar);
    // This is called before the other tabs are added, so the list lands at kListTab.
    PageControl1->addTab(TabSheet1, texts::listTab());
}

// The ratios are read here, before the window is shown, so that FormShow and inputStarted have
// them to apply.
void TShippingManifest::FormCreate()
{
    ui::scaleFont(this, m_deps.ScalePercent);
    PageControl1->setCurrentIndex(kListTab);
    readSplitterRatios();
    refreshButtons();
}

// FormShow runs only on the first show, and a zero timer defers it until the widgets are polished
// and laid out in their real fonts.
void TShippingManifest::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, &TShippingManifest::FormShow);
}

void TShippingManifest::FormShow()
{
    // The grids' layouts, in the font they show with.
    loadGridLayouts();
    const auto all = splitters();
    for (std::size_t i = 0; i < all.size(); ++i)
        applyRatio(all[i], m_ratios[i]);
    // The input tab stays hidden until the controller starts input.
    PageControl1->setTabVisible(kInputTab, false);
    wwDBGrid3->setFocus();
    // The controller opens last, once the grids, splitters and focus are ready for the list it
    // produces.
    m_controller->open();
}

// ---- The list -----------------------------------------------------------------------------

void TShippingManifest::refreshList()
{
    // While the flag is set, listRowChanged ignores the current-row changes that reloading and
    // re-selecting cause, so they are not sent back to the controller.
    m_refreshing = true;
    m_listModel->reload();
    m_docModel->reload();
    const int row = m_controller->currentRow();
    // A row of -1 means the controller has no current manifest, and the grid is then left without
    // one.
    if (row >= 0)
        wwDBGrid3->setCurrentIndex(m_listModel->index(row, 0));
    if (!m_controller->listedDocuments().isEmpty())
        wwDBGrid5->setCurrentIndex(m_docModel->index(0, 0));
    m_refreshing = false;
    // The note is refreshed after the flag is cleared so that it follows the documents grid's new
    // first row.
    showDocumentNote();
    refreshButtons();
}

void TShippingManifest::refreshButtons()
{
    // While the controller is busy every button and the checkbox is disabled; Edit, Delete and
    // Print also depend on the controller's own rules.
    const bool busy = m_controller->busy();
    bTab1Add->setEnabled(!busy);
    bTab1Edit->setEnabled(!busy && m_controller->editEnabled());
    bTab1Delete->setEnabled(!busy && m_controller->deleteEnabled());
    bTab1Print->setEnabled(!busy && m_controller->printEnabled());
    bTab1Exit->setEnabled(!busy);
    TabSheet3->bTab4Exit->setEnabled(!busy);
    cbCompleted->setEnabled(!busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TShippingManifest::listRowChanged()
{
    if (m_refreshing)
        return;
    // The row is -1 when the grid has no current index; the controller decides what that means.
    const int row = wwDBGrid3->currentIndex().row();
    m_controller->setCurrentRow(row);
    // A refused change (a step still running) keeps the grid on the controller's row.
    if (m_controller->currentRow() != row)
        refreshList();
}

void TShippingManifest::showDocumentNote()
{
    const int row = wwDBGrid5->currentIndex().row();
    const QList<ManifestDocRow> &docs = m_controller->listedDocuments();
    // A missing or out-of-range row shows an empty note.
    wwDBRichEdit4->setNote(row >= 0 && row < docs.size() ? docs[row].Comment : QString());
}

void TShippingManifest::cbCompletedClick()
{
    m_controller->setShowCompleted(cbCompleted->isChecked());
    // The controller may refuse the change, so the box is set back to the state the controller
    // kept.
    cbCompleted->setChecked(m_controller->showCompleted());
    wwDBGrid3->setFocus();
}

void TShippingManifest::bTab1AddClick()
{
    m_controller->add();
}

void TShippingManifest::bTab1EditClick()
{
    m_controller->edit();
}

void TShippingManifest::bTab1DeleteClick()
{
    m_controller->deleteManifest();
}

void TShippingManifest::bTab1PrintClick()
{
    m_controller->printFromList();
}

void TShippingManifest::bExitClick()
{
    ui::closeMdiChild(this);
}

// ---- Input mode ---------------------------------------------------------------------------

void TShippingManifest::showTab(QWidget *tab)
{
    // The flag stops tabChanged from treating this programmatic switch as the user leaving the
    // input tab.
    m_switchingTabs = true;
    PageControl1->setCurrentWidget(tab);
    m_previousTab = PageControl1->currentIndex();
    m_switchingTabs = false;
}

void TShippingManifest::tabChanged(int index)
{
    // leaveInput is called only when the user moves from the input tab to another tab; every other
    // change just records the new index.
    const int left = m_previousTab;
    m_previousTab = index;
    if (m_switchingTabs || left != kInputTab || index == kInputTab)
        return;
    m_controller->leaveInput();
}

void TShippingManifest::inputStarted()
{
    PageControl1->setTabVisible(kInputTab, true);
    announceTab(*PageControl1, kInputTab, true);
    showTab(TabSheet2);
    const auto all = splitters();
    // Only the first three splitters belong to the input pane; while the pane was hidden they
    // could not take their proportions, so they are applied now.
    for (std::size_t i = 0; i < 3; ++i)
        applyRatio(all[i], m_ratios[i]);
    m_input->focusCompletedBy();
}

void TShippingManifest::inputEnded()
{
    // Moves to the list only when the input tab is current, then hides it; m_previousTab is synced
    // so the next change does not count as leaving input.
    const bool onInput = PageControl1->currentIndex() == kInputTab;
    m_switchingTabs = true;
    if (onInput)
        PageControl1->setCurrentIndex(kListTab);
    PageControl1->setTabVisible(kInputTab, false);
    announceTab(*PageControl1, kInputTab, false);
    m_previousTab = PageControl1->currentIndex();
    m_switchingTabs = false;
}

// ---- Settings -----------------------------------------------------------------------------

std::array<QSplitter *, 4> TShippingManifest::splitters() const
{
    // The order must match settings::SplitterKeys and m_ratios, and inputStarted relies on the
    // first three being the input pane's.
    return {m_input->splitter1(), m_input->splitter2(), m_input->splitter4(), PTSplitter5};
}

void TShippingManifest::readSplitterRatios()
{
    IniFile ini(vellix::settings::settingsFilePath(m_deps.ProgramFolder));
    // Missing defaults are written only to a writable folder; the values read are kept in
    // m_ratiosRead so that closing can tell what changed.
    if (m_deps.ProgramFolderWritable)
        (void)vellix::settings::writeMissingDefaults(ini, settings::SplitterKeys);
    for (std::size_t i = 0; i < settings::SplitterKeys.size(); ++i)
        m_ratiosRead[i] = m_ratios[i]
            = vellix::settings::readFloat(ini, *settings::SplitterKeys[i]);
}

void TShippingManifest::writeSplitterRatios()
{
    bool changed = false;
    // Ratios within 1e-9 of the read value count as unchanged; the file is written only when at
    // least one moved.
    for (std::size_t i = 0; i < m_ratios.size(); ++i)
        changed = changed || std::abs(m_ratios[i] - m_ratiosRead[i]) > 1e-9;
    if (!changed || !m_deps.ProgramFolderWritable)
        return;
    IniFile ini(vellix::settings::settingsFilePath(m_deps.ProgramFolder));
    // A failed write is logged by the settings file and never keeps the window from closing.
    for (std::size_t i = 0; i < m_ratios.size(); ++i)
        (void)vellix::settings::writeFloat(ini, *settings::SplitterKeys[i], m_ratios[i]);
}

namespace {

// The input tab's document grid, kept by its fields in the order the grid shows them.
QList<ui::KeptColumn> inputDocumentColumns()
{
    // Each entry's position in this table is also its grid column, so the fourth entry, DocNum, is
    // column 3.
    static const struct
    {
        const char *field;
        int widthChars;
    } columns[] = {{"FileDrawer", 20}, {"FileName", 20}, {"FileDocument", 28}, {"DocNum", 12},
        {"Pages", 8}, {"DateCreated", 14}, {"DateLastEdit", 14}, {"DateDeleted", 14}};
    QList<ui::KeptColumn> kept;
    for (int c = 0; c < int(std::size(columns)); ++c)
        kept << ui::KeptColumn {QString::fromLatin1(columns[c].field), c, columns[c].widthChars};
    return kept;
}

// A date column left at its design width (14 characters for a 19-character date) is widened
// to show a whole date and time; the width it gets counts as the design one, so closing writes
// nothing for it.
void fitDates(QTableView &grid, const QList<ui::KeptColumn> &kept, int firstDate, int charWidth,
    QList<int> &applied)
{
    const QString widest = dateTimeText(QDateTime(QDate(2026, 12, 30), QTime(22, 58)));
    // The needed width is the pixels ui::columnPixels gives for zero characters plus the measured
    // width of a full date and time text.
    const int needed
        = ui::columnPixels(0, charWidth) + grid.fontMetrics().horizontalAdvance(widest);
    for (int i = firstDate; i < kept.size() && i < applied.size(); ++i) {
        const int column = kept[i].column;
        // A width the user changed from the design, or one already wide enough, is left alone.
        if (applied[i] != kept[i].widthChars || grid.columnWidth(column) >= needed)
            continue;
        grid.setColumnWidth(column, needed);
        // Recording the widened width as applied makes the save step see no change from the design
        // for this column.
        applied[i] = ui::columnChars(needed, charWidth);
    }
}

} // namespace

QTableView *TShippingManifest::inputGrid() const
{
    // The input grid is looked up by object name inside the pane; when it is absent, its layout is
    // neither loaded nor saved.
    return m_input->findChild<QTableView *>(u"wwDBGrid1"_s);
}

void TShippingManifest::loadGridLayouts()
{
    const IniFile ini(vellix::settings::settingsFilePath(m_deps.ProgramFolder));
    // Slot 0 is the list grid, slot 1 the documents grid and slot 2 the input grid; each holds the
    // widths applied here so that saving can compare against them.
    m_gridWidths[0]
        = ui::restoreColumnWidths(*wwDBGrid3, QString::fromLatin1(settings::ListGridSection),
            keptColumns(listColumns()), ini, digitWidth(*wwDBGrid3));
    const QList<ui::KeptColumn> documents = keptColumns(listDocumentColumns());
    m_gridWidths[1] = ui::restoreColumnWidths(*wwDBGrid5,
        QString::fromLatin1(settings::ListDocumentsGridSection), documents, ini,
        digitWidth(*wwDBGrid5));
    // In the list's documents the date columns start at kept index 4; in the input grid they start
    // at index 5, DateCreated.
    fitDates(*wwDBGrid5, documents, 4, digitWidth(*wwDBGrid5), m_gridWidths[1]);
    if (QTableView *grid = inputGrid()) {
        m_gridWidths[2] = ui::restoreColumnWidths(*grid,
            QString::fromLatin1(settings::InputDocumentsGridSection), inputDocumentColumns(), ini,
            digitWidth(*grid));
        fitDates(*grid, inputDocumentColumns(), 5, digitWidth(*grid), m_gridWidths[2]);
    }
}

void TShippingManifest::saveGridLayouts()
{
    // Nothing is saved when the program folder is not writable.
    if (!m_deps.ProgramFolderWritable)
        return;
    IniFile ini(vellix::settings::settingsFilePath(m_deps.ProgramFolder));
    ui::saveColumnWidths(*wwDBGrid3, QString::fromLatin1(settings::ListGridSection),
        keptColumns(listColumns()), m_gridWidths[0], ini, digitWidth(*wwDBGrid3));
    ui::saveColumnWidths(*wwDBGrid5, QString::fromLatin1(settings::ListDocumentsGridSection),
        keptColumns(listDocumentColumns()), m_gridWidths[1], ini, digitWidth(*wwDBGrid5));
    if (QTableView *grid = inputGrid()) {
        ui::saveColumnWidths(*grid, QString::fromLatin1(settings::InputDocumentsGridSection),
            inputDocumentColumns(), m_gridWidths[2], ini, digitWidth(*grid));
    }
}

// ---- Closing ------------------------------------------------------------------------------

bool TShippingManifest::closingAllowed()
{
    // Once a close has been approved, including by a late answer, later close events pass without
    // asking again.
    if (m_mayClose)
        return true;
    if (m_controller->busy())
        return false;
    // The pending edits go first; a store that answers later closes the window then.
    struct Answer
    {
        bool waiting = true;
        bool answered = false;
        bool ok = false;
    };
    // The shared record lets the callback tell whether it ran inside prepareClose, which answers
    // this close event, or later, when it retries the close itself; QPointer covers the window
    // being deleted meanwhile.
    auto answer = std::make_shared<Answer>();
    QPointer<TShippingManifest> self(this);
    m_controller->prepareClose([answer, self](bool ok) {
        if (answer->waiting) {
            answer->answered = true;
            answer->ok = ok;
        } else if (ok && self) {
            self->m_mayClose = true;
            QTimer::singleShot(0, self, [self] { ui::closeMdiChild(self); });
        } else if (self) {
            self->showTab(self->TabSheet2);
        }
    });
    answer->waiting = false;
    // A refusal given at once while input is going shows the input tab; an answer still pending
    // refuses this close event.
    if (answer->answered && !answer->ok && m_controller->inInput())
        showTab(TabSheet2);
    return answer->answered && answer->ok;
}

void TShippingManifest::closeEvent(QCloseEvent *event)
{
    if (!closingAllowed()) {
        event->ignore();
        return;
    }
    event->accept();
    // Settings are written and closed is emitted only on the first accepted close, even if further
    // close events arrive.
    if (m_closeSignalled)
        return;
    m_closeSignalled = true;
    m_mayClose = true;
    writeSplitterRatios();
    // Grid widths are saved only when FormShow has loaded them, since m_gridWidths is empty before
    // the first show.
    if (m_shown)
        saveGridLayouts();
    emit closed();
}

} // namespace vellix::manifest
