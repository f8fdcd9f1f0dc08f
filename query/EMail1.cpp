/*
 * Builds the e-mail window's controls, reads its settings and Send To history, and loads the
 * selected pages as thumbnails; sending runs from bSendClick. The constructor fills in missing
 * services, builds the controls, reads the settings into m_read, places and scales the window, and
 * then restores the grid's column widths. The read settings are applied only on the first show,
 * which also starts loading the pages and keeps Send disabled until pagesArrived. In the
 * compose-mode variant the send starts on the mouse press so that Ctrl can be read, and
 * m_pressSent swallows the click that follows. done refuses to close while a send runs, and once
 * per window it writes the settings and column widths back to a writable program folder.
 */
#include "query/EMail1.h"

#include "common/Utils.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/EMailMessage.h"
#include "query/OutputWindowParts.h"
#include "ui/ProportionalSplitter.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

using vellix::settings::IniKey;
using vellix::settings::IniType;

namespace keys {
// The two splitters' proportions, kept as floats and applied only on the first show.
inline constexpr IniKey Pane1 {"EMailPaneSplitters", "Pane1", IniType::Float, "0.3", "0.3"};
inline constexpr IniKey Pane2 {"EMailPaneSplitters", "Pane2", IniType::Float, "0.3", "0.3"};
inline constexpr IniKey Smtp587 {"EMail", "Smtp587", IniType::Bool, "0", "0"};
inline constexpr IniKey FileFormat {"EMail", "FileFormat", IniType::Integer, "0", "0"};
inline constexpr IniKey Zoom {"EMail", "Zoom", IniType::Float, "100.0", "100.0"};
inline constexpr IniKey Columns {"EMail", "Columns", IniType::Integer, "2", "2"};
// The keys writeMissingDefaults gets when the program folder is writable, so a settings file gains
// each absent key.
inline constexpr std::array<const IniKey *, 6> All {
    &Pane1, &Pane2, &Smtp587, &FileFormat, &Zoom, &Columns};
} // namespace keys

// The Send To history sits in its own file, chosen by the variant, under this section.
const QString kHistorySection = u"EMailNames"_s;
// readSettings loads up to this many entries, and remember writes at most this many.
constexpr int kHistoryEntries = 5;
const QSize kDesignThumbnail(500, 650);

// Each entry's first field is the column's field name; "DocumentNumber", "FileDrawer", "FileName"
// and "FileDocument" match the names that sortForColumn knows.
const std::array<GridColumn, 5> kGridColumns {{{"DocumentNumber", u"Doc #"_s, 8},
    {"FileDrawer", u"File Drawer"_s, 20}, {"FileName", u"File Name"_s, 25},
    {"FileDocument", u"Document"_s, 25}, {"PageNumber", u"Page #"_s, 8}}};

// Keys are one-based: index 0 gives "Name1" and index 4 gives "Name5".
QString historyKey(int i)
{
    return u"Name%1"_s.arg(i + 1);
}

} // namespace

// Both variants are built once, on the first call. Online: no help context, a zoom minimum of 30,
// history in Vellix.ini, compose mode, and "sent" shown before busy ends. Local: help context 120,
// a zoom minimum of 50, VellixEMail.ini, and neither flag. Any edition other than Online gets the
// local variant.
const EMailVariant &EMailVariant::of(Edition edition)
{
    static const EMailVariant online {
        u"Vellix OnLine Query - Send EMail"_s, QSize(798, 570), 0, 30, u"Vellix.ini"_s, true, true};
    static const EMailVariant local {u"Vellix by Brackenvale Local File Query - Send EMail"_s,
        QSize(1000, 719), 120, 50, u"VellixEMail.ini"_s, false, false};
    return edition == Edition::Online ? online : local;
}

EMail::EMail(SelectedPageList &list, const OutputPages &pages, Edition edition, Services services,
    QWidget *parent)
    : QDialog(parent)
    , m_list(list)
    , m_pages(pages)
    , m_edition(edition)
    , m_variant(EMailVariant::of(edition))
    , m_services(std::move(services))
{
    // Only the empty services are filled, so a test's send or startCompose is kept. browseFolder
    // is never filled: when it is empty, attachmentFolder falls back to the folder dialog.
    const Services standard = standardServices();
    if (!m_services.send)
        m_services.send = standard.send;
    if (!m_services.startCompose)
        m_services.startCompose = standard.startCompose;
    // The object name prefixes the grid's width key ("EMailGrid1" or "Q2EMailGrid1"), so the two
    // editions keep separate column widths.
    setObjectName(edition == Edition::Online ? u"EMail"_s : u"Q2EMail"_s);
    // The controls must exist first, because readSettings fills dbSendTo and placeOutputWindow
    // scales them.
    buildControls();
    readSettings();
    // With no login state the window is placed at 100 percent.
    placeOutputWindow(this, m_variant.caption, m_variant.helpContext, m_variant.designSize,
        m_pages.state ? m_pages.state->ScalePercent : 100);
    // After scaling: the widths follow the scaled font.
    m_gridWidths = restoreColumnWidths(*wwDBGrid1, objectName() + u"Grid1"_s, m_keptColumns,
        IniFile(vellix::settings::settingsFilePath(
            m_pages.state ? m_pages.state->ProgramFolder : QString())));
    // No display name: the text starts with the blank.
    dbFrom->setText(u" ("_s + (m_pages.state ? m_pages.state->LoginUserName : QString()) + u")"_s);
    dbSubject->setText(u"See File Attached"_s);
    // The default name's "tif" matches the first format button, which starts checked; formatChosen
    // rewrites the extension when the format changes.
    dbFile->setText(u"BkvFile.tif"_s);
}

EMail::~EMail()
{
    // setBusy sets the override cursor once per busy period, so a window destroyed mid-send must
    // pop that cursor here.
    if (m_busy)
        QApplication::restoreOverrideCursor();
}

void EMail::install()
{
    installOutputWindow<EMail>(OutputKind::EMail);
}

void EMail::buildControls()
{
    QWidget *boxes = buildBoxes();
    QWidget *side = buildSidePanel();
    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    // The boxes take the extra width, and the side panel keeps its own size.
    topLayout->addWidget(boxes, 1);
    topLayout->addWidget(side);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setToolTip(u"Type message here"_s);
    Memo1->setAccessibleName(u"Type EMail Message Here"_s);
    Memo1->setTabChangesFocus(true);
    auto *message = new QWidget(this);
    auto *messageLayout = new QVBoxLayout(message);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QLabel(u"Type EMail Message Here"_s, message);
    header->setBuddy(Memo1);
    messageLayout->addWidget(header);
    messageLayout->addWidget(Memo1);

    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setObjectName(u"wwDBGrid1"_s);
    wwDBGrid1->setAccessibleName(u"Selected Pages"_s);
    // The columns kept here drive both the width restore in the constructor and the width save in
    // done.
    m_keptColumns = showSelectedColumns(wwDBGrid1, m_list.dsSelected(), kGridColumns);

    PTSplitter2 = new ui::ProportionalSplitter(Qt::Horizontal, 350, 350, this);
    PTSplitter2->setObjectName(u"PTSplitter2"_s);
    PTSplitter2->setPanes(message, wwDBGrid1);
    ImageEnMView1 = new ui::ThumbnailStrip(this);
    ImageEnMView1->setObjectName(u"ImageEnMView1"_s);
    ImageEnMView1->setAccessibleName(u"Pages"_s);
    ImageEnMView1->setCacheLimit(0);
    ImageEnMView1->setFrames({QColor(), Qt::red, 3});
    PTSplitter1 = new ui::ProportionalSplitter(Qt::Vertical, 80, 300, this);
    PTSplitter1->setObjectName(u"PTSplitter1"_s);
    PTSplitter1->setPanes(PTSplitter2, ImageEnMView1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(PTSplitter1, 1);

    // Needs seZoom and seColumns, which buildSidePanel created inside buildBoxes' sibling call
    // above; creating the link earlier would pass null spin boxes.
    m_link = new PageListLink(wwDBGrid1, ImageEnMView1, seZoom, seColumns, kDesignThumbnail, this);
    // Only a click emits idClicked; firstShow calls formatChosen itself when it checks a button in
    // code.
    connect(rg1, &QButtonGroup::idClicked, this, &EMail::formatChosen);
    // A press that already started the send, through eventFilter, sets m_pressSent; the click that
    // follows the release then only clears the flag instead of sending twice.
    connect(bSend, &QPushButton::clicked, this, [this] {
        if (m_pressSent) {
            m_pressSent = false;
            return;
        }
        bSendClick();
    });
    // The local variant has no filter, and it sends on the click alone.
    if (m_variant.composeMode)
        bSend->installEventFilter(this);
    // reject ends in done, which ignores the close while a send is under way.
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *EMail::buildBoxes()
{
    auto *boxes = new QWidget(this);
    auto *grid = new QGridLayout(boxes);
    int row = 0;
    // row is captured by reference, so each call fills the next grid row. The minimum width is 32
    // average characters, and the accessible name is the label without its colon ("Send To:" gives
    // "Send To").
    auto addRow
        = [&](QWidget *box, const QString &name, const QString &label, const QString &note = {}) {
              box->setObjectName(name);
              box->setAccessibleName(QString(label).remove(u':'));
              box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 32);
              auto *caption = new QLabel(label, boxes);
              caption->setBuddy(box);
              grid->addWidget(caption, row, 0);
              grid->addWidget(box, row, 1);
              if (!note.isEmpty()) {
                  auto *aside = new QLabel(note, boxes);
                  aside->setWordWrap(true);
                  grid->addWidget(aside, row, 2);
              }
              ++row;
          };
    dbSendTo = new QComboBox(boxes);
    dbSendTo->setEditable(true);
    // Typed addresses are not added to the list; only remember extends the history, and
    // readSettings loads it.
    dbSendTo->setInsertPolicy(QComboBox::NoInsert);
    addRow(dbSendTo, u"dbSendTo"_s, u"Send To:"_s, u"(EMail Addresses Only)"_s);
    dbCC = new QLineEdit(boxes);
    addRow(dbCC, u"dbCC"_s, u"CC:"_s, u"(EMail Addresses Only, Separate with comma's)"_s);
    dbFrom = new QLineEdit(boxes);
    addRow(dbFrom, u"dbFrom"_s, u"From:"_s);
    dbSubject = new QLineEdit(boxes);
    addRow(dbSubject, u"dbSubject"_s, u"Subject:"_s);
    dbFile = new QLineEdit(boxes);
    addRow(dbFile, u"dbFile"_s, u"Attached File Name:"_s);
    // Spans the value and note columns on the row after the last box, hidden until setBusy shows
    // it with a status.
    Label9 = new QLabel(u"Sending EMail...  One Moment Please..."_s, boxes);
    Label9->setObjectName(u"Label9"_s);
    QFont bold = Label9->font();
    bold.setBold(true);
    Label9->setFont(bold);
    Label9->hide();
    grid->addWidget(Label9, row, 1, 1, 2);
    // Columns 1 and 2 share the extra width in the ratio 3 to 2.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    return boxes;
}

QWidget *EMail::buildSidePanel()
{
    auto *side = new QWidget(this);
    // The format over the zoom, columns and buttons, so the boxes keep the window's width.
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    // The spin boxes take columns 0 and 1 and the buttons take column 2, on rows 0 and 1.
    auto *panel = new QGridLayout;
    auto *group = new QGroupBox(u" File Format "_s, side);
    group->setObjectName(u"rg1"_s);
    group->setAccessibleName(group->title().trimmed());
    auto *groupLayout = new QVBoxLayout(group);
    rg1 = new QButtonGroup(group);
    // Tiff gets id 0 and Pdf id 1. checkForm treats id 1 as PDF, and settingsNow keeps checkedId
    // as fileFormat.
    const QString formats[2] = {u"Tiff Image (Better Quality)"_s, u"Acrobat Pdf"_s};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QRadioButton(formats[i], group);
        button->setAccessibleName(formats[i]);
        rg1->addButton(button, i);
        groupLayout->addWidget(button);
    }
    rg1->button(0)->setChecked(true);
    cbSMTP = new QCheckBox(u"Use SMTP Port 587"_s, side);
    cbSMTP->setObjectName(u"cbSMTP"_s);
    cbSMTP->setToolTip(u"Check if unable to send email"_s);
    cbSMTP->setAccessibleName(cbSMTP->text());
    groupLayout->addWidget(cbSMTP);
    sideLayout->addWidget(group);
    sideLayout->addLayout(panel);

    // The accessible name drops the mnemonic mark, so "&Zoom %" gives "Zoom %".
    auto addSpin = [&](const QString &name, const QString &label, const QString &hint, int min,
                       int max, int step, int row) {
        auto *box = new QSpinBox(side);
        box->setObjectName(name);
        box->setRange(min, max);
        box->setSingleStep(step);
        box->setToolTip(hint);
        auto *caption = new QLabel(label, side);
        caption->setBuddy(box);
        box->setAccessibleName(QString(label).remove(u'&'));
        panel->addWidget(caption, row, 0);
        panel->addWidget(box, row, 1);
        return box;
    };
    // The lower bound follows the variant (30 or 50); the upper bound is 200, in steps of 5.
    seZoom = addSpin(u"seZoom"_s, u"&Zoom %"_s, u"Zoom Images"_s, m_variant.zoomMinimum, 200, 5, 0);
    seZoom->setValue(100);
    seColumns = addSpin(u"seColumns"_s, u"C&olumns"_s, {}, 1, 6, 1, 1);
    seColumns->setValue(2);

    auto addButton = [&](const QString &name, const QString &text, const QString &hint, int row) {
        auto *button = new QPushButton(text, side);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setAccessibleName(QString(text).remove(u'&'));
        // Neither button becomes the dialog's default when it takes focus.
        button->setAutoDefault(false);
        panel->addWidget(button, row, 2);
        return button;
    };
    bSend = addButton(u"bSend"_s, u"&Send"_s, u"Send EMail"_s, 0);
    bCancel = addButton(u"bCancel"_s, u"&Cancel"_s, u"Close Window"_s, 1);
    return side;
}

// Only reads into m_read; firstShow applies the values once the window is shown.
void EMail::readSettings()
{
    const LoginState *state = m_pages.state;
    const QString folder = state ? state->ProgramFolder : QString();
    IniFile ini(vellix::settings::settingsFilePath(folder));
    // The result is ignored: a failed write still leaves the keys' built-in values for the reads
    // below.
    if (state && state->ProgramFolderWritable)
        (void)vellix::settings::writeMissingDefaults(ini, keys::All);
    m_read.pane1 = vellix::settings::readFloat(ini, keys::Pane1);
    m_read.pane2 = vellix::settings::readFloat(ini, keys::Pane2);
    m_read.smtp587 = vellix::settings::readBool(ini, keys::Smtp587);
    m_read.fileFormat = vellix::settings::readInt(ini, keys::FileFormat);
    m_read.zoom = vellix::settings::readFloat(ini, keys::Zoom);
    m_read.columns = vellix::settings::readInt(ini, keys::Columns);
    const IniFile history(QDir(folder).filePath(m_variant.historyFile));
    for (int i = 0; i < kHistoryEntries; ++i) {
        const QString entry = history.readString(kHistorySection, historyKey(i));
        // Empty entries are skipped, so a gap in Name1 to Name5 adds no blank item.
        if (!entry.isEmpty())
            dbSendTo->addItem(entry);
    }
    // The box starts with no text even though the history items are loaded.
    dbSendTo->setCurrentText(QString());
}

// Puts the new address first, then up to four others from the box, with the same address dropped.
// For example, a box holding A, B, C and a send to B writes B, A, C as Name1 to Name3. Writing
// stops at the first failure.
void EMail::remember(const QString &address)
{
    if (!m_pages.state || !m_pages.state->ProgramFolderWritable)
        return;
    QStringList entries {address};
    for (int i = 0; i < dbSendTo->count() && entries.size() < kHistoryEntries; ++i) {
        if (dbSendTo->itemText(i) != address)
            entries << dbSendTo->itemText(i);
    }
    IniFile history(QDir(m_pages.state->ProgramFolder).filePath(m_variant.historyFile));
    for (int i = 0; i < entries.size(); ++i) {
        if (!history.writeString(kHistorySection, historyKey(i), entries.at(i)))
            return;
    }
}

EMailSettings EMail::settingsNow() const
{
    // Each splitter reports its kept proportion, and the zoom is widened to double so it compares
    // with the float read from the file.
    return {PTSplitter1->keptProportion(), PTSplitter2->keptProportion(), cbSMTP->isChecked(),
        rg1->checkedId(), double(seZoom->value()), seColumns->value()};
}

void EMail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs once, after QDialog's own show handling.
    if (m_firstShow) {
        m_firstShow = false;
        firstShow();
    }
}

void EMail::firstShow()
{
    PTSplitter1->setProportion(m_read.pane1);
    PTSplitter2->setProportion(m_read.pane2);
    // The stored zoom is rounded (97.5 gives 98), and the spin box clamps it to its range. The
    // clamped value is therefore read back from the box, for example 20 becoming 30 online.
    seZoom->setValue(int(std::lround(m_read.zoom)));
    m_link->zoomChanged(seZoom->value());
    seColumns->setValue(m_read.columns);
    ImageEnMView1->setPerRow(seColumns->value());
    cbSMTP->setChecked(m_read.smtp587);
    // Any positive stored format chooses PDF, and anything else leaves Tiff checked.
    if (m_read.fileFormat > 0) {
        rg1->button(1)->setChecked(true);
        formatChosen(1);
    }
    ImageEnMView1->clear();
    // Send stays disabled until pagesArrived enables it; bSendClick also refuses before m_loaded.
    bSend->setEnabled(false);
    if (!m_pages.backend) {
        // With no backend, the window loads as if no pages had come.
        pagesArrived({});
        return;
    }
    loadOutputPages(
        m_pages, m_list.rows(), true, [self = QPointer<EMail>(this)](QList<PageBytes> pages) {
            if (self)
                self->pagesArrived(pages);
        });
}

void EMail::pagesArrived(const QList<PageBytes> &pages)
{
    m_loaded = true;
    bSend->setEnabled(true);
    m_list.first();
    m_link->fill(m_list.rows(), pages);
    emit loaded();
}

void EMail::formatChosen(int item)
{
    // Item 1 is PDF, so "BkvFile.tif" becomes "BkvFile.pdf".
    dbFile->setText(withFormatExtension(dbFile->text(), item == 1));
}

bool EMail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == bSend) {
        if (event->type() == QEvent::MouseButtonPress && bSend->isEnabled()) {
            bSendMouseDown(static_cast<QMouseEvent *>(event)->modifiers());
            // A send under way disables Send, so no click follows; one that stopped at a check
            // leaves it enabled, and its click must not check again.
            m_pressSent = bSend->isEnabled();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // The click, if any, comes inside this release; a press that ends elsewhere must
            // not swallow a later click from the keyboard.
            QTimer::singleShot(0, this, [this] { m_pressSent = false; });
        }
    }
    // Never consumes the event, so the press and release still reach the button.
    return QDialog::eventFilter(watched, event);
}

void EMail::bSendMouseDown(Qt::KeyboardModifiers modifiers)
{
    if (!m_variant.composeMode)
        return;
    // Ctrl held at the press chooses compose mode, and otherwise SMTP; bSendClick reads
    // m_composeMode.
    m_composeMode = modifiers.testFlag(Qt::ControlModifier);
    bSendClick();
}

void EMail::done(int result)
{
    // Closing waits for a send under way.
    if (isSending())
        return;
    // Accept, reject and closing can each reach done, so m_closed keeps the saving to one pass.
    if (!m_closed) {
        m_closed = true;
        m_list.close();
        const EMailSettings now = settingsNow();
        EMailSettings compared = now;
        compared.fileFormat = m_read.fileFormat; // a format change alone is not kept
        // Nothing is written when every kept value equals what was read, or when the folder is not
        // writable.
        if (m_pages.state && m_pages.state->ProgramFolderWritable && compared != m_read) {
            IniFile ini(vellix::settings::settingsFilePath(m_pages.state->ProgramFolder));
            // Each write comes before "&& ok", so every key is attempted after an earlier failure;
            // the overall result is ignored.
            bool ok = vellix::settings::writeFloat(ini, keys::Pane1, now.pane1);
            ok = vellix::settings::writeFloat(ini, keys::Pane2, now.pane2) && ok;
            ok = vellix::settings::writeBool(ini, keys::Smtp587, now.smtp587) && ok;
            ok = vellix::settings::writeFloat(ini, keys::Zoom, now.zoom) && ok;
            ok = vellix::settings::writeInt(ini, keys::FileFormat, now.fileFormat) && ok;
            (void)(vellix::settings::writeInt(ini, keys::Columns, now.columns) && ok);
        }
        // The column widths are saved whenever the folder is writable, whether or not the settings
        // changed.
        if (m_pages.state && m_pages.state->ProgramFolderWritable) {
            IniFile ini(vellix::settings::settingsFilePath(m_pages.state->ProgramFolder));
            saveColumnWidths(
                *wwDBGrid1, objectName() + u"Grid1"_s, m_keptColumns, m_gridWidths, ini);
        }
    }
    QDialog::done(result);
}

} // namespace vellix::query
