// The aging pass and the aging window's reading against the raw engine: an
// account with 100,000 invoice lines, 20,000 payments and 20,000 container
// lines. The pass without its pause, against the engine running the same
// statements; the reading of the ten bucket tables, against the engine
// running the same selects and reading every value. The rows are added for
// the run and taken away afterwards.

#include "aging/AgingPass.h"
#include "aging/AgingReport.h"
#include "bench/BenchSupport.h"
#include "platform/db/BulkWriter.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>

namespace th::bench {

namespace {

// Loads one account with invoice lines, payments and container lines, then times two things
// against the raw engine in turns: the full aging pass and the reading of every aging bucket. The
// pass's statements are taken from aging::passSteps and rewritten into the engine's text before
// timing, so the engine side pays only for running them. Old rows of the account are removed
// before loading and again at the end, so a run that stopped early does not leave doubled rows.
// ANALYZE runs after loading so both sides plan with fresh statistics.
const qint64 BenchAccount = 990000002;
const int Lines = 100000;
const int Payments = 20000;
const int Containers = 20000;
const QDate Today(2005, 2, 5);

std::string day(int age) {
    return Today.addDays(-age).toString(Qt::ISODate).toStdString();
}

void addRows(Connection& c) {
    Transaction t(c);
    std::unique_ptr<BulkWriter> w = c.bulkWriter();
    w->beginTable(QStringLiteral("Invoice"),
                  {QStringLiteral("AccountNumber"), QStringLiteral("CustomerName"),
                   QStringLiteral("InvoiceNumber"), QStringLiteral("ItemSerialNumber"),
                   QStringLiteral("ShipmentDestination"), QStringLiteral("TotalCharge"),
                   QStringLiteral("InvoiceDate"), QStringLiteral("AirbillDate"),
                   QStringLiteral("AirWayBillReferenceNumber"), QStringLiteral("ChargeCodeType"),
                   QStringLiteral("AdjustmentCode"), QStringLiteral("Account")});
    for (int i = 0; i < Lines; ++i) {
        w->integer(BenchAccount);
        w->text("Bench Freight");
        w->text(std::to_string(7000000 + i / 20));
        w->text(std::to_string(60000000 + i));
        w->text("JFK");
        // Charges cycle through 100.25 to 999.25.
        w->text(std::to_string(100 + i % 900) + ".25");
        w->text(day(i % 400));
        w->text(day(i % 400 + 2));
        w->text("016-" + std::to_string(60000000 + i));
        w->text("P");
        w->text(i % 7 == 0 ? "A1" : "");
        w->text(std::to_string(BenchAccount));
        w->endRow();
    }
    w->endTable();
    // The name of the paid-item column comes from the dialect, so it is not written out here.
    w->beginTable(QStringLiteral("QXPaid"),
                  {QStringLiteral("AccountNumber"), QStringLiteral("AccountName"),
                   c.dialect().paidItemColumn(), QStringLiteral("AirWaybillReferenceNumber"),
                   QStringLiteral("CustomerPaymentAmount"), QStringLiteral("CashDate")});
    for (int i = 0; i < Payments; ++i) {
        const int line = i * (Lines / Payments);
        w->integer(BenchAccount);
        w->text("Bench Freight");
        w->text(std::to_string(60000000 + line));
        w->text("016-" + std::to_string(60000000 + line));
        w->text("10.00");
        w->text(day(i % 30));
        w->endRow();
    }
    w->endTable();
    w->beginTable(QStringLiteral("ContainerInvoice"),
                  {QStringLiteral("AccountNumber"), QStringLiteral("ItemSerialNumber"),
                   QStringLiteral("AirWayBillReferenceNumber"), QStringLiteral("InvoiceDate"),
                   QStringLiteral("ActionCode"), QStringLiteral("TotalCharge")});
    // Container dates span the same 400 days as the invoices; charges run from 20.50 to 99.50.
    for (int i = 0; i < Containers; ++i) {
        w->integer(BenchAccount);
        w->text(std::to_string(50000000 + i));
        w->text("C-" + std::to_string(i));
        w->text(day(i % 400));
        w->text("RT");
        w->text(std::to_string(20 + i % 80) + ".50");
        w->endRow();
    }
    w->endTable();
    // All three tables are loaded in this single transaction, so a failure leaves none of them
    // half filled.
    t.commit();
}

void removeRows(Connection& c) {
    Transaction t(c);
    // Every added row carries BenchAccount, so these deletes remove exactly this run's rows from
    // each table.
    for (const char* table : {"Invoice", "QXPaid", "ContainerInvoice"})
        c.exec(QStringLiteral("DELETE FROM %1 WHERE AccountNumber = ?").arg(QLatin1String(table)),
               {BenchAccount});
    t.commit();
}

} // namespace

void benchAging(Connection& c, Raw& raw, int repeat, std::vector<Figure>& figures) {
    removeRows(c);
    addRows(c);
    c.exec(QStringLiteral("ANALYZE"));

    // 1. the pass, without its pause
    {
        // Rewritten and turned into RawParams before timing, so the engine side only executes.
        std::vector<std::pair<QByteArray, RawParams>> steps;
        for (const aging::Step& s : aging::passSteps(c, BenchAccount, Today, aging::Pass::Full))
            steps.emplace_back(engineSql(c, s.sql), RawParams(s.params));
        const Timing t = inTurns(
            repeat, [&] { aging::runPass(c, BenchAccount, Today, aging::Pass::Full); },
            [&] {
                // Steps run in the program's order; the byte counts they return are dropped.
                for (const auto& [sql, params] : steps)
                    engineRun(raw, sql, params);
            });
        figures.push_back({QStringLiteral("aging: the pass, 100,000 lines"), t, 1.3});
    }
    // 2. the aging window's reading of the ten bucket tables
    {
        // Two selects per bucket, invoice lines then container lines; they take no parameters, so
        // RawParams({}) binds nothing.
        std::vector<QByteArray> selects;
        for (int i = 0; i < aging::BucketCount; ++i) {
            selects.push_back(engineSql(c, aging::invoiceLinesStatement(c.dialect(), i)));
            selects.push_back(engineSql(c, aging::containerLinesStatement(c.dialect(), i)));
        }
        size_t lines = 0, sink = 0;
        const Timing t = inTurns(
            repeat,
            [&] {
                // Reset each turn so the check below sees only the last turn's count.
                lines = 0;
                for (int i = 0; i < aging::BucketCount; ++i)
                    lines += aging::invoiceLines(c, i).size() + aging::containerLines(c, i).size();
            },
            [&] {
                for (const QByteArray& sql : selects)
                    sink += engineRun(raw, sql, RawParams({}));
            });
        // Reading fewer lines than were loaded only prints a warning; the figure is still
        // recorded.
        if (lines < size_t(Lines))
            fprintf(stderr, "bench: the aging window read %zu lines\n", lines);
        figures.push_back({QStringLiteral("aging: reading the buckets"), t, 1.3});
        Q_UNUSED(sink);
    }
    removeRows(c);
}

} // namespace th::bench
