/*
 * Builds the filing column and carries index values between three editable combo boxes and the
 * FilingController. Captions come from the login, and the boxes' item lists come from
 * IndexHistory; setLogin() applies both. postSelected() reads the boxes' text and hands it to the
 * controller. After a successful filing it remembers the values and reloads the lists; after a
 * refusal it focuses the box named by the result. The boxes, captions and kLevels all share the
 * order drawer, file name, document name, so index i pairs them throughout.
 */
#include "scan/FilingPane.h"

#include "data/LoginRecord.h"
#include "scan/BatchStore.h"
#include "scan/BatchWindowParts.h"
#include "scan/FileListPane.h"
#include "scan/IndexHistory.h"
#include "ui/DialogParts.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// In the same order as m_boxes and m_captions, so index i pairs a box with its history level.
constexpr IndexLevel kLevels[3] {IndexLevel::Drawer, IndexLevel::FileName, IndexLevel::DocName};

QComboBox *indexBox(const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // With NoInsert, pressing Enter does not add the typed text to the list; the items come only
    // from the history.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The batch lines hold 80 characters; the box never takes more.
    box->lineEdit()->setMaxLength(BatchStore::kNameWidth);
    return box;
}

// The login's caption of a level, or the fallback when it has none.
QString caption(const QString &customer, const QString &fallback)
{
    const QString trimmed = customer.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

// Offers the items and keeps what the user typed.
void refill(QComboBox *box, const QStringList &items)
{
    // The match is exact and case-sensitive, so "box" does not pick an item "Box". Text with no
    // match is put back as edit text, with no item current.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    const int at = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at);
    if (at < 0)
        box->setEditText(text);
}

// A line's value in its box: the box's first item, then the value picked from the list when
// it differs; a value the list does not hold leaves the box empty.
void showLineValue(QComboBox *box, const QString &value)
{
    // For example, with items "A" and "B": value "B" first lands on "A", differs, then finds "B"
    // at index 1, while value "C" gives index -1 and an empty edit text. With no items and an
    // empty value, it returns at once.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    if (box->currentText() == value)
        return;
    const int at = box->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at);
    if (at < 0)
        box->clearEditText();
}

} // namespace

FilingPane::FilingPane(FilingController &filing, IndexHistory &history, QWidget *parent)
    : QWidget(parent)
    , m_filing(filing)
    , m_history(history)
{
    // Both headings show a placeholder until showBatch() runs.
    m_batchName = boldLabel(u"Current Batch"_s, "Label11", this);
    m_batchFolder = boldLabel(u"Current Batch"_s, "Label6", this);
    m_batchFolder->setWordWrap(true);

    const char *captionNames[3] {"lFileDrawer", "lFileName", "lDocName"};
    const char *boxNames[3] {"cBoxDrawer2", "cBoxName2", "cBoxDocName2"};
    const QString designCaptions[3] {u"File Drawer"_s, u"File Name"_s, u"Document Name"_s};
    auto *index = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        // The design captions are the fallbacks that applyIndexCaptions() falls back on.
        m_captions[i] = new QLabel(designCaptions[i], this);
        m_captions[i]->setObjectName(QString::fromLatin1(captionNames[i]));
        m_boxes[i] = indexBox(boxNames[i], this);
        m_captions[i]->setBuddy(m_boxes[i]);
        index->addWidget(m_captions[i], i, 0);
        index->addWidget(m_boxes[i], i, 1);
    }
    index->setColumnStretch(1, 1);

    m_files = new FileListPane(filing, this);
    auto *panel6 = new QWidget(this);
    panel6->setObjectName(u"Panel6"_s);
    m_post = ui::makeButton(
        panel6, "bPostSelected", u"&Post to Batch"_s, "Post Selected Images to Batch");
    auto *centred = new QHBoxLayout(panel6);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(m_post);
    centred->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_batchName);
    layout->addWidget(m_batchFolder);
    layout->addLayout(index);
    // Stretch 1 gives the file list all the spare height.
    layout->addWidget(m_files, 1);
    layout->addWidget(panel6);

    // The button only emits postPressed; the listener supplies the scanner name and calls
    // postSelected().
    connect(m_post, &QPushButton::clicked, this, &FilingPane::postPressed);
}

void FilingPane::setLogin(const LoginRecord *login, const HistoryLists *history)
{
    // Only the pointers are stored, so the caller must keep both alive while they are set.
    m_login = login;
    m_loginHistory = history;
    applyIndexCaptions();
    loadIndexBoxes();
}

void FilingPane::applyIndexCaptions()
{
    // Without a login the labels keep their current text.
    if (!m_login)
        return;
    const QString customer[3] {m_login->FileDrawer, m_login->FileName, m_login->DocName};
    // The fallback is the label's current text, so a blank customer caption keeps whatever the
    // label already shows.
    for (int i = 0; i < 3; ++i)
        m_captions[i]->setText(caption(customer[i], m_captions[i]->text()));
}

void FilingPane::loadIndexBoxes()
{
    for (int i = 0; i < 3; ++i)
        refill(m_boxes[i], m_history.boxItems(kLevels[i], m_loginHistory, true));
}

void FilingPane::showBatch(const QString &name, const QString &folder)
{
    m_batchName->setText(u"Batch Name: "_s + name);
    // Shown with native separators, so it reads "C:\scans" on Windows.
    m_batchFolder->setText(u"Image Folder: "_s + QDir::toNativeSeparators(folder));
}

void FilingPane::showLineValues(const BatchLine &line)
{
    showLineValue(m_boxes[0], line.FileDrawer);
    showLineValue(m_boxes[1], line.FileName);
    showLineValue(m_boxes[2], line.DocName);
}

void FilingPane::remember(const IndexValues &values)
{
    (void)m_history.rememberAll(values.drawer, values.fileName, values.docName);
    loadIndexBoxes();
}

LineDialogSetup FilingPane::lineDialogSetup() const
{
    LineDialogSetup setup;
    // With a login, the document-name fallback is "Doc Name"; without one, the design captions are
    // used and the page name is shown.
    if (m_login) {
        setup.captions = {caption(m_login->FileDrawer, u"File Drawer"_s),
            caption(m_login->FileName, u"File Name"_s), caption(m_login->DocName, u"Doc Name"_s)};
    } else {
        setup.captions = {u"File Drawer"_s, u"File Name"_s, u"Document Name"_s};
        setup.showTiffName = true;
    }
    setup.items = {m_history.boxItems(IndexLevel::Drawer, m_loginHistory, false),
        m_history.boxItems(IndexLevel::FileName, m_loginHistory, false),
        m_history.boxItems(
            IndexLevel::DocName, m_loginHistory, false, IndexHistory::kMaxLineDialogDocEntries)};
    return setup;
}

void FilingPane::postSelected(const QString &scannerName)
{
    // The raw box text is passed on; the controller trims it.
    const IndexValues values {
        m_boxes[0]->currentText(), m_boxes[1]->currentText(), m_boxes[2]->currentText()};
    const FilingResult result = m_filing.postSelected(values, scannerName);
    switch (result.status) {
    case FilingStatus::Filed:
        remember(values);
        // After filing, the grid goes to the first row, or to no row when the list is empty.
        m_files->selectRow(m_filing.files().isEmpty() ? -1 : 0);
        break;
    case FilingStatus::IndexMissing:
    case FilingStatus::ControlCharacter:
        if (result.focus != IndexField::None)
            m_boxes[std::size_t(result.focus) - 1]->setFocus(); // the boxes in field order
        break;
    default:
        break;
    }
}

} // namespace vellix::scan
