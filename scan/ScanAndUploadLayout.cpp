// The batch window's frame: its tabs and where the panes go, the controls by name, and what
// the window keeps in the settings file (grid layouts, splitters, the closing values).

#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/PageView.h"
#include "scan/BatchWindowParts.h"
#include "scan/FileListPane.h"
#include "scan/FilingPane.h"
#include "scan/LinesPane.h"
#include "scan/PagePane.h"
#include "scan/ScanAndUpload1.h"
#include "ui/ProportionalSplitter.h"
#include "ui/WindowLook.h"

#include <QDir>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// Column layouts of the three grids (Qt's header state, base64).
constexpr vellix::settings::IniKey kGridLayouts[3] {
    {"ScanAndUploadGrid1", "HeaderState", vellix::settings::IniType::Text, nullptr, ""},
    {"ScanAndUploadGrid2", "HeaderState", vellix::settings::IniType::Text, nullptr, ""},
    {"ScanAndUploadGrid3", "HeaderState", vellix::settings::IniType::Text, nullptr, ""},
};

// The design name of each control, in the order of BatchControl.
constexpr const char *kControlNames[BatchControlCount] {"PageControl1", "TabSheet1", "TabSheet2",
    "TabSheet4", "Label1", "wwDBGrid1", "bNew", "bSetFolder", "bDelete", "bEdit", "bUpload",
    "bExit", "wwDBEdit1", "Label5", "PTShellTree1", "PTShellList1", "cbScanner", "bDefaultScanner",
    "dbEditFolder", "cbDuplex", "cbAdf", "cbResolution", "cBoxPaperSize", "bScan", "bStop",
    "Label11", "Label6", "lFileDrawer", "lFileName", "lDocName", "cBoxDrawer2", "cBoxName2",
    "cBoxDocName2", "wwDBGrid3", "WritetoPdf1", "bPostSelected", "wwDBGrid2", "bEdit2", "bDelete2",
    "seImageSize", "ListBox1", "ImageEnView1", "PTSplitter1", "PTSplitter2", "PTSplitter3",
    "PTSplitter4", "PTSplitter5"};

constexpr int kScansTab = 1;
constexpr int kFullPageTab = 2;

} // namespace

void TScanAndUpload::buildWindow()
{
    const int scale = m_state.ScalePercent > 0 ? m_state.ScalePercent : 100;
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"PageControl1"_s);
    m_batchPane = new BatchListPane(m_batches, m_filing, m_prompter, scale, this);
    m_scansTab = buildScansTab(scale);
    m_tabs->addTab(m_batchPane, u"&Batches"_s);
    m_tabs->addTab(m_scansTab, u"&Scans"_s);
    m_tabs->addTab(buildFullPageTab(), u"Full Page"_s);
    m_tabs->setTabToolTip(kFullPageTab, u"View Image Full Page"_s);
    // Hidden at design; the enabling rules show them for a batch with a folder.
    m_tabs->setTabVisible(kScansTab, false);
    m_tabs->setTabVisible(kFullPageTab, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tabs);
}

QWidget *TScanAndUpload::buildScansTab(int scale)
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"TabSheet2"_s);
    m_scannerPane
        = new ScannerPane(m_scanner, m_batches, m_prompter, m_programFolder, m_statusBar, tab);
    m_filingPane = new FilingPane(m_filing, m_history, tab);
    m_linesPane = new LinesPane(m_filing, tab);
    m_pagePane = new PagePane(m_scanner, m_pageTools, scale, tab);

    m_scansSplitters[1] = new ui::ProportionalSplitter(
        Qt::Vertical, ui::scaleBy(220, scale), ui::scaleBy(300, scale), tab);
    m_scansSplitters[1]->setObjectName(u"PTSplitter4"_s);
    m_scansSplitters[1]->setPanes(m_linesPane, m_pagePane);
    m_scansSplitters[0] = new ui::ProportionalSplitter(
        Qt::Horizontal, ui::scaleBy(250, scale), ui::scaleBy(500, scale), tab);
    m_scansSplitters[0]->setObjectName(u"PTSplitter3"_s);
    m_scansSplitters[0]->setPanes(m_filingPane, m_scansSplitters[1]);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(m_scannerPane);
    layout->addWidget(m_scansSplitters[0], 1);
    return tab;
}

QWidget *TScanAndUpload::buildFullPageTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"TabSheet4"_s);
    m_fullView = new ui::PageView(tab);
    m_fullView->setObjectName(u"ImageEnView1"_s);
    m_fullView->setAccessibleName(u"Full Page"_s);
    m_fullView->setPageCursor(Qt::ArrowCursor);
    m_fullView->setZoomLimits(1, 5000);
    // A selection dragged past an edge scrolls the page along.
    m_fullView->setMouseAction(ui::PageView::MouseAction::Select);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(m_fullView);
    return tab;
}

QObject *TScanAndUpload::control(BatchControl which) const
{
    const int at = int(which);
    if (at < 0 || at >= BatchControlCount)
        return nullptr;
    return findChild<QObject *>(QString::fromLatin1(kControlNames[at]));
}

std::array<ui::ProportionalSplitter *, 5> TScanAndUpload::splitters() const
{
    return {m_batchPane->splitter(0), m_batchPane->splitter(1), m_scansSplitters[0],
        m_scansSplitters[1], m_pagePane->splitter()};
}

std::array<QTableView *, 3> TScanAndUpload::grids() const
{
    return {m_batchPane->grid(), m_linesPane->grid(), m_filingPane->fileList().grid()};
}

void TScanAndUpload::loadGridLayouts()
{
    const IniFile ini(vellix::settings::settingsFilePath(m_programFolder));
    const std::array<QTableView *, 3> all = grids();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QString stored = vellix::settings::readText(ini, kGridLayouts[i]);
        if (!stored.isEmpty())
            all[i]->horizontalHeader()->restoreState(QByteArray::fromBase64(stored.toLatin1()));
    }
}

void TScanAndUpload::saveGridLayouts()
{
    IniFile ini(vellix::settings::settingsFilePath(m_programFolder));
    const std::array<QTableView *, 3> all = grids();
    // A failed write is logged by the settings file and never keeps the window from closing.
    for (std::size_t i = 0; i < all.size(); ++i)
        (void)vellix::settings::writeText(ini, kGridLayouts[i],
            QString::fromLatin1(all[i]->horizontalHeader()->saveState().toBase64()));
}

void TScanAndUpload::writeClosingSettings()
{
    IniFile ini(vellix::settings::settingsFilePath(m_programFolder));
    settings::ClosingValues values;
    values.scanner = m_scannerPane->scannerText();
    // An empty box (no scanner reached) keeps the stored size, so the reminder stays away.
    const QString paperSize = m_scannerPane->paperSizeText();
    values.paperSize = paperSize.isEmpty() ? m_opening.paperSize : paperSize;
    values.imageSize = m_pagePane->imageSize();
    values.imageFolder = QDir::toNativeSeparators(treeFolder());
    const std::array<ui::ProportionalSplitter *, 5> all = splitters();
    for (std::size_t i = 0; i < all.size(); ++i) {
        values.panePositions[i] = all[i]->position();
        values.paneExtents[i] = all[i]->extent();
    }
    // A failed write is reported by the settings file; the window closes all the same.
    (void)settings::writeAtClosing(ini, values);
    // A splitter never laid out (its tab never shown) keeps the proportion it was given.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i]->extent() <= 0)
            (void)vellix::settings::writeFloat(ini, settings::Upload::Pane[i], m_opening.panes[i]);
    }
}

} // namespace vellix::scan
