#pragma once
// The database tool's commands behind the command line of tallyhawk-db.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace th::tools {

enum ExitCode { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

// Runs one command line (the arguments after the program name). Results go
// to out; progress, errors and usage errors to err. Returns the exit code:
// 0 done, 1 failed (the reason on err), 2 the command line was wrong.
int runCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);

QString usage();

// The database named on the command line: a connection text
// ("Provider=...;") or the path of an SQLite file. Throws DbError for a bad
// text (one that holds a password, for instance).
ConnectionText databaseText(const QString& db);

// Opens it; with create, a missing SQLite file or PostgreSQL database is made.
std::unique_ptr<Connection> openDatabase(const QString& db, bool create);

} // namespace th::tools
