/*
 * Holds the user-facing texts of several start-up and account windows as inline functions, so all
 * wording lives in one header. Each caller gets a QString built from a compile-time literal.
 * tooLong and controlCharacters fill placeholders through QString::arg, and deleteUserQuestion
 * builds its text by concatenation.
 */
#pragma once

#include <QString>

// The texts of the agreement dialog, the about box, the update notice, the sign-up window and
// the additional-users window, in one place; the refusal of typed control characters too.
namespace vellix::texts {

using namespace Qt::StringLiterals;

// Agreement dialog
inline QString agreementTitle()
{
    return u"License Agreement"_s;
}
inline QString agreementIntro()
{
    return u"Please read the following important information before continuing."_s;
}
inline QString agreementAccept()
{
    // This text and the decline, Continue and Exit texts are also quoted inside the agreement
    // HTML, so a change here needs the same change there.
    return u"I accept the agreement"_s;
}
inline QString agreementDecline()
{
    return u"I do not accept the agreement"_s;
}
inline QString agreementContinue()
{
    return u"Continue"_s;
}
inline QString agreementExit()
{
    return u"Exit"_s;
}
inline QString agreementDeclinedCaption()
{
    return u"License Agreement Declined"_s;
}
inline QString agreementDeclinedText()
{
    // Adjacent literals join before the u prefix and _s suffix apply, giving one string whose line
    // break puts the second sentence on its own line.
    return u"The program cannot be used without accepting the license agreement.\n"
           "Program will terminate."_s;
}

// About box
inline QString aboutCompanyName()
{
    // The about box shows these captions right-aligned beside their values, so each keeps its
    // trailing colon.
    return u"Company Name:"_s;
}
inline QString aboutProgramDescription()
{
    return u"Program Description:"_s;
}
inline QString aboutFileVersion()
{
    return u"File Version:"_s;
}
inline QString aboutLegalCopyright()
{
    return u"Legal Copyright:"_s;
}
inline QString aboutSystemInfo()
{
    return u"System Info:"_s;
}

// Update notice
inline QString updateTitle()
{
    return u"Program Update"_s;
}
inline QString updateAvailable()
{
    return u"An updated version of this program is available."_s;
}
inline QString updateWhere()
{
    return u"Please download and install the new version from the Customer Page at:"_s;
}
inline QString updateLinkHint()
{
    return u"The new version of the program is on this page"_s;
}

// Sign-up window
inline QString signUpCaption()
{
    return u"Vellix! Account SignUp"_s;
}
inline QString invalidBusinessName()
{
    return u"Invalid Business Name"_s;
}
inline QString invalidFirstName()
{
    return u"Invalid First Name"_s;
}
inline QString invalidLastName()
{
    return u"Invalid Last Name"_s;
}
inline QString invalidPhone()
{
    return u"Invalid Phone"_s;
}
inline QString invalidEMail()
{
    return u"Invalid EMail Address"_s;
}
// Shared by the sign-up window and the additional users' edit dialog.
inline QString tooLong(const QString &label, int width)
{
    // Placeholders fill in order: tooLong("User Name", 20) gives "User Name holds at most 20
    // characters."
    return u"%1 holds at most %2 characters."_s.arg(label).arg(width);
}
// Shared by every box of the start-up windows where a name, an address or a password is typed.
inline QString controlCharacters(const QString &label)
{
    // Example: controlCharacters("Password") begins "Password cannot hold tabs, line breaks or
    // other control characters."
    return u"%1 cannot hold tabs, line breaks or other control characters. Please type it "
           "again without them."_s.arg(label);
}
inline QString passwordTooShort()
{
    return u"Password Must Equal or Exceed 6 Characters."_s;
}
inline QString accountExists()
{
    return u"An account with this EMail Address exists already.\n"
           "Log in with it, or sign up with another EMail Address."_s;
}
inline QString signedUpNotice()
{
    // The explicit line breaks fix the notice's layout; the pair of breaks in the middle leaves
    // one blank line between the two paragraphs.
    return u"Please write your User Name (Email Address) and \n"
           "Password down and store them in a safe \n"
           "place.  (Remember both are case-sensitive)\n"
           "\n"
           "Please Restart Program and Log back in with your\n"
           "User Name and Password"_s;
}
inline QString requiredLegend()
{
    return u" * Indicates Required Field"_s;
}

// Additional users window
inline QString extraUsersCaption()
{
    return u"Additional Users"_s;
}
inline QString nameTooShort()
{
    return u"Name Must Equal or Exceed 6 Characters."_s;
}
inline QString userNameUnavailable()
{
    return u"UserName Is Unavailable."_s;
}
inline QString passwordUnavailable()
{
    return u"Password Is Unavailable."_s;
}
inline QString deleteUserQuestion(const QString &name)
{
    // The name is appended as given; an empty name leaves "Delete User - " with its trailing
    // space.
    return u"Delete User - "_s + name;
}
inline QString extraUserGone()
{
    return u"This user is no longer on file at the host. Nothing was changed."_s;
}
inline QString extraUserDialogCaption()
{
    return u"Add/Edit Extra Users"_s;
}
inline QString currentUserNotes()
{
    return u"Current User Notes"_s;
}

} // namespace vellix::texts
