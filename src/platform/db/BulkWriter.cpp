/*
 * Builds the "table (col, col)" part of an INSERT for derived writers, running every name through
 * checkedName so a bad one throws DbError before any statement is made.
 */
#include "platform/db/BulkWriter.h"
#include "platform/db/Dialect.h"

namespace th {

QString BulkWriter::insertColumns(const QString& table, const QStringList& columns) const {
    const Dialect& d = m_conn.dialect();
    QStringList quoted;
    for (const QString& c : columns)
        quoted << d.checkedName(c);
    return QStringLiteral("%1 (%2)").arg(d.checkedName(table), quoted.join(QStringLiteral(", ")));
}

} // namespace th
