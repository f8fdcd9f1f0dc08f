/*
 * Shows the logged-in customer's company record as a read-only form, with an Exit button below it.
 * companyValues() flattens the record into strings in a fixed order, which must match the captions
 * from texts::companyCaptions() one for one.
 */
#include "manifest/ManifestCompanyPane.h"

#include "manifest/ManifestTexts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

namespace {

QString boolText(bool value)
{
    return value ? u"True"_s : u"False"_s;
}

} // namespace

QStringList companyValues(const LoginRecord &l)
{
    // Booleans appear as True or False, and each value pairs by index with its caption.
    return {l.BusinessName, l.FirstName, l.LastName, l.BillingAddress, l.BillingCity,
        l.BillingState, l.BillingZip, boolText(l.UseBillingAddress), l.ShippingAddress,
        l.ShippingCity, l.ShippingState, l.ShippingZip, l.Phone, l.Fax, l.EMail,
        boolText(l.ReturnDocs)};
}

ManifestCompanyPane::ManifestCompanyPane(const LoginRecord &login, QWidget *parent)
    : QWidget(parent)
{
    wwDataInspector1 = new QWidget(this);
    wwDataInspector1->setObjectName(u"wwDataInspector1"_s);
    auto *form = new QFormLayout(wwDataInspector1);
    const QStringList captions = texts::companyCaptions();
    const QStringList values = companyValues(login);
    for (int i = 0; i < captions.size(); ++i) {
        // values.value(i) gives an empty string when there are fewer values than captions; values
        // beyond the captions are not shown.
        auto *value = new QLineEdit(values.value(i), wwDataInspector1);
        value->setReadOnly(true);
        value->setAccessibleName(captions[i]);
        auto *label = new QLabel(captions[i], wwDataInspector1);
        // The buddy lets the label's mnemonic move focus to its field.
        label->setBuddy(value);
        form->addRow(label, value);
    }

    bTab4Exit = new QPushButton(texts::exitButton().caption, this);
    bTab4Exit->setObjectName(u"bTab4Exit"_s);
    // The accessible name drops the & mnemonic marker from the caption.
    bTab4Exit->setAccessibleName(QString(texts::exitButton().caption).remove(u'&'));
    bTab4Exit->setToolTip(texts::exitButton().hint);
    bTab4Exit->setAccessibleDescription(texts::exitButton().hint);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(bTab4Exit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wwDataInspector1);
    layout->addStretch();
    layout->addLayout(bar);
}

} // namespace vellix::manifest
