#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vellix {

struct LoginState;

// The about box: who made the program, its version, the machine and the login, and a link to
// the service's web site.
class TAbout : public QDialog
{
    Q_OBJECT
public:
    // Shows the box modally over parent (Help, About).
    static void run(QWidget *parent, const LoginState &state);

    explicit TAbout(const LoginState &state, QWidget *parent = nullptr);

    QLabel *CompanyName = nullptr;
    QLabel *ProgramDescription = nullptr;
    QLabel *FileVersion = nullptr;
    QLabel *LegalCopyright = nullptr;
    QLabel *SystemInfo = nullptr;
    QLabel *WebLink = nullptr;
    QPushButton *OkButton = nullptr;
};

} // namespace vellix
