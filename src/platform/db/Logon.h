#pragma once
// Opening a connection as the program's windows do: when the server asks for
// a password that libpq's password file does not hold, the user is asked
// for it. A password that worked is kept in memory for the run, so windows
// opening connections of their own do not ask again; it is never written.

#include "platform/db/Database.h"

namespace th {

std::unique_ptr<Connection> openWithLogon(const QString& connectionText);

} // namespace th
