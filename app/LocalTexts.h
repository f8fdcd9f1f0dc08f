#pragma once

#include <QString>

// The texts of the local edition's windows: first-run setup, local login and local users.
namespace vellix::texts {

// First-run setup
inline QString firstTimeCaption()
{
    return QStringLiteral("Vellix! - First Time Use Tasks");
}
inline QString invalidMasterUserName()
{
    return QStringLiteral("Invalid Master User Name");
}
inline QString invalidMasterPassword()
{
    return QStringLiteral("Invalid Master Password\nMust be at least 6 characters.");
}
inline QString invalidSetupBusinessName()
{
    return QStringLiteral("Invalid Business Name");
}
inline QString invalidSetupFirstName()
{
    return QStringLiteral("Invalid First Name");
}
inline QString invalidSetupLastName()
{
    return QStringLiteral("Invalid Last Name");
}
inline QString invalidSetupEMail()
{
    return QStringLiteral("Invalid EMail Name");
}
inline QString invalidSetupPhone()
{
    return QStringLiteral("Invalid Phone Number");
}
/// folder: the database folder as shown, with its trailing separator.
inline QString databaseFolderExists(const QString &folder)
{
    return QStringLiteral("Database Directory ") + folder
        + QStringLiteral(" Exists\n\nAre you sure you want to overwrite files?");
}
inline QString unableToDeleteDbFiles()
{
    return QStringLiteral(
        "Unable to Delete Db Files.\n\nPlease reboot your computer and \ntry again.");
}
inline QString firstTimeNotCompleted()
{
    return QStringLiteral("First Time Info not completed.\nAborting program.");
}
inline QString firstTimeWelcome()
{
    return QStringLiteral(
        "Welcome to Vellix! Local.\n\n"
        "Before the program can be used on this computer it needs a master user and a first "
        "local database.\n\n"
        "The master user name and password entered here log in to every local database and "
        "manage the local users and the databases each of them may open. Keep them in a safe "
        "place: they cannot be recovered.\n\n"
        "The password needs at least 6 characters. All boxes must be filled in.\n\n"
        "Save sets up the database \"Vellix\" in the folder Databases/Vellix of the program "
        "folder. Abort ends the program without setting it up.");
}

// Local login
inline QString localLoginCaption()
{
    return QStringLiteral("Vellix! Local Login");
}
inline QString noDatabasesAssignedCaption()
{
    return QStringLiteral("No Databases Assigned");
}
inline QString noDatabasesAssigned()
{
    return QStringLiteral("Valid User but no databases assigned to user.");
}
inline QString invalidLocalUser()
{
    return QStringLiteral("Invalid User\nVellix! will shutdown.\nSee You Later!!");
}
/// count: the record count already formatted with thousands separators.
inline QString activeLocalDatabase(const QString &dbName, const QString &count)
{
    return QStringLiteral("Active Local Database is\n") + dbName + QStringLiteral("\n(Contains ")
        + count + QStringLiteral(" Records)");
}
inline QString invalidLoginCaption()
{
    return QStringLiteral("Invalid Login");
}
inline QString invalidLoginText()
{
    return QStringLiteral("Invalid Login.\nAccess Denied.\nProgram will terminated.");
}

// Local users
inline QString localUsersCaption()
{
    return QStringLiteral("Local Users");
}
inline QString localUserDialogCaption()
{
    return QStringLiteral("Vellix! Manage Users");
}
inline QString chooseDatabasesNotice()
{
    return QStringLiteral("Be sure to choose what databases \nuser has  access to.");
}
inline QString deleteThisRecord()
{
    return QStringLiteral("Delete This Record?");
}
inline QString invalidLocalUserName()
{
    return QStringLiteral("Invalid User Name");
}
inline QString localUserNameUnavailable()
{
    return QStringLiteral("UserName Is Unavailable.");
}
inline QString localUserPasswordTooShort()
{
    return QStringLiteral("Password Must Equal or Exceed 6 Characters.");
}
inline QString discardRecordChanges()
{
    return QStringLiteral("Discard the changes to this record?");
}

} // namespace vellix::texts
