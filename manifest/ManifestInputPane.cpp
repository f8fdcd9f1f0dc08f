/*
 * Builds the "Manifest Input" tab and keeps its widgets in step with an InputController, which
 * holds the edited header, the document list, the current row and the busy state. Widget edits
 * reach the controller through small lambdas. The controller's headerChanged, documentsChanged,
 * currentChanged and busyChanged signals repaint the widgets through showHeader, showDocuments and
 * showCurrent. While those methods write into widgets, the shared `showing` flag stops the
 * widgets' own change signals from coming back as edits. The header NoteBox keeps typed text until
 * flush, so every read of the header, pending-edit check and post flushes it first.
 */
#include "manifest/ManifestInputPane.h"

#include "manifest/DocumentDialog.h"
#include "manifest/InputController.h"
#include "manifest/InputWidgets_p.h"
#include "manifest/ManifestFormat.h"
#include "manifest/ManifestTexts.h"
#include "manifest/NoteBox.h"
#include "ui/DialogParts.h"
#include "ui/ProportionalSplitter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

namespace {

// Widths of the host's ManifestHeader text columns.
constexpr int kCompletedByLength = 50;

// A read-only field for values the user cannot edit; its caption is also set as the accessible
// name.
QLineEdit *readOnlyEdit(QWidget *parent, const char *name, const QString &caption)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setAccessibleName(caption);
    return edit;
}

// The hint text serves as both the tooltip hint passed to makeButton and the accessible name.
// setAutoDefault(false) stops the button from becoming a containing dialog's default button when
// it takes focus.
QPushButton *hintedButton(QWidget *parent, const char *name, const QString &text, const char *hint)
{
    QPushButton *button = ui::makeButton(parent, name, text, hint);
    button->setAccessibleName(QString::fromLatin1(hint));
    button->setAutoDefault(false);
    return button;
}

// A title strip left of a pane, its caption on two lines.
QLabel *titleStrip(QWidget *parent, const QString &first, const QString &second)
{
    // The two caption parts are joined with a newline, so the strip shows them on two centred
    // lines.
    auto *label = new QLabel(first + u'\n' + second, parent);
    label->setAlignment(Qt::AlignCenter);
    ui::paintBackground(label, ui::titleRed(), Qt::white);
    ui::makeBold(label);
    return label;
}

} // namespace

// The controller is declared before the model because the model's constructor takes the
// controller, and members are initialised in declaration order.
struct ManifestInputPane::Private
{
    InputController controller;
    DocumentsModel model;
    QLineEdit *wwDBEdit1 = nullptr;
    QLineEdit *wwDBEdit4 = nullptr;
    HistoryBox *lcCompletedBy = nullptr;
    QLineEdit *wwDBEdit2 = nullptr;
    QSpinBox *wwDBSpinEdit1 = nullptr;
    QCheckBox *DbCbFreeOffer = nullptr;
    NoteBox *wwDBRichEdit2 = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    QPushButton *bDetailAdd = nullptr;
    QPushButton *bDetailEdit = nullptr;
    QPushButton *bDetailDelete = nullptr;
    ui::RichTextView *wwDBRichEdit1 = nullptr;
    QPushButton *bTab3Print = nullptr;
    QPushButton *bTab3Complete = nullptr;
    ui::ProportionalSplitter *s1 = nullptr;
    ui::ProportionalSplitter *s2 = nullptr;
    ui::ProportionalSplitter *s4 = nullptr;
    // True only while a show method writes controller values into widgets. The widget signal
    // lambdas test it so a repaint is not sent back as a user edit.
    bool showing = false;

    Private(ManifestStore &store, HistoryLists &history, Prompter &prompter)
        : controller(store, history, prompter)
        , model(controller)
    { }
};

ManifestInputPane::ManifestInputPane(
    ManifestStore &store, HistoryLists &history, Prompter &prompter, QWidget *parent)
    : QWidget(parent)
    , d(new Private(store, history, prompter))
{
    setObjectName(u"TabSheet2"_s);
    // The editor reads the controller's drawer, name and description lists each time it runs, so
    // every dialog gets the lists as they stand then. `prompter` is captured by reference and must
    // outlive the pane.
    d->controller.setDocumentEditor([this, &prompter](const ManifestDocRow &row) {
        InputController &c = d->controller;
        return DocumentDialog::edit(
            row, {c.drawers(), c.names(), c.descriptions()}, prompter, this);
    });
    // buildHeader must run first: it creates s4, which buildDocuments places inside s1.
    buildHeader(prompter);
    buildDocuments();

    d->bTab3Print
        = hintedButton(this, "bTab3Print", u"&Print"_s, "Print Shipping Manifest Worksheet");
    d->bTab3Complete = hintedButton(
        this, "bTab3Complete", u"&Finalize"_s, "Finalize Manifest for Shipping to Brackenvale");
    connect(
        d->bTab3Print, &QPushButton::clicked, this, &ManifestInputPane::printWorksheetRequested);
    connect(d->bTab3Complete, &QPushButton::clicked, this, &ManifestInputPane::finalizeRequested);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(d->bTab3Print);
    bar->addWidget(d->bTab3Complete);

    // s1 is the outer splitter made in buildDocuments; it takes all spare height above the Print
    // and Finalize bar.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(d->s1, 1);
    layout->addLayout(bar);

    InputController &c = d->controller;
    connect(&c, &InputController::headerChanged, this, [this] { showHeader(); });
    connect(&c, &InputController::documentsChanged, this, [this] { showDocuments(); });
    connect(&c, &InputController::currentChanged, this, [this] { showCurrent(); });
    // While a store call is pending, Print and Finalize are disabled. showCurrent runs again so
    // the detail buttons take the controller's current button states.
    connect(&c, &InputController::busyChanged, this, [this](bool busy) {
        d->bTab3Print->setEnabled(!busy);
        d->bTab3Complete->setEnabled(!busy);
        showCurrent();
        emit busyChanged(busy);
    });
    connect(&c, &InputController::failed, this, &ManifestInputPane::failed);
    // This is the first paint from the controller's empty state; showDocuments also ends in
    // showCurrent.
    showHeader();
    showDocuments();
}

ManifestInputPane::~ManifestInputPane() = default;

void ManifestInputPane::buildHeader(Prompter &prompter)
{
    auto *fields = new QWidget(this);
    d->wwDBEdit1 = readOnlyEdit(fields, "wwDBEdit1", u"Create Date"_s);
    d->wwDBEdit4 = readOnlyEdit(fields, "wwDBEdit4", u"Manifest #"_s);
    d->wwDBEdit4->setAlignment(Qt::AlignCenter);
    // The box offers the controller's Completed By history and is limited to the host column's 50
    // characters.
    d->lcCompletedBy = new HistoryBox(d->controller.completedBy(), kCompletedByLength, fields);
    d->lcCompletedBy->setObjectName(u"lcCompletedBy"_s);
    d->lcCompletedBy->setAccessibleName(u"Completed By"_s);
    d->wwDBEdit2 = readOnlyEdit(fields, "wwDBEdit2", u"Price Per Page"_s);
    d->wwDBEdit2->setAlignment(Qt::AlignRight);
    d->wwDBSpinEdit1 = new QSpinBox(fields);
    d->wwDBSpinEdit1->setObjectName(u"wwDBSpinEdit1"_s);
    d->wwDBSpinEdit1->setAccessibleName(u"Shipping Packages"_s);
    // Without this range, QSpinBox's default maximum of 99 would cap the package count.
    d->wwDBSpinEdit1->setRange(0, INT_MAX);
    d->DbCbFreeOffer = new QCheckBox(u"100 Page Free Offer"_s, fields);
    d->DbCbFreeOffer->setObjectName(u"DbCbFreeOffer"_s);
    d->DbCbFreeOffer->setAccessibleName(u"100 Page Free Offer"_s);

    InputController &c = d->controller;
    // All three header edits pass through a `showing` check. Without it, showHeader's setText,
    // setValue and setChecked calls would be sent back to the controller as fresh edits.
    connect(d->lcCompletedBy, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (!d->showing)
            d->controller.setCompletedBy(text);
    });
    connect(d->wwDBSpinEdit1, &QSpinBox::valueChanged, this, [this](int value) {
        if (!d->showing)
            d->controller.setShippingPackages(value);
    });
    connect(d->DbCbFreeOffer, &QCheckBox::toggled, this, [this](bool on) {
        if (!d->showing)
            d->controller.setFreeOffer(on);
    });

    auto *title = new QLabel(u"Header Info"_s, fields);
    ui::makeBold(title);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(2);
    form->addRow(u"Create Date"_s, d->wwDBEdit1);
    form->addRow(u"Manifest #"_s, d->wwDBEdit4);
    form->addRow(u"Completed By"_s, d->lcCompletedBy);
    form->addRow(u"Price Per Page"_s, d->wwDBEdit2);
    form->addRow(u"Shipping Packages"_s, d->wwDBSpinEdit1);
    form->addRow(QString(), d->DbCbFreeOffer);
    auto *fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(4, 2, 4, 2);
    fieldsLayout->addWidget(title);
    fieldsLayout->addLayout(form);
    fieldsLayout->addStretch();

    auto *note = new QWidget(this);
    auto *noteTitle = new QLabel(u"Header Note"_s, note);
    ui::makeBold(noteTitle);
    d->wwDBRichEdit2 = new NoteBox(prompter, texts::headerNoteEditorCaption(), note);
    d->wwDBRichEdit2->setObjectName(u"wwDBRichEdit2"_s);
    d->wwDBRichEdit2->setAccessibleName(u"Header Note"_s);
    d->wwDBRichEdit2->setToolTip(u"F2 = Editor"_s);
    d->wwDBRichEdit2->setTabChangesFocus(true);
    connect(d->wwDBRichEdit2, &NoteBox::noteEdited, &c, &InputController::setComment);
    auto *noteLayout = new QVBoxLayout(note);
    noteLayout->setContentsMargins(4, 2, 4, 2);
    noteLayout->addWidget(noteTitle);
    noteLayout->addWidget(d->wwDBRichEdit2, 1);

    d->s4 = new ui::ProportionalSplitter(Qt::Horizontal, 60, 60, this);
    d->s4->setObjectName(u"PTSplitter4"_s);
    d->s4->setPanes(fields, note);
}

void ManifestInputPane::buildDocuments()
{
    auto *grid = new QWidget(this);
    d->wwDBGrid1 = new QTableView(grid);
    d->wwDBGrid1->setObjectName(u"wwDBGrid1"_s);
    d->wwDBGrid1->setAccessibleName(u"Document Detail"_s);
    d->wwDBGrid1->setModel(&d->model);
    d->wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    d->wwDBGrid1->setAlternatingRowColors(true);
    d->wwDBGrid1->verticalHeader()->hide();
    d->wwDBGrid1->setWordWrap(false);
    d->wwDBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Each column gets the wider of its character budget and its title. For example, a
    // 10-character column with a 7-pixel average character gives 10*7+8 = 78 pixels, unless the
    // header needs more.
    const int charWidth = d->wwDBGrid1->fontMetrics().averageCharWidth();
    QHeaderView *titles = d->wwDBGrid1->horizontalHeader();
    for (int column = 0; column < DocumentsModel::ColumnCount; ++column)
        d->wwDBGrid1->setColumnWidth(column,
            std::max(DocumentsModel::widthChars(column) * charWidth + 8,
                titles->sectionSizeHint(column)));
    // An invalid index, as after the selection is cleared, is passed on as row -1.
    connect(d->wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) {
            if (!d->showing)
                d->controller.setCurrentRow(current.isValid() ? current.row() : -1);
        });

    d->bDetailAdd = hintedButton(grid, "bDetailAdd", u"&Add"_s, "Add a Document");
    d->bDetailEdit = hintedButton(grid, "bDetailEdit", u"E&dit"_s, "Edit Current Document");
    d->bDetailDelete = hintedButton(grid, "bDetailDelete", u"De&lete"_s, "Delete Current Document");
    connect(d->bDetailAdd, &QPushButton::clicked, &d->controller, &InputController::addDocument);
    connect(d->bDetailEdit, &QPushButton::clicked, &d->controller, &InputController::editDocument);
    connect(
        d->bDetailDelete, &QPushButton::clicked, &d->controller, &InputController::deleteDocument);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(d->bDetailAdd);
    buttons->addWidget(d->bDetailEdit);
    buttons->addWidget(d->bDetailDelete);
    buttons->addStretch();
    auto *gridLayout = new QHBoxLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(titleStrip(grid, u"Document"_s, u"Detail"_s));
    gridLayout->addWidget(d->wwDBGrid1, 1);
    gridLayout->addLayout(buttons);

    auto *notes = new QWidget(this);
    d->wwDBRichEdit1 = new ui::RichTextView(notes);
    d->wwDBRichEdit1->setObjectName(u"wwDBRichEdit1"_s);
    d->wwDBRichEdit1->setAccessibleName(u"Document Notes"_s);
    auto *notesLayout = new QHBoxLayout(notes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->addWidget(titleStrip(notes, u"Document"_s, u"Notes"_s));
    notesLayout->addWidget(d->wwDBRichEdit1, 1);

    // s2 splits the grid above the document notes. s1 then stacks the header row (s4: fields
    // beside the note) above s2.
    d->s2 = new ui::ProportionalSplitter(Qt::Vertical, 60, 30, this);
    d->s2->setObjectName(u"PTSplitter2"_s);
    d->s2->setPanes(grid, notes);
    d->s1 = new ui::ProportionalSplitter(Qt::Vertical, 60, 60, this);
    d->s1->setObjectName(u"PTSplitter1"_s);
    d->s1->setPanes(d->s4, d->s2);
    // The window's stored ratios replace these once it applies them.
    d->s1->setProportion(0.23);
    d->s2->setProportion(0.57);
    d->s4->setProportion(0.37);
}

// The header fields are filled with `showing` set, so their change signals are ignored.
void ManifestInputPane::showHeader()
{
    // A note typed in place joins the header before the fields show it.
    d->wwDBRichEdit2->flush();
    const InputController &c = d->controller;
    const ManifestHeaderRow &h = c.header();
    d->showing = true;
    d->wwDBEdit1->setText(dateTimeText(h.DateCreated));
    // A ManifestHeaderId of zero shows a blank manifest number and price instead of the row's
    // values.
    d->wwDBEdit4->setText(h.ManifestHeaderId ? QString::number(h.ManifestNumber) : QString());
    // The box is reset only when its text differs. When the change came from the user's own typing
    // through headerChanged, the text being typed is left untouched.
    if (d->lcCompletedBy->currentText() != h.CompletedBy)
        d->lcCompletedBy->reset(h.CompletedBy);
    d->wwDBEdit2->setText(h.ManifestHeaderId ? h.PriceBlackWhite.display() : QString());
    d->wwDBSpinEdit1->setValue(h.ShippingPackages);
    d->DbCbFreeOffer->setChecked(h.FreeOffer);
    d->DbCbFreeOffer->setEnabled(c.freeOfferEnabled());
    // The same rule applies to the note: it is redrawn only when the stored text differs, so a
    // note the user is editing is not replaced by itself.
    if (d->wwDBRichEdit2->stored() != h.Comment)
        d->wwDBRichEdit2->showNote(h.Comment);
    d->showing = false;
}

void ManifestInputPane::showDocuments()
{
    // A model refresh can move or drop the view's current index. `showing` keeps the resulting
    // currentRowChanged from overwriting the controller's row, and showCurrent then selects that
    // row again.
    d->showing = true;
    d->model.refresh();
    d->showing = false;
    showCurrent();
}

void ManifestInputPane::showCurrent()
{
    const InputController &c = d->controller;
    const int row = c.currentRow();
    d->showing = true;
    // A row below zero clears the selection. Otherwise the index is set only when it differs,
    // which avoids a needless selection change.
    if (row < 0)
        d->wwDBGrid1->selectionModel()->clear();
    else if (d->wwDBGrid1->currentIndex().row() != row)
        d->wwDBGrid1->setCurrentIndex(d->model.index(row, 0));
    d->showing = false;
    const ManifestDocRow *doc = c.currentDocument();
    const QString note = doc ? doc->Comment : QString();
    // The notes view is rewritten when its note differs, and every time the note is empty.
    if (d->wwDBRichEdit1->note() != note || note.isEmpty())
        d->wwDBRichEdit1->setNote(note);
    const DocumentButtons buttons = c.buttons();
    d->bDetailAdd->setEnabled(buttons.add);
    d->bDetailEdit->setEnabled(buttons.edit);
    d->bDetailDelete->setEnabled(buttons.remove);
}

void ManifestInputPane::begin(
    const ManifestHeaderRow &header, const QList<ManifestDocRow> &documents, bool freeOfferEnabled)
{
    // Text typed for another manifest and not handed on must not reach this one.
    d->wwDBRichEdit2->showNote(header.Comment);
    // Both boxes are reset before the controller begins. That way the showHeader triggered by the
    // new header compares against the new manifest's values, not leftovers from the last one.
    d->lcCompletedBy->reset(header.CompletedBy);
    d->controller.begin(header, documents, freeOfferEnabled);
}

void ManifestInputPane::takePrices(const manifests::PriceList &prices)
{
    d->controller.takePrices(prices);
}

const ManifestHeaderRow &ManifestInputPane::header() const
{
    // A const read still flushes, so text typed in the note box but not yet handed on is part of
    // the returned header.
    d->wwDBRichEdit2->flush();
    return d->controller.header();
}

const QList<ManifestDocRow> &ManifestInputPane::documents() const
{
    return d->controller.documents();
}

bool ManifestInputPane::hasPendingEdits() const
{
    // Flushing first makes an unflushed note edit count as pending.
    d->wwDBRichEdit2->flush();
    return d->controller.hasPendingEdits();
}

void ManifestInputPane::post(std::function<void(Result<manifests::Write>)> done)
{
    // The note typed in place is handed to the controller before the write, so it is posted with
    // the other header edits.
    d->wwDBRichEdit2->flush();
    d->controller.post(std::move(done));
}

void ManifestInputPane::end()
{
    // What was typed and not posted is dropped with the rest of the input.
    d->wwDBRichEdit2->showNote({});
    d->controller.end();
    // The Completed By box is emptied after the controller ends, so no name from this manifest
    // carries over to the next begin.
    d->lcCompletedBy->reset(QString());
}

void ManifestInputPane::focusCompletedBy()
{
    d->lcCompletedBy->setFocus();
}

QSplitter *ManifestInputPane::splitter1() const
{
    return d->s1;
}

QSplitter *ManifestInputPane::splitter2() const
{
    return d->s2;
}

QSplitter *ManifestInputPane::splitter4() const
{
    return d->s4;
}

bool ManifestInputPane::busy() const
{
    return d->controller.busy();
}

} // namespace vellix::manifest
