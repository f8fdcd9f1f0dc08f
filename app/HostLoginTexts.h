#pragma once

#include <QString>

// The texts of the host login, in one place.
namespace vellix::texts {

inline QString invalidPassword()
{
    return QStringLiteral("Invalid Password...");
}
inline QString invalidUserName()
{
    return QStringLiteral("Invalid User Name...");
}
/// The known e-mail (code 101) and known address (code 102) roads.
inline QString supportCallText(
    const QString &supportPhone, int code, const QString &userName, const QString &ipAddress)
{
    return QStringLiteral("Please call Brackenvale at ") + supportPhone
        + QStringLiteral(" for assistance.\nPlease reference Code ") + QString::number(code)
        + QStringLiteral(" when calling.\n\nEMail=") + userName + QStringLiteral("\nIpAddress=")
        + ipAddress;
}
inline QString enterCodeCaption()
{
    return QStringLiteral("Enter Code");
}
inline QString enterCodePrompt()
{
    return QStringLiteral("Please Enter Code");
}
inline QString invalidCode()
{
    return QStringLiteral("Invalid Code.\nProgram will Terminate.");
}
inline QString newAccountQuestion(const QString &userName, const QString &ipAddress)
{
    return QStringLiteral("Do you want to create a new account?\nEMail=") + userName
        + QStringLiteral("\n\nIpAddress=") + ipAddress;
}
inline QString userNameNotAnEmail()
{
    return QStringLiteral("Account User Name must be a\nvalid email address.");
}
inline QString tryAgainQuestion()
{
    return QStringLiteral("Invalid Login\n\nDo you want to try again?");
}
inline QString inactiveAccount(const QString &supportPhone)
{
    return QStringLiteral("For Assistance with your account\nplease call ") + supportPhone;
}
inline QString loginFailed()
{
    return QStringLiteral("Login Failed...");
}
inline QString loggedOffCaption(const QString &appTitle)
{
    return appTitle + QStringLiteral(" (Logged Off)");
}
inline QString loggedInMessage(const QString &userName)
{
    return QStringLiteral("Successfully logged into account:  ") + userName;
}
inline QString settingUpDatabase()
{
    return QStringLiteral("Setting up Database.  Please wait...");
}
/// The database check gave nothing usable for the account.
inline QString noDatabaseInformation(const QString &supportPhone)
{
    return QStringLiteral("The host has no usable database information for this account.\n"
                          "Please call Brackenvale at ")
        + supportPhone + QStringLiteral(" for assistance.");
}

/// Status panel 2 after a login, and after a login that failed.
inline QString loggedInStatus(const QString &userName)
{
    return QStringLiteral("Logged In: ") + userName;
}
inline QString notLoggedInStatus()
{
    return QStringLiteral("Not Logged In");
}

} // namespace vellix::texts
