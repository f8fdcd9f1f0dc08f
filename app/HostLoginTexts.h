/*
 * Holds each message, caption and status text of the host login as an inline function returning a
 * new string, with the support phone, code, user name and address passed in by the caller.
 */
#pragma once

#include <QString>

// The texts of the host login, in one place.
namespace vellix::texts {

using namespace Qt::StringLiterals;

inline QString invalidPassword()
{
    return u"Invalid Password..."_s;
}
inline QString invalidUserName()
{
    return u"Invalid User Name..."_s;
}
/// The known e-mail (code 101) and known address (code 102) roads.
inline QString supportCallText(
    const QString &supportPhone, int code, const QString &userName, const QString &ipAddress)
{
    // Gives three lines, a blank line, then the EMail= and IpAddress= lines; code 101 gives
    // "Please reference Code 101 when calling."
    return u"Please call Brackenvale at "_s + supportPhone
        + u" for assistance.\nPlease reference Code "_s + QString::number(code)
        + u" when calling.\n\nEMail="_s + userName + u"\nIpAddress="_s + ipAddress;
}
inline QString enterCodeCaption()
{
    return u"Enter Code"_s;
}
inline QString enterCodePrompt()
{
    return u"Please Enter Code"_s;
}
inline QString invalidCode()
{
    return u"Invalid Code.\nProgram will Terminate."_s;
}
inline QString newAccountQuestion(const QString &userName, const QString &ipAddress)
{
    // A blank line separates the EMail= and IpAddress= lines here, unlike in the support call
    // text.
    return u"Do you want to create a new account?\nEMail="_s + userName + u"\n\nIpAddress="_s
        + ipAddress;
}
inline QString userNameNotAnEmail()
{
    return u"Account User Name must be a\nvalid email address."_s;
}
inline QString tryAgainQuestion()
{
    return u"Invalid Login\n\nDo you want to try again?"_s;
}
inline QString inactiveAccount(const QString &supportPhone)
{
    return u"For Assistance with your account\nplease call "_s + supportPhone;
}
inline QString loginFailed()
{
    return u"Login Failed..."_s;
}
inline QString loggedOffCaption(const QString &appTitle)
{
    // Appended to the application title passed in, the counterpart of the logged-in caption.
    return appTitle + u" (Logged Off)"_s;
}
inline QString loggedInMessage(const QString &userName)
{
    return u"Successfully logged into account:  "_s + userName;
}
inline QString settingUpDatabase()
{
    return u"Setting up Database.  Please wait..."_s;
}
/// The database check gave nothing usable for the account.
inline QString noDatabaseInformation(const QString &supportPhone)
{
    // The two adjacent literals join into one before the _s suffix applies, so the message has two
    // lines before the phone number.
    return u"The host has no usable database information for this account.\n"
           "Please call Brackenvale at "_s
        + supportPhone + u" for assistance."_s;
}

/// Status panel 2 after a login, and after a login that failed.
inline QString loggedInStatus(const QString &userName)
{
    // Shows the typed user name, not the account's business name.
    return u"Logged In: "_s + userName;
}
inline QString notLoggedInStatus()
{
    return u"Not Logged In"_s;
}

} // namespace vellix::texts
