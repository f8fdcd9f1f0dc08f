#pragma once

#include "platform/sql/HostSession.h"

#include <QStringList>

namespace vellix {

/// Makes what the online query window needs in the customer's data database and finds
/// missing, on that database's session, in one transaction: DocNotes with the procedure
/// PageNotes when DocNotes is missing, then LastUpdate with its row and the trigger
/// LastUpdateDate when LastUpdate is missing. The value names the tables made, in that order
/// (none when both were there).
sql::HostResult<QStringList> ensureQueryHostObjects(sql::HostSession &dataSession);

} // namespace vellix
