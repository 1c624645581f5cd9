/*
 * Builds and tears down the per-test database behind TestDb, and supplies helpers that read tables
 * back as text and seed the change history. A SQLite database is a file inside the object's
 * temporary directory. A PostgreSQL one is created under a unique name through an administrative
 * connection and dropped again by the destructor. A DbError during setup leaves conn() null with a
 * skip reason, which TH_OPEN_DB turns into a skip or a failure.
 */
#include "support/TestDb.h"
#include "core/Schema.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"

#include <QRandomGenerator>

namespace th::test {

namespace {
// Server settings come from environment variables, and the user defaults to postgres when unset;
// database is the one to connect to.
ConnectionText serverText(const QString& database) {
    ConnectionText t;
    t.kind = DbKind::Postgres;
    t.host = qEnvironmentVariable("TALLYHAWK_PG_HOST");
    t.port = qEnvironmentVariableIntValue("TALLYHAWK_PG_PORT");
    t.user = qEnvironmentVariable("TALLYHAWK_PG_USER", QStringLiteral("postgres"));
    t.database = database;
    return t;
}
} // namespace

// Resetting the connection on a DbError makes ok() false even when the file opened but creating
// the schema failed.
TestDb::TestDb(DbKind kind, bool schema) {
    if (kind == DbKind::Sqlite) {
        try {
            m_text.kind = DbKind::Sqlite;
            m_text.dataSource = m_dir.filePath(QStringLiteral("TALLYHAWK.db"));
            m_conn = Connection::open(m_text, {}, true);
            if (schema)
                Schema::create(*m_conn);
        } catch (const DbError& e) {
            m_skip = QStringLiteral("database for the test not available: %1").arg(e.message());
            m_conn.reset();
        }
        return;
    }
    // Without a host variable the test is skipped rather than trying a default host.
    if (!qEnvironmentVariableIsSet("TALLYHAWK_PG_HOST")) {
        m_skip = QStringLiteral("no PostgreSQL test server (TALLYHAWK_PG_HOST unset)");
        return;
    }
    // The maintenance database named postgres is used as the administrative connection that issues
    // CREATE DATABASE.
    createOn(serverText(QStringLiteral("postgres")), schema);
}

// The given server text is the administrative connection, so its database must already exist on
// that server.
TestDb::TestDb(const ConnectionText& server, bool schema) {
    createOn(server, schema);
}

void TestDb::createOn(const ConnectionText& server, bool schema) {
    try {
        m_server = server;
        // The process id plus a random 32-bit number keeps parallel processes and repeated runs
        // apart, e.g. th_test_4312_2890177420.
        m_pgName = QStringLiteral("th_test_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate());
        auto admin = Connection::open(m_server);
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
        m_text = m_server;
        m_text.database = m_pgName;
        m_conn = Connection::open(m_text);
        if (schema)
            Schema::create(*m_conn);
    } catch (const DbError& e) {
        m_skip = QStringLiteral("database for the test not available: %1").arg(e.message());
        m_conn.reset();
    }
}

// The test's own connection is closed first, and WITH (FORCE) drops the database even while
// openAnother connections remain. Errors are swallowed because an exception leaving a destructor
// would terminate the program.
TestDb::~TestDb() {
    m_conn.reset();
    if (!m_pgName.isEmpty()) {
        try {
            auto admin = Connection::open(m_server);
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        } catch (const DbError&) {
        }
    }
}

// Uses the same connection text, so it reaches the same SQLite file or PostgreSQL database.
std::unique_ptr<Connection> TestDb::openAnother() const {
    return Connection::open(m_text);
}

void addKinds() {
    QTest::addColumn<DbKind>("kind");
    QTest::newRow("sqlite") << DbKind::Sqlite;
    QTest::newRow("postgres") << DbKind::Postgres;
}

// Each value goes through format::display, and rows come in the statement's own order.
QStringList shownRows(Connection& c, const QString& sql) {
    QStringList rows;
    for (const QVariantList& r : c.query(sql).rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << format::display(v);
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList historyRows(Connection& c) {
    // Null cells print as "-", so a null differs from an empty string.
    QStringList rows;
    c.forEachRow(QStringLiteral("SELECT TableName, RowKey, ColumnName, OldValue, NewValue, "
                                "Operation, Account FROM ChangeLog ORDER BY ID"),
                 {}, [&rows](const QVariantList& r) {
                     QStringList cells;
                     for (const QVariant& v : r)
                         cells << (v.isNull() ? QStringLiteral("-") : v.toString());
                     rows << cells.join(u'|');
                     return true;
                 });
    return rows;
}

void recordAt(Connection& c, const QString& user, const QDateTime& at,
              const std::vector<Change>& changes) {
    // The fixed clock is installed only for this call, so every recorded change carries the given
    // time; it is unset after the commit.
    FixedClock when(at);
    setClock(&when);
    c.history().setActor({user, QStringLiteral("Supervisor"), QStringLiteral("desk-1")});
    Transaction t(c);
    for (const Change& ch : changes)
        c.history().record(ch);
    t.commit();
    setClock(nullptr);
}

} // namespace th::test
