/*
 * Builds the print/view/save dialog over a selected-page list, for the online and the local
 * edition. The constructor fills in any dialog not supplied, builds the controls and reads the
 * settings file; it writes missing defaults only when the program folder is writable. The first
 * show applies those settings to the controls and loads the pages asynchronously, and print and
 * save stay disabled until the pages arrive. done writes changed settings and the grid's column
 * widths once, then closes the list.
 */
#include "query/PrintSelected1.h"

#include "common/Utils.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "platform/ini/IniFile.h"
#include "platform/scankit/PageBook.h"
#include "platform/scankit/PageFile.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/GridLayouts.h"
#include "query/OutputWindowParts.h"
#include "ui/ProportionalSplitter.h"
#include "ui/WindowLook.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

using vellix::settings::IniKey;
using vellix::settings::IniType;

namespace keys {
// Each key carries a section, a name, a type and two default strings; All lists the four keys so
// that writeMissingDefaults covers every one.
inline constexpr IniKey Pane1 {
    "PrintPaneSplitters", "Pane1", IniType::Float, "0.1589595", "0.1589595"};
inline constexpr IniKey FileFormat {"SaveFiles", "FileFormat", IniType::Integer, "0", "0"};
inline constexpr IniKey Zoom {"SaveFiles", "Zoom", IniType::Float, "100.0", "100.0"};
inline constexpr IniKey Columns {"SaveFiles", "Columns", IniType::Integer, "2", "2"};
inline constexpr std::array<const IniKey *, 4> All {&Pane1, &FileFormat, &Zoom, &Columns};
} // namespace keys

// Each entry gives a field of the selected list, its heading and a width value, in display order.
const std::array<GridColumn, 5> kGridColumns {{{"DocumentNumber", u"Doc #"_s, 10},
    {"FileDrawer", u"File Drawer"_s, 30}, {"FileName", u"File Name"_s, 30},
    {"FileDocument", u"Document"_s, 30}, {"PageNumber", u"Page #"_s, 12}}};

} // namespace

const PrintVariant &PrintVariant::of(Edition edition)
{
    // Both variants are built once, on the first call. Online has help context 125, a zoom minimum
    // of 30 and no Button1. Local has no help context, a zoom minimum of 50, the end-code text and
    // Button1.
    static const PrintVariant online {
        u"Vellix by Brackenvale OnLine Query - Print/View/Save Selected Images"_s, 125, 30,
        QSize(502, 650),
        u"Current Drive Is Write-Protected.\nClick OK To Select Drive To Save Files To."_s, false};
    static const PrintVariant local {
        u"Vellix by Brackenvale Local File Query - Print/View/Save Selected Images"_s, 0, 50,
        QSize(500, 650), u"Current Drive Is Write-Protected.\nClick OK To Select Drive Files To."_s,
        true, true};
    // Every edition other than Online gets the local variant.
    return edition == Edition::Online ? online : local;
}

PrintSelected::PrintSelected(SelectedPageList &list, const OutputPages &pages, Edition edition,
    Dialogs dialogs, QWidget *parent)
    : QDialog(parent)
    , m_list(list)
    , m_pages(pages)
    , m_variant(PrintVariant::of(edition))
    , m_dialogs(std::move(dialogs))
{
    // Only the empty entries fall back to the standard dialogs, so a test can replace one dialog
    // and keep the others.
    const Dialogs standard = standardDialogs();
    if (!m_dialogs.saveFile)
        m_dialogs.saveFile = standard.saveFile;
    if (!m_dialogs.browseFolder)
        m_dialogs.browseFolder = standard.browseFolder;
    if (!m_dialogs.preview)
        m_dialogs.preview = standard.preview;
    // gridSection is built from this name, so the editions keep their widths apart:
    // "PrintSelectedGrid1" and "Q2PrintSelectedGrid1".
    setObjectName(edition == Edition::Online ? u"PrintSelected"_s : u"Q2PrintSelected"_s);
    buildControls();
    readSettings();
    placeOutputWindow(this, m_variant.caption, m_variant.helpContext, QSize(1000, 719),
        m_pages.state ? m_pages.state->ScalePercent : 100);
    // After scaling: the widths follow the scaled font.
    m_gridWidths = restoreColumnWidths(*wwDBGrid1, gridSection(), m_keptColumns,
        IniFile(vellix::settings::settingsFilePath(programFolder())));
}

PrintSelected::~PrintSelected() = default;

void PrintSelected::install()
{
    installOutputWindow<PrintSelected>(OutputKind::PrintViewSave);
}

void PrintSelected::buildControls()
{
    auto *upper = new QWidget(this);
    auto *upperLayout = new QHBoxLayout(upper);
    wwDBGrid1 = new QTableView(upper);
    wwDBGrid1->setObjectName(u"wwDBGrid1"_s);
    wwDBGrid1->setAccessibleName(u"Selected Pages"_s);
    // The kept columns are what restoreColumnWidths and saveColumnWidths later work on.
    m_keptColumns = showSelectedColumns(wwDBGrid1, m_list.dsSelected(), kGridColumns);
    upperLayout->addWidget(wwDBGrid1, 1);

    // The panel stays as low as the upper pane's least height: boxes, formats and buttons side
    // by side.
    auto *panel = new QGridLayout;
    panel->setVerticalSpacing(2);
    auto addSpin
        = [&](const QString &name, const QString &label, int min, int max, int step, int row) {
              auto *box = new QSpinBox(upper);
              box->setObjectName(name);
              box->setRange(min, max);
              box->setSingleStep(step);
              auto *caption = new QLabel(label, upper);
              caption->setBuddy(box);
              box->setAccessibleName(QString(label).remove(u'&'));
              panel->addWidget(caption, row, 0);
              panel->addWidget(box, row, 1);
              return box;
          };
    // Zoom runs from the variant's minimum to 200 in steps of 5; the 100 set here is replaced by
    // the stored value on the first show.
    seZoom = addSpin(u"seZoom"_s, u"&Zoom %"_s, m_variant.zoomMinimum, 200, 5, 0);
    seZoom->setValue(100);
    seColumns = addSpin(u"seColumns"_s, u"C&olumns"_s, 1, 6, 1, 1);
    seColumns->setValue(2);
    auto *group = new QGroupBox(u" File Format (File Save)"_s, upper);
    group->setObjectName(u"rg1"_s);
    group->setAccessibleName(group->title().trimmed());
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(6, 2, 6, 2);
    groupLayout->setSpacing(0);
    rg1 = new QButtonGroup(group);
    // The button ids are the format codes: 0 for TIFF, 1 for PDF. checkedId stores them as
    // FileFormat.
    const QString formats[2] = {u"Tiff Image (Better Quality)"_s, u"Acrobat Pdf"_s};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QRadioButton(formats[i], group);
        button->setAccessibleName(formats[i]);
        rg1->addButton(button, i);
        groupLayout->addWidget(button);
    }
    rg1->button(0)->setChecked(true);
    // The format group spans rows 0 to 2 in column 2, beside both spin boxes.
    panel->addWidget(group, 0, 2, 3, 1);
    auto addButton
        = [&](const QString &name, const QString &text, const QString &hint, int row, int column) {
              auto *button = new QPushButton(text, upper);
              button->setObjectName(name);
              button->setToolTip(hint);
              button->setAccessibleName(QString(text).remove(u'&'));
              button->setAutoDefault(false);
              panel->addWidget(button, row, column);
              return button;
          };
    bPrint = addButton(u"bPrint"_s, u"&Print"_s, u"Print Images"_s, 0, 3);
    // Outside the local variant Button1 stays null, and setOutputsEnabled skips it.
    if (m_variant.hasButton1) {
        Button1 = addButton(u"Button1"_s, u"Button1"_s, {}, 1, 3);
        connect(Button1, &QPushButton::clicked, this, &PrintSelected::Button1Click);
    }
    bSave = addButton(u"bSave"_s, u"&Save"_s, u"Save Images to File"_s, 0, 4);
    bCancel = addButton(u"bCancel"_s, u"&Cancel"_s, u"Close Window"_s, 1, 4);
    // The empty row 2 takes the extra height, so the spin boxes and buttons stay packed at the
    // top.
    panel->setRowStretch(2, 1);
    upperLayout->addLayout(panel);

    ImageEnMView1 = new ui::ThumbnailStrip(this);
    ImageEnMView1->setObjectName(u"ImageEnMView1"_s);
    ImageEnMView1->setAccessibleName(u"Pages"_s);
    ImageEnMView1->setCacheLimit(0);
    ImageEnMView1->setFrames({Qt::black, Qt::red, 3});
    PTSplitter1 = new ui::ProportionalSplitter(Qt::Vertical, 110, 400, this);
    PTSplitter1->setObjectName(u"PTSplitter1"_s);
    PTSplitter1->setPanes(upper, ImageEnMView1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PTSplitter1);

    m_link = new PageListLink(
        wwDBGrid1, ImageEnMView1, seZoom, seColumns, m_variant.designThumbnail, this);
    connect(bPrint, &QPushButton::clicked, this, &PrintSelected::bPrintClick);
    connect(bSave, &QPushButton::clicked, this, &PrintSelected::bSaveClick);
    // Cancel goes through reject to done, so closing this way also saves the settings.
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString PrintSelected::programFolder() const
{
    // Without a login state the folder is empty, and the settings path is built from that empty
    // folder.
    return m_pages.state ? m_pages.state->ProgramFolder : QString();
}

QString PrintSelected::gridSection() const
{
    return objectName() + u"Grid1"_s;
}

void PrintSelected::readSettings()
{
    const bool writable = m_pages.state && m_pages.state->ProgramFolderWritable;
    IniFile ini(vellix::settings::settingsFilePath(programFolder()));
    if (writable)
        (void)vellix::settings::writeMissingDefaults(ini, keys::All);
    m_read.pane1 = vellix::settings::readFloat(ini, keys::Pane1);
    m_read.fileFormat = vellix::settings::readInt(ini, keys::FileFormat);
    m_read.zoom = vellix::settings::readFloat(ini, keys::Zoom);
    m_read.columns = vellix::settings::readInt(ini, keys::Columns);
}

PrintSettings PrintSelected::settingsNow() const
{
    // The field order matches PrintSettings, which done compares against m_read.
    return {PTSplitter1->keptProportion(), rg1->checkedId(), double(seZoom->value()),
        seColumns->value()};
}

void PrintSelected::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The stored settings and the page load are applied on the first show only; later shows keep
    // what the user changed.
    if (m_firstShow) {
        m_firstShow = false;
        firstShow();
    }
}

void PrintSelected::firstShow()
{
    PTSplitter1->setProportion(m_read.pane1);
    // A stored zoom is rounded to whole percent: 87.5 gives 88. The link is then told the value
    // directly, whether or not setValue changed it.
    seZoom->setValue(int(std::lround(m_read.zoom)));
    m_link->zoomChanged(seZoom->value());
    seColumns->setValue(m_read.columns);
    ImageEnMView1->setPerRow(seColumns->value());
    // Any stored format above 0 selects PDF; 0 or less keeps TIFF.
    if (m_read.fileFormat > 0)
        rg1->button(1)->setChecked(true);
    ImageEnMView1->clear();
    setOutputsEnabled(false);
    // Without a backend, an empty page list still completes the load, so the outputs become
    // enabled and loaded is emitted.
    if (!m_pages.backend) {
        pagesArrived({});
        return;
    }
    loadOutputPages(m_pages, m_list.rows(), true,
        [self = QPointer<PrintSelected>(this)](QList<PageBytes> pages) {
            if (self)
                self->pagesArrived(pages);
        });
}

void PrintSelected::pagesArrived(const QList<PageBytes> &pages)
{
    m_bytes = pages;
    m_loaded = true;
    setOutputsEnabled(true);
    // The list is moved to its first row before the link fills the grid and the strip.
    m_list.first();
    m_link->fill(m_list.rows(), pages);
    emit loaded();
}

// Printing and saving work on the loaded pages: until they are in, there is nothing to write.
void PrintSelected::setOutputsEnabled(bool enabled)
{
    for (QPushButton *button : {bPrint, bSave, Button1}) {
        if (button)
            button->setEnabled(enabled);
    }
}

void PrintSelected::done(int result)
{
    // done can run more than once. The flag makes the list close, the settings write and the width
    // write happen only once.
    if (!m_closed) {
        m_closed = true;
        m_list.close();
        const PrintSettings now = settingsNow();
        // Settings are written only when something differs from what was read at creation. Each
        // write comes before "&& ok", so a failed write does not skip the ones after it.
        if (m_pages.state && m_pages.state->ProgramFolderWritable && now != m_read) {
            IniFile ini(vellix::settings::settingsFilePath(m_pages.state->ProgramFolder));
            bool ok = vellix::settings::writeFloat(ini, keys::Pane1, now.pane1);
            ok = vellix::settings::writeFloat(ini, keys::Zoom, now.zoom) && ok;
            ok = vellix::settings::writeInt(ini, keys::FileFormat, now.fileFormat) && ok;
            (void)(vellix::settings::writeInt(ini, keys::Columns, now.columns) && ok);
        }
        if (m_pages.state && m_pages.state->ProgramFolderWritable) {
            IniFile ini(vellix::settings::settingsFilePath(m_pages.state->ProgramFolder));
            // Column widths are saved whenever the folder is writable, whether or not the other
            // settings changed.
            saveColumnWidths(*wwDBGrid1, gridSection(), m_keptColumns, m_gridWidths, ini);
        }
    }
    QDialog::done(result);
}

} // namespace vellix::query
