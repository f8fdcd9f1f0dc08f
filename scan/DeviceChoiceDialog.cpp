/*
 * Shows the scanners in a list, preselects the one named current and returns the name of the
 * device picked. Each item keeps the bare device name under Qt::UserRole, apart from its display
 * text, and chosenName reads it back from the current item. The OK button follows the current row,
 * so it stays disabled when the list is empty.
 */
#include "scan/DeviceChoiceDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::scan {

DeviceChoiceDialog::DeviceChoiceDialog(
    const QList<scankit::ScannerDeviceInfo> &devices, const QString &current, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Select Scanner"_s);
    auto *layout = new QVBoxLayout(this);
    // With no devices the label says so, and the list stays empty.
    auto *label = new QLabel(devices.isEmpty() ? u"No scanner was found."_s : u"Scanners:"_s, this);
    layout->addWidget(label);

    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const scankit::ScannerDeviceInfo &device : devices) {
        QStringList parts;
        // Empty parts are skipped, so vendor "V", model "M", no type and name "n" give "V M (n)".
        for (const QString &part : {device.vendor, device.model, device.type}) {
            if (!part.isEmpty())
                parts << part;
        }
        // With no vendor, model or type, the bare name is shown.
        const QString text = parts.isEmpty()
            ? device.name
            : parts.join(QLatin1Char(' ')) + u" ("_s + device.name + QLatin1Char(')');
        auto *item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, device.name);
        // If several entries share the name, the last of them ends up current.
        if (device.name == current)
            m_list->setCurrentItem(item);
    }
    // With no match the first row becomes current, so OK can be used at once.
    if (!m_list->currentItem() && m_list->count() > 0)
        m_list->setCurrentRow(0);
    layout->addWidget(m_list);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::currentRowChanged, this, &DeviceChoiceDialog::updateButtons);
    // Sets the starting state, because the row chosen above was made current before
    // currentRowChanged was connected.
    updateButtons();
}

QString DeviceChoiceDialog::chosenName() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void DeviceChoiceDialog::updateButtons()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_list->currentItem() != nullptr);
}

QString DeviceChoiceDialog::choose(
    QWidget *parent, const QList<scankit::ScannerDeviceInfo> &devices, const QString &current)
{
    DeviceChoiceDialog dialog(devices, current, parent);
    // Cancel, Escape and closing the window all give an empty name.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosenName();
}

} // namespace vellix::scan
