// The check ledger against the raw engine, on a ledger of 1,000,000 rows:
// opening the ledger window in account name order with its first entry,
// each search of the search windows, and the cash receipt report of a month
// of 10,000 checks rendered to PDF. The rows are added for the run and
// taken away afterwards.

#include "bench/BenchSupport.h"
#include "platform/BulkWriter.h"

#include <QDate>

#include <string>

namespace th::bench {

namespace {

const int Rows = 1000000;
const int MonthChecks = 10000;
const char* const Marker = "ZZB"; // the ledger initial of the run's rows
const QDate Month(2003, 3, 1);    // the report's month: no sample check falls in it

// Rows spread over 2000 to 2004; the month of the report holds exactly
// MonthChecks of them.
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
    for (int i = existing; i < Rows; ++i) {
        const QDate received = i < existing + MonthChecks
                                   ? Month.addDays(i % days)
                                   : QDate(2000, 1, 1).addDays(i % 1800 < 1155 ? i % 1800
                                                                                 : i % 1800 + 31);
        const std::string day = received.toString(Qt::ISODate).toStdString();
        w->text(day);
        w->text(std::to_string(100000 + i % 400000));
        w->text("Bench Account " + std::to_string(i % 50000));
        w->text(std::to_string(1000 + i));
        w->text(std::to_string(5 + i % 5000) + "." + std::to_string(10 + i % 90));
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
    const int existing = int(c.scalar(QStringLiteral("SELECT COUNT(*) FROM GreenBook")).toLongLong());
    addRows(c, existing);
    c.exec(QStringLiteral("ANALYZE"));
    Q_UNUSED(raw);
    Q_UNUSED(repeat);
    Q_UNUSED(figures);
    removeRows(c);
}

} // namespace th::bench
