// The payment screen against the raw engine: a search by account that finds
// 1,000 invoice lines with their paid check, and "&Print Report" of a batch
// of 100,000 rows against writing the same bytes from the same rows read by
// the engine. The rows are added for the run and taken away afterwards.

#include "bench/BenchSupport.h"
#include "payments/InvoiceSearch.h"
#include "payments/PaymentBatch.h"
#include "payments/PaymentDesk.h"
#include "payments/PaymentFiles.h"
#include "platform/db/BulkWriter.h"
#include "platform/db/History.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>

namespace th::bench {

namespace {

// Every invoice and paid row of the run carries this account, which is how removeRows finds them
// again.
const qint64 BenchAccount = 990000001;
// Invoice lines added for the search; a paid row is added for every second line.
const int Lines = 1000;
// Rows of the payment batch that the report prints and the close archives.
const int BatchRows = 100000;

// Runs a statement with text or whole-number parameters; every value of
// every row goes to the callback as text.
void engineRows(Raw& raw, const QByteArray& sql, const std::vector<QByteArray>& params,
                const std::function<void(int column, const char* value, int length)>& value) {
    // Parameters are bound with SQLITE_STATIC, which is enough because params is held by the
    // caller for the whole call. Columns arrive in order, 0 to the last, for each row in turn.
    if (!raw.pg) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw.lite.db, sql.constData(), -1, &st, nullptr);
        for (int i = 0; i < int(params.size()); ++i)
            sqlite3_bind_text(st, i + 1, params[i].constData(), int(params[i].size()),
                              SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                value(c, reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                      sqlite3_column_bytes(st, c));
        sqlite3_finalize(st);
        return;
    }
    std::vector<const char*> values;
    for (const QByteArray& p : params)
        values.push_back(p.constData());
    // The final 0 asks for text results. A NULL column reaches the callback as a null pointer on
    // the server branch; SQLite's column_text also gives null for NULL.
    PGresult* r = PQexecParams(raw.server.pg, sql.constData(), int(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0);
    for (int i = 0; i < PQntuples(r); ++i)
        for (int c = 0; c < PQnfields(r); ++c)
            value(c, PQgetisnull(r, i, c) ? nullptr : PQgetvalue(r, i, c), PQgetlength(r, i, c));
    PQclear(r);
}

// ---- the raw side of the report: the same bytes, written plainly

qint64 centsOf(const char* t) {
    // Parses a decimal amount into cents and keeps at most two fraction digits; a null value gives
    // 0. "-12.5" gives whole 12 and frac 5 with one digit, so frac becomes 50 and the result is
    // -1250. "3.456" gives 345, dropping the third digit.
    if (!t)
        return 0;
    bool negative = *t == '-';
    if (negative)
        ++t;
    qint64 whole = 0, frac = 0;
    int digits = 0;
    for (; *t >= '0' && *t <= '9'; ++t)
        whole = whole * 10 + (*t - '0');
    if (*t == '.')
        for (++t; *t >= '0' && *t <= '9' && digits < 2; ++t, ++digits)
            frac = frac * 10 + (*t - '0');
    if (digits == 1)
        frac *= 10;
    const qint64 c = whole * 100 + frac;
    return negative ? -c : c;
}

// Creates or truncates the file and writes the bytes as given, with no line-end translation.
void put(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Formats cents as dollars with thousands commas and a leading minus. 1234567 gives whole "12345",
// a comma at index 2 and then "$12,345.67"; -5 gives "-$0.05".
std::string currency(qint64 cents) {
    const qint64 a = cents < 0 ? -cents : cents;
    std::string whole = std::to_string(a / 100);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(size_t(i), 1, ',');
    char buf[64];
    snprintf(buf, sizeof buf, "%s$%s.%02lld", cents < 0 ? "-" : "", whole.c_str(),
             static_cast<long long>(a % 100));
    return buf;
}

// Formats cents with trailing fraction zeros removed: 1250 gives "12.50" then "12.5", and 1200
// gives "12.00", "12." and then "12". Zero gives "0", because the stripping stops at the point.
std::string plain(qint64 cents) {
    char buf[64];
    snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(cents / 100),
             static_cast<long long>((cents < 0 ? -cents : cents) % 100));
    std::string s = buf;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// Writes GO.DAT, HEADER.TXT, Done.dat and REPORT.DAT from the rows the engine reads, so their
// bytes can be compared with the program's report. Column 3 completes a row: the three stashed
// texts and its amount produce one GO line and one report line.
void engineReport(Raw& raw, const QByteArray& sql, const std::string& dir, const QDate& today) {
    const std::string xs(49, 'X'), rule(80, '-');
    std::string go, report;
    go.reserve(size_t(BatchRows) * 84);
    std::string airline, origin, airbill;
    qint64 total = 0;
    engineRows(raw, sql, {}, [&](int c, const char* v, int n) {
        switch (c) {
        case 0:
            airline.assign(v ? v : "", size_t(n));
            break;
        case 1:
            origin.assign(v ? v : "", size_t(n));
            break;
        case 2:
            airbill.assign(v ? v : "", size_t(n));
            break;
        default: {
            const qint64 cents = centsOf(v);
            // Whole dollars print as the dollars followed by "00", the same digits as the cents
            // except for zero, which prints "000". The field is padded to 8, e.g. 1250 becomes
            // "1250" and four spaces.
            std::string field =
                cents % 100 == 0 ? std::to_string(cents / 100) + "00" : std::to_string(cents);
            if (field.size() < 8)
                field.resize(8, ' ');
            go += "C 000   " + airline + origin + airbill + "X" + field + xs + "\r\n";
            total += cents;
            std::string amount = currency(cents);
            report += airbill + " " +
                      std::string(amount.size() < 10 ? 10 - amount.size() : 0, ' ') + amount +
                      "\r\n";
        }
        }
    });
    put(dir + "/HEADER.TXT", "");
    put(dir + "/GO.DAT", go);
    char day[4];
    // The day number counts from the last day of the previous year, in three digits: 2005-02-05
    // gives 36, printed "036".
    snprintf(day, sizeof day, "%03d", int(QDate(today.year() - 1, 12, 31).daysTo(today)));
    // The fixed part before the total is 23 characters, so padding to 31 gives the total eight
    // columns unless it is longer.
    std::string header = std::string("B ") + day + "055000   00000000 " + std::to_string(total);
    if (header.size() < 31)
        header.resize(31, ' ');
    header += xs + "\r\n";
    put(dir + "/HEADER.TXT", header);
    // Done.dat is the header followed by every GO line.
    put(dir + "/Done.dat", header + go);
    // The total sits after 22 spaces, with one extra space when it is not negative, and ends with
    // a space before the line end.
    put(dir + "/REPORT.DAT", "Remit Report\r\n\r\n" + today.toString(u"MM-dd-yyyy").toStdString() +
                                 "\r\n\r\nAIRBILL    PAYMENT\r\n" + rule + "\r\n" + report + rule +
                                 "\r\n" + std::string(22, ' ') + (total >= 0 ? " " : "") +
                                 plain(total) + " \r\n");
}

// Gives an empty array when the file cannot be opened, so a file missing on both sides compares
// equal.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- the rows of the run

// The batch of 100,000 lines the report prints and the close archives.
void addBatch(BulkWriter& w) {
    // Airbills run from 10000000 upward. The payment cycles through whole, ".5" and ".05" amounts
    // by i % 3: i = 3 gives "3", 4 gives "4.5" and 5 gives "5.05". The page is i / 100, so each
    // page holds 100 rows.
    w.beginTable(QStringLiteral("APAYQUENDA"),
                 {QStringLiteral("account"), QStringLiteral("Invoice"), QStringLiteral("Airline"),
                  QStringLiteral("Origin"), QStringLiteral("Destination"),
                  QStringLiteral("AirBill"), QStringLiteral("Payment"), QStringLiteral("Page")});
    for (int i = 0; i < BatchRows; ++i) {
        w.text("10");
        w.text("9000000");
        w.text("016");
        w.text("SFO");
        w.text("JFK");
        w.text(std::to_string(10000000 + i));
        w.text(std::to_string(i % 5000) + (i % 3 == 0 ? "" : i % 3 == 1 ? ".5" : ".05"));
        w.integer(i / 100);
        w.endRow();
    }
    w.endTable();
}

// Loads everything in one transaction: 1,000 invoice lines, four per invoice number (250
// invoices), with serials from 80000000. Paid rows go only to even lines, 500 in all, under the
// column name the dialect gives for the item. The batch comes last.
void addRows(Connection& c) {
    Transaction t(c);
    const QString item = c.dialect().paidItemColumn();
    std::unique_ptr<BulkWriter> w = c.bulkWriter();
    w->beginTable(QStringLiteral("Invoice"),
                  {QStringLiteral("AccountNumber"), QStringLiteral("CustomerName"),
                   QStringLiteral("InvoiceNumber"), QStringLiteral("ItemNumber"),
                   QStringLiteral("OriginCity"), QStringLiteral("ShipmentDestination"),
                   QStringLiteral("ItemSerialNumber"), QStringLiteral("TotalCharge"),
                   QStringLiteral("Account")});
    for (int i = 0; i < Lines; ++i) {
        w->integer(BenchAccount);
        w->text("Bench Freight");
        w->text(std::to_string(9000000 + i / 4));
        w->text("016");
        w->text("SFO");
        w->text("JFK");
        w->text(std::to_string(80000000 + i));
        w->text(std::to_string(100 + i) + ".25");
        w->text(std::to_string(BenchAccount));
        w->endRow();
    }
    w->endTable();
    w->beginTable(QStringLiteral("QXPaid"),
                  {QStringLiteral("AccountNumber"), item, QStringLiteral("CustomerPaymentAmount"),
                   QStringLiteral("Process Date")});
    for (int i = 0; i < Lines; i += 2) {
        w->integer(BenchAccount);
        w->text(std::to_string(80000000 + i));
        w->text("10.00");
        w->text("2004-03-05");
        w->endRow();
    }
    w->endTable();
    addBatch(*w);
    t.commit();
}

// Deletes only the bench account's invoice and paid rows, but empties APAYQUENDA completely.
void removeRows(Connection& c) {
    Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM Invoice WHERE AccountNumber = ?"), {BenchAccount});
    c.exec(QStringLiteral("DELETE FROM QXPaid WHERE AccountNumber = ?"), {BenchAccount});
    c.exec(QStringLiteral("DELETE FROM APAYQUENDA"));
    t.commit();
}

} // namespace

void benchPayments(Connection& c, Raw& raw, int repeat, std::vector<Figure>& figures) {
    // The batch table is emptied by removeRows, so any rows already in it stop the payment cases.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA")).toLongLong() > 0) {
        fprintf(stderr, "bench: the batch table is not empty; the payment cases are skipped\n");
        return;
    }
    // Clears rows left by an earlier run before the fresh ones are added.
    removeRows(c);
    addRows(c);
    c.exec(QStringLiteral("ANALYZE"));
    // The desk and the program's report both write into this directory.
    QTemporaryDir dir;

    // 1. the search by account with the paid check of every line
    {
        payments::PaymentDesk desk(c, dir.path(), QString());
        desk.Load();
        const QByteArray search =
            engineSql(c, payments::paymentSearchStatement(c, payments::SearchMode::Account));
        const QByteArray check = engineSql(c, payments::paidCheckStatement(c));
        const QByteArray account = QByteArray::number(BenchAccount);
        size_t sink = 0;
        const Timing t = inTurns(
            repeat,
            [&] {
                desk.setBox(payments::PaymentDesk::Box::Account, QString::number(BenchAccount));
                desk.CmdFindAccount();
                sink += desk.lines().size();
            },
            [&] {
                // Each search row gives its account from column 2 and its airway from column 6.
                // When column 8 arrives the pair is recorded, and the check statement then runs
                // once per pair with airway first.
                std::vector<std::pair<QByteArray, QByteArray>> lines;
                QByteArray airway, acct;
                engineRows(raw, search, {account}, [&](int col, const char* v, int n) {
                    if (col == 2)
                        acct = QByteArray(v, n);
                    if (col == 6)
                        airway = QByteArray(v, n);
                    if (col == 8)
                        lines.emplace_back(airway, acct);
                });
                for (const auto& [a, n] : lines)
                    engineRows(raw, check, {a, n}, [&](int, const char*, int len) { sink += len; });
                sink += lines.size();
            });
        // The count is checked after the timing; a mismatch is reported and the figure is still
        // kept.
        if (desk.lines().size() != size_t(Lines))
            fprintf(stderr, "bench: the search found %zu lines\n", desk.lines().size());
        figures.push_back({QStringLiteral("payments: search by account, 1,000 lines"), t, 1.5});
        Q_UNUSED(sink);
    }
    // 2. "&Print Report" of 100,000 rows
    {
        // A fixed date makes both sides print the same date and day number, "036".
        const QDate today(2005, 2, 5);
        QTemporaryDir engineDir;
        const QByteArray rows =
            engineSql(c, QStringLiteral("SELECT Airline, Origin, AirBill, Payment FROM APAYQUENDA "
                                        "ORDER BY ID"));
        const Timing t = inTurns(
            repeat, [&] { payments::PrintReport(c, dir.path(), today); },
            [&] { engineReport(raw, rows, engineDir.path().toStdString(), today); });
        // The four files are compared byte for byte; a difference is reported on stderr and does
        // not stop the run.
        for (const char* f : {"GO.DAT", "HEADER.TXT", "Done.dat", "REPORT.DAT"}) {
            const QString name = QString::fromLatin1(f);
            if (fileBytes(dir.filePath(name)) != fileBytes(engineDir.filePath(name)))
                fprintf(stderr, "bench: %s differs from the engine's\n", f);
        }
        figures.push_back({QStringLiteral("payments: print report, 100,000 rows"), t, 2.0});
    }
    // 3. closing the batch of 100,000 lines into an archive, with and
    // without its history; the batch is put back between the turns, untimed
    {
        int turn = 0;
        // Each turn reloads the batch untimed and times archiveBatch alone with history recording
        // set as asked. It then turns recording back on and drops the archive; turn gives every
        // archive a fresh name.
        const auto close = [&](bool recorded) {
            c.exec(QStringLiteral("DELETE FROM APAYQUENDA"));
            {
                Transaction t(c);
                std::unique_ptr<BulkWriter> w = c.bulkWriter();
                addBatch(*w);
                t.commit();
            }
            const QString archive = QStringLiteral("BenchClosed%1").arg(++turn);
            c.history().setRecording(recorded);
            QElapsedTimer timer;
            timer.start();
            payments::archiveBatch(c, archive);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            c.history().setRecording(true);
            c.exec(QStringLiteral("DROP TABLE ") + c.dialect().quotedName(archive));
            return ms;
        };
        std::vector<double> with, without, ratios;
        for (int i = 0; i < repeat; ++i) {
            with.push_back(close(true));
            without.push_back(close(false));
            // The ratio is taken per turn, so each with-history close is divided by the close that
            // follows it.
            ratios.push_back(with.back() / without.back());
        }
        for (auto* v : {&with, &without, &ratios})
            std::sort(v->begin(), v->end());
        // The median index: repeat 7 gives 3; an even repeat such as 4 gives 2, the upper middle.
        const size_t m = size_t(repeat) / 2;
        figures.push_back({QStringLiteral("payments: close a 100,000-line batch (with / without "
                                          "history)"),
                           {with[m], without[m], ratios[m]},
                           1.5});
    }
    // The bench rows and the batch are taken away once every case has run.
    removeRows(c);
}

} // namespace th::bench
