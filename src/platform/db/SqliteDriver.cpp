// The SQLite driver: the embedded database file. Its connection (a cache of
// prepared statements), its SQL dialect, its catalog questions and its bulk
// writer.

#include "platform/db/BulkWriter.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Driver.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <charconv>
#include <string>
#include <unordered_map>

namespace th::driver {

namespace {

// ---------------------------------------------------------------- dialect

class SqliteDialect final : public Dialect {
public:
    // The name by which the rest of the program tells this dialect apart from other engines'
    // dialects.
    QString name() const override { return QStringLiteral("sqlite"); }
    // Doubles every double quote inside the name and wraps the result in double quotes, so a name
    // such as a"b becomes "a""b" and still reads as one identifier.
    QString quote(const QString& name) const override {
        QString n = name;
        n.replace(u'"', QStringLiteral("\"\""));
        return u'"' + n + u'"';
    }
    // SQLite's rowid; a recordset over a table without a whole-number key identifies its rows by
    // this column.
    QString rowIdentity() const override { return QStringLiteral("rowid"); }
    // An UPDATE that does not set rowid leaves the rowid as it was, so a row written back is still
    // found by the identity read before the write.
    bool changedRowKeepsIdentity() const override { return true; }
    bool writesInWith() const override { return false; }
    // IS compares like = but treats two NULLs as equal. An optimistic write that names a NULL
    // original value therefore still matches the row, where "= ?" would match nothing.
    QString sameValue(const QString& column) const override {
        return column + QStringLiteral(" IS ?");
    }
    // The date bound to the parameter minus the expression, both as Julian day numbers. The CAST
    // drops the fraction toward zero, so a difference of 9.75 days becomes 9.
    QString daysUntil(const QString& dateExpr) const override {
        return QStringLiteral("CAST(julianday(?) - julianday(%1) AS INTEGER)").arg(dateExpr);
    }
    // Builds month/day/ and appends the third and fourth characters of the four-digit year, giving
    // a two-digit year.
    QString shortDateText(const QString& expr) const override {
        return QStringLiteral("strftime('%m/%d/', %1) || substr(strftime('%Y', %1), 3, 2)")
            .arg(expr);
    }
    QString paidItemColumn() const override { return QStringLiteral("ItemNumber"); }
    bool sortedListsShowBalanceAsText() const override { return false; }
    QString collectorChoices() const override {
        return QStringLiteral("SELECT DISTINCT COLID FROM Collectors ORDER BY COLID");
    }
    // The temp. prefix puts the table in the connection's temporary schema, which only this
    // connection sees; the name is first passed through checkedName.
    QString temporaryTable(const QString& name) const override {
        return QStringLiteral("temp.") + checkedName(name);
    }
    // CAST AS NUMERIC yields an integer when the text reads as a whole number and a real
    // otherwise.
    QString numberOf(const QString& expr) const override {
        return QStringLiteral("CAST(%1 AS NUMERIC)").arg(expr);
    }
    // No statement is needed before an insert, because the transaction below already holds the
    // write lock.
    QString lockForInsert(const QString&) const override { return {}; }
    // IMMEDIATE takes the write lock when the transaction begins. A transaction therefore waits
    // under the busy timeout at its start, instead of failing later when a read lock would have to
    // become a write lock.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

    // The rollback journal in memory (a new file has little to roll back) and
    // no syncs, a large page cache for the index builds; WAL again afterwards.
    QStringList bulkLoadSettings() const override {
        // A negative cache_size counts KiB, so -262144 asks for a 256 MiB page cache.
        return {QStringLiteral("PRAGMA journal_mode=MEMORY"),
                QStringLiteral("PRAGMA synchronous=OFF"),
                QStringLiteral("PRAGMA cache_size=-262144")};
    }
    QStringList bulkLoadSettingsUndone() const override {
        // Returns to a page cache of about 2 MB (-2000 KiB), then to WAL and NORMAL syncs, the
        // settings the connection opens with.
        return {QStringLiteral("PRAGMA cache_size=-2000"),
                QStringLiteral("PRAGMA journal_mode=WAL"),
                QStringLiteral("PRAGMA synchronous=NORMAL")};
    }
    // SQLite needs no extra statements after tables are emptied or when the load finishes.
    QStringList bulkLoadEmptied(const QStringList&) const override { return {}; }
    QStringList bulkLoadFinished(const QString&, bool) const override { return {}; }

protected:
    // SQLite takes plain ? placeholders, so the index is ignored.
    QString parameter(int) const override { return QStringLiteral("?"); }
};

// ---------------------------------------------------------------- bulk writer

class SqliteWriter final : public BulkWriter {
public:
    // The native handle is taken to be the sqlite3* that SqliteConnection hands out, so this
    // writer is meant for that connection.
    explicit SqliteWriter(Connection& c)
        : BulkWriter(c), m_db(static_cast<sqlite3*>(c.nativeHandle())) {}
    // sqlite3_finalize on a null statement does nothing, so destroying a writer with no table
    // begun is harmless.
    ~SqliteWriter() override { sqlite3_finalize(m_st); }

    // Finalizes any statement left from the previous table, then prepares one INSERT with a ? per
    // column; three columns give VALUES (?,?,?). The third argument is not used.
    void beginTable(const QString& table, const QStringList& columns, bool) override {
        abandon();
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                   .arg(insertColumns(table, columns), marks.join(u','))
                                   .toUtf8();
        // No row has been written yet, so a failed prepare reports row 0.
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_st, nullptr) != SQLITE_OK)
            throw BulkError(QString::fromUtf8(sqlite3_errmsg(m_db)), 0);
        // m_col counts the values bound to the current row; endRow compares it with m_columns.
        m_columns = int(columns.size());
        m_col = 0;
        m_rows = 0;
    }

    // SQLite parameters are 1-based, so the pre-increment binds the first value of a row to
    // parameter 1.
    void null() override { check(sqlite3_bind_null(m_st, ++m_col)); }
    void integer(qint64 v) override { check(sqlite3_bind_int64(m_st, ++m_col, v)); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's view may point to a
    // buffer it reuses.
    void text(std::string_view s) override {
        // a null pointer would bind NULL: an empty text is still a text
        check(sqlite3_bind_text(m_st, ++m_col, s.data() ? s.data() : "", int(s.size()),
                                SQLITE_TRANSIENT));
    }
    void boolean(bool v) override { check(sqlite3_bind_int(m_st, ++m_col, v ? 1 : 0)); }

    // The value count must match exactly. Two values for three columns throw with the 1-based
    // number of the row being written, m_rows + 1.
    void endRow() override {
        if (m_col != m_columns)
            throw BulkError(
                QStringLiteral("A row of %1 values for %2 columns.").arg(m_col).arg(m_columns),
                m_rows + 1);
        // The error text is read before the reset, and the statement is reset before the throw, so
        // the writer's statement is left ready to run again.
        if (sqlite3_step(m_st) != SQLITE_DONE) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(m_st);
            throw BulkError(msg, m_rows + 1);
        }
        // A reset keeps the old bindings, but m_col starts again at 0 and the count check above
        // makes every column of the next row be bound anew.
        sqlite3_reset(m_st);
        m_col = 0;
        ++m_rows;
    }

    // Frees the statement and returns the number of rows written since beginTable.
    qint64 endTable() override {
        abandon();
        return m_rows;
    }

    // Called before each new table and at its end. It leaves m_st null, so a later finalize does
    // nothing.
    void abandon() override {
        sqlite3_finalize(m_st);
        m_st = nullptr;
    }

private:
    // Turns a failed bind into a BulkError that names the row being filled.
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

// ---------------------------------------------------------------- functions

// lower() as the server has it: every letter folded, not only ASCII ones, so
// that a name search finds "CAFÉ AIR" by "café" on both kinds. ASCII text,
// nearly every value, is folded in place without a conversion.
void unicodeLower(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // NULL in gives NULL out, as the built-in lower does. The function is registered with one
    // argument, so argc is 1 whenever it is called that way.
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // sqlite3_value_bytes is read after sqlite3_value_text so that it counts the UTF-8 form just
    // produced.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // A non-NULL value whose text comes back null means SQLite could not allocate the conversion.
    if (!text) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // Stops at the first byte of 0x80 or more, which starts a multi-byte UTF-8 character.
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i)
        ascii = static_cast<unsigned char>(text[i]) < 0x80;
    // ASCII letters fold by their code distance; for example 'Q' (0x51) becomes 'q' (0x71). Other
    // bytes stay as they are, and the length is unchanged.
    if (ascii) {
        std::string out(text, size_t(n));
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        sqlite3_result_text(ctx, out.data(), n, SQLITE_TRANSIENT);
        return;
    }
    // Otherwise decodes the UTF-8, lowers it with Qt's Unicode rules and encodes it again. The
    // result's byte length can differ from the input's, so out.size() is passed.
    const QByteArray out = QString::fromUtf8(text, n).toLower().toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// ---------------------------------------------------------------- connection

class SqliteConnection final : public Connection {
public:
    // When not creating, a missing file fails here with NotFound and a message naming the path,
    // before SQLite is asked to open it.
    SqliteConnection(ConnectionText text, bool create) : Connection(std::move(text)) {
        const QString path = connectionText().dataSource;
        if (!create && !QFileInfo::exists(path))
            throw DbError(QStringLiteral("Could not find file '%1'.").arg(path),
                          DbError::Kind::NotFound);
        // NOMUTEX opens the connection in multi-thread mode, where SQLite does not lock around it,
        // so one connection must not be used by two threads at once.
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
        if (create)
            flags |= SQLITE_OPEN_CREATE;
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
        // sqlite3_open_v2 usually returns a handle even when it fails, and that handle must be
        // closed. m_db is null only when SQLite could not allocate one, hence the out-of-memory
        // text. SQLITE_CANTOPEN maps to NotFound.
        if (rc != SQLITE_OK) {
            const QString msg = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DbError(QStringLiteral("%1: %2").arg(msg, path),
                          rc == SQLITE_CANTOPEN ? DbError::Kind::NotFound : DbError::Kind::General,
                          rc);
        }
        // Waits up to 10000 ms for another connection's lock to clear before a statement fails
        // with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 10000);
        // Replaces the built-in lower for this connection only. DETERMINISTIC allows the function
        // in indexes and in conditions SQLite can plan ahead for.
        sqlite3_create_function_v2(m_db, "lower", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   &unicodeLower, nullptr, nullptr, nullptr);
        // sqlite3_exec allocates the error text; it is freed with sqlite3_free once it has been
        // copied.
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

    // Cached statements are finalized first. sqlite3_close_v2 defers the close while any other
    // statement is still open, instead of failing as sqlite3_close would.
    ~SqliteConnection() override {
        for (auto& [sql, s] : m_cache)
            sqlite3_finalize(s->stmt);
        sqlite3_close_v2(m_db);
    }

    void* nativeHandle() const override { return m_db; }
    const Dialect& dialect() const override { return sqliteDialect(); }

    // Counts both tables and views, comparing names without regard to case, so "accounts" finds
    // Accounts.
    bool tableExists(const QString& table) override {
        return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN "
                                     "('table','view') AND name = ? COLLATE NOCASE"),
                      {table})
                   .toLongLong() > 0;
    }

    // table_xinfo also lists hidden columns. A hidden value of 2 or 3 marks a generated column, so
    // the third field is true just for generated columns.
    std::vector<ColumnInfo> columnInfo(const QString& table) override {
        std::vector<ColumnInfo> out;
        const ResultSet rs =
            query(QStringLiteral("SELECT name, type, hidden FROM pragma_table_xinfo(?)"), {table});
        for (const QVariantList& row : rs.rows)
            out.push_back({row[0].toString(), row[1].toString(), row[2].toLongLong() >= 2});
        return out;
    }

    // The writer uses this connection's native handle, so the connection must outlive it.
    std::unique_ptr<BulkWriter> bulkWriter() override {
        return std::make_unique<SqliteWriter>(*this);
    }

protected:
    // A prepared statement with what its result looks like, read once.
    struct Stmt {
        // busy is set while the statement is leased. cached tells whether m_cache owns the entry.
        // names and decls are read once when the statement is prepared.
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
        bool cached = false;
        QStringList names;
        std::vector<ColumnType> decls;
    };

    // Hands out a prepared statement from the cache and gives it back.
    class Lease {
    public:
        // Acquires in the constructor and releases in the destructor, so a statement is reset or
        // finalized even when a step or bind throws.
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
        // An idle cached statement is reused. Otherwise a new one is prepared; PERSISTENT tells
        // SQLite it will be kept a long time.
        auto it = m_cache.find(sql);
        if (it != m_cache.end() && !it->second->busy) {
            it->second->busy = true;
            return it->second.get();
        }
        sqlite3_stmt* st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                               &st, nullptr) != SQLITE_OK)
            fail();
        // Text that holds only whitespace or a comment prepares with SQLITE_OK but yields no
        // statement.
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
        // Only the first copy of a given SQL text is cached, and only while the cache holds fewer
        // than 200 statements. A second copy made because the first was busy is never cached;
        // release finalizes and deletes it.
        if (it == m_cache.end() && m_cache.size() < 200) {
            entry->cached = true;
            return m_cache.emplace(sql, std::move(entry)).first->second.get();
        }
        return entry.release();
    }

    // Cached statements are reset and their bindings cleared so the next lease starts with no row
    // and all parameters NULL.
    void release(Stmt* s) {
        if (!s->cached) {
            sqlite3_finalize(s->stmt);
            delete s;
            return;
        }
        sqlite3_reset(s->stmt);
        sqlite3_clear_bindings(s->stmt);
        s->busy = false;
    }

    // Reports the extended code, such as SQLITE_CONSTRAINT_UNIQUE, rather than only the primary
    // SQLITE_CONSTRAINT.
    [[noreturn]] void fail() const {
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), DbError::Kind::General,
                      sqlite3_extended_errcode(m_db));
    }

    // The number of ? marks must equal the number of values exactly: a statement with two marks
    // given three values throws before anything is bound.
    void bind(sqlite3_stmt* st, const QVariantList& params) {
        const int expected = sqlite3_bind_parameter_count(st);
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
                // Integer kinds, bool included, bind as 64-bit integers, so true is stored as 1. A
                // null QVariant of such a type binds NULL.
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
                rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            // Every other type is turned to text by paramText, which also decides through isNull
            // whether NULL is bound instead.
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
        // An expression column has no declared type and gives Other. Exact names are checked
        // first; then the substring tests follow SQLite's affinity order, so BIGINT gives Integer,
        // VARCHAR(40) gives Text, DECIMAL(10,2) gives Number, and FLOATING POINT gives Integer
        // because it contains INT.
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
        if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUM") ||
            d.contains("DEC") || d.contains("MONEY"))
            return Decl::Number;
        return Decl::Other;
    }

    // A text value as its column's declared type reads it.
    static QVariant textCell(const char* p, int n, Decl decl) {
        // A text is read as a date only when it parses and is exactly ten characters long.
        // Anything else in a DATE column falls through and is returned by textValue.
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

    static QVariant value(sqlite3_stmt* st, int i, Decl decl) {
        // The switch goes by the storage class of this value, not by the declared type. Only
        // integers in a yes/no column become bool.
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
        default:
            return textCell(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                            sqlite3_column_bytes(st, i), decl);
        }
    }

    // The rows of a result as text, each value converted when it is read:
    // what the engine gives costs little more to keep than to step over, and
    // a long list shows a few of its rows. A whole number keeps the engine's
    // text of it, a real number the shortest text that reads back as the
    // same number. The text of a row lies in one piece of a block of memory;
    // a cell is where its text ends in the row and its storage class.
    class Rows final : public ResultRows {
    public:
        // Each row's cells are stored as one piece of text. m_cells holds, per cell, the end
        // offset of its text in the row in the low 29 bits and its storage class in the top three
        // bits; SQLite's classes 1 to 5 fit there.
        explicit Rows(int columns) : m_columns(columns) {}
        int rowCount() const override { return int(m_rows.size()); }
        // Parses the stored text back into a value on each call, so a long list pays only for the
        // rows it shows.
        QVariant value(int row, int column) const override {
            const qsizetype i = cell(row, column);
            if (i < 0)
                return {};
            const QByteArrayView t = at(row, i);
            switch (m_cells[size_t(i)] >> TypeShift) {
            case SQLITE_NULL:
                return {};
            case SQLITE_INTEGER: {
                // A whole number keeps SQLite's own decimal text, so it reads back exactly.
                const qlonglong v = t.toLongLong();
                if (types[size_t(column)] == Decl::Bool)
                    return v != 0;
                return v;
            }
            case SQLITE_FLOAT:
                return t.toDouble();
            case SQLITE_BLOB:
                return t.toByteArray();
            default:
                return textCell(t.data(), int(t.size()), types[size_t(column)]);
            }
        }
        // Returns the raw bytes without conversion; NULL and out-of-range cells give an empty
        // view.
        QByteArrayView text(int row, int column) const override {
            const qsizetype i = cell(row, column);
            if (i < 0 || m_cells[size_t(i)] >> TypeShift == SQLITE_NULL)
                return {};
            return at(row, i);
        }

        // Keeps the statement's current row.
        void add(sqlite3_stmt* st) {
            // Sizes the per-row scratch space, one 32-byte slot per column for real-number text.
            m_pieces.resize(size_t(m_columns));
            m_numbers.resize(size_t(m_columns) * NumberBytes);
            size_t length = 0;
            for (int i = 0; i < m_columns; ++i) {
                Piece& piece = m_pieces[size_t(i)];
                // Pointers from sqlite3_column_blob and sqlite3_column_text stay valid until the
                // next step or reset, so they are copied below before the statement moves on.
                piece = {nullptr, 0, sqlite3_column_type(st, i)};
                switch (piece.type) {
                case SQLITE_NULL:
                    break;
                case SQLITE_FLOAT: {
                    // the shortest text that reads back alike, in no locale's form
                    char* out = m_numbers.data() + size_t(i) * NumberBytes;
                    // std::to_chars gives the shortest text that parses back to the same double,
                    // for example 0.1 gives "0.1". Thirty-two bytes hold any such text.
                    const auto r =
                        std::to_chars(out, out + NumberBytes, sqlite3_column_double(st, i));
                    piece.p = out;
                    piece.n = size_t(r.ptr - out);
                    break;
                }
                case SQLITE_BLOB:
                    piece.p = static_cast<const char*>(sqlite3_column_blob(st, i));
                    piece.n = size_t(sqlite3_column_bytes(st, i));
                    break;
                default: // a whole number or text
                    piece.p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    piece.n = size_t(sqlite3_column_bytes(st, i));
                }
                length += piece.n;
            }
            // Offsets must fit in the 29 low bits, so a row's text has to stay under 536870912
            // bytes.
            if (length >= MaxRowText)
                throw DbError(QStringLiteral("A row of the result is too long to be kept."));
            char* base = room(length);
            m_rows.push_back(base);
            // For example, a row of "ab", NULL and 42 stores the cells with end offsets 2, 2 and
            // 4.
            quint32 end = 0;
            for (const Piece& piece : std::as_const(m_pieces)) {
                if (piece.n)
                    memcpy(base + end, piece.p, piece.n);
                end += quint32(piece.n);
                m_cells.push_back(end | quint32(piece.type) << TypeShift);
            }
        }

    private:
        static constexpr int TypeShift = 29;
        static constexpr quint32 MaxRowText = 1u << TypeShift;
        static constexpr size_t BlockBytes = 1 << 20;
        static constexpr size_t NumberBytes = 32;

        // A cell's index is row times the column count plus the column; out-of-range positions
        // give -1.
        qsizetype cell(int row, int column) const {
            if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
                return -1;
            return qsizetype(row) * m_columns + column;
        }
        // A cell begins where the previous cell of the same row ends, or at 0 for the first
        // column. In the row above, column 2 spans offsets 2 to 4, which is "42".
        QByteArrayView at(int row, qsizetype i) const {
            const quint32 mask = MaxRowText - 1;
            const quint32 begin = i % m_columns ? m_cells[size_t(i - 1)] & mask : 0;
            return QByteArrayView(m_rows[size_t(row)] + begin,
                                  qsizetype((m_cells[size_t(i)] & mask) - begin));
        }
        // Room for a row's text in the last block, or in a new one.
        char* room(size_t n) {
            if (m_blocks.empty() || m_free < n) {
                // small results take little; long ones come in blocks of 1 MB
                m_blockSize = std::max(m_nextBlock, n);
                m_nextBlock = std::min(2 * m_nextBlock, BlockBytes);
                m_blocks.emplace_back(new char[m_blockSize]); // written before it is read
                m_free = m_blockSize;
            }
            char* p = m_blocks.back().get() + (m_blockSize - m_free);
            m_free -= n;
            return p;
        }

        struct Piece {
            const char* p;
            size_t n;
            int type;
        };
        int m_columns;
        std::vector<const char*> m_rows;
        std::vector<quint32> m_cells;
        std::vector<std::unique_ptr<char[]>> m_blocks;
        size_t m_blockSize = 0, m_free = 0, m_nextBlock = 4096;
        std::vector<Piece> m_pieces; // the row being kept
        std::string m_numbers;       // its real numbers' text
    };

    // The next row of a statement: true on a row, false at its end.
    bool step(sqlite3_stmt* st) const {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }

    // All rows are copied into Rows while the lease is held; the statement is reset when the lease
    // ends at return.
    std::unique_ptr<ResultRows> runRows(const QString& sql, const QVariantList& params) override {
        Lease s(*this, sql);
        sqlite3_stmt* st = s->stmt;
        bind(st, params);
        auto rows = std::make_unique<Rows>(int(s->decls.size()));
        rows->columns = s->names;
        rows->types = s->decls;
        while (step(st))
            rows->add(st);
        return rows;
    }

    // Without a sink the statement still runs to its end, which is how writes are done. A sink's
    // row callback returning false stops the reading early.
    qint64 run(const QString& sql, const QVariantList& params, const Sink* sink) override {
        Lease s(*this, sql);
        sqlite3_stmt* st = s->stmt;
        bind(st, params);
        const int n = int(s->decls.size());
        if (sink && sink->columns)
            sink->columns(s->names, s->decls);
        QVariantList row;
        while (step(st)) {
            if (!sink)
                continue;
            row.clear();
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << value(st, i, s->decls[i]);
            if (!sink->row(row))
                break;
        }
        // Returns the number of rows changed by the most recent INSERT, UPDATE or DELETE on this
        // connection.
        return sqlite3_changes64(m_db);
    }

    // Reads only the first column of each row as a 64-bit integer, the keys of a keyed list.
    std::vector<qint64> runKeys(const QString& sql, const QVariantList& params) override {
        Lease s(*this, sql);
        sqlite3_stmt* st = s->stmt;
        bind(st, params);
        std::vector<qint64> keys;
        while (step(st))
            keys.push_back(sqlite3_column_int64(st, 0));
        return keys;
    }

private:
    sqlite3* m_db = nullptr;
    // Keyed by the exact SQL text, so only identical text shares a prepared statement.
    std::unordered_map<QString, std::unique_ptr<Stmt>> m_cache;
};

} // namespace

// Throws DbError from the constructor when the file is missing or cannot be opened as a database.
std::unique_ptr<Connection> openSqlite(const ConnectionText& text, bool create) {
    return std::make_unique<SqliteConnection>(text, create);
}

// One dialect object is shared by every connection; C++ makes the initialization of this local
// static thread-safe.
const Dialect& sqliteDialect() {
    static const SqliteDialect d;
    return d;
}

} // namespace th::driver
