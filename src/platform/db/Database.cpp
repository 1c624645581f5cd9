// What both engines share: the connection text, the statements and
// transactions of a connection over its driver's primitives. Each engine's
// own code is in its driver (SqliteDriver.cpp, PostgresDriver.cpp).

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Driver.h"
#include "platform/db/History.h"
#include "platform/format/SettingsText.h"

#include <QHash>

namespace th {

// Keeps the message twice: as the QString that message() returns, and as the std::string behind
// what(). Kind and number default to General and 0.
DbError::DbError(const QString& message, Kind kind, int number)
    : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind),
      m_number(number) {}

// ---------------------------------------------------------------- connection text

namespace {

// The keys of a server's settings; false for any other key.
bool takeServerSetting(ConnectionText& t, const Setting& s) {
    // A Port that is not a number gives toInt's 0, which checkServer then refuses. SSLMode is
    // lower-cased so that "Require" passes the list in checkServer.
    if (s.key == u"host")
        t.host = s.value;
    else if (s.key == u"port")
        t.port = s.value.toInt();
    else if (s.key == u"database")
        t.database = s.value;
    else if (s.key == u"user")
        t.user = s.value;
    else if (s.key == u"sslmode")
        t.sslMode = s.value.toLower();
    else if (s.key == u"sslrootcert")
        t.sslRootCert = s.value;
    else
        return false;
    return true;
}

// Only tells that a password was given. Its value is never read, so the callers can refuse it.
bool isPassword(const Setting& s) {
    return s.key == u"password" || s.key == u"pwd";
}

// A key given twice would leave one of its values unused without a word.
// Keys of one group name one setting (a connection text knows older names).
void refuseRepeated(const std::vector<Setting>& settings, bool olderNames) {
    // The password group always applies. The older names apply only in parse, because parseServer
    // takes none of them and reports them as unknown keys instead. For example, "Host=a;Server=b;"
    // throws in parse rather than letting the later value win.
    std::vector<std::vector<QString>> groups{{QStringLiteral("password"), QStringLiteral("pwd")}};
    if (olderNames)
        groups.insert(groups.end(),
                      {{QStringLiteral("host"), QStringLiteral("server")},
                       {QStringLiteral("database"), QStringLiteral("initial catalog")},
                       {QStringLiteral("user"), QStringLiteral("user id")}});
    const QString twice = repeatedSetting(settings, groups);
    if (!twice.isEmpty())
        throw DbError(QStringLiteral("the key %1 is given twice: give each key once.").arg(twice));
}

// A password is reported before unknown keys. With two unknown keys "foo" and "bar", the message
// reads "unknown keys foo, bar."
void refuse(bool password, const QStringList& unknown) {
    if (password)
        throw DbError(QStringLiteral("A connection text must not hold a password."));
    if (!unknown.isEmpty())
        throw DbError(QStringLiteral("unknown key%1 %2.")
                          .arg(unknown.size() > 1 ? QStringLiteral("s") : QString(),
                               unknown.join(QStringLiteral(", "))));
}

// A missing database is filled with the default name. A port of 0 (a non-number or "Port=0") or
// one above 65535 throws. An empty SSLMode passes and leaves the choice to libpq.
void checkServer(ConnectionText& t) {
    t.kind = DbKind::Postgres;
    if (t.database.isEmpty())
        t.database = QStringLiteral("AEROVELL");
    if (t.port <= 0 || t.port > 65535)
        throw DbError(QStringLiteral("The connection text names no valid port."));
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    if (!t.sslMode.isEmpty() && !modes.contains(t.sslMode))
        throw DbError(QStringLiteral("SSLMode %1 is not one of %2.")
                          .arg(t.sslMode, modes.join(QStringLiteral(", "))));
}

} // namespace

// The older names write the same fields as the newer ones, and refuseRepeated runs before the loop
// so that two names for one field are refused. Server settings given with the SQLite provider are
// accepted but unused, and toString drops them.
ConnectionText ConnectionText::parse(const QString& text) {
    ConnectionText t;
    QString provider;
    bool password = false;
    QStringList unknown;
    const std::vector<Setting> settings = settingsOf(text);
    refuseRepeated(settings, true);
    for (const Setting& s : settings) {
        if (s.key == u"provider")
            provider = s.value.toLower();
        else if (s.key == u"data source")
            t.dataSource = s.value;
        else if (s.key == u"server")
            t.host = s.value;
        else if (s.key == u"initial catalog")
            t.database = s.value;
        else if (s.key == u"user id")
            t.user = s.value;
        else if (isPassword(s))
            password = true;
        else if (!takeServerSetting(t, s))
            unknown << s.name;
    }
    refuse(password, unknown);
    // A text with no Provider key leaves provider empty and reaches the last branch, with an empty
    // name in its message.
    if (provider == u"sqlite") {
        t.kind = DbKind::Sqlite;
        if (t.dataSource.isEmpty())
            throw DbError(QStringLiteral("The connection text names no database file."));
    } else if (provider == u"postgresql") {
        checkServer(t);
    } else {
        throw DbError(QStringLiteral("Unknown database provider \"%1\".").arg(provider));
    }
    return t;
}

// Neither Provider nor Data Source is known here, so both land in unknown. The result is always of
// the PostgreSQL kind.
ConnectionText ConnectionText::parseServer(const QString& settings) {
    ConnectionText t;
    bool password = false;
    QStringList unknown;
    const std::vector<Setting> given = settingsOf(settings);
    refuseRepeated(given, false);
    for (const Setting& s : given) {
        if (isPassword(s))
            password = true;
        else if (!takeServerSetting(t, s))
            unknown << s.name;
    }
    refuse(password, unknown);
    checkServer(t);
    return t;
}

// A password never appears here, and neither does any server setting for SQLite. Port and Database
// are always written for a server, since checkServer has made both valid; the other keys are
// written only when set.
QString ConnectionText::toString() const {
    if (kind == DbKind::Sqlite)
        return QStringLiteral("Provider=SQLite;Data Source=%1;").arg(dataSource);
    QString s = QStringLiteral("Provider=PostgreSQL;");
    if (!host.isEmpty())
        s += QStringLiteral("Host=%1;").arg(host);
    s += QStringLiteral("Port=%1;Database=%2;").arg(port).arg(database);
    if (!user.isEmpty())
        s += QStringLiteral("User=%1;").arg(user);
    if (!sslMode.isEmpty())
        s += QStringLiteral("SSLMode=%1;").arg(sslMode);
    if (!sslRootCert.isEmpty())
        s += QStringLiteral("SSLRootCert=%1;").arg(sslRootCert);
    return s;
}

// When two columns differ only in letter case, the first one wins.
int ResultSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------- Connection

Connection::Connection(ConnectionText text)
    : m_text(std::move(text)), m_history(std::make_unique<History>()) {}
Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::open(const QString& connectionText,
                                             const PasswordPrompt& prompt) {
    // Opens without create, so a missing SQLite file is not made here.
    return open(ConnectionText::parse(connectionText), prompt);
}

std::unique_ptr<Connection> Connection::open(const ConnectionText& text,
                                             const PasswordPrompt& prompt, bool create) {
    // the one choice of an engine: by the kind its connection text names
    if (text.kind == DbKind::Sqlite)
        return driver::openSqlite(text, create);
    return driver::openPostgres(text, prompt);
}

const Dialect& Dialect::of(DbKind kind) {
    return kind == DbKind::Sqlite ? driver::sqliteDialect() : driver::postgresDialect();
}

// The cache is keyed on the unrewritten text and is mutable because prepare is const. It is
// cleared whole, and only on a miss, which keeps it at 1001 entries at most: at 1000 the insert
// makes 1001, and the next miss clears it and inserts the first entry again.
QString Connection::prepare(const QString& sql) const {
    // statements come back again and again: rewrite each once
    if (const auto it = m_rewritten.constFind(sql); it != m_rewritten.constEnd())
        return *it;
    if (m_rewritten.size() > 1000)
        m_rewritten.clear();
    return *m_rewritten.insert(sql, dialect().rewrite(sql));
}

ResultSet Connection::query(const QString& sql, const QVariantList& params) {
    ResultSet rs;
    // The column callback fills names and types. The row callback always returns true, so every
    // row is kept.
    Sink sink{[&](const QStringList& c, const std::vector<ColumnType>& t) {
                  rs.columns = c;
                  rs.types = t;
              },
              [&](const QVariantList& row) {
                  rs.rows.push_back(row);
                  return true;
              }};
    run(prepare(sql), params, &sink);
    return rs;
}

qint64 Connection::exec(const QString& sql, const QVariantList& params) {
    // No sink is passed, so no rows are read and only run's count of changed rows comes back.
    return run(prepare(sql), params, nullptr);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    QVariant v;
    // No column callback is given. Returning false stops after the first row, and an empty row
    // leaves v invalid.
    Sink sink{{}, [&](const QVariantList& row) {
                  if (!row.isEmpty())
                      v = row.first();
                  return false;
              }};
    run(prepare(sql), params, &sink);
    return v;
}

std::unique_ptr<ResultRows> Connection::queryRows(const QString& sql, const QVariantList& params) {
    return runRows(prepare(sql), params);
}

void Connection::forEachRow(const QString& sql, const QVariantList& params,
                            const std::function<bool(const QVariantList&)>& row) {
    // The caller's callback is the sink itself, so its false return stops the rows directly.
    Sink sink{{}, row};
    run(prepare(sql), params, &sink);
}

std::vector<qint64> Connection::loadKeys(const QString& sql, const QVariantList& params) {
    return runKeys(prepare(sql), params);
}

History& Connection::history() {
    return *m_history;
}

void Connection::forgetTransactions() {
    // No ROLLBACK is sent because the server is gone. History is told as after a failed commit,
    // since a COMMIT in flight may or may not have landed.
    m_depth = 0;
    m_history->commitFailed(); // a commit may have been under way
}

void Connection::begin() {
    // The outermost level uses the dialect's begin (on SQLite it takes the write lock). A nested
    // level is named by the depth before it is raised: the second begin makes th_sp1.
    run(m_depth == 0 ? dialect().beginTransaction()
                     : QStringLiteral("SAVEPOINT th_sp%1").arg(m_depth),
        {}, nullptr);
    // The depth is raised only after run succeeds, so a failed begin leaves both the depth and
    // history unchanged.
    ++m_depth;
    m_history->begun(m_depth);
}

void Connection::commit() {
    if (m_depth <= 0)
        throw DbError(QStringLiteral("There is no transaction to commit."));
    // the history of the transaction's changes is written as its last statements
    if (m_depth == 1)
        m_history->flush(*this);
    else
        m_history->released();
    // The depth is lowered before the statement, so the name matches the one begin gave. For
    // example, at depth 2 this lowers to 1 and releases th_sp1. A failed statement still leaves
    // the depth lowered.
    --m_depth;
    try {
        run(m_depth == 0 ? QStringLiteral("COMMIT")
                         : QStringLiteral("RELEASE SAVEPOINT th_sp%1").arg(m_depth),
            {}, nullptr);
    } catch (const DbError&) {
        if (m_depth == 0)
            m_history->commitFailed();
        throw;
    }
    if (m_depth == 0)
        m_history->committed();
}

void Connection::rollback() {
    // With no open transaction this does nothing, so Transaction's destructor may call it after a
    // commit has lowered the depth.
    if (m_depth <= 0)
        return;
    --m_depth;
    m_history->rolledBack(m_depth);
    if (m_depth == 0) {
        run(QStringLiteral("ROLLBACK"), {}, nullptr);
    } else {
        run(QStringLiteral("ROLLBACK TO SAVEPOINT th_sp%1").arg(m_depth), {}, nullptr);
        // ROLLBACK TO keeps the savepoint open. Releasing it means a later begin at this depth
        // does not leave two savepoints of the same name.
        run(QStringLiteral("RELEASE SAVEPOINT th_sp%1").arg(m_depth), {}, nullptr);
    }
}

QStringList Connection::columnsOf(const QString& table) {
    // checkedName refuses quotes, brackets and semicolons before the name enters the statement.
    // With WHERE 1 = 0 no row comes back, so only the column names are read.
    const QString name = dialect().checkedName(table);
    QStringList cols;
    Sink sink{[&](const QStringList& c, const std::vector<ColumnType>&) { cols = c; },
              [](const QVariantList&) { return false; }};
    run(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(name), {}, &sink);
    return cols;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& c) : m_c(c) {
    // If begin throws, the constructor fails and the destructor never runs, so no rollback
    // follows.
    m_c.begin();
}

Transaction::~Transaction() {
    if (!m_done) {
        // Errors are swallowed because the destructor may run while another exception is
        // unwinding.
        try {
            m_c.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    // This is set before the commit, so a commit that throws is not followed by a rollback from
    // the destructor.
    m_done = true;
    m_c.commit();
}

} // namespace th
