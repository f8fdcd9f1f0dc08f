#pragma once

#include <QString>

// The texts of the agreement dialog, the about box, the update notice, the sign-up window and
// the additional-users window, in one place.
namespace vellix::texts {

// Agreement dialog
inline QString agreementTitle()
{
    return QStringLiteral("License Agreement");
}
inline QString agreementIntro()
{
    return QStringLiteral("Please read the following important information before continuing.");
}
inline QString agreementAccept()
{
    return QStringLiteral("I accept the agreement");
}
inline QString agreementDecline()
{
    return QStringLiteral("I do not accept the agreement");
}
inline QString agreementContinue()
{
    return QStringLiteral("Continue");
}
inline QString agreementExit()
{
    return QStringLiteral("Exit");
}
inline QString agreementDeclinedCaption()
{
    return QStringLiteral("License Agreement Declined");
}
inline QString agreementDeclinedText()
{
    return QStringLiteral("The program cannot be used without accepting the license agreement.\n"
                          "Program will terminate.");
}

// About box
inline QString aboutCompanyName()
{
    return QStringLiteral("Company Name:");
}
inline QString aboutProgramDescription()
{
    return QStringLiteral("Program Description:");
}
inline QString aboutFileVersion()
{
    return QStringLiteral("File Version:");
}
inline QString aboutLegalCopyright()
{
    return QStringLiteral("Legal Copyright:");
}
inline QString aboutSystemInfo()
{
    return QStringLiteral("System Info:");
}

// Update notice
inline QString updateTitle()
{
    return QStringLiteral("Program Update");
}
inline QString updateAvailable()
{
    return QStringLiteral("An updated version of this program is available.");
}
inline QString updateWhere()
{
    return QStringLiteral("Please download and install the new version from the Customer Page at:");
}
inline QString updateLinkHint()
{
    return QStringLiteral("The new version of the program is on this page");
}

// Sign-up window
inline QString signUpCaption()
{
    return QStringLiteral("Vellix! Account SignUp");
}
inline QString invalidBusinessName()
{
    return QStringLiteral("Invalid Business Name");
}
inline QString invalidFirstName()
{
    return QStringLiteral("Invalid First Name");
}
inline QString invalidLastName()
{
    return QStringLiteral("Invalid Last Name");
}
inline QString invalidPhone()
{
    return QStringLiteral("Invalid Phone");
}
inline QString invalidEMail()
{
    return QStringLiteral("Invalid EMail Address");
}
// Shared by the sign-up window and the additional users' edit dialog.
inline QString tooLong(const QString &label, int width)
{
    return QStringLiteral("%1 holds at most %2 characters.").arg(label).arg(width);
}
inline QString passwordTooShort()
{
    return QStringLiteral("Password Must Equal or Exceed 6 Characters.");
}
inline QString accountExists()
{
    return QStringLiteral("An account with this EMail Address exists already.\n"
                          "Log in with it, or sign up with another EMail Address.");
}
inline QString signedUpNotice()
{
    return QStringLiteral("Please write your User Name (Email Address) and \n"
                          "Password down and store them in a safe \n"
                          "place.  (Remember both are case-sensitive)\n"
                          "\n"
                          "Please Restart Program and Log back in with your\n"
                          "User Name and Password");
}
inline QString requiredLegend()
{
    return QStringLiteral(" * Indicates Required Field");
}

// Additional users window
inline QString extraUsersCaption()
{
    return QStringLiteral("Additional Users");
}
inline QString nameTooShort()
{
    return QStringLiteral("Name Must Equal or Exceed 6 Characters.");
}
inline QString userNameUnavailable()
{
    return QStringLiteral("UserName Is Unavailable.");
}
inline QString passwordUnavailable()
{
    return QStringLiteral("Password Is Unavailable.");
}
inline QString deleteUserQuestion(const QString &name)
{
    return QStringLiteral("Delete User - ") + name;
}
inline QString extraUserGone()
{
    return QStringLiteral("This user is no longer on file at the host. Nothing was changed.");
}
inline QString extraUserDialogCaption()
{
    return QStringLiteral("Add/Edit Extra Users");
}
inline QString currentUserNotes()
{
    return QStringLiteral("Current User Notes");
}

} // namespace vellix::texts
