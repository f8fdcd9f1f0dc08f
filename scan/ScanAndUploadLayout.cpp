// The batch window's controls and their places: the tabs, grids, folder tree, thumbnails,
// scanner panel, filing column, page view and message pane.

#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "platform/ini/IniFile.h"
#include "scan/BatchModels.h"
#include "scan/FolderTree.h"
#include "scan/ScanAndUpload1.h"
#include "scan/ThumbnailModel.h"
#include "ui/DialogParts.h"
#include "ui/ProportionalSplitter.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// Column layouts of the three grids (Qt's header state, base64).
constexpr vellix::settings::IniKey kGridLayouts[3] {
    {"ScanAndUploadGrid1", "HeaderState", vellix::settings::IniType::Text, nullptr, ""},
    {"ScanAndUploadGrid2", "HeaderState", vellix::settings::IniType::Text, nullptr, ""},
    {"ScanAndUploadGrid3", "HeaderState", vellix::settings::IniType::Text, nullptr, ""},
};

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QComboBox *indexBox(const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The batch lines hold 80 characters; the box never takes more.
    box->lineEdit()->setMaxLength(BatchStore::kNameWidth);
    return box;
}

// An empty white page area standing where pages will be shown.
QFrame *pageArea(const char *name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setAutoFillBackground(true);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    frame->setCursor(Qt::PointingHandCursor);
    return frame;
}

QWidget *column(QWidget *parent, const QList<QWidget *> &widgets, int stretchAt = -1)
{
    auto *host = new QWidget(parent);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < widgets.size(); ++i)
        layout->addWidget(widgets.at(i), i == stretchAt ? 1 : 0);
    return host;
}

// A check box cell of the file grid toggles with one click anywhere in the cell.
class ToggleOnClickDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override
    {
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton
                || !option.rect.contains(mouse->position().toPoint()))
                return false;
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
        case QEvent::MouseButtonDblClick:
            return true; // a second toggle would undo the first
        default:
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }
};

} // namespace

void TScanAndUpload::buildWindow()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    TabSheet1 = buildBatchesTab();
    TabSheet2 = buildScansTab();
    TabSheet4 = buildFullPageTab();
    PageControl1->addTab(TabSheet1, u"&Batches"_s);
    PageControl1->addTab(TabSheet2, u"&Scans"_s);
    PageControl1->addTab(TabSheet4, u"Full Page"_s);
    PageControl1->setTabToolTip(2, u"View Image Full Page"_s);
    // Hidden at design; the enabling rules show them for a batch with a folder.
    PageControl1->setTabVisible(1, false);
    PageControl1->setTabVisible(2, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);
}

QWidget *TScanAndUpload::buildBatchesTab()
{
    const int scale = m_state.ScalePercent > 0 ? m_state.ScalePercent : 100;
    auto *tab = new QWidget;
    tab->setObjectName(u"TabSheet1"_s);

    Label1 = new QLabel(u"Active (UnPosted) Batches"_s, tab);
    Label1->setObjectName(u"Label1"_s);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    QPalette red = Label1->palette();
    red.setColor(QPalette::Window, Qt::red);
    red.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(red);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    wwDBGrid1 = new QTableView(tab);
    wwDBGrid1->setObjectName(u"wwDBGrid1"_s);
    wwDBGrid1->setModel(m_batchModel);
    setupGrid(wwDBGrid1, {15, 10, 10, 50});

    bNew = ui::makeButton(tab, "bNew", u"&New"_s, nullptr);
    bSetFolder = ui::makeButton(tab, "bSetFolder", u"&Set Folder"_s, nullptr);
    bDelete = ui::makeButton(tab, "bDelete", u"&Delete"_s, nullptr);
    bEdit = ui::makeButton(tab, "bEdit", u"&Edit"_s, nullptr);
    bUpload = ui::makeButton(tab, "bUpload", u"&Post to DB"_s, "Upload to Remote Database");
    bExit = ui::makeButton(tab, "bExit", u"E&xit"_s, nullptr);
    for (QPushButton *b : {bSetFolder, bDelete, bEdit, bUpload})
        b->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bNew, bSetFolder, bDelete, bEdit, bUpload})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(bExit);

    wwDBEdit1 = new QLineEdit(tab);
    wwDBEdit1->setObjectName(u"wwDBEdit1"_s);
    wwDBEdit1->setReadOnly(true);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(u"Batch Folder"_s, tab));
    folderRow->addWidget(wwDBEdit1, 1);

    auto *top = new QWidget(tab);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(Label1);
    topLayout->addWidget(wwDBGrid1, 1);
    topLayout->addLayout(buttons);
    topLayout->addLayout(folderRow);

    Label5 = boldLabel(u"Image Storage Folder"_s, tab);
    Label5->setObjectName(u"Label5"_s);
    Label5->setWordWrap(true);
    PTShellTree1 = new FolderTree(m_prompter, tab);
    PTShellTree1->setObjectName(u"PTShellTree1"_s);
    CreateNewFolderHere1 = PTShellTree1->createFolderAction();
    auto *tree = column(tab, {Label5, PTShellTree1}, 1);

    // The listed folder's pages as thumbnails; their ticks are the file list's.
    PTShellList1 = new QListView(tab);
    PTShellList1->setObjectName(u"PTShellList1"_s);
    PTShellList1->setModel(m_thumbnails);
    PTShellList1->setViewMode(QListView::IconMode);
    PTShellList1->setIconSize(ThumbnailModel::kThumbnailSize);
    // Room for the page, its check box beside it and its name below.
    PTShellList1->setGridSize(QSize(
        ThumbnailModel::kThumbnailSize.width() + 48, ThumbnailModel::kThumbnailSize.height() + 48));
    PTShellList1->setResizeMode(QListView::Adjust);
    PTShellList1->setMovement(QListView::Static);
    PTShellList1->setUniformItemSizes(true);
    PTShellList1->setWrapping(true);
    PTShellList1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PTShellList1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    PTSplitter[0] = new ui::ProportionalSplitter(
        Qt::Horizontal, ui::scaleBy(480, scale), ui::scaleBy(480, scale), tab);
    PTSplitter[0]->setObjectName(u"PTSplitter1"_s);
    PTSplitter[0]->setPanes(tree, PTShellList1);
    PTSplitter[1] = new ui::ProportionalSplitter(Qt::Vertical, ui::scaleBy(270, scale), 0, tab);
    PTSplitter[1]->setObjectName(u"PTSplitter2"_s);
    PTSplitter[1]->setPanes(top, PTSplitter[0]);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(PTSplitter[1]);
    return tab;
}

QWidget *TScanAndUpload::buildScansTab()
{
    const int scale = m_state.ScalePercent > 0 ? m_state.ScalePercent : 100;
    auto *tab = new QWidget;
    tab->setObjectName(u"TabSheet2"_s);
    m_scannerPanel = buildScannerPanel();
    m_filingColumn = buildFilingColumn();
    QWidget *right = buildLinesAndPage();

    PTSplitter[2] = new ui::ProportionalSplitter(
        Qt::Horizontal, ui::scaleBy(250, scale), ui::scaleBy(500, scale), tab);
    PTSplitter[2]->setObjectName(u"PTSplitter3"_s);
    PTSplitter[2]->setPanes(m_filingColumn, right);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(m_scannerPanel);
    layout->addWidget(PTSplitter[2], 1);
    return tab;
}

QWidget *TScanAndUpload::buildScannerPanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(u"ScannerPanel"_s);
    panel->setFrameShape(QFrame::StyledPanel);
    // Everything but Stop waits while a run goes, each control keeping its own state.
    m_scannerInputs = new QWidget(panel);
    QWidget *inputs = m_scannerInputs;

    cbScanner = new QComboBox(inputs);
    cbScanner->setObjectName(u"cbScanner"_s);
    cbScanner->setEditable(true);
    cbScanner->setInsertPolicy(QComboBox::NoInsert);
    cbScanner->setMinimumContentsLength(24);
    bDefaultScanner = ui::makeButton(
        inputs, "bDefaultScanner", u"De&fault"_s, "Set Current Scanner as Default Scanner");
    dbEditFolder = new QLineEdit(inputs);
    dbEditFolder->setObjectName(u"dbEditFolder"_s);
    dbEditFolder->installEventFilter(this);
    cbDuplex = new QCheckBox(u"Duplex"_s, inputs);
    cbDuplex->setObjectName(u"cbDuplex"_s);
    cbAdf = new QCheckBox(u"Use Document Feeder"_s, inputs);
    cbAdf->setObjectName(u"cbAdf"_s);
    cbResolution = new QComboBox(inputs);
    cbResolution->setObjectName(u"cbResolution"_s);
    cBoxPaperSize = new QComboBox(inputs);
    cBoxPaperSize->setObjectName(u"cBoxPaperSize"_s);
    cBoxPaperSize->setMinimumContentsLength(30);
    bScan = ui::makeButton(inputs, "bScan", u"&Scan"_s, "Scan to Current Folder");
    bScan->setEnabled(false);
    bScan->setMinimumHeight(2 * bScan->sizeHint().height());
    QFont bold = bScan->font();
    bold.setBold(true);
    bScan->setFont(bold);
    // Live only while a run goes; Esc does the same.
    bStop = ui::makeButton(panel, "bStop", u"S&top"_s, "Stop Scanning (Esc)");
    bStop->setEnabled(false);
    bStop->setMinimumHeight(bScan->minimumHeight());

    auto *grid = new QGridLayout(inputs);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(u"Scanner"_s, inputs), 0, 0);
    grid->addWidget(cbScanner, 0, 1);
    grid->addWidget(bDefaultScanner, 0, 2);
    grid->addWidget(new QLabel(u"Folder"_s, inputs), 1, 0);
    grid->addWidget(dbEditFolder, 1, 1, 1, 2);
    grid->addWidget(new QLabel(u"Resolution"_s, inputs), 0, 3);
    grid->addWidget(cbResolution, 0, 4);
    grid->addWidget(new QLabel(u"Paper Size"_s, inputs), 1, 3);
    grid->addWidget(cBoxPaperSize, 1, 4);
    grid->addWidget(cbDuplex, 0, 5);
    grid->addWidget(cbAdf, 1, 5);
    grid->addWidget(bScan, 0, 6, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *row = new QHBoxLayout(panel);
    row->addWidget(inputs, 1);
    row->addWidget(bStop);
    return panel;
}

QWidget *TScanAndUpload::buildFilingColumn()
{
    auto *host = new QWidget;
    Label11 = boldLabel(u"Current Batch"_s, host);
    Label11->setObjectName(u"Label11"_s);
    Label6 = boldLabel(u"Current Batch"_s, host);
    Label6->setObjectName(u"Label6"_s);
    Label6->setWordWrap(true);

    lFileDrawer = new QLabel(u"File Drawer"_s, host);
    lFileDrawer->setObjectName(u"lFileDrawer"_s);
    lFileName = new QLabel(u"File Name"_s, host);
    lFileName->setObjectName(u"lFileName"_s);
    lDocName = new QLabel(u"Document Name"_s, host);
    lDocName->setObjectName(u"lDocName"_s);
    cBoxDrawer2 = indexBox("cBoxDrawer2", host);
    cBoxName2 = indexBox("cBoxName2", host);
    cBoxDocName2 = indexBox("cBoxDocName2", host);
    auto *index = new QGridLayout;
    index->addWidget(lFileDrawer, 0, 0);
    index->addWidget(cBoxDrawer2, 0, 1);
    index->addWidget(lFileName, 1, 0);
    index->addWidget(cBoxName2, 1, 1);
    index->addWidget(lDocName, 2, 0);
    index->addWidget(cBoxDocName2, 2, 1);
    index->setColumnStretch(1, 1);

    wwDBGrid3 = new QTableView(host);
    wwDBGrid3->setObjectName(u"wwDBGrid3"_s);
    wwDBGrid3->setModel(m_fileModel);
    setupGrid(wwDBGrid3, {13, 5, 5});
    wwDBGrid3->setItemDelegate(new ToggleOnClickDelegate(wwDBGrid3));
    wwDBGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    AdvPopupMenu2 = new QMenu(wwDBGrid3);
    SelectAll1 = AdvPopupMenu2->addAction(u"Select All"_s);
    UnselectAll1 = AdvPopupMenu2->addAction(u"UnSelect All"_s);
    AdvPopupMenu2->addSeparator();
    // Writing PDF files and deleting page files come with the page tools; until then the
    // entries show what will be there.
    WritetoPdf1 = AdvPopupMenu2->addAction(u"Write to Pdf"_s);
    WritetoPdf1->setToolTip(u"Write Selected Pages to Pdf file"_s);
    WritetoPdf1->setEnabled(false);
    DeleteSelected1 = AdvPopupMenu2->addAction(u"Delete Selected"_s);
    DeleteSelected1->setToolTip(u"Delete Selected Files From Hard Drive"_s);
    DeleteSelected1->setEnabled(false);
    AdvPopupMenu2->setToolTipsVisible(true);
    connect(wwDBGrid3, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { AdvPopupMenu2->popup(wwDBGrid3->viewport()->mapToGlobal(at)); });

    Panel6 = new QWidget(host);
    Panel6->setObjectName(u"Panel6"_s);
    bPostSelected = ui::makeButton(
        Panel6, "bPostSelected", u"&Post to Batch"_s, "Post Selected Images to Batch");
    auto *centred = new QHBoxLayout(Panel6);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(bPostSelected);
    centred->addStretch(1);

    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label11);
    layout->addWidget(Label6);
    layout->addLayout(index);
    layout->addWidget(wwDBGrid3, 1);
    layout->addWidget(Panel6);
    return host;
}

QWidget *TScanAndUpload::buildLinesAndPage()
{
    const int scale = m_state.ScalePercent > 0 ? m_state.ScalePercent : 100;
    m_linesPane = new QWidget;
    wwDBGrid2 = new QTableView(m_linesPane);
    wwDBGrid2->setObjectName(u"wwDBGrid2"_s);
    wwDBGrid2->setModel(m_lineModel);
    setupGrid(wwDBGrid2, {16, 13, 15, 11, 10, 10});
    bEdit2 = ui::makeButton(m_linesPane, "bEdit2", u"&Edit"_s, "Edit Current Row");
    bDelete2 = ui::makeButton(m_linesPane, "bDelete2", u"&Delete"_s, "Delete Current Row");
    auto *lineButtons = new QHBoxLayout;
    lineButtons->addWidget(bEdit2);
    lineButtons->addWidget(bDelete2);
    lineButtons->addStretch(1);
    auto *lines = new QVBoxLayout(m_linesPane);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(wwDBGrid2, 1);
    lines->addLayout(lineButtons);

    // The page view and its tools come with the page tools; the popup shows them meanwhile.
    m_pagePane = new QWidget;
    ImageEnView2 = pageArea("ImageEnView2", m_pagePane);
    seImageSize = new QSpinBox(m_pagePane);
    seImageSize->setObjectName(u"seImageSize"_s);
    seImageSize->setRange(10, 5000);
    seImageSize->setSingleStep(10);
    seImageSize->setSuffix(u" %"_s);
    seImageSize->setToolTip(u"Increase/Decrease image view"_s);
    seImageSize->setEnabled(false);
    auto *zoom = new QHBoxLayout;
    zoom->addStretch(1);
    zoom->addWidget(new QLabel(u"Image Zoom"_s, m_pagePane));
    zoom->addWidget(seImageSize);
    auto *page = new QVBoxLayout(m_pagePane);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(ImageEnView2, 1);
    page->addLayout(zoom);

    ListBox1 = new QListWidget;
    ListBox1->setObjectName(u"ListBox1"_s);

    AdvPopupMenu1 = new QMenu(this);
    for (const QString &entry : {u"Scroll Mode"_s, u"Fit Width"_s, u"Rotate Right"_s,
             u"Rotate Left"_s, u"Deskew"_s, u"Remove Image Noise"_s})
        AdvPopupMenu1->addAction(entry)->setEnabled(false);
    ShowMessagePane2 = AdvPopupMenu1->addAction(u"Show Message Pane"_s);
    ShowMessagePane2->setCheckable(true);
    ShowMessagePane2->setChecked(true);
    connect(ShowMessagePane2, &QAction::toggled, ListBox1, &QWidget::setVisible);
    for (QWidget *w : {static_cast<QWidget *>(ImageEnView2), static_cast<QWidget *>(ListBox1)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint &at) { AdvPopupMenu1->popup(w->mapToGlobal(at)); });
    }

    // The pane is measured from the bottom, so the page view takes what the pane leaves.
    PTSplitter[4] = new ui::ProportionalSplitter(
        Qt::Vertical, ui::scaleBy(200, scale), 0, nullptr, ui::ProportionalSplitter::Anchor::End);
    PTSplitter[4]->setObjectName(u"PTSplitter5"_s);
    PTSplitter[4]->setPanes(m_pagePane, ListBox1);
    PTSplitter[3] = new ui::ProportionalSplitter(
        Qt::Vertical, ui::scaleBy(220, scale), ui::scaleBy(300, scale));
    PTSplitter[3]->setObjectName(u"PTSplitter4"_s);
    PTSplitter[3]->setPanes(m_linesPane, PTSplitter[4]);
    return PTSplitter[3];
}

QWidget *TScanAndUpload::buildFullPageTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(u"TabSheet4"_s);
    ImageEnView1 = pageArea("ImageEnView1", tab);
    ImageEnView1->setCursor(Qt::ArrowCursor);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(ImageEnView1);
    return tab;
}

void TScanAndUpload::setupGrid(QTableView *grid, const QList<int> &columnChars)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    // Rows twice the text's height; titles on two lines.
    grid->verticalHeader()->setDefaultSectionSize(2 * fontMetrics().height() + 4);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Each column as wide as its characters, and never narrower than its title.
    const QFontMetrics titles(grid->horizontalHeader()->font());
    const int charWidth = fontMetrics().averageCharWidth();
    for (qsizetype c = 0; c < columnChars.size(); ++c) {
        int width = columnChars.at(c) * charWidth + 12;
        const QString title = grid->model()->headerData(int(c), Qt::Horizontal).toString();
        for (const QString &line : title.split(u'\n'))
            width = std::max(width, titles.horizontalAdvance(line) + 24);
        grid->setColumnWidth(int(c), width);
    }
}

QList<QTableView *> TScanAndUpload::grids() const
{
    return {wwDBGrid1, wwDBGrid2, wwDBGrid3};
}

void TScanAndUpload::loadGridLayouts()
{
    const IniFile ini(vellix::settings::settingsFilePath(m_programFolder));
    const QList<QTableView *> all = grids();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString stored = vellix::settings::readText(ini, kGridLayouts[i]);
        if (!stored.isEmpty())
            all.at(i)->horizontalHeader()->restoreState(QByteArray::fromBase64(stored.toLatin1()));
    }
}

void TScanAndUpload::saveGridLayouts()
{
    IniFile ini(vellix::settings::settingsFilePath(m_programFolder));
    const QList<QTableView *> all = grids();
    // A failed write is logged by the settings file and never keeps the window from closing.
    for (qsizetype i = 0; i < all.size(); ++i)
        (void)vellix::settings::writeText(ini, kGridLayouts[i],
            QString::fromLatin1(all.at(i)->horizontalHeader()->saveState().toBase64()));
}

} // namespace vellix::scan
