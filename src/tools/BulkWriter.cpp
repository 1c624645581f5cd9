/*
 * Loads rows into a table through a writer that create picks by connection kind. For SQLite it is
 * a prepared INSERT, bound and stepped once per row; for PostgreSQL it is a text COPY buffered in
 * memory and sent in chunks of about 256 KiB. Callers call beginTable, then one value call per
 * column and endRow for each row, then endTable, which returns the row count. abandon drops a load
 * in progress. Failures throw BulkError with the 1-based row being written, or 0 when no row
 * applies.
 */
#include "tools/BulkWriter.h"
#include "platform/Dialect.h"

#include <QRegularExpression>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <optional>
#include <string>

namespace th::tools {

QString BulkWriter::insertColumns(const QString& table, const QStringList& columns) const {
    const Dialect& d = m_conn.dialect();
    QStringList quoted;
    for (const QString& c : columns)
        quoted << d.checkedName(c);
    // Both writers put this after INSERT INTO or COPY; for example, table notes with columns a and
    // b gives notes (a, b), each name in the dialect's checked form.
    return QStringLiteral("%1 (%2)").arg(d.checkedName(table), quoted.join(QStringLiteral(", ")));
}

namespace {

class SqliteWriter final : public BulkWriter {
public:
    explicit SqliteWriter(Connection& c)
        : BulkWriter(c), m_db(static_cast<sqlite3*>(c.nativeHandle())) {}
    ~SqliteWriter() override { sqlite3_finalize(m_st); }

    void beginTable(const QString& table, const QStringList& columns, bool) override {
        // The previous statement is finalized first, so beginTable can start a new table even
        // without endTable.
        abandon();
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                   .arg(insertColumns(table, columns), marks.join(u','))
                                   .toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_st, nullptr) != SQLITE_OK)
            throw BulkError(QString::fromUtf8(sqlite3_errmsg(m_db)), 0);
        m_columns = int(columns.size());
        m_col = 0;
        m_rows = 0;
    }

    // Bind positions start at 1, so the pre-increment gives 1 for the first value of a row, and
    // m_col ends equal to the number of values given.
    void null() override { check(sqlite3_bind_null(m_st, ++m_col)); }
    void integer(qint64 v) override { check(sqlite3_bind_int64(m_st, ++m_col, v)); }
    void text(std::string_view s) override {
        // a null pointer would bind NULL: an empty text is still a text
        check(sqlite3_bind_text(m_st, ++m_col, s.data() ? s.data() : "", int(s.size()),
                                SQLITE_TRANSIENT));
    }
    void boolean(bool v) override { check(sqlite3_bind_int(m_st, ++m_col, v ? 1 : 0)); }

    void endRow() override {
        if (m_col != m_columns)
            throw BulkError(
                QStringLiteral("A row of %1 values for %2 columns.").arg(m_col).arg(m_columns),
                m_rows + 1);
        // The message is taken before sqlite3_reset, which may set its own; the reset leaves the
        // statement ready for another row.
        if (sqlite3_step(m_st) != SQLITE_DONE) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(m_st);
            throw BulkError(msg, m_rows + 1);
        }
        // Reset does not clear bindings, but endRow demands a value for every column, so the next
        // row overwrites them all.
        sqlite3_reset(m_st);
        m_col = 0;
        ++m_rows;
    }

    qint64 endTable() override {
        abandon();
        return m_rows;
    }

    void abandon() override {
        sqlite3_finalize(m_st);
        m_st = nullptr;
    }

private:
    // Reports the row being built, one past the rows already stepped.
    void check(int rc) {
        if (rc != SQLITE_OK)
            throw BulkError(QString::fromUtf8(sqlite3_errmsg(m_db)), m_rows + 1);
    }

    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
    int m_columns = 0;
    int m_col = 0;
    qint64 m_rows = 0;
};

// COPY in text format: fields separated by tabs, rows by newlines, \N for
// null, and backslash escapes for backslash, tab, newline and carriage return.
class PgWriter final : public BulkWriter {
public:
    explicit PgWriter(Connection& c) : BulkWriter(c), m_pg(static_cast<PGconn*>(c.nativeHandle())) {
        // Reserves FlushAt plus room for the row that crosses it, so the buffer seldom grows past
        // its reservation.
        m_buf.reserve(FlushAt + 4096);
    }
    ~PgWriter() override { abandon(); }

    void beginTable(const QString& table, const QStringList& columns, bool freeze) override {
        abandon();
        const QByteArray sql = QStringLiteral("COPY %1 FROM STDIN%2")
                                   .arg(insertColumns(table, columns),
                                        freeze ? QStringLiteral(" WITH (FREEZE)") : QString())
                                   .toUtf8();
        PGresult* r = PQexec(m_pg, sql.constData());
        // PGRES_COPY_IN means the server now waits for data; anything else is an error, and drain
        // empties the remaining results so the connection can take the next command.
        const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
        if (!ok) {
            const BulkError e = errorOf(r);
            PQclear(r);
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
        // 24 bytes hold the 20 characters of the smallest qint64.
        char tmp[24];
        const auto res = std::to_chars(tmp, tmp + sizeof tmp, v);
        m_buf.append(tmp, res.ptr);
    }
    void text(std::string_view s) override {
        separate();
        size_t start = 0;
        // Copies runs of plain bytes in one append and escapes each special byte; for example, a,
        // tab, b becomes a, backslash, t, b.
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
        if (m_col != m_columns)
            throw BulkError(
                QStringLiteral("A row of %1 values for %2 columns.").arg(m_col).arg(m_columns),
                m_rows + 1);
        m_buf += '\n';
        m_col = 0;
        ++m_rows;
        if (m_buf.size() >= FlushAt)
            flush();
    }

    qint64 endTable() override {
        flush();
        // Cleared before ending, so abandon does nothing after a failed end or a failed result.
        m_copying = false;
        if (PQputCopyEnd(m_pg, nullptr) != 1)
            throw BulkError(QString::fromUtf8(PQerrorMessage(m_pg)).trimmed(), 0);
        // The outcome of the whole COPY arrives in this result; the results are drained before any
        // throw, so the connection is ready for the next command.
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
        // A non-null message to PQputCopyEnd makes the server fail the COPY, so the rows sent so
        // far are not kept.
        PQputCopyEnd(m_pg, "load abandoned");
        drain();
    }

private:
    static constexpr size_t FlushAt = 1 << 18;

    void separate() {
        // A tab goes before every value but the first of a row; m_col counts the values.
        if (m_col++ > 0)
            m_buf += '\t';
    }

    void flush() {
        if (m_buf.empty())
            return;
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

} // namespace

std::unique_ptr<BulkWriter> BulkWriter::create(Connection& c) {
    // Any other kind gets the SQLite writer.
    if (c.kind() == DbKind::Postgres)
        return std::make_unique<PgWriter>(c);
    return std::make_unique<SqliteWriter>(c);
}

} // namespace th::tools
