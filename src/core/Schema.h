#pragma once
// The tables of the system, created from db/schema-*.sql.

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <functional>

namespace th {

class Schema {
public:
    // Creates every table; with indexes, also every index (a bulk load
    // creates them after the rows are in).
    static void create(Connection& c, bool withIndexes = true);
    static void createIndexes(Connection& c);
    // The statements of the schema file for the engine (db/schema-<name>.sql),
    // tables or indexes.
    static QStringList statements(const Dialect& d, bool indexes);
    // The CREATE TABLE statement of one table (empty when the schema has no
    // such table), and the names of its columns in the order it defines them.
    static QString tableStatement(const Dialect& d, const QString& table);
    static QStringList columns(const Dialect& d, const QString& table);

    // ---- versions: db/migrations/<version>-<engine>.sql
    // The version this program's schema has: that of its newest migration.
    // A database made by create() records it.
    static int current();
    // The database's version: the highest of SchemaVersion. A database made
    // before versions were kept has no such table: version 0 when its
    // ledger's checks have no key ID (the first schema), else 1.
    static int versionOf(Connection& c);
    // Empty when the program can work on the database; else why not, for
    // the user. Writes nothing.
    static QString versionProblem(Connection& c);
    // Brings the database to the current version: each migration in its own
    // transaction, in order, recorded in SchemaVersion with it. Calls applied
    // with the version and what it did after each commit. Returns how many
    // were applied (0 for a current database). Throws DbError; a migration
    // that fails leaves the database as the one before it left it.
    static int migrate(Connection& c, const std::function<void(int, const QString&)>& applied = {});
};

} // namespace th
