/*
 * Each function returns a fixed English text, or one built from its arguments, for the local
 * edition's captions and message boxes, grouped by window. Being inline in a header, any window
 * can call them without a source file of their own.
 */
#pragma once

#include <QString>

// The texts of the local edition's windows: first-run setup, local login and local users.
namespace vellix::texts {

using namespace Qt::StringLiterals;

// First-run setup
inline QString firstTimeCaption()
{
    return u"Vellix! - First Time Use Tasks"_s;
}
inline QString invalidMasterUserName()
{
    return u"Invalid Master User Name"_s;
}
inline QString invalidMasterPassword()
{
    return u"Invalid Master Password\nMust be at least 6 characters."_s;
}
inline QString invalidSetupBusinessName()
{
    return u"Invalid Business Name"_s;
}
inline QString invalidSetupFirstName()
{
    return u"Invalid First Name"_s;
}
inline QString invalidSetupLastName()
{
    return u"Invalid Last Name"_s;
}
inline QString invalidSetupEMail()
{
    return u"Invalid EMail Name"_s;
}
inline QString invalidSetupPhone()
{
    return u"Invalid Phone Number"_s;
}
/// folder: the database folder as shown, with its trailing separator.
inline QString databaseFolderExists(const QString &folder)
{
    // The folder is joined as given, so the caller's trailing separator appears in the message,
    // e.g. "Database Directory …/Vellix/ Exists".
    return u"Database Directory "_s + folder
        + u" Exists\n\nAre you sure you want to overwrite files?"_s;
}
inline QString unableToDeleteDbFiles()
{
    return u"Unable to Delete Db Files.\n\nPlease reboot your computer and \ntry again."_s;
}
inline QString firstTimeNotCompleted()
{
    return u"First Time Info not completed.\nAborting program."_s;
}
inline QString firstTimeWelcome()
{
    // The adjacent literals join into one before _s applies; each \n\n starts a new paragraph of
    // the welcome.
    return u"Welcome to Vellix! Local.\n\n"
           "Before the program can be used on this computer it needs a master user and a first "
           "local database.\n\n"
           "The master user name and password entered here log in to every local database and "
           "manage the local users and the databases each of them may open. Keep them in a safe "
           "place: they cannot be recovered.\n\n"
           "The password needs at least 6 characters. All boxes must be filled in.\n\n"
           "Save sets up the database \"Vellix\" in the folder Databases/Vellix of the program "
           "folder. Abort ends the program without setting it up."_s;
}

// Local login
inline QString localLoginCaption()
{
    return u"Vellix! Local Login"_s;
}
inline QString noDatabasesAssignedCaption()
{
    return u"No Databases Assigned"_s;
}
inline QString noDatabasesAssigned()
{
    // The login shows this and then the invalid-user text, as it fails the login afterwards.
    return u"Valid User but no databases assigned to user."_s;
}
inline QString invalidLocalUser()
{
    // Shown when a login fails; the run then ends.
    return u"Invalid User\nVellix! will shutdown.\nSee You Later!!"_s;
}
/// count: the record count already formatted with thousands separators.
inline QString activeLocalDatabase(const QString &dbName, const QString &count)
{
    // Example: "Vellix" and "1,234" give "Active Local Database is\nVellix\n(Contains 1,234
    // Records)".
    return u"Active Local Database is\n"_s + dbName + u"\n(Contains "_s + count + u" Records)"_s;
}
inline QString invalidLoginCaption()
{
    return u"Invalid Login"_s;
}
inline QString invalidLoginText()
{
    // Shown when the login is cancelled.
    return u"Invalid Login.\nAccess Denied.\nProgram will terminated."_s;
}

// Local users
inline QString localUsersCaption()
{
    return u"Local Users"_s;
}
inline QString localUserDialogCaption()
{
    return u"Vellix! Manage Users"_s;
}
inline QString chooseDatabasesNotice()
{
    return u"Be sure to choose what databases \nuser has  access to."_s;
}
inline QString deleteThisRecord()
{
    return u"Delete This Record?"_s;
}
inline QString invalidLocalUserName()
{
    return u"Invalid User Name"_s;
}
inline QString localUserNameUnavailable()
{
    return u"UserName Is Unavailable."_s;
}
inline QString localUserPasswordTooShort()
{
    return u"Password Must Equal or Exceed 6 Characters."_s;
}
inline QString discardRecordChanges()
{
    // Asked before a changed user record is dropped by Cancel.
    return u"Discard the changes to this record?"_s;
}

} // namespace vellix::texts
