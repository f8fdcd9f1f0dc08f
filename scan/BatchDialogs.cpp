/*
 * Builds the two modal dialogs of the batch window out of plain Qt widgets: the batch dialog with
 * a name and a creation date, and the line dialog with three editable index boxes and read-only
 * page name and date. Each is run with exec and read back through values() after it is accepted.
 * Every widget is a child of its dialog, so Qt deletes it with the dialog, and the typed fields
 * are capped at BatchStore::kNameWidth characters.
 */
#include "scan/BatchDialogs.h"

#include "scan/BatchStore.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// A box as wide as that many average characters.
int charsWide(const QWidget *widget, int chars)
{
    // A fixed 16 pixels is added to the characters. Example: an average width of 7 with 40
    // characters gives 7 * 40 + 16 = 296 pixels.
    return widget->fontMetrics().averageCharWidth() * chars + 16;
}

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // OK accepts and Cancel rejects, so exec returns Accepted only through OK.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QLineEdit *readOnlyText(QWidget *parent, const QString &text, int chars)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    edit->setMinimumWidth(charsWide(edit, chars));
    return edit;
}

QComboBox *indexBox(
    QWidget *parent, const char *name, const QStringList &items, const QString &value)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Editable, so a value outside the history can be typed. NoInsert keeps typed values out of
    // the item list; values() reads currentText instead.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // On an editable box this sets the edit text even when the value is not among the items.
    box->setCurrentText(value);
    // Longer values would be refused by the batch tables; the box never takes them.
    box->lineEdit()->setMaxLength(BatchStore::kNameWidth);
    box->setMinimumWidth(charsWide(box, 40));
    return box;
}

} // namespace

BatchDialog::BatchDialog(const BatchDialogValues &values, bool editing, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"rv1"_s);
    setWindowTitle(u"New Batch"_s);
    setModal(true);

    BatchName = new QLineEdit(values.name, this);
    BatchName->setObjectName(u"BatchName"_s);
    BatchName->setMaxLength(BatchStore::kNameWidth);
    BatchName->setMinimumWidth(charsWide(BatchName, 40));

    DateCreated = new QDateTimeEdit(values.dateCreated, this);
    DateCreated->setObjectName(u"DateCreated"_s);
    // A 12-hour clock with AM/PM; the line dialog prints its date in the same format.
    DateCreated->setDisplayFormat(u"MM/dd/yyyy hh:mm:ss AP"_s);
    DateCreated->setCalendarPopup(true);
    DateCreated->setMinimumWidth(charsWide(DateCreated, 20));
    // When editing, the date can be neither typed nor stepped, because the spin buttons are
    // removed too.
    DateCreated->setReadOnly(editing);
    if (editing)
        DateCreated->setButtonSymbols(QAbstractSpinBox::NoButtons);

    auto *form = new QFormLayout;
    form->addRow(u"Batch Name"_s, BatchName);
    form->addRow(u"Date Created"_s, DateCreated);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
    BatchName->setFocus();
}

BatchDialogValues BatchDialog::values() const
{
    // The name is returned exactly as typed; the controller trims it when it checks.
    return {BatchName->text(), DateCreated->dateTime()};
}

LineDialog::LineDialog(const LineDialogSetup &setup, const BatchLine &line, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"rv2"_s);
    setWindowTitle(u"Edit Current Line"_s);
    setModal(true);

    // Index i of items and captions goes with the i-th of drawer, name and document name.
    cBoxDrawer1 = indexBox(this, "cBoxDrawer1", setup.items[0], line.FileDrawer);
    cBoxName1 = indexBox(this, "cBoxName1", setup.items[1], line.FileName);
    cBoxDocName1 = indexBox(this, "cBoxDocName1", setup.items[2], line.DocName);

    auto *form = new QFormLayout;
    form->addRow(setup.captions[0], cBoxDrawer1);
    form->addRow(setup.captions[1], cBoxName1);
    form->addRow(setup.captions[2], cBoxDocName1);
    // The page name row is added only when the set-up asks for it.
    if (setup.showTiffName)
        form->addRow(u"TiffName"_s, readOnlyText(this, line.TiffName, 35));
    form->addRow(u"Date Created"_s,
        readOnlyText(this, line.DateCreated.toString(u"MM/dd/yyyy hh:mm:ss AP"_s), 30));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

IndexValues LineDialog::values() const
{
    return {cBoxDrawer1->currentText(), cBoxName1->currentText(), cBoxDocName1->currentText()};
}

} // namespace vellix::scan
