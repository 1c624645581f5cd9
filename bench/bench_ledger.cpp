// The check ledger against the raw engine, on a ledger of 1,000,000 rows:
// opening the ledger window in account name order with its first entry,
// each search of the search windows, and the cash receipt report of a month
// of 10,000 checks rendered to PDF. The rows are added for the run and
// taken away afterwards.

#include "bench/BenchSupport.h"
#include "ledger/CheckSearch.h"
#include "ledger/Ledger.h"
#include "platform/db/BulkWriter.h"
#include "platform/db/Recordset.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <string>

namespace th::bench {

namespace {

// Fills GreenBook up to Rows rows tagged with Marker, then times against the raw engine the
// opening of the ledger, five searches, and the cash receipt report written to PDF. The count of
// rows already present sets where the run's numbering starts, so the table reaches Rows in all and
// the first MonthChecks new rows fall in Month. Rows with Marker are removed before loading and at
// the end.
const int Rows = 1000000;
const int MonthChecks = 10000;
const char* const Marker = "ZZB"; // the ledger initial of the run's rows
const QDate Month(2003, 3, 1);    // the report's month: no sample check falls in it

// Rows spread over 2000 to 2004; the month of the report holds exactly
// MonthChecks of them.
QDate receivedOf(int i, int existing) {
    // Repeats addRows's date rule, so a search can know the date of a given row. Rows after the
    // month's checks follow an 1800-day cycle that skips 31 days after its day 1154; for example,
    // i % 1800 = 1155 lands on day 1186.
    const int days = int(Month.daysInMonth());
    return i < existing + MonthChecks
               ? Month.addDays(i % days)
               : QDate(2000, 1, 1).addDays(i % 1800 < 1155 ? i % 1800 : i % 1800 + 31);
}

std::string amountOf(int i) {
    // For row 500000 this gives 5.60: 500000 % 5000 is 0 and 500000 % 90 is 50.
    return std::to_string(5 + i % 5000) + "." + std::to_string(10 + i % 90);
}

void addRows(Connection& c, int existing) {
    Transaction t(c);
    std::unique_ptr<BulkWriter> w = c.bulkWriter();
    w->beginTable(QStringLiteral("GreenBook"),
                  {QStringLiteral("DateReceived"), QStringLiteral("AccountNumber"),
                   QStringLiteral("AccountName"), QStringLiteral("CheckNo"),
                   QStringLiteral("CheckAmount"), QStringLiteral("LInitial"),
                   QStringLiteral("ProcessDate"), QStringLiteral("PInitial"),
                   QStringLiteral("BatchNumber"), QStringLiteral("SplitCheck")});
    const int days = int(Month.daysInMonth());
    // Numbering starts at existing, so check numbers 1000 + i do not repeat among the run's rows.
    for (int i = existing; i < Rows; ++i) {
        const QDate received =
            i < existing + MonthChecks
                ? Month.addDays(i % days)
                : QDate(2000, 1, 1).addDays(i % 1800 < 1155 ? i % 1800 : i % 1800 + 31);
        const std::string day = received.toString(Qt::ISODate).toStdString();
        w->text(day);
        w->text(std::to_string(100000 + i % 400000));
        w->text("Bench Account " + std::to_string(i % 50000));
        w->text(std::to_string(1000 + i));
        w->text(amountOf(i));
        w->text(Marker);
        w->text(day);
        w->text("PQR");
        w->text(std::to_string(i % 3000));
        w->null();
        w->endRow();
    }
    w->endTable();
    t.commit();
}

void removeRows(Connection& c) {
    c.exec(QStringLiteral("DELETE FROM GreenBook WHERE LInitial = ?"),
           {QString::fromLatin1(Marker)});
}

} // namespace

void benchLedger(Connection& c, Raw& raw, int repeat, std::vector<Figure>& figures) {
    removeRows(c);
    // Counted after removing the previous run's rows, so only rows of other origin count here.
    const int existing =
        int(c.scalar(QStringLiteral("SELECT COUNT(*) FROM GreenBook")).toLongLong());
    addRows(c, existing);
    c.exec(QStringLiteral("ANALYZE"));

    // 1. opening the ledger window in account name order with its first entry
    {
        // This recordset is opened only to get the statement texts for the engine side.
        std::unique_ptr<Recordset> probe = ledger::openLedger(c);
        const QByteArray keys = engineSql(c, probe->listStatement());
        const QByteArray row = engineSql(c, probe->rowStatement());
        size_t sink = 0;
        const Timing t = inTurns(
            repeat,
            [&] {
                std::unique_ptr<Recordset> rs = ledger::openLedger(c);
                rs->moveFirst();
                for (int i = 0; i < rs->fieldCount(); ++i)
                    sink += rs->value(i).toString().size();
            },
            [&] {
                // The engine side reads the whole key list, then the row of its first key, as the
                // window does.
                const std::vector<qint64> k = raw.keys(keys);
                sink += raw.rows(row, k.front());
            });
        figures.push_back({QStringLiteral("ledger: open, 1,000,000 rows + first"), t, 1.2});
        Q_UNUSED(sink);
    }
    // 2. the searches of the search windows
    {
        const QDate today(2005, 2, 5);
        // a row of the run: its number, day and amount; an account of the history
        const int row = Rows / 2;
        const QString checkNo = QString::number(1000 + row);
        const QDate received = receivedOf(row, existing);
        // MM/dd/yy is the form the date box takes.
        const QString dateBox = received.toString(QStringLiteral("MM/dd/yy"));
        const QByteArray amount = QByteArray::fromStdString(amountOf(row));
        // The smallest account number in GreenBookSH, used for the history search.
        const QByteArray account =
            c.scalar(QStringLiteral("SELECT MIN(AccountNumber) FROM GreenBookSH"))
                .toString()
                .toUtf8();
        struct Case {
            const char* name;
            std::function<size_t()> program;
            QByteArray sql;
            RawParams params;
        };
        // Each case pairs a program search with the engine's same statement; RawParams turns QDate
        // values into ISO text.
        const Case cases[] = {
            {"ledger: search by check number",
             [&] { return ledger::searchLedger(c, checkNo, QString(), today).found.rows.size(); },
             engineSql(c, ledger::checkNoSearchStatement()), RawParams({checkNo})},
            {"ledger: search by date received",
             [&] { return ledger::searchLedger(c, QString(), dateBox, today).found.rows.size(); },
             engineSql(c, ledger::dateSearchStatement()), RawParams({received})},
            {"ledger: search by check number and date",
             [&] { return ledger::searchLedger(c, checkNo, dateBox, today).found.rows.size(); },
             engineSql(c, ledger::checkNoAndDateSearchStatement()), RawParams({checkNo, received})},
            {"ledger: search history by account",
             [&] {
                 return ledger::searchByKind(c, ledger::kinds::AccountNumber,
                                             QString::fromLatin1(account))
                     .found.rows.size();
             },
             engineSql(c, ledger::historySearchStatement()),
             RawParams({QString::fromUtf8(account)})},
            {"ledger: search by check amount",
             [&] {
                 return ledger::searchByKind(c, ledger::kinds::CheckAmount,
                                             QString::fromLatin1(amount))
                     .found.rows.size();
             },
             engineSql(c, ledger::amountSearchStatement()), RawParams({QString::fromUtf8(amount)})},
        };
        for (const Case& k : cases) {
            // An untimed call that warns if the search finds nothing, which would make its figure
            // meaningless.
            if (k.program() == 0)
                fprintf(stderr, "bench: %s found nothing\n", k.name);
            size_t sink = 0;
            // Five times the turns, since each search is short.
            const Timing t = inTurns(
                repeat * 5, [&] { sink += k.program(); },
                [&] { sink += engineRun(raw, k.sql, k.params); });
            figures.push_back({QString::fromLatin1(k.name), t, 1.5});
            Q_UNUSED(sink);
        }
    }
    // 3. the cash receipt report of a month of 10,000 checks, to PDF
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("receipts.pdf"));
        // The report is timed once rather than in turns; the elapsed time after reading splits the
        // total into report time and PDF time.
        QElapsedTimer timer;
        timer.start();
        const ReportData report = ledger::cashReceiptReport(
            c, Month, Month.addDays(Month.daysInMonth() - 1), QDate(2005, 2, 5));
        const qint64 read = timer.elapsed();
        writeReportPdf(report, pdf);
        const qint64 total = timer.elapsed();
        size_t checks = report.rows.size();
        // Printed directly, not added to figures; the 5000 ms target appears only in the printed
        // text.
        printf("%-9s %-42s %9lld ms (report %lld ms, PDF %lld ms; %zu rows; target < 5000 ms)\n",
               raw.pg ? "postgres" : "sqlite", "ledger: cash receipt report, 10,000 checks",
               static_cast<long long>(total), static_cast<long long>(read),
               static_cast<long long>(total - read), checks);
        fflush(stdout);
    }
    removeRows(c);
}

} // namespace th::bench
