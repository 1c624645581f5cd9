#pragma once
// The per-user work directory of a program started from the desktop menu
// (tallyhawk --user-work-dir), as opposed to a terminal's current directory.

#include <QString>

namespace th {

// $XDG_DATA_HOME/tallyhawk, by default ~/.local/share/tallyhawk.
QString userWorkDirectory();

// Readies a per-user work directory for its first start: makes the directory
// (only its owner may enter it) and, when it uses the embedded database
// (DBType.dat missing or ACCESS) and TALLYHAWK.db is missing or holds no
// tables yet, the database with every table, empty. A directory already set
// up is left as it is. Returns the error's text; empty when ready.
QString prepareWorkDirectory(const QString& dir);

// Opens the work directory's database the way the program does, without a
// user's log-on (a PostgreSQL password from ~/.pgpass), and checks that it
// holds the tables. Returns the error's text; empty when it is usable.
QString checkWorkDirectory(const QString& dir);

} // namespace th
