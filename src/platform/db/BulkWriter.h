#pragma once
// Fast row-by-row loading of one table after another, through the engine's
// own interface: a reused prepared INSERT on SQLite, COPY ... FROM STDIN on
// PostgreSQL (each in its engine's driver). Made by Connection::bulkWriter();
// runs inside the caller's transaction on the connection. The dialect names
// the session settings and the statements around a load (Dialect::bulkLoad...).
//
// Values are given field by field in the order of the column list, then the
// row is closed with endRow(). Text is UTF-8 in the form the engine reads for
// the column: ISO dates ("2024-06-28"), times ("14:30:00"), date-times
// ("2024-06-28 14:30:00"), decimal numbers ("1250.50").

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <string_view>

namespace th {

// A failure while loading; row is the 1-based row of the current table that
// the engine refused, 0 when the engine does not say.
class BulkError : public DbError {
public:
    BulkError(const QString& message, qint64 row) : DbError(message), m_row(row) {}
    qint64 row() const { return m_row; }

private:
    qint64 m_row;
};

class BulkWriter {
public:
    virtual ~BulkWriter() = default;

    // Starts a table. The names are checked and quoted here. With freeze, a
    // PostgreSQL table created or emptied in this transaction is written
    // already frozen (visible to index-only scans without a vacuum).
    virtual void beginTable(const QString& table, const QStringList& columns,
                            bool freeze = false) = 0;
    virtual void null() = 0;
    virtual void integer(qint64 v) = 0;
    virtual void text(std::string_view utf8) = 0;
    virtual void boolean(bool v) = 0;
    virtual void endRow() = 0;
    // Ends the table; returns the number of rows written.
    virtual qint64 endTable() = 0;
    // Gives up the table after a failure; the caller rolls back.
    virtual void abandon() = 0;

protected:
    explicit BulkWriter(Connection& c) : m_conn(c) {}
    QString insertColumns(const QString& table, const QStringList& columns) const;
    Connection& m_conn;
};

} // namespace th
