// The PostgreSQL driver: a server shared by several workstations. Its
// connection (libpq, with the reconnect after a lost server and binary key
// lists), its SQL dialect, its catalog questions and its bulk writer (COPY).

#include "platform/db/BulkWriter.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Driver.h"

#include <QRegularExpression>
#include <QtEndian>

#include <libpq-fe.h>

#include <charconv>
#include <optional>
#include <string>

namespace th::driver {

namespace {

// ---------------------------------------------------------------- dialect

class PostgresDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("postgres"); }
    // The name is lower-cased to match PostgreSQL's folding of unquoted names, and embedded quotes
    // are doubled: Account becomes "account".
    QString quote(const QString& name) const override {
        QString n = name.toLower();
        n.replace(u'"', QStringLiteral("\"\""));
        return u'"' + n + u'"';
    }
    // An UPDATE writes a new row version with a new ctid, hence changedRowKeepsIdentity() is
    // false.
    QString rowIdentity() const override { return QStringLiteral("ctid"); }
    bool changedRowKeepsIdentity() const override { return false; }
    // This lets History::flush() update ChangeChain inside WITH along with its last insert.
    bool writesInWith() const override { return true; }
    QString sameValue(const QString& column) const override {
        // Unlike =, this treats two nulls as the same value.
        return column + QStringLiteral(" IS NOT DISTINCT FROM ?");
    }
    QString daysUntil(const QString& dateExpr) const override {
        // Subtracting one date from another gives a whole number of days.
        return QStringLiteral("(CAST(? AS date) - CAST(%1 AS date))").arg(dateExpr);
    }
    QString shortDateText(const QString& expr) const override {
        return QStringLiteral("to_char(%1, 'MM/DD/YY')").arg(expr);
    }
    QString paidItemColumn() const override { return QStringLiteral("ItemSerialNumber"); }
    bool sortedListsShowBalanceAsText() const override { return true; }
    QString collectorChoices() const override {
        return QStringLiteral("SELECT DISTINCT Collector FROM Account ORDER BY Collector");
    }
    QString temporaryTable(const QString& name) const override {
        return QStringLiteral("pg_temp.") + checkedName(name);
    }
    QString numberOf(const QString& expr) const override {
        // The leading number of the text is taken, after trimming spaces: " 12.5 kg" gives 12.5
        // and ".5" gives 0.5. Text with no leading number makes substring() null, which COALESCE
        // turns into 0.
        return QStringLiteral("COALESCE(CAST(substring(btrim(CAST(%1 AS text)) FROM "
                              "'^[-+]?(?:[0-9]+[.]?[0-9]*|[.][0-9]+)') AS numeric), 0)")
            .arg(expr);
    }
    QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
    QString lockForInsert(const QString& table) const override {
        // This mode conflicts with itself, so two writers taking it on one table run one after the
        // other.
        return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table);
    }

    // Memory for the index builds.
    QStringList bulkLoadSettings() const override {
        return {QStringLiteral("SET maintenance_work_mem = '1GB'")};
    }
    QStringList bulkLoadSettingsUndone() const override {
        return {QStringLiteral("RESET maintenance_work_mem")};
    }
    // Emptied once more in the load's transaction, COPY can write frozen rows.
    QStringList bulkLoadEmptied(const QStringList& tables) const override {
        // RESTART IDENTITY also resets the tables' sequences. COPY FREEZE needs the table emptied
        // or created in the same transaction.
        return {
            QStringLiteral("TRUNCATE %1 RESTART IDENTITY").arg(tables.join(QStringLiteral(", ")))};
    }
    // Statistics for the planner; the vacuum leaves the visibility map set so
    // that a key list is read by index-only scans.
    QStringList bulkLoadFinished(const QString& table, bool keyList) const override {
        // A key list also gets VACUUM; other tables get only ANALYZE.
        return {(keyList ? QStringLiteral("VACUUM (ANALYZE) %1") : QStringLiteral("ANALYZE %1"))
                    .arg(table)};
    }

protected:
    // PostgreSQL numbers its placeholders: $1, $2 and so on.
    QString parameter(int number) const override { return u'$' + QString::number(number); }
};

// ---------------------------------------------------------------- bulk writer

// COPY in text format: fields separated by tabs, rows by newlines, \N for
// null, and backslash escapes for backslash, tab, newline and carriage return.
class PgWriter final : public BulkWriter {
public:
    // The buffer is reserved past FlushAt, so the row that crosses it does not reallocate.
    explicit PgWriter(Connection& c) : BulkWriter(c), m_pg(static_cast<PGconn*>(c.nativeHandle())) {
        m_buf.reserve(FlushAt + 4096);
    }
    ~PgWriter() override { abandon(); }

    void beginTable(const QString& table, const QStringList& columns, bool freeze) override {
        // A load still open on this writer is ended first.
        abandon();
        const QByteArray sql = QStringLiteral("COPY %1 FROM STDIN%2")
                                   .arg(insertColumns(table, columns),
                                        freeze ? QStringLiteral(" WITH (FREEZE)") : QString())
                                   .toUtf8();
        PGresult* r = PQexec(m_pg, sql.constData());
        const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
        if (!ok) {
            const BulkError e = errorOf(r);
            PQclear(r);
            // Remaining results are read off so the connection is ready for its next command.
            drain();
            throw e;
        }
        PQclear(r);
        m_copying = true;
        m_columns = int(columns.size());
        m_col = 0;
        m_rows = 0;
        m_buf.clear();
    }

    void null() override {
        separate();
        m_buf += "\\N";
    }
    void integer(qint64 v) override {
        separate();
        char tmp[24];
        // A qint64 needs at most 20 characters, so the 24-byte buffer is enough.
        const auto res = std::to_chars(tmp, tmp + sizeof tmp, v);
        m_buf.append(tmp, res.ptr);
    }
    void text(std::string_view s) override {
        separate();
        size_t start = 0;
        // Runs between escapes are appended whole. "a\tb" gives a, then the two characters \t,
        // then b.
        for (size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            const char* esc = c == '\\'   ? "\\\\"
                              : c == '\t' ? "\\t"
                              : c == '\n' ? "\\n"
                              : c == '\r' ? "\\r"
                                          : nullptr;
            if (esc) {
                m_buf.append(s.data() + start, i - start);
                m_buf += esc;
                start = i + 1;
            }
        }
        m_buf.append(s.data() + start, s.size() - start);
    }
    void boolean(bool v) override {
        separate();
        m_buf += v ? 't' : 'f';
    }

    void endRow() override {
        // m_rows + 1 is the 1-based number of the row that failed.
        if (m_col != m_columns)
            throw BulkError(
                QStringLiteral("A row of %1 values for %2 columns.").arg(m_col).arg(m_columns),
                m_rows + 1);
        m_buf += '\n';
        m_col = 0;
        ++m_rows;
        // The buffer is sent whenever it reaches 256 KiB.
        if (m_buf.size() >= FlushAt)
            flush();
    }

    qint64 endTable() override {
        flush();
        // m_copying is cleared first, so a failure here does not make abandon() end the COPY a
        // second time.
        m_copying = false;
        if (PQputCopyEnd(m_pg, nullptr) != 1)
            throw BulkError(QString::fromUtf8(PQerrorMessage(m_pg)).trimmed(), 0);
        // The COPY's final status arrives as the next result once the end is sent.
        PGresult* r = PQgetResult(m_pg);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        std::optional<BulkError> error;
        if (!ok)
            error = errorOf(r);
        PQclear(r);
        drain();
        if (error)
            throw *error;
        return m_rows;
    }

    void abandon() override {
        if (!m_copying)
            return;
        m_copying = false;
        m_buf.clear();
        // Ending with an error message makes the server fail the COPY, and the rows already sent
        // are not stored.
        PQputCopyEnd(m_pg, "load abandoned");
        drain();
    }

private:
    static constexpr size_t FlushAt = 1 << 18;

    void separate() {
        // A tab goes before every field but the first; m_col counts the row's fields.
        if (m_col++ > 0)
            m_buf += '\t';
    }

    void flush() {
        if (m_buf.empty())
            return;
        // PQputCopyData returns 1 on success. On failure the COPY is marked ended, so abandon()
        // does not try again.
        if (PQputCopyData(m_pg, m_buf.data(), int(m_buf.size())) != 1) {
            m_copying = false;
            throw BulkError(QString::fromUtf8(PQerrorMessage(m_pg)).trimmed(), 0);
        }
        m_buf.clear();
    }

    void drain() {
        while (PGresult* r = PQgetResult(m_pg))
            PQclear(r);
    }

    // The server's message, and the row from its context ("COPY notes, line 7").
    BulkError errorOf(const PGresult* r) const {
        // A null result leaves only the connection's own error message.
        const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char* context = r ? PQresultErrorField(r, PG_DIAG_CONTEXT) : nullptr;
        QString msg = QString::fromUtf8(primary ? primary : PQerrorMessage(m_pg)).trimmed();
        if (const char* detail = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL) : nullptr)
            msg += QStringLiteral(" (%1)").arg(QString::fromUtf8(detail).trimmed());
        qint64 row = 0;
        if (context) {
            static const QRegularExpression line(QStringLiteral("^COPY [^,]+, line (\\d+)"));
            if (const auto m = line.match(QString::fromUtf8(context)); m.hasMatch())
                row = m.captured(1).toLongLong();
        }
        return BulkError(msg, row);
    }

    PGconn* m_pg;
    std::string m_buf;
    bool m_copying = false;
    int m_columns = 0;
    int m_col = 0;
    qint64 m_rows = 0;
};

// ---------------------------------------------------------------- connection

enum PgType : Oid {
    // Built-in PostgreSQL type OIDs, compared with PQftype().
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
        // The first attempt runs without a password, so libpq's password file or other methods can
        // apply. Each failure that wants a password can prompt for another: attempts 0 to 2
        // prompt, and attempt 3 throws. That makes at most four connects and three prompts.
        QString password;
        for (int attempt = 0;; ++attempt) {
            connect(password);
            if (PQstatus(m_pg) == CONNECTION_OK)
                break;
            const QString msg = QString::fromUtf8(PQerrorMessage(m_pg)).trimmed();
            // Either libpq's needs-password flag or the server's message text counts.
            const bool wantsPassword =
                PQconnectionNeedsPassword(m_pg) || msg.contains(u"password authentication");
            // The failed handle is freed before a retry or the throw.
            PQfinish(m_pg);
            m_pg = nullptr;
            if (wantsPassword && prompt && attempt < 3 && prompt(connectionText(), password))
                continue;
            // Only the server's refusal of a missing database is NotFound.
            throw DbError(msg, isMissingDatabase(msg) ? DbError::Kind::NotFound
                                                      : DbError::Kind::General);
        }
        setUp();
    }

    ~PgConnection() override { PQfinish(m_pg); }

    void* nativeHandle() const override { return m_pg; }
    const Dialect& dialect() const override { return postgresDialect(); }

    bool tableExists(const QString& table) override {
        // The name is lower-cased because unquoted names are stored lower-case in
        // information_schema.
        return scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                     "table_schema = current_schema() AND table_name = ?"),
                      {table.toLower()})
                   .toLongLong() > 0;
    }

    std::vector<ColumnInfo> columnInfo(const QString& table) override {
        std::vector<ColumnInfo> out;
        const ResultSet rs =
            query(QStringLiteral("SELECT column_name, data_type, character_maximum_length, "
                                 "numeric_precision, numeric_scale, is_generated "
                                 "FROM information_schema.columns "
                                 "WHERE table_schema = current_schema() AND table_name = ? "
                                 "ORDER BY ordinal_position"),
                  {table.toLower()});
        for (const QVariantList& row : rs.rows) {
            const QString type = row[1].toString();
            QString declared = type;
            // Numeric with a precision becomes numeric(p,s). A type with a length becomes, for
            // example, character varying(40). Any other type is data_type as it stands.
            if (type == u"numeric" && !row[3].isNull())
                declared = QStringLiteral("numeric(%1,%2)").arg(row[3].toInt()).arg(row[4].toInt());
            else if (!row[2].isNull())
                declared = QStringLiteral("%1(%2)").arg(type).arg(row[2].toInt());
            out.push_back({row[0].toString(), declared, row[5].toString() == u"ALWAYS"});
        }
        return out;
    }

    std::unique_ptr<BulkWriter> bulkWriter() override { return std::make_unique<PgWriter>(*this); }

protected:
    // What every new session of this connection needs, also after connecting again.
    void setUp() {
        // Text forms of dates and times as the value conversion expects them.
        exec(QStringLiteral("SET datestyle TO ISO, MDY"));
        exec(QStringLiteral("SET client_min_messages TO warning"));
    }

    // The server's own refusal of a database that is not there, and nothing
    // else that "does not exist" (a role, a table).
    bool isMissingDatabase(const QString& msg) const {
        const QString name = connectionText().database.toLower();
        // This matches libpq's text, with two spaces after FATAL:, and the lower-cased name as
        // connect() sends it.
        return msg.contains(QStringLiteral("FATAL:  database \"%1\" does not exist").arg(name));
    }

    [[noreturn]] void lost(const QString& serverText) {
        // The session that held the transaction is gone, so its pending history is dropped.
        forgetTransactions();
        QString msg = QStringLiteral("The connection to the database server was lost. The next "
                                     "command connects again.");
        if (!serverText.isEmpty())
            msg += u'\n' + serverText;
        throw DbError(msg, DbError::Kind::ConnectionLost);
    }

    // A connection that the server dropped is made again, with the settings
    // and the password it was made with, before the next statement runs.
    void reconnectIfLost() {
        if (PQstatus(m_pg) != CONNECTION_BAD)
            return;
        forgetTransactions();
        // PQreset() connects again with the parameters given before, the password included.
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
            // Empty values are left out, so libpq falls back to its defaults and environment for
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
        // PQconnectdbParams() expects both arrays to end with null; expand_dbname is 0.
        keys.push_back(nullptr);
        values.push_back(nullptr);
        m_pg = PQconnectdbParams(keys.data(), values.data(), 0);
    }

    PGresult* execute(const QString& sql, const QVariantList& params, int resultFormat) {
        reconnectIfLost();
        const QByteArray text = sql.toUtf8();
        // store keeps each parameter's bytes alive until PQexecParams() has run.
        std::vector<QByteArray> store(params.size());
        std::vector<const char*> values(params.size());
        for (int i = 0; i < params.size(); ++i) {
            bool isNull = false;
            QVariant v = params[i];
            // Booleans are sent as the text "true" or "false".
            if (v.typeId() == QMetaType::Bool)
                v = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            store[i] = paramText(v, isNull);
            // a value goes to the server as a C string, and the server's texts
            // cannot hold NUL anyway: sent, it would be cut short without a word
            if (store[i].contains('\0'))
                throw DbError(QStringLiteral("A value holds a NUL character, which the database "
                                             "server cannot store: the statement was not run."));
            values[i] = isNull ? nullptr : store[i].constData();
        }
        // With no parameter types given, the server infers each type. Every parameter is sent as
        // text.
        PGresult* r = PQexecParams(m_pg, text.constData(), int(params.size()), nullptr,
                                   values.data(), nullptr, nullptr, resultFormat);
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            const QString msg =
                QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(m_pg)).trimmed();
            const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
            // The error number is atoi() of the SQLSTATE text, and 0 when the server gave none.
            const int number = state ? atoi(state) : 0;
            PQclear(r);
            // the statement may or may not have run: it is not sent again
            if (PQstatus(m_pg) == CONNECTION_BAD)
                lost(msg);
            throw DbError(msg.isEmpty() ? QStringLiteral("The database connection failed.") : msg,
                          DbError::Kind::General, number);
        }
        return r;
    }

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

    static QVariant value(const PGresult* r, int row, int col) {
        // Results come in text form and are parsed by column type. A date or time that does not
        // parse, and any other type, comes back through textValue().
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
            // Only the first 26 characters are parsed, the length of "YYYY-MM-DD HH:MM:SS.ffffff";
            // any zone offset after them is not read.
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
        // The guard frees the result on every way out, an exception from the sink included.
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
                // A sink that returns false stops the rows early.
                if (!sink->row(row))
                    break;
            }
        }
        const char* affected = PQcmdTuples(r);
        // An empty count text gives 0.
        return affected && *affected ? strtoll(affected, nullptr, 10) : 0;
    }

    // The server's text is kept; a value is converted when it is read.
    class PgRows final : public ResultRows {
    public:
        // PgRows owns the result and frees it in its destructor. Values are converted only when
        // read.
        explicit PgRows(PGresult* r) : m_r(r), m_rows(PQntuples(r)), m_cols(PQnfields(r)) {
            for (int i = 0; i < m_cols; ++i) {
                columns << QString::fromUtf8(PQfname(r, i));
                types.push_back(typeOf(PQftype(r, i)));
            }
        }
        ~PgRows() override { PQclear(m_r); }
        int rowCount() const override { return m_rows; }
        QVariant value(int row, int column) const override {
            if (row < 0 || row >= m_rows || column < 0 || column >= m_cols)
                return {};
            return PgConnection::value(m_r, row, column);
        }
        // The view points into the result, so it lasts only as long as this PgRows. A null value
        // or an index out of range gives an empty view.
        QByteArrayView text(int row, int column) const override {
            if (row < 0 || row >= m_rows || column < 0 || column >= m_cols ||
                PQgetisnull(m_r, row, column))
                return {};
            return {PQgetvalue(m_r, row, column), PQgetlength(m_r, row, column)};
        }

    private:
        PGresult* m_r;
        int m_rows, m_cols;
    };

    std::unique_ptr<ResultRows> runRows(const QString& sql, const QVariantList& params) override {
        return std::make_unique<PgRows>(execute(sql, params, 0));
    }

    std::vector<qint64> runKeys(const QString& sql, const QVariantList& params) override {
        // In binary form an integer arrives big-endian, 2, 4 or 8 bytes wide according to its
        // type.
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
        if (type != Int4Oid && type != Int8Oid && type != Int2Oid)
            throw DbError(QStringLiteral("A key list must be made of whole numbers."));
        for (int i = 0; i < rows; ++i) {
            // Null keys are left out of the list.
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

std::unique_ptr<Connection> openPostgres(const ConnectionText& text,
                                         const Connection::PasswordPrompt& prompt) {
    // The constructor connects and throws DbError when it cannot.
    return std::make_unique<PgConnection>(text, prompt);
}

const Dialect& postgresDialect() {
    // One dialect object serves every connection.
    static const PostgresDialect d;
    return d;
}

} // namespace th::driver
