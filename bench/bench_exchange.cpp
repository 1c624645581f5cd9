// The download's import against the raw engine: 100 MB of the client's
// 382-character records (about 260,000) converted to lines and imported
// into Template, against the engine inserting the same rows, cut from the
// same file, with one prepared statement in one transaction.

#include "bench/BenchSupport.h"
#include "exchange/Conversion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

namespace th::bench {

namespace {

// InRecord is one record plus its one-byte separator, the step between records in the file.
constexpr int Records = 262144; // 100 MB of records and separators
constexpr int InRecord = exchange::RecordLength + 1;

// Each field is padded to its width and cut if longer; numeric fields are zero-filled on the left,
// so for i = 5 the first field is 0001000005. The record is then padded to RecordLength and ended
// with the 0x1e separator.
QByteArray makeRecord(int i) {
    QByteArray r;
    r.reserve(InRecord);
    const auto field = [&r](const QByteArray& v, int width, bool right = false) {
        r += right ? v.rightJustified(width, '0', true) : v.leftJustified(width, ' ', true);
    };
    field(QByteArray::number(1000000 + i % 50000), 10, true);
    field("CUSTOMER " + QByteArray::number(i % 50000), 35);
    // An invoice number repeats across four consecutive records, and the next field numbers them 1
    // to 4.
    field(QByteArray::number(700000 + i / 4), 10);
    field(QByteArray::number(1 + i % 4), 3);
    field("SFO", 3);
    field("JFK", 3);
    field(QByteArray::number(10000000 + i), 8);
    field(QByteArray::number(1000 + (i * 37) % 900000), 12, true);
    // This text depends only on i % 9, so the file has nine distinct values here.
    field("20040" + QByteArray::number(1 + i % 9) + "1" + QByteArray::number(i % 9), 8);
    field("REF" + QByteArray::number(i), 20);
    field("20040801", 8);
    field("CC", 2);
    field("", 2);
    r = r.leftJustified(exchange::RecordLength, ' ');
    r += '\x1e';
    return r;
}

// Only spaces are removed, at both ends; an all-blank field becomes empty.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// A Number column with negative decimals is declared with scale 2.
QString sqlType(const exchange::LayoutColumn& c) {
    using T = exchange::LayoutColumn::Type;
    switch (c.type) {
    case T::Text:
        return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case T::Integer:
        return QStringLiteral("BIGINT");
    case T::Number:
        return QStringLiteral("NUMERIC(30,%1)").arg(c.decimals < 0 ? 2 : c.decimals);
    case T::Date:
        return QStringLiteral("DATE");
    }
    return {};
}

// The fields of one record as the engine takes them: text, numbers with
// their implied decimals, dates as ISO text (yyyymmdd only: the layout's).
struct Cutter {
    // Held by reference, so the layout must outlive the Cutter.
    const exchange::Layout& layout;
    std::vector<std::string> values;
    std::vector<bool> null;
    // Fields are read back to back from rec, at offsets that are the running sum of the column
    // widths. values and null are reused on every call, so a record's strings stay valid only
    // until the next cut.
    void cut(const char* rec) {
        values.resize(layout.columns.size());
        null.assign(layout.columns.size(), false);
        std::size_t at = 0;
        for (std::size_t i = 0; i < layout.columns.size(); ++i) {
            const exchange::LayoutColumn& c = layout.columns[i];
            const std::string_view f = trimmed(std::string_view(rec + at, std::size_t(c.width)));
            at += std::size_t(c.width);
            std::string& v = values[i];
            v.clear();
            // A blank field becomes NULL and its value stays empty.
            if (f.empty()) {
                null[i] = true;
                continue;
            }
            using T = exchange::LayoutColumn::Type;
            // Implied decimals: with 2 decimals, the field 12345 becomes 123.45. A field that
            // already has a point is passed through unchanged.
            if (c.type == T::Number && c.decimals > 0 && f.find('.') == std::string_view::npos) {
                const std::size_t cut =
                    f.size() > std::size_t(c.decimals) ? f.size() - c.decimals : 0;
                v.append(cut ? f.substr(0, cut) : std::string_view("0"));
                v += '.';
                v.append(f.substr(cut));
            } else if (c.type == T::Date && f.size() == 8) {
                v.append(f.substr(0, 4))
                    .append("-")
                    .append(f.substr(4, 2))
                    .append("-")
                    .append(f.substr(6, 2));
            } else {
                v.append(f);
            }
        }
    }
};

// The server's own bulk path: the same rows as COPY text.
void engineCopy(Raw& raw, const exchange::Layout& layout, const QString& downloaded) {
    // The COPY reference: it drops and recreates TemplateRaw, then streams every record as
    // tab-separated COPY text, all in one transaction.
    QStringList declarations;
    for (const exchange::LayoutColumn& c : layout.columns)
        declarations << c.name + u' ' + sqlType(c);
    PGconn* pg = raw.server.pg;
    QFile in(downloaded);
    in.open(QIODevice::ReadOnly);
    const QByteArray data = in.readAll();
    Cutter cut{layout, {}, {}};
    const int n = int(layout.columns.size());
    PQclear(PQexec(pg, "BEGIN"));
    PQclear(PQexec(pg, "DROP TABLE IF EXISTS TemplateRaw"));
    PQclear(PQexec(pg, QStringLiteral("CREATE TABLE TemplateRaw (%1)")
                           .arg(declarations.join(u", "))
                           .toUtf8()
                           .constData()));
    // After this the connection is in copy-in state, and rows go through PQputCopyData until
    // PQputCopyEnd.
    PQclear(PQexec(pg, "COPY TemplateRaw FROM STDIN"));
    std::string buf;
    for (qsizetype at = 0; at + exchange::RecordLength <= data.size(); at += InRecord) {
        cut.cut(data.constData() + at);
        for (int i = 0; i < n; ++i) {
            if (i)
                buf += '\t';
            // In COPY text, \N stands for NULL, and backslash, tab and newline characters inside a
            // value are escaped with a backslash.
            if (cut.null[i])
                buf += "\\N";
            else
                for (const char ch : cut.values[i]) {
                    if (ch == '\\' || ch == '\t' || ch == '\n' || ch == '\r')
                        buf += '\\';
                    buf += ch;
                }
        }
        buf += '\n';
        // The buffer is sent each time it passes 1 MiB, which keeps it small over the whole file.
        if (buf.size() > (1 << 20)) {
            PQputCopyData(pg, buf.data(), int(buf.size()));
            buf.clear();
        }
    }
    // Sends the last partial buffer, ends the copy, and reads the COPY's result to report a
    // failure.
    PQputCopyData(pg, buf.data(), int(buf.size()));
    PQputCopyEnd(pg, nullptr);
    PGresult* r = PQgetResult(pg);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        fprintf(stderr, "engine COPY: %s\n", PQresultErrorMessage(r));
    PQclear(r);
    PQclear(PQexec(pg, "COMMIT"));
}

// The prepared-insert reference: it cuts the same downloaded file with the same Cutter and inserts
// row by row with one prepared statement inside one transaction, on whichever engine is behind
// raw.
void engineImport(Raw& raw, const exchange::Layout& layout, const QString& downloaded) {
    QStringList names, declarations, marks;
    for (const exchange::LayoutColumn& c : layout.columns) {
        names << c.name;
        declarations << c.name + u' ' + sqlType(c);
    }
    const QByteArray drop = "DROP TABLE IF EXISTS TemplateRaw";
    const QByteArray create =
        QStringLiteral("CREATE TABLE TemplateRaw (%1)").arg(declarations.join(u", ")).toUtf8();
    QFile in(downloaded);
    in.open(QIODevice::ReadOnly);
    const QByteArray data = in.readAll(); // the same file the program reads
    Cutter cut{layout, {}, {}};
    const int n = int(layout.columns.size());
    if (!raw.pg) {
        sqlite3* db = raw.lite.db;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr);
        // SQLite takes ? markers here; the PostgreSQL branch below uses $1 to $n.
        for (int i = 1; i <= n; ++i)
            marks << QStringLiteral("?");
        const QByteArray insert =
            QStringLiteral("INSERT INTO TemplateRaw VALUES (%1)").arg(marks.join(u',')).toUtf8();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr);
        for (qsizetype at = 0; at + exchange::RecordLength <= data.size(); at += InRecord) {
            cut.cut(data.constData() + at);
            for (int i = 0; i < n; ++i) {
                // Only Integer columns are bound as numbers. Text is bound with SQLITE_STATIC,
                // without a copy, so the cut strings must not change before the step; the next cut
                // happens only after the step and reset.
                if (cut.null[i])
                    sqlite3_bind_null(st, i + 1);
                else if (layout.columns[i].type == exchange::LayoutColumn::Type::Integer)
                    sqlite3_bind_int64(st, i + 1, std::atoll(cut.values[i].c_str()));
                else
                    sqlite3_bind_text(st, i + 1, cut.values[i].data(), int(cut.values[i].size()),
                                      SQLITE_STATIC);
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                fprintf(stderr, "engine insert: %s\n", sqlite3_errmsg(db));
            // Reset lets the same prepared statement run for the next record; the new binds
            // replace the old ones.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return;
    }
    PGconn* pg = raw.server.pg;
    PQclear(PQexec(pg, "BEGIN"));
    PQclear(PQexec(pg, drop.constData()));
    PQclear(PQexec(pg, create.constData()));
    for (int i = 1; i <= n; ++i)
        marks << QStringLiteral("$%1").arg(i);
    const QByteArray insert =
        QStringLiteral("INSERT INTO TemplateRaw VALUES (%1)").arg(marks.join(u',')).toUtf8();
    // Prepared once by name and deallocated after COMMIT, so the next turn can prepare it again.
    PQclear(PQprepare(pg, "raw_template", insert.constData(), n, nullptr));
    std::vector<const char*> values(std::size_t(n), nullptr);
    for (qsizetype at = 0; at + exchange::RecordLength <= data.size(); at += InRecord) {
        cut.cut(data.constData() + at);
        for (int i = 0; i < n; ++i)
            values[i] = cut.null[i] ? nullptr : cut.values[i].c_str();
        PGresult* r = PQexecPrepared(pg, "raw_template", n, values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            fprintf(stderr, "engine insert: %s\n", PQresultErrorMessage(r));
        PQclear(r);
    }
    PQclear(PQexec(pg, "COMMIT"));
    PQclear(PQexec(pg, "DEALLOCATE raw_template"));
}

} // namespace

void benchExchange(Connection& c, Raw& raw, int repeat, std::vector<Figure>& figures) {
    // The temporary directory is under the current directory and is removed with its files when
    // dir goes out of scope.
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-exchange-XXXXXX")));
    const QString downloaded = dir.filePath(QStringLiteral("INV.DAT"));
    {
        QFile f(downloaded);
        f.open(QIODevice::WriteOnly);
        QByteArray chunk;
        for (int i = 0; i < Records; ++i) {
            chunk += makeRecord(i);
            // The file is written in chunks of just over 4 MiB rather than kept whole in memory.
            if (chunk.size() > (1 << 22)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
    }
    const exchange::Layout layout = exchange::parseLayout(exchange::defaultLayoutText());
    qint64 rows = 0;
    // At most three turns, since each turn loads the whole file.
    const Timing t = inTurns(
        std::min(repeat, 3),
        [&] {
            // The program converts the file, then imports the converted copy; the engine side
            // reads the downloaded file directly and cuts the records itself.
            const QString converted = exchange::convertedPath(downloaded);
            exchange::ConvertData(downloaded, converted);
            const exchange::ImportResult r = exchange::importTemplate(c, layout, converted);
            if (!r.ok())
                fprintf(stderr, "import: %s\n", qPrintable(r.error));
            rows = r.rows;
        },
        [&] { engineImport(raw, layout, downloaded); });
    // rows holds the last program turn's count.
    if (rows != Records)
        fprintf(stderr, "import: %lld rows, not %d\n", static_cast<long long>(rows), Records);
    figures.push_back({QStringLiteral("convert + import 100 MB into Template"), t, 2.0});
    // Only on PostgreSQL; on SQLite raw.server holds no connection.
    if (raw.pg) {
        // the prepared statement costs the server a round trip a row: the
        // same rows through COPY as well, the fairer reference
        const Timing copy = inTurns(
            std::min(repeat, 3),
            [&] {
                const QString converted = exchange::convertedPath(downloaded);
                exchange::ConvertData(downloaded, converted);
                exchange::importTemplate(c, layout, converted);
            },
            [&] { engineCopy(raw, layout, downloaded); });
        figures.push_back({QStringLiteral("convert + import 100 MB (engine: COPY)"), copy, 2.0});
    }
    // Both tables are dropped, so neither the engine's table nor the program's outlasts the run.
    c.exec(QStringLiteral("DROP TABLE IF EXISTS TemplateRaw"));
    c.exec(QStringLiteral("DROP TABLE IF EXISTS Template"));
}

} // namespace th::bench
