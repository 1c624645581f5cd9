#pragma once
// What the About box says: the program's version, the Qt it was built with
// and runs on, and the database in use (never a password).

#include <QStringList>

namespace th {

class Session;

// The version the build was made as.
QString programVersion();
// "Qt 6.4.2 (built with Qt 6.4.2)".
QString qtVersionText();
// "Database: SQLite file /srv/TALLYHAWK.db", "Database: PostgreSQL database
// AEROVELL on db.example:5432, user clerk", or "Database: not connected".
QString databaseText(const Session& session);
// The lines of the About box under the program's name, in order.
QStringList aboutLines(const Session& session);

} // namespace th
