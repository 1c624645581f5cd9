// What the history of writes costs and how fast it reads back: the
// workbench's edit of an account's balance with its history against the
// same edit without it, taken in turns on the same account; an account's
// history of 10,000 changes and each Tracking log over a month of 1,000,000
// history rows, read and shown as their windows open (the totals, the first
// screenful of lines), against the engine's select of the same rows. The rows read
// back are made for the run (a chain of their own) and taken away after it.

#include "bench/BenchSupport.h"
#include "core/AccountFields.h"
#include "history/ChangeHistory.h"
#include "history/TrackingLogs.h"
#include "platform/db/BulkWriter.h"
#include "platform/db/History.h"
#include "workbench/WorkbenchCore.h"

#include <string>

namespace th::bench {

namespace {

const char* const BenchChain = "bench/history";
const qint64 HistoryRows = 1000000;
const qint64 AccountRows = 10000;
const qlonglong BenchAccount = 999000001; // no sample account has it
const QDate Month(2026, 11, 1);

// A month of writes: payments into the batch, checks, adjustments, account
// edits, imports and short pays, each a row per column as the writers leave
// them; every hundredth row the bench account's.
void addHistory(Connection& c) {
    Transaction t(c);
    std::unique_ptr<BulkWriter> w = c.bulkWriter();
    QStringList columns = History::hashedColumns();
    columns << QStringLiteral("Hash");
    w->beginTable(QStringLiteral("ChangeLog"), columns);
    struct Kind {
        const char* table;
        const char* column;
        const char* op;
    };
    const Kind kinds[] = {
        {"APAYQUENDA", "AirBill", "insert"},     {"APAYQUENDA", "Payment", "insert"},
        {"GreenBook", "CheckAmount", "insert"},  {"GreenBook", "ProcessDate", "update"},
        {"AdjustmentTable", "Amount", "insert"}, {"Account", "Balance", "update"},
        {"Account", "Status", "update"},         {"Invoice", "", "summary"},
        {"APAYQUENDA", "Short pay", "summary"},  {"Notes", "Note", "insert"}};
    const qint64 seconds = qint64(Month.daysInMonth()) * 86400;
    for (qint64 i = 0; i < HistoryRows; ++i) {
        const Kind& k = kinds[i % 10];
        const bool ours = i % (HistoryRows / AccountRows) == 0;
        const QDateTime at = QDateTime(Month, QTime(0, 0)).addSecs(i * seconds / HistoryRows);
        w->text(BenchChain);
        w->integer(i + 1);
        w->text(at.toString(u"yyyy-MM-dd HH:mm:ss").toStdString());
        w->text(i % 3 == 0 ? "ann" : "bob");
        w->text("Supervisor");
        w->text("bench");
        w->text("bench");
        w->text(k.table);
        w->text(std::to_string(i / 2));
        if (*k.column)
            w->text(k.column);
        else
            w->null();
        w->text(std::to_string(100 + i % 900));
        w->text(std::to_string(50 + i % 900) + ".5");
        w->text(k.op);
        w->integer(ours ? BenchAccount : 1 + i % 100000);
        w->text("0");
        w->endRow();
    }
    w->endTable();
    t.commit();
}

// What a window shows of a report when it opens: a screenful of its rows.
size_t screenful(const ReportData& r) {
    size_t cells = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(r.rowCount(), 40); ++i)
        cells += size_t(r.row(i).size());
    return cells + size_t(r.rowCount());
}

void removeHistory(Connection& c) {
    c.exec(QStringLiteral("DELETE FROM ChangeLog WHERE Chain = ?"),
           {QString::fromLatin1(BenchChain)});
}

} // namespace

void benchHistory(WorkbenchCore& core, Connection& c, Raw& raw, int repeat,
                  std::vector<Figure>& figures) {
    // 1. an account edit, with and without its history
    {
        core.first();
        int turn = 0;
        const auto edit = [&](bool recorded) {
            c.history().setRecording(recorded);
            core.writeFields({{Field::Balance, QStringLiteral("%1.25").arg(1000 + ++turn % 2)}});
            if (!core.save())
                fprintf(stderr, "bench: the account edit failed\n");
            c.history().setRecording(true);
        };
        const Timing t = inTurns(
            repeat * 5, [&] { edit(true); }, [&] { edit(false); });
        figures.push_back({QStringLiteral("history: account edit (with / without)"), t, 1.3});
    }

    removeHistory(c);
    addHistory(c);
    c.exec(QStringLiteral("ANALYZE"));
    size_t sink = 0;
    // 2. an account's history of 10,000 changes, as its window reads and shows it
    {
        QVariantList params;
        const QByteArray sql = engineSql(c, history::accountStatement(BenchAccount, {}, params));
        const RawParams p(params);
        const Timing t = inTurns(
            repeat,
            [&] {
                const history::AccountHistory h =
                    history::accountHistory(c, QStringLiteral("Supervisor"), BenchAccount, {});
                sink += screenful(history::accountReport(h, BenchAccount, {}, Month));
            },
            [&] { sink += engineRun(raw, sql, p); });
        figures.push_back({QStringLiteral("history: an account's 10,000 changes"), t, 1.3});
    }
    // 3. each Tracking log over the month
    for (const history::Log log : history::Logs) {
        history::LogFilter f;
        f.span = history::monthOf(Month);
        QVariantList params;
        const QByteArray sql = engineSql(c, history::logStatement(log, f, params));
        const RawParams p(params);
        const Timing t = inTurns(
            repeat, [&] { sink += screenful(history::trackingLog(c, log, f, Month)); },
            [&] { sink += engineRun(raw, sql, p); });
        figures.push_back(
            {QStringLiteral("history: ") + history::caption(log) + QStringLiteral(", a month"), t,
             1.3});
    }
    removeHistory(c);
    Q_UNUSED(sink);
}

} // namespace th::bench
