#pragma once
// Every place where SQLite and PostgreSQL differ in SQL text. Nothing else in
// the program branches on the database kind for a statement.

#include "platform/Database.h"

namespace th {

class Dialect {
public:
    explicit Dialect(DbKind kind) : m_kind(kind) {}
    DbKind kind() const { return m_kind; }

    // Rewrites "?" parameters and "[Name]" identifiers for the engine.
    // Quoted strings and quoted identifiers are left alone.
    QString rewrite(const QString& sql) const;

    // A quoted identifier. Names are case-insensitive in both kinds: on
    // PostgreSQL a quoted name is folded to lower case, as unquoted ones are.
    QString quote(const QString& name) const;
    // Checks a table or column name made at run time (from a file, a date, a
    // user) and quotes it; throws DbError for a name that could change the statement.
    QString checkedName(const QString& name) const;

    // The engine's identity of a row in a table without a key.
    QString rowIdentity() const;
    // "col = ?" that also holds when both sides are null.
    QString sameValue(const QString& column) const;
    // Whole days from the date expression to the date bound as the parameter
    // (the clock's today): used as "<expr> ... > 30".
    QString daysUntil(const QString& dateExpr) const;
    // A date shown as "mm/dd/yy".
    QString shortDateText(const QString& expr) const;
    // Creates a table from a query (the query may carry parameters).
    QString createTableAs(const QString& table, const QString& select) const;

private:
    DbKind m_kind;
};

} // namespace th
