#pragma once

#include "platform/scankit/ScanTypes.h"

#include <QDialog>

class QDialogButtonBox;
class QListWidget;

namespace vellix::scan {

// Lets the user pick one scanner from a device list. Each entry shows the device's vendor,
// model and type, with its name (what the kit opens) in brackets.
class DeviceChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DeviceChoiceDialog(const QList<scankit::ScannerDeviceInfo> &devices,
        const QString &current = {}, QWidget *parent = nullptr);

    // The highlighted device's name; empty when there is none.
    QString chosenName() const;

    // Shows the dialog; the chosen name, or empty when the user cancelled or no scanner
    // was listed.
    static QString choose(QWidget *parent, const QList<scankit::ScannerDeviceInfo> &devices,
        const QString &current = {});

private:
    void updateButtons();

    QListWidget *m_list = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace vellix::scan
