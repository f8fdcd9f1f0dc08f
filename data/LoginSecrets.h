#pragma once

#include <QString>

namespace vellix {

/// The passwords of the run, kept apart from the session record so that only the code that needs
/// them holds them: the start-up reading the settings table, the host login, and the readers of
/// page archives. Never handed to a task window as a whole, never logged.
struct LoginSecrets
{
    QString DbPassword; ///< the host login's password (the settings table's CONFIG2)
    QString ArchivePasswordPrefix; ///< the stored first part of the local archive password
    QString ArchivePassword; ///< opens the page archives of the logged-in customer
};

} // namespace vellix
