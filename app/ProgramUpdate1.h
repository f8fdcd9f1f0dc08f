#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vellix {

// The update notice: the host expects another version of the program; the link leads to the
// customer page where the new version is obtained.
class TProgramUpdate : public QDialog
{
    Q_OBJECT
public:
    // Shows the notice modally over parent; it has no result.
    static void run(QWidget *parent, const QString &programFolder);

    explicit TProgramUpdate(const QString &programFolder, QWidget *parent = nullptr);

    QLabel *Notice = nullptr;
    QLabel *Where = nullptr;
    QLabel *WebLink = nullptr;
    QPushButton *OkButton = nullptr;
};

} // namespace vellix
