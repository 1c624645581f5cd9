#pragma once
// The tables of the system, created from db/schema-*.sql.

#include "platform/Database.h"
#include "platform/Dialect.h"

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
};

} // namespace th
