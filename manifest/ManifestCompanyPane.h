#pragma once

#include "data/LoginRecord.h"

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace vellix::manifest {

/// The logged-in customer's record as the Company Info tab shows it, caption by caption.
QStringList companyValues(const LoginRecord &login);

/// The "Company Info" tab: the login record, read-only, and its Exit button.
class ManifestCompanyPane : public QWidget
{
    Q_OBJECT
public:
    explicit ManifestCompanyPane(const LoginRecord &login, QWidget *parent = nullptr);

    QWidget *wwDataInspector1 = nullptr;
    QPushButton *bTab4Exit = nullptr;
};

} // namespace vellix::manifest
