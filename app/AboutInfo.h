#pragma once

#include <QString>

class QWidget;

namespace vellix {

struct LoginState;

// What the program says of itself: the values a version resource holds on other platforms.
struct ProgramVersionInfo
{
    QString companyName;
    QString fileVersion; // QCoreApplication::applicationVersion()
    QString legalCopyright;
};

ProgramVersionInfo programVersionInfo();

// Facts of the machine the about box reports.
struct SystemFacts
{
    int osMajor = 0;
    int osMinor = 0;
    QString osRelease; // the distribution's name and release
    QString osBuild; // the kernel's full version
    QString computerName;
    QString userName;
    int screenWidth = 0;
    int screenHeight = 0;
};

// The facts of this machine; the screen is the one showing near, else the primary screen.
SystemFacts currentSystemFacts(const QWidget *near);

// text without leading and trailing blanks and control characters.
QString trimBlanksAndControls(const QString &text);

// The "System Info:" value, one line per fact, each ended by a line break. Before a host login
// the security level reads 0.
QString systemInfoText(const LoginState &state, const SystemFacts &facts);

} // namespace vellix
