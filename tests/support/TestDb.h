#pragma once
// A fresh database of either kind for one test: a new SQLite file in a
// temporary directory, or a new database on the test PostgreSQL server
// (TALLYHAWK_PG_HOST/PORT/USER, started by the test command).

#include "platform/db/Database.h"
#include "platform/db/History.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace th::test {

class TestDb {
public:
    // Creates the database and, with schema, every table of the system.
    explicit TestDb(DbKind kind, bool schema = true);
    // A fresh database on the given PostgreSQL server (a test's own cluster).
    explicit TestDb(const ConnectionText& server, bool schema = true);
    ~TestDb();

    bool ok() const { return m_conn != nullptr; }
    QString skipReason() const { return m_skip; }
    Connection& conn() { return *m_conn; }
    // Closes the test's own connection and leaves the database to other
    // processes (a SQLite file then has no open connection until the next
    // one). conn() may not be used afterwards; the database is still dropped
    // at the end.
    void close() { m_conn.reset(); }
    QString connectionText() const { return m_text.toString(); }
    // Another connection to the same database: another workstation.
    std::unique_ptr<Connection> openAnother() const;
    // The directory the test may use as its work directory.
    QString dir() const { return m_dir.path(); }

private:
    void createOn(const ConnectionText& server, bool schema);

    QTemporaryDir m_dir;
    ConnectionText m_server; // where the database was made
    ConnectionText m_text;
    std::unique_ptr<Connection> m_conn;
    QString m_pgName;
    QString m_skip;
};

// Adds the rows "sqlite" and "postgres" of a data-driven test (column "kind").
void addKinds();

// The rows a statement reads, each as its values show, the cells apart by
// "|" ("Adam Reyes|(619) 555-0147||True"): what is stored, to compare.
QStringList shownRows(Connection& c, const QString& sql);
// The history of writes in the order written, a row as
// "Table|Key|Column|Old|New|Operation|Account", "-" for null.
QStringList historyRows(Connection& c);
// Writes one transaction's changes to the history, as the supervisor user
// at desk-1 at the time given.
void recordAt(Connection& c, const QString& user, const QDateTime& at,
              const std::vector<Change>& changes);

} // namespace th::test

Q_DECLARE_METATYPE(th::DbKind)

// Opens a TestDb for the row's kind, or skips (fails, when the test command
// requires the server) when PostgreSQL is not reachable.
#define TH_OPEN_DB(var, ...)                                                                       \
    QFETCH(th::DbKind, kind);                                                                      \
    th::test::TestDb var(kind __VA_OPT__(, ) __VA_ARGS__);                                         \
    if (!var.ok()) {                                                                               \
        if (qEnvironmentVariableIsSet("TALLYHAWK_REQUIRE_PG"))                                     \
            QFAIL(qPrintable(var.skipReason()));                                                   \
        QSKIP(qPrintable(var.skipReason()));                                                       \
    }
