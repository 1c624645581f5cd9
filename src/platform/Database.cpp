/*
 * Opens a database described by a connection text and runs SQL on it through one Connection
 * interface, with a SQLite and a PostgreSQL engine behind it. ConnectionText::parse splits the
 * text into settings and checks them before Connection::open picks the engine. Each public call on
 * Connection first rewrites the SQL through the dialect, then hands it to the engine's run with a
 * Sink. The Sink receives the column names and types once, then each row as QVariants converted
 * from the engine's values. Transactions nest: a depth counter turns inner begins into savepoints,
 * and Transaction rolls back on destruction unless committed.
 */
#include "platform/Database.h"
#include "platform/Dialect.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QTime>
#include <QtEndian>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>
#include <unordered_map>

namespace th {

// The message is kept as a QString for callers and also as std::string, so what() gives the same
// text.
DbError::DbError(const QString& message, Kind kind, int number)
    : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind),
      m_number(number) {}

// ---------------------------------------------------------------- connection text

namespace {

// One part of a connection text; the name as written goes into the unknown-key message, and the
// lower-case key is what the parsers compare.
struct Setting {
    QString name; // as written
    QString key;  // lower case
    QString value;
};

std::vector<Setting> settingsOf(const QString& text) {
    std::vector<Setting> out;
    // Only the first '=' separates name from value, so a value may hold further '=' signs, and a
    // part without '=' gets an empty value. Example: "Provider=SQLite; Data Source=a=b.db;" yields
    // Provider with SQLite and Data Source with a=b.db.
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty())
            continue;
        const qsizetype eq = part.indexOf(u'=');
        Setting s;
        s.name = (eq < 0 ? part : part.left(eq)).trimmed();
        s.key = s.name.toLower();
        s.value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        out.push_back(s);
    }
    return out;
}

// The keys of a server's settings; false for any other key.
bool takeServerSetting(ConnectionText& t, const Setting& s) {
    // Keys match in any case. A port that is not a number reads as 0, which checkServer refuses; a
    // repeated key keeps the last value.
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

bool isPassword(const Setting& s) {
    return s.key == u"password" || s.key == u"pwd";
}

// A password is refused before unknown keys are reported; several unknown names are listed
// together, as in "unknown keys Foo, Bar."
void refuse(bool password, const QStringList& unknown) {
    if (password)
        throw DbError(QStringLiteral("A connection text must not hold a password."));
    if (!unknown.isEmpty())
        throw DbError(QStringLiteral("unknown key%1 %2.")
                          .arg(unknown.size() > 1 ? QStringLiteral("s") : QString(),
                               unknown.join(QStringLiteral(", "))));
}

void checkServer(ConnectionText& t) {
    t.kind = DbKind::Postgres;
    // An empty database name takes the built-in default name.
    if (t.database.isEmpty())
        t.database = QStringLiteral("AEROVELL");
    if (t.port <= 0 || t.port > 65535)
        throw DbError(QStringLiteral("The connection text names no valid port."));
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    // An empty SSL mode is allowed and sends no sslmode setting, which leaves libpq's own default.
    if (!t.sslMode.isEmpty() && !modes.contains(t.sslMode))
        throw DbError(QStringLiteral("SSLMode %1 is not one of %2.")
                          .arg(t.sslMode, modes.join(QStringLiteral(", "))));
}

} // namespace

ConnectionText ConnectionText::parse(const QString& text) {
    ConnectionText t;
    QString provider;
    bool password = false;
    QStringList unknown;
    for (const Setting& s : settingsOf(text)) {
        // Both the alias keys (Data Source, Server, Initial Catalog, User ID) and the server keys
        // are read; Server and Host both set the host, and whichever comes later in the text wins.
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
    // Passwords and unknown keys are refused for either provider, before the provider is checked.
    refuse(password, unknown);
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

// Settings without a provider, read as a PostgreSQL server; the alias keys count as unknown here.
ConnectionText ConnectionText::parseServer(const QString& settings) {
    ConnectionText t;
    bool password = false;
    QStringList unknown;
    for (const Setting& s : settingsOf(settings)) {
        if (isPassword(s))
            password = true;
        else if (!takeServerSetting(t, s))
            unknown << s.name;
    }
    refuse(password, unknown);
    checkServer(t);
    return t;
}

// Writes the keys takeServerSetting reads back: host, user and the SSL settings only when set,
// port and database always. No password is written.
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

int ResultSet::columnIndex(const QString& name) const {
    // Case-insensitive; the first match wins, and -1 means there is no such column.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------- value texts

namespace {

// Reads exactly n decimal digits; any other character gives -1, which makes the QDate or QTime
// built from it invalid.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "YYYY-MM-DD"
QDate parseDate(const char* p, int n) {
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return {};
    return QDate(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
}

// "HH:MM:SS[.fff...]"
QTime parseTime(const char* p, int n) {
    // Fraction digits beyond three are dropped and fewer are scaled up: "12:30:45.5" reads one
    // digit, 5, then multiplies twice to 500 ms, and "12:30:45.123456" gives 123. A bad fraction
    // turns negative and is read as 0.
    if (n < 8 || p[2] != ':' || p[5] != ':')
        return {};
    int ms = 0;
    if (n > 9 && p[8] == '.') {
        const int m = qMin(3, n - 9);
        ms = digits(p + 9, m);
        for (int i = m; i < 3; ++i)
            ms *= 10;
    }
    return QTime(digits(p, 2), digits(p + 3, 2), digits(p + 6, 2), qMax(ms, 0));
}

// "YYYY-MM-DD HH:MM:SS" or with a T
QDateTime parseDateTime(const char* p, int n) {
    const QDate d = parseDate(p, n);
    if (!d.isValid())
        return {};
    // A bare date is midnight; otherwise the time must start at the twelfth character, whatever
    // separates it from the date, a space or a T.
    if (n == 10)
        return QDateTime(d, QTime(0, 0));
    if (n < 19)
        return {};
    const QTime t = parseTime(p + 11, n - 11);
    return t.isValid() ? QDateTime(d, t) : QDateTime();
}

// A text value as stored. QString::fromUtf8 takes a leading U+FEFF for a
// byte-order mark and drops it; here it is data and is kept.
QString textValue(const char* p, int n) {
    // Only text starting with the three UTF-8 byte-order-mark bytes goes through the slower
    // decoder.
    if (n < 3 || memcmp(p, "\xEF\xBB\xBF", 3) != 0)
        return QString::fromUtf8(p, n);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(p, n));
}

QByteArray timeText(const QTime& t) {
    // Milliseconds are written only when non-zero: 12:30:45.500 becomes "12:30:45.500", while
    // 12:30:45 stays "12:30:45".
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"))
        .toUtf8();
}

// The text form in which both engines take a parameter; null stays null.
QByteArray paramText(const QVariant& v, bool& isNull) {
    isNull = v.isNull();
    if (isNull)
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same double, so 0.1 is sent as "0.1" and not as
        // a long expansion.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return timeText(v.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Date and time joined by a space, the form parseDateTime also reads.
        return dt.date().toString(Qt::ISODate).toLatin1() + ' ' + timeText(dt.time());
    }
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString().toUtf8();
    }
}

// ---------------------------------------------------------------- SQLite

class SqliteConnection final : public Connection {
public:
    SqliteConnection(ConnectionText text, bool create) : Connection(std::move(text)) {
        const QString path = connectionText().dataSource;
        // Without create, a missing file is reported as NotFound before SQLite is asked, so the
        // caller can tell it from other failures.
        if (!create && !QFileInfo::exists(path))
            throw DbError(QStringLiteral("Could not find file '%1'.").arg(path),
                          DbError::Kind::NotFound);
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
        if (create)
            flags |= SQLITE_OPEN_CREATE;
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
        // On failure SQLite may still hand back a handle, which carries the message and must be
        // closed; a null handle means none could be allocated.
        if (rc != SQLITE_OK) {
            const QString msg = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DbError(QStringLiteral("%1: %2").arg(msg, path),
                          rc == SQLITE_CANTOPEN ? DbError::Kind::NotFound : DbError::Kind::General,
                          rc);
        }
        // A locked database is retried for up to 10 seconds before a statement fails as busy.
        sqlite3_busy_timeout(m_db, 10000);
        char* err = nullptr;
        // WAL lets several workstations' connections read while one writes;
        // a file that is not a database fails here.
        if (sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr,
                         nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : "unknown error");
            sqlite3_free(err);
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DbError(QStringLiteral("%1: %2").arg(msg, path));
        }
    }

    ~SqliteConnection() override {
        // Cached statements are finalized before the handle closes; uncached ones were finalized
        // when their lease ended.
        for (auto& [sql, s] : m_cache)
            sqlite3_finalize(s->stmt);
        sqlite3_close_v2(m_db);
    }

    void* nativeHandle() const override { return m_db; }

protected:
    // A prepared statement with what its result looks like, read once.
    struct Stmt {
        sqlite3_stmt* stmt = nullptr;
        // Set while leased; a second lease of the same SQL then gets its own statement.
        bool busy = false;
        // True when m_cache owns the entry; otherwise release finalizes and deletes it.
        bool cached = false;
        QStringList names;
        // Declared column types, read once at prepare and used to convert every row.
        std::vector<ColumnType> decls;
    };

    // Hands out a prepared statement from the cache and gives it back.
    class Lease {
    public:
        // Release runs in the destructor, so a statement goes back to the cache even when bind, a
        // step or a row callback throws.
        Lease(SqliteConnection& c, const QString& sql) : m_c(c) { m_s = c.acquire(sql); }
        ~Lease() { m_c.release(m_s); }
        Stmt& operator*() const { return *m_s; }
        Stmt* operator->() const { return m_s; }

    private:
        SqliteConnection& m_c;
        Stmt* m_s;
    };

    // A statement from the cache; a statement already running (a nested
    // query from a row callback) gets a fresh one of its own.
    Stmt* acquire(const QString& sql) {
        auto it = m_cache.find(sql);
        // There are three cases. A free cached statement is reused. A busy one, or SQL that is not
        // cached while the cache already holds 200, gets a fresh statement that is finalized on
        // release. New SQL with room left is prepared and cached.
        if (it != m_cache.end() && !it->second->busy) {
            it->second->busy = true;
            return it->second.get();
        }
        sqlite3_stmt* st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()),
                               SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            fail();
        // SQL made only of whitespace or comments prepares successfully but yields no statement.
        if (!st)
            throw DbError(QStringLiteral("The statement is empty."));
        auto entry = std::make_unique<Stmt>();
        entry->stmt = st;
        entry->busy = true;
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            entry->names << QString::fromUtf8(sqlite3_column_name(st, i));
            entry->decls.push_back(declOf(sqlite3_column_decltype(st, i)));
        }
        if (it == m_cache.end() && m_cache.size() < 200) {
            entry->cached = true;
            return m_cache.emplace(sql, std::move(entry)).first->second.get();
        }
        return entry.release();
    }

    void release(Stmt* s) {
        if (!s->cached) {
            sqlite3_finalize(s->stmt);
            delete s;
            return;
        }
        // Reset and cleared so the next lease starts before the first row with every parameter
        // null.
        sqlite3_reset(s->stmt);
        sqlite3_clear_bindings(s->stmt);
        s->busy = false;
    }

    [[noreturn]] void fail() const {
        // The message and extended code of the last failed call on this handle.
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), DbError::Kind::General,
                      sqlite3_extended_errcode(m_db));
    }

    void bind(sqlite3_stmt* st, const QVariantList& params) {
        const int expected = sqlite3_bind_parameter_count(st);
        // The count must match exactly; SQLite numbers parameters from 1, hence the i + 1 below.
        if (expected != params.size())
            throw DbError(QStringLiteral("The statement takes %1 parameters, %2 were given.")
                              .arg(expected)
                              .arg(params.size()));
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            int rc;
            switch (v.typeId()) {
            case QMetaType::UnknownType:
            case QMetaType::Nullptr:
                rc = sqlite3_bind_null(st, i + 1);
                break;
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                // A typed but null QVariant still binds NULL.
                rc = v.isNull() ? sqlite3_bind_null(st, i + 1)
                                : sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = v.isNull() ? sqlite3_bind_null(st, i + 1)
                                : sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, as b is gone when this case ends.
                rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                bool isNull = false;
                const QByteArray t = paramText(v, isNull);
                rc = isNull ? sqlite3_bind_null(st, i + 1)
                            : sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()),
                                                SQLITE_TRANSIENT);
            }
            }
            if (rc != SQLITE_OK)
                fail();
        }
    }

    using Decl = ColumnType;

    // The declared type as SQLite's affinity rules read it, with the date,
    // time and yes/no names this schema uses.
    static Decl declOf(const char* decl) {
        // Exact names are checked first for dates, times and yes/no, then substrings in affinity
        // order, INT first: "BIGINT" is Integer, "VARCHAR(40)" Text and "DECIMAL(10,2)" Number. A
        // column without a declared type, such as an expression, is Other.
        if (!decl)
            return Decl::Other;
        const QByteArray d = QByteArray(decl).toUpper();
        if (d == "DATE")
            return Decl::Date;
        if (d == "TIME")
            return Decl::Time;
        if (d == "DATETIME" || d == "TIMESTAMP")
            return Decl::DateTime;
        if (d == "BOOLEAN" || d == "BOOL")
            return Decl::Bool;
        if (d.contains("INT"))
            return Decl::Integer;
        if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT"))
            return Decl::Text;
        if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") ||
            d.contains("NUM") || d.contains("DEC") || d.contains("MONEY"))
            return Decl::Number;
        return Decl::Other;
    }

    static QVariant value(sqlite3_stmt* st, int i, Decl decl) {
        // The stored class decides first and the declared type only refines it. An integer in a
        // Bool column becomes bool, and a text in a Date column becomes QDate only when it is
        // exactly ten characters. Text that fails to parse is returned as text.
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            if (decl == Decl::Bool)
                return sqlite3_column_int64(st, i) != 0;
            return qlonglong(sqlite3_column_int64(st, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(st, i);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                              sqlite3_column_bytes(st, i));
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const int n = sqlite3_column_bytes(st, i);
            switch (decl) {
            case Decl::Date:
                if (const QDate d = parseDate(p, n); d.isValid() && n == 10)
                    return d;
                break;
            case Decl::Time:
                if (const QTime t = parseTime(p, n); t.isValid())
                    return t;
                break;
            case Decl::DateTime:
                if (const QDateTime t = parseDateTime(p, n); t.isValid())
                    return t;
                break;
            default:
                break;
            }
            return textValue(p, n);
        }
        }
    }

    // Column names and types go to the sink before the first step, so an empty result still has
    // its shape. Without a sink every row is stepped through and dropped; a sink returning false
    // stops early, and the lease resets the statement.
    qint64 run(const QString& sql, const QVariantList& params, const Sink* sink) override {
        Lease s(*this, sql);
        sqlite3_stmt* st = s->stmt;
        bind(st, params);
        const int n = int(s->decls.size());
        if (sink && sink->columns)
            sink->columns(s->names, s->decls);
        QVariantList row;
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                fail();
            if (!sink)
                continue;
            row.clear();
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << value(st, i, s->decls[i]);
            if (!sink->row(row))
                break;
        }
        // As sqlite3_changes64 reports it: the rows changed by the most recently completed INSERT,
        // UPDATE or DELETE on this connection.
        return sqlite3_changes64(m_db);
    }

    std::vector<qint64> runKeys(const QString& sql, const QVariantList& params) override {
        Lease s(*this, sql);
        sqlite3_stmt* st = s->stmt;
        bind(st, params);
        std::vector<qint64> keys;
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                fail();
            // Only the first column is read, as a 64-bit integer.
            keys.push_back(sqlite3_column_int64(st, 0));
        }
        return keys;
    }

private:
    sqlite3* m_db = nullptr;
    std::unordered_map<QString, std::unique_ptr<Stmt>> m_cache;
};

// ---------------------------------------------------------------- PostgreSQL

enum PgType : Oid {
    // Built-in type OIDs as the PostgreSQL catalog fixes them; a value of any other type is read
    // as text.
    BoolOid = 16,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    BpcharOid = 1042,
    VarcharOid = 1043,
    NumericOid = 1700,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
};

class PgConnection final : public Connection {
public:
    PgConnection(ConnectionText text, const PasswordPrompt& prompt) : Connection(std::move(text)) {
        QString password;
        // The first try sends no password. When the server asks for one and a prompt is given, the
        // prompt may fill it in after attempts 0 to 2, so there are at most three prompts and four
        // tries. A refused prompt or any other failure throws, with NotFound only for a missing
        // database.
        for (int attempt = 0;; ++attempt) {
            connect(password);
            if (PQstatus(m_pg) == CONNECTION_OK)
                break;
            const QString msg = QString::fromUtf8(PQerrorMessage(m_pg)).trimmed();
            const bool wantsPassword =
                PQconnectionNeedsPassword(m_pg) || msg.contains(u"password authentication");
            PQfinish(m_pg);
            m_pg = nullptr;
            if (wantsPassword && prompt && attempt < 3 && prompt(connectionText(), password))
                continue;
            throw DbError(msg, isMissingDatabase(msg) ? DbError::Kind::NotFound
                                                      : DbError::Kind::General);
        }
        setUp();
    }

    ~PgConnection() override { PQfinish(m_pg); }

    void* nativeHandle() const override { return m_pg; }

protected:
    // What every new session of this connection needs, also after connecting again.
    void setUp() {
        // Text forms of dates and times as the value conversion expects them.
        exec(QStringLiteral("SET datestyle TO ISO, MDY"));
        // Notices below warning level are not sent to the client. Both settings live in the
        // session, which is why setUp runs again after a reset.
        exec(QStringLiteral("SET client_min_messages TO warning"));
    }

    // The server's own refusal of a database that is not there, and nothing
    // else that "does not exist" (a role, a table).
    bool isMissingDatabase(const QString& msg) const {
        // The name is in lower case, as connect() sends it; the text must match the server's
        // message word for word, the two spaces after FATAL: included.
        const QString name = connectionText().database.toLower();
        return msg.contains(QStringLiteral("FATAL:  database \"%1\" does not exist").arg(name));
    }

    [[noreturn]] void lost(const QString& serverText) {
        forgetTransactions();
        QString msg = QStringLiteral("The connection to the database server was lost. The next "
                                     "command connects again.");
        if (!serverText.isEmpty())
            msg += u'\n' + serverText;
        // ConnectionLost lets callers tell a dropped connection from a failed statement; the
        // server's text, when there is any, follows on its own line.
        throw DbError(msg, DbError::Kind::ConnectionLost);
    }

    // A connection that the server dropped is made again, with the settings
    // and the password it was made with, before the next statement runs.
    void reconnectIfLost() {
        if (PQstatus(m_pg) != CONNECTION_BAD)
            return;
        forgetTransactions();
        // PQreset connects again with the parameters this connection was made with, the password
        // included.
        PQreset(m_pg);
        if (PQstatus(m_pg) != CONNECTION_OK)
            lost(QString::fromUtf8(PQerrorMessage(m_pg)).trimmed());
        setUp();
    }

    void connect(const QString& password) {
        const ConnectionText& t = connectionText();
        const QByteArray host = t.host.toUtf8(), port = QByteArray::number(t.port),
                         db = t.database.toLower().toUtf8(), user = t.user.toUtf8(),
                         pw = password.toUtf8();
        std::vector<const char*> keys, values;
        auto add = [&](const char* k, const char* v) {
            // Empty values are left out, so libpq's own default applies and no password is sent on
            // the first try. The QByteArrays above outlive the call, as the pointers point into
            // them.
            if (v && *v) {
                keys.push_back(k);
                values.push_back(v);
            }
        };
        add("host", host.constData());
        add("port", port.constData());
        add("dbname", db.constData());
        add("user", user.constData());
        add("password", pw.constData());
        const QByteArray sslMode = t.sslMode.toUtf8(), sslRootCert = t.sslRootCert.toUtf8();
        add("sslmode", sslMode.constData());
        add("sslrootcert", sslRootCert.constData());
        add("client_encoding", "UTF8");
        add("application_name", "Tallyhawk");
        add("connect_timeout", "10");
        // libpq reads both arrays up to the closing null pair.
        keys.push_back(nullptr);
        values.push_back(nullptr);
        // expand_dbname 0 takes dbname as a plain name, not as a further connection string.
        m_pg = PQconnectdbParams(keys.data(), values.data(), 0);
    }

    PGresult* execute(const QString& sql, const QVariantList& params, int resultFormat) {
        reconnectIfLost();
        const QByteArray text = sql.toUtf8();
        std::vector<QByteArray> store(params.size());
        std::vector<const char*> values(params.size());
        for (int i = 0; i < params.size(); ++i) {
            bool isNull = false;
            QVariant v = params[i];
            if (v.typeId() == QMetaType::Bool)
                v = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            store[i] = paramText(v, isNull);
            // A null pointer is SQL NULL; no parameter types are sent, so the server infers each
            // from its use.
            values[i] = isNull ? nullptr : store[i].constData();
        }
        PGresult* r = PQexecParams(m_pg, text.constData(), int(params.size()), nullptr,
                                   values.data(), nullptr, nullptr, resultFormat);
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            const QString msg = QString::fromUtf8(r ? PQresultErrorMessage(r)
                                                    : PQerrorMessage(m_pg))
                                    .trimmed();
            const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
            // SQLSTATE is five characters, and atoi keeps only the leading digits: "23505" gives
            // 23505, "42P01" gives 42 and "HV000" gives 0.
            const int number = state ? atoi(state) : 0;
            PQclear(r);
            // the statement may or may not have run: it is not sent again
            if (PQstatus(m_pg) == CONNECTION_BAD)
                lost(msg);
            throw DbError(msg.isEmpty() ? QStringLiteral("The database connection failed.") : msg,
                          DbError::Kind::General, number);
        }
        // The caller owns the result and must PQclear it.
        return r;
    }

    // Maps a column's OID to the ColumnType the sink receives; a type not listed, json or uuid for
    // example, is Other.
    static ColumnType typeOf(Oid oid) {
        switch (oid) {
        case BoolOid:
            return ColumnType::Bool;
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
        case OidOid:
            return ColumnType::Integer;
        case Float4Oid:
        case Float8Oid:
        case NumericOid:
            return ColumnType::Number;
        case DateOid:
            return ColumnType::Date;
        case TimeOid:
            return ColumnType::Time;
        case TimestampOid:
        case TimestamptzOid:
            return ColumnType::DateTime;
        case TextOid:
        case VarcharOid:
        case BpcharOid:
            return ColumnType::Text;
        default:
            return ColumnType::Other;
        }
    }

    // Conversion follows the column's OID: t or f for bool, decimal text for integers and floats,
    // and ISO text for dates, as setUp requests. numeric is not converted here and reaches the
    // caller as its exact decimal text, as does any value that fails to parse.
    static QVariant value(const PGresult* r, int row, int col) {
        if (PQgetisnull(r, row, col))
            return {};
        const char* p = PQgetvalue(r, row, col);
        const int n = PQgetlength(r, row, col);
        switch (PQftype(r, col)) {
        case BoolOid:
            return p[0] == 't';
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
        case OidOid:
            return qlonglong(strtoll(p, nullptr, 10));
        case Float4Oid:
        case Float8Oid:
            return strtod(p, nullptr);
        case DateOid:
            if (const QDate d = parseDate(p, n); d.isValid())
                return d;
            break;
        case TimeOid:
            if (const QTime t = parseTime(p, n); t.isValid())
                return t;
            break;
        case TimestampOid:
        case TimestamptzOid:
            // At most 26 characters are read, a date, a time and six fraction digits; any zone
            // offset after them is not read.
            if (const QDateTime t = parseDateTime(p, qMin(n, 26)); t.isValid())
                return t;
            break;
        default:
            break;
        }
        return textValue(p, n);
    }

    qint64 run(const QString& sql, const QVariantList& params, const Sink* sink) override {
        PGresult* r = execute(sql, params, 0);
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } clear{r};
        if (sink) {
            const int cols = PQnfields(r);
            if (sink->columns) {
                QStringList names;
                std::vector<ColumnType> types;
                for (int i = 0; i < cols; ++i) {
                    names << QString::fromUtf8(PQfname(r, i));
                    types.push_back(typeOf(PQftype(r, i)));
                }
                sink->columns(names, types);
            }
            const int rows = PQntuples(r);
            QVariantList row;
            for (int i = 0; i < rows; ++i) {
                row.clear();
                row.reserve(cols);
                for (int c = 0; c < cols; ++c)
                    row << value(r, i, c);
                if (!sink->row(row))
                    break;
            }
        }
        const char* affected = PQcmdTuples(r);
        // An empty count, from a command that reports none, gives 0.
        return affected && *affected ? strtoll(affected, nullptr, 10) : 0;
    }

    std::vector<qint64> runKeys(const QString& sql, const QVariantList& params) override {
        PGresult* r = execute(sql, params, 1); // binary: no text to parse
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } clear{r};
        const int rows = PQntuples(r);
        std::vector<qint64> keys;
        keys.reserve(rows);
        if (PQnfields(r) < 1)
            return keys;
        const Oid type = PQftype(r, 0);
        // Binary integers arrive big-endian and their width follows the type: int2 is 2 bytes,
        // int4 4 and int8 8. Other types are refused.
        if (type != Int4Oid && type != Int8Oid && type != Int2Oid)
            throw DbError(QStringLiteral("A key list must be made of whole numbers."));
        for (int i = 0; i < rows; ++i) {
            // NULL keys are skipped, so the list can be shorter than the rows.
            if (PQgetisnull(r, i, 0))
                continue;
            const char* p = PQgetvalue(r, i, 0);
            keys.push_back(type == Int4Oid   ? qFromBigEndian<qint32>(p)
                           : type == Int8Oid ? qFromBigEndian<qint64>(p)
                                             : qFromBigEndian<qint16>(p));
        }
        return keys;
    }

private:
    PGconn* m_pg = nullptr;
};

} // namespace

// ---------------------------------------------------------------- Connection

Connection::Connection(ConnectionText text) : m_text(std::move(text)) {}
Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::open(const QString& connectionText,
                                             const PasswordPrompt& prompt) {
    // The text is parsed first, so a bad connection text throws before any engine is tried.
    return open(ConnectionText::parse(connectionText), prompt);
}

std::unique_ptr<Connection> Connection::open(const ConnectionText& text,
                                             const PasswordPrompt& prompt, bool create) {
    // create matters only for SQLite, and prompt only for PostgreSQL.
    if (text.kind == DbKind::Sqlite)
        return std::make_unique<SqliteConnection>(text, create);
    return std::make_unique<PgConnection>(text, prompt);
}

const Dialect& Connection::dialect() const {
    // One Dialect per engine, shared by every connection.
    static const Dialect sqlite(DbKind::Sqlite), postgres(DbKind::Postgres);
    return kind() == DbKind::Postgres ? postgres : sqlite;
}

QString Connection::prepare(const QString& sql) const {
    // statements come back again and again: rewrite each once
    if (const auto it = m_rewritten.constFind(sql); it != m_rewritten.constEnd())
        return *it;
    // Past 1000 entries the whole cache is dropped at once, not one entry evicted.
    if (m_rewritten.size() > 1000)
        m_rewritten.clear();
    return *m_rewritten.insert(sql, dialect().rewrite(sql));
}

ResultSet Connection::query(const QString& sql, const QVariantList& params) {
    ResultSet rs;
    // The column callback runs once, also for an empty result, so rs keeps its columns and types
    // even with no rows.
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
    // With no sink, rows are not read, and the engine's affected-row count is returned.
    return run(prepare(sql), params, nullptr);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    QVariant v;
    // Only the first column of the first row is kept, and returning false stops at once. No rows,
    // or a row with no columns, leaves an invalid QVariant.
    Sink sink{{}, [&](const QVariantList& row) {
                  if (!row.isEmpty())
                      v = row.first();
                  return false;
              }};
    run(prepare(sql), params, &sink);
    return v;
}

void Connection::forEachRow(const QString& sql, const QVariantList& params,
                            const std::function<bool(const QVariantList&)>& row) {
    // The callback returns false to stop; no column list is given.
    Sink sink{{}, row};
    run(prepare(sql), params, &sink);
}

std::vector<qint64> Connection::loadKeys(const QString& sql, const QVariantList& params) {
    return runKeys(prepare(sql), params);
}

void Connection::begin() {
    // Depth 0 opens the transaction, and deeper levels are savepoints named by depth. Three begins
    // run BEGIN, th_sp1 and th_sp2 and leave depth 3; the depth rises only once the statement has
    // run.
    run(m_depth == 0 ? QStringLiteral("BEGIN")
                     : QStringLiteral("SAVEPOINT th_sp%1").arg(m_depth),
        {}, nullptr);
    ++m_depth;
}

void Connection::commit() {
    if (m_depth <= 0)
        throw DbError(QStringLiteral("There is no transaction to commit."));
    // Decremented first so the name matches its begin: at depth 3 commit releases th_sp2, and at
    // depth 1 it commits.
    --m_depth;
    run(m_depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT th_sp%1").arg(m_depth),
        {}, nullptr);
}

void Connection::rollback() {
    // Unlike commit, rolling back with no transaction is silent.
    if (m_depth <= 0)
        return;
    --m_depth;
    if (m_depth == 0) {
        run(QStringLiteral("ROLLBACK"), {}, nullptr);
    } else {
        // ROLLBACK TO undoes the savepoint's work but keeps the savepoint open, so it is released
        // as well.
        run(QStringLiteral("ROLLBACK TO SAVEPOINT th_sp%1").arg(m_depth), {}, nullptr);
        run(QStringLiteral("RELEASE SAVEPOINT th_sp%1").arg(m_depth), {}, nullptr);
    }
}

bool Connection::tableExists(const QString& table) {
    // PostgreSQL folds unquoted names to lower case, so the lookup uses lower case in the current
    // schema; SQLite compares without case and counts views as well.
    if (kind() == DbKind::Postgres)
        return scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                     "table_schema = current_schema() AND table_name = ?"),
                      {table.toLower()})
                   .toLongLong() > 0;
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN "
                                 "('table','view') AND name = ? COLLATE NOCASE"),
                  {table})
               .toLongLong() > 0;
}

QStringList Connection::columnsOf(const QString& table) {
    const QString name = dialect().checkedName(table);
    QStringList cols;
    Sink sink{[&](const QStringList& c, const std::vector<ColumnType>&) { cols = c; },
              [](const QVariantList&) { return false; }};
    // No rows match, but the result still carries the column names.
    run(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(name), {}, &sink);
    return cols;
}

std::vector<Connection::ColumnInfo> Connection::columnInfo(const QString& table) {
    std::vector<ColumnInfo> out;
    if (kind() == DbKind::Postgres) {
        const ResultSet rs =
            query(QStringLiteral("SELECT column_name, data_type, character_maximum_length, "
                                 "numeric_precision, numeric_scale, is_generated "
                                 "FROM information_schema.columns "
                                 "WHERE table_schema = current_schema() AND table_name = ? "
                                 "ORDER BY ordinal_position"),
                  {table.toLower()});
        for (const QVariantList& row : rs.rows) {
            // numeric with a precision becomes, for example, numeric(10,2), and a type with a
            // length becomes, for example, character varying(40); generated ALWAYS marks a
            // computed column.
            const QString type = row[1].toString();
            QString declared = type;
            if (type == u"numeric" && !row[3].isNull())
                declared = QStringLiteral("numeric(%1,%2)").arg(row[3].toInt()).arg(row[4].toInt());
            else if (!row[2].isNull())
                declared = QStringLiteral("%1(%2)").arg(type).arg(row[2].toInt());
            out.push_back({row[0].toString(), declared, row[5].toString() == u"ALWAYS"});
        }
    } else {
        const ResultSet rs =
            query(QStringLiteral("SELECT name, type, hidden FROM pragma_table_xinfo(?)"), {table});
        for (const QVariantList& row : rs.rows)
            out.push_back({row[0].toString(), row[1].toString(), row[2].toLongLong() >= 2});
    }
    return out;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& c) : m_c(c) { m_c.begin(); }

Transaction::~Transaction() {
    if (!m_done) {
        try {
            // Any failure is swallowed, as a destructor must not throw.
            m_c.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    m_done = true;
    m_c.commit();
}

} // namespace th
