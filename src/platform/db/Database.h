#pragma once
// The database layer: connections to the embedded SQLite file or to a
// PostgreSQL server, statements with bound parameters, transactions.
//
// Values cross this layer as QVariant:
//   null            -> an invalid QVariant (QVariant())
//   whole numbers   -> qlonglong
//   exact numbers   -> QString with the engine's decimal text on PostgreSQL
//                      ("1250.50"); qlonglong or double on SQLite (the stored number)
//   dates / times   -> QDate, QTime, QDateTime on both kinds
//   yes/no          -> bool
//   text            -> QString
// Use Money (Format.h) to compute with amounts.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace th {

enum class DbKind { Sqlite, Postgres };

// A failure reported by the database or by this layer.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        General,
        NotFound,      // the database (file) is not there
        Conflict,      // an optimistic write found the row changed or removed
        NoCurrentRow,  // an operation needs a current row and there is none
        ConnectionLost // the server went away; the next statement connects again
    };
    explicit DbError(const QString& message, Kind kind = Kind::General, int number = 0);
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }
    int number() const { return m_number; }

private:
    QString m_message;
    Kind m_kind;
    int m_number;
};

// The connection text: "Provider=SQLite;Data Source=/path/TALLYHAWK.db;" or
// "Provider=PostgreSQL;Host=127.0.0.1;Port=5432;Database=AEROVELL;User=clerk;",
// for a server reached over a network with "SSLMode=verify-full;SSLRootCert=
// /etc/tallyhawk/ca.crt;". Keys in any letter case. A password is never part of it.
struct ConnectionText {
    DbKind kind = DbKind::Sqlite;
    QString dataSource; // SQLite file
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString sslMode;     // libpq's sslmode; empty: libpq's default (prefer)
    QString sslRootCert; // the CA certificate file that vouches for the server

    // Throws DbError on a bad text: an unknown key, a password, a bad value.
    static ConnectionText parse(const QString& text);
    // The settings of a server alone ("Host=db;Port=5432;Database=AEROVELL;User=clerk;
    // SSLMode=require;"): Host, Port, Database, User, SSLMode and SSLRootCert
    // and nothing else. Throws DbError like parse.
    static ConnectionText parseServer(const QString& settings);
    QString toString() const;
};

// What a result column holds, from the declared type (SQLite) or the type
// of the result (PostgreSQL). Used to turn typed text back into values.
enum class ColumnType { Other, Text, Integer, Number, Date, Time, DateTime, Bool };

// Rows of a finished statement, all in memory.
struct ResultSet {
    QStringList columns;
    std::vector<ColumnType> types;
    std::vector<QVariantList> rows;

    int columnIndex(const QString& name) const; // case-insensitive, -1 when absent
    bool isEmpty() const { return rows.empty(); }
};

// The rows of a result kept as the engine gave them; a value is converted
// when it is first read (Connection::queryRows).
class ResultRows {
public:
    virtual ~ResultRows() = default;
    virtual int rowCount() const = 0;
    // An invalid QVariant outside the result.
    virtual QVariant value(int row, int column) const = 0;
    // The value as text (UTF-8), unconverted: for readers that compare or
    // count many rows and convert only a few. A null view (its data() is
    // null) for NULL and outside the result; valid while the rows are.
    virtual QByteArrayView text(int row, int column) const = 0;

    QStringList columns;
    std::vector<ColumnType> types;
};

class BulkWriter;
class Dialect;
class History;

class Connection {
public:
    // Asked for a password when the server requires one and libpq's password
    // file holds none. Returns false when the user declines.
    using PasswordPrompt = std::function<bool(const ConnectionText&, QString& password)>;

    static std::unique_ptr<Connection> open(const QString& connectionText,
                                            const PasswordPrompt& prompt = {});
    // As above; with create, a missing SQLite file is made (the database tool).
    static std::unique_ptr<Connection> open(const ConnectionText& text,
                                            const PasswordPrompt& prompt = {}, bool create = false);
    virtual ~Connection();

    DbKind kind() const { return m_text.kind; }
    const ConnectionText& connectionText() const { return m_text; }
    // The SQL of this connection's engine.
    virtual const Dialect& dialect() const = 0;

    // Statements use "?" for parameters and "[Name]" for identifiers that
    // need quoting (names with spaces); both are rewritten for the engine.
    // A statement that finds the server gone fails with Kind::ConnectionLost
    // and is not sent again; the next statement connects first (with the same
    // settings and password) and fails the same way while the server is away.
    ResultSet query(const QString& sql, const QVariantList& params = {});
    // As query, for long read-only lists of which a window shows a few rows:
    // the values are converted as they are read.
    std::unique_ptr<ResultRows> queryRows(const QString& sql, const QVariantList& params = {});
    // Runs a statement and returns the number of rows it changed.
    qint64 exec(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Streams the rows to the callback; stop early by returning false.
    void forEachRow(const QString& sql, const QVariantList& params,
                    const std::function<bool(const QVariantList&)>& row);
    // The first column of every row as a whole number: the fast path for key lists.
    std::vector<qint64> loadKeys(const QString& sql, const QVariantList& params = {});

    // Transactions; prefer the Transaction scope object.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // The history of this connection's writes (History.h): a writer records
    // its changes here inside its transaction; they are written with it.
    History& history();

    // Catalog questions.
    virtual bool tableExists(const QString& table) = 0;
    QStringList columnsOf(const QString& table);
    // What the catalog says of each column of a table: its declared type
    // ("varchar(35)", "numeric(12,2)", "DATE", ...) and whether it is
    // computed from other columns.
    struct ColumnInfo {
        QString name;
        QString declaredType;
        bool generated = false;
    };
    virtual std::vector<ColumnInfo> columnInfo(const QString& table) = 0;

    // A writer that loads rows fast through the engine's own interface,
    // inside the caller's transaction (BulkWriter.h).
    virtual std::unique_ptr<BulkWriter> bulkWriter() = 0;

    // Native handle (sqlite3* or PGconn*), for the benchmark and the bulk writers.
    virtual void* nativeHandle() const = 0;

protected:
    explicit Connection(ConnectionText text);
    // The server went away: whatever transaction was open is gone with it.
    void forgetTransactions();

    struct Sink {
        std::function<void(const QStringList&, const std::vector<ColumnType>&)> columns;
        std::function<bool(const QVariantList&)> row;
    };
    // Engine primitives. The SQL is already rewritten for the engine.
    virtual qint64 run(const QString& sql, const QVariantList& params, const Sink* sink) = 0;
    virtual std::vector<qint64> runKeys(const QString& sql, const QVariantList& params) = 0;
    // The rows as the engine gave them, each value converted when it is read.
    virtual std::unique_ptr<ResultRows> runRows(const QString& sql, const QVariantList& params) = 0;

private:
    QString prepare(const QString& sql) const;

    ConnectionText m_text;
    int m_depth = 0;
    mutable QHash<QString, QString> m_rewritten;
    std::unique_ptr<History> m_history;
};

// Rolls back unless committed. Nested scopes use savepoints.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_c;
    bool m_done = false;
};

} // namespace th
