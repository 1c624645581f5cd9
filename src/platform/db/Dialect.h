#pragma once
// Every place where SQLite and PostgreSQL differ in SQL text. Each engine's
// driver (SqliteDriver.cpp, PostgresDriver.cpp) implements it; a connection
// gives its own (Connection::dialect()). Nothing else in the program branches
// on the database kind for a statement.

#include "platform/db/Database.h"

#include <QStringList>

namespace th {

class Dialect {
public:
    virtual ~Dialect() = default;
    // The dialect of a kind, where no connection is at hand.
    static const Dialect& of(DbKind kind);

    // The engine's short name, as in db/schema-<name>.sql: "sqlite", "postgres".
    virtual QString name() const = 0;

    // Rewrites "?" parameters and "[Name]" identifiers for the engine.
    // Quoted strings and quoted identifiers are left alone.
    QString rewrite(const QString& sql) const;

    // A quoted identifier. Names are case-insensitive in both kinds: on
    // PostgreSQL a quoted name is folded to lower case, as unquoted ones are.
    virtual QString quote(const QString& name) const = 0;
    // Checks a table or column name made at run time (from a file, a date, a
    // user) and quotes it; throws DbError for a name that could change the statement.
    QString checkedName(const QString& name) const;
    // Quotes a name the program makes from a user's own text (a batch archive
    // named after its data path): quotes, brackets and semicolons are only
    // characters of the name there. Refuses what the engine cannot keep whole:
    // an empty name, a control character, more than 63 bytes of UTF-8.
    QString quotedName(const QString& name) const;

    // The engine's identity of a row in a table without a key.
    virtual QString rowIdentity() const = 0;
    // Whether a row keeps its identity when it is changed (PostgreSQL gives a
    // changed row a new one): if not, a row that is gone from its identity
    // may have been changed as well as deleted.
    virtual bool changedRowKeepsIdentity() const = 0;
    // Whether a statement may write inside WITH ("WITH x AS (UPDATE ...)
    // INSERT ..."): two writes in one round trip.
    virtual bool writesInWith() const = 0;
    // "col = ?" that also holds when both sides are null.
    virtual QString sameValue(const QString& column) const = 0;
    // Whole days from the date expression to the date bound as the parameter
    // (the clock's today): used as "<expr> ... > 30".
    virtual QString daysUntil(const QString& dateExpr) const = 0;
    // A date shown as "mm/dd/yy".
    virtual QString shortDateText(const QString& expr) const = 0;
    // Creates a table from a query (the query may carry parameters).
    QString createTableAs(const QString& table, const QString& select) const;

    // A table of the connection's own, seen by no other connection and gone
    // when it closes: the checked, quoted name in the engine's schema of
    // temporary tables, for creating, reading and dropping it.
    virtual QString temporaryTable(const QString& name) const = 0;

    // The number a text starts with, as a number: "0042" and " 42abc" are 42;
    // a text without one is 0. Indexes of db/ use the same expression.
    virtual QString numberOf(const QString& expr) const = 0;
    // "lower(col) LIKE ? ESCAPE '!'" and its parameter: the rows whose text
    // contains the given text, whatever the letter case.
    static QString containsCondition(const QString& column);
    static QString containsPattern(const QString& text);
    // Inside a transaction: keeps other connections from adding rows to the
    // table (a quoted name) until it ends, so that a test for a row and the
    // insert that follows it are one step. Empty where a single statement
    // already is one step (SQLite writes one statement at a time).
    virtual QString lockForInsert(const QString& table) const = 0;
    // The statement that opens a transaction. On the embedded file it takes
    // the write lock at once (waiting while another workstation writes): a
    // transaction that read first could otherwise find, at its first write,
    // that another workstation wrote since, and fail with "database is locked".
    virtual QString beginTransaction() const = 0;

    // The workbench's account lists: whether the sorted lists read Balance
    // as a text of eight places with two decimals (the server), and the
    // statement of the collectors a chooser offers (the identifiers of
    // Collectors on the embedded file, the collectors that occur in Account
    // on the server).
    virtual bool sortedListsShowBalanceAsText() const = 0;
    virtual QString collectorChoices() const = 0;

    // The item column of the payments table QXPaid: ItemNumber (embedded) or
    // ItemSerialNumber (server).
    virtual QString paidItemColumn() const = 0;

    // Bulk loads (BulkWriter). Settings of the session for the load, run
    // before its transaction, and the statements that undo them afterwards.
    virtual QStringList bulkLoadSettings() const = 0;
    virtual QStringList bulkLoadSettingsUndone() const = 0;
    // Inside the load's transaction, for empty tables (quoted names) that are
    // about to be filled: what lets the engine write the rows fastest.
    virtual QStringList bulkLoadEmptied(const QStringList& tables) const = 0;
    // After the load has committed, for each table (a quoted name): the
    // planner's statistics, and for a table read as a key list also what
    // lets the engine read its keys from the index alone.
    virtual QStringList bulkLoadFinished(const QString& table, bool keyList) const = 0;

protected:
    // The text of the parameter with the given number (from 1) in a statement.
    virtual QString parameter(int number) const = 0;
};

} // namespace th
