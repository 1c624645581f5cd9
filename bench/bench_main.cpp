// Speed and memory of the program against the raw database engine running
// the same statements in the same run.
//
//   tallyhawk-bench --work DIR [--kind sqlite|postgres] [--repeat N]
//                   [--only payments|aging|ledger|exchange|reports|history]
//   tallyhawk-bench --only mail [--repeat N]   (the test mail servers' TALLYHAWK_MAIL_* set)
//
// DIR is a work directory the workbench can start in (TALLYHAWK.db, or
// DBType.dat and Server.dat for the server). Each figure is the median of N
// runs; the ratio is program / engine. The peak memory of the program is
// measured in a child process that only opens the workbench.

#include "app/Application.h"
#include "bench/BenchSupport.h"
#include "platform/db/Memory.h"
#include "platform/db/Recordset.h"
#include "platform/format/Format.h"
#include "recalls/RecallService.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCore.h"

#include <QLineEdit>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace th;
using namespace th::bench;

namespace th::bench {
// Sorts, filters and searches of the account list (bench_lists.cpp).
void benchLists(th::WorkbenchCore& core, Raw& raw, int repeat, std::vector<Figure>& figures);
// The payment screen's search and report (bench_payments.cpp).
void benchPayments(th::Connection& c, Raw& raw, int repeat, std::vector<Figure>& figures);
// The aging pass and the aging window's reading (bench_aging.cpp).
void benchAging(th::Connection& c, Raw& raw, int repeat, std::vector<Figure>& figures);
// The check ledger's window, searches and report (bench_ledger.cpp).
void benchLedger(th::Connection& c, Raw& raw, int repeat, std::vector<Figure>& figures);
// Fetching the headers of 1,000 unread messages over IMAP (bench_mail.cpp).
int benchMail(int repeat);
// The download's conversion and import (bench_exchange.cpp).
void benchExchange(th::Connection& c, Raw& raw, int repeat, std::vector<Figure>& figures);
// The collector reports and their printing (bench_reports.cpp).
void benchReports(th::Connection& c, Raw& raw, int repeat, std::vector<Figure>& figures);
// An account edit with and without its history, the history read back (bench_history.cpp).
void benchHistory(th::WorkbenchCore& core, th::Connection& c, Raw& raw, int repeat,
                  std::vector<Figure>& figures);
} // namespace th::bench

namespace {

// No prompt is installed: messages are printed (the prompt service's
// fallback), never waited for.
int memoryChild() {
    Application run;
    if (!run.Form_Load())
        return 1;
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            printf("%s\n", line.mid(6).trimmed().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    th::keepFreedListMemory(); // as the program itself runs
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    QString work, kindName = QStringLiteral("sqlite");
    int repeat = 7;
    QString only; // "payments" or "aging": those cases alone
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--work" && i + 1 < args.size())
            work = args[++i];
        else if (args[i] == u"--kind" && i + 1 < args.size())
            kindName = args[++i];
        else if (args[i] == u"--repeat" && i + 1 < args.size())
            repeat = args[++i].toInt();
        else if (args[i] == u"--only" && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == u"--memory-child")
            return QDir::setCurrent(work.isEmpty() ? args.value(++i) : work) ? memoryChild() : 1;
    }
    if (only == u"mail" && repeat >= 1)
        return benchMail(repeat); // no database: the mail servers alone
    if (work.isEmpty() || repeat < 1) {
        fprintf(stderr,
                "usage: tallyhawk-bench --work DIR [--kind sqlite|postgres] [--repeat N]\n");
        return 2;
    }
    if (!QDir::setCurrent(work)) {
        fprintf(stderr, "no work directory %s\n", qPrintable(work));
        return 2;
    }
    // the workbench, as the user starts it (no prompt installed: messages are
    // printed, never waited for)
    Application run;
    if (!run.Form_Load())
        return 1;
    TALLYHAWK& w = *run.workbench();
    WorkbenchCore& core = run.core();
    Connection& c = *run.session().connection;
    Raw raw(c);
    auto rawKeys = [&](const QByteArray& sql) { return raw.keys(sql); };
    auto rawRows = [&](const QByteArray& sql, qint64 param, const char* text = nullptr) {
        return raw.rows(sql, param, text);
    };

    std::vector<Figure> figures;
    // the statements the program runs, as it runs them
    const QByteArray keySql = engineSql(c, w.adoPrimaryRS()->listStatement());
    const QByteArray rowSql = engineSql(c, w.adoPrimaryRS()->rowStatement());

    w.FillBoxes();
    if (!only.isEmpty()) {
        if (only == u"payments")
            benchPayments(c, raw, repeat, figures);
        else if (only == u"aging")
            benchAging(c, raw, repeat, figures);
        else if (only == u"ledger")
            benchLedger(c, raw, repeat, figures);
        else if (only == u"exchange")
            benchExchange(c, raw, repeat, figures);
        else if (only == u"reports")
            benchReports(c, raw, repeat, figures);
        else if (only == u"history")
            benchHistory(core, c, raw, repeat, figures);
        print(kindName, figures);
        return 0;
    }

    // 1. opening the account list and showing its first account
    {
        size_t sink = 0;
        const Timing t = inTurns(
            repeat,
            [&] {
                core.ReturnToAll(); // the fields show the first account
                sink += w.txtFields[1]->text().size();
            },
            [&] {
                const auto keys = rawKeys(keySql);
                sink += rawRows(rowSql, keys.front());
            });
        figures.push_back({QStringLiteral("open account list + first account"), t, 1.2});
        Q_UNUSED(sink);
    }
    // 2. moving to the next account with everything that belongs to it
    {
        const QByteArray recallSql = engineSql(c, run.recalls().recalls()->listStatement());
        const QByteArray today = QDate::currentDate().toString(Qt::ISODate).toUtf8();
        const auto keys = rawKeys(keySql);
        const int moves = int(std::min<size_t>(200, keys.size() - 1));
        const QByteArray notesSql =
            engineSql(c, QStringLiteral("SELECT Date, Code, Note FROM Notes WHERE Account = ? "
                                        "ORDER BY Date DESC, Code, Note"));
        std::vector<QByteArray> riskSql;
        for (const char* t : {"RiskHundredThous", "RiskFiftyThous", "RiskTenThous", "RiskOneThous"})
            riskSql.push_back(engineSql(
                c, QStringLiteral("SELECT TotalBalance, [0-30], [31-60], [61-90], [91-120], "
                                  "[120+], [91+Percent] FROM %1 WHERE AccountNumber = ?")
                       .arg(QString::fromLatin1(t))));
        const Timing t = inTurns(
            repeat,
            [&] {
                w.cmdFirst_Click();
                for (int i = 0; i < moves; ++i)
                    w.cmdNext_Click();
            },
            [&] {
                for (int i = 0; i <= moves; ++i) {
                    const qint64 k = keys[i];
                    rawRows(rowSql, k);
                    rawRows(recallSql, k, today.constData());
                    rawRows(notesSql, k);
                    for (const QByteArray& r : riskSql)
                        rawRows(r, k);
                }
            });
        figures.push_back(
            {QStringLiteral("next account (row, recalls, notes, risk)"), t.per(moves + 1), 1.5});
    }
    // 3. the sorts, filters and searches of the account list
    benchLists(core, raw, repeat, figures);
    // 4. the payment screen
    benchPayments(c, raw, repeat, figures);
    // 5. the aging
    benchAging(c, raw, repeat, figures);
    // 6. the check ledger
    benchLedger(c, raw, repeat, figures);
    // 7. the download's import
    benchExchange(c, raw, repeat, figures);
    // 8. the collector reports
    benchReports(c, raw, repeat, figures);
    // 9. the history of writes: what it costs an edit, how fast it reads back
    benchHistory(core, c, raw, repeat, figures);
    print(kindName, figures);

    // peak memory of a program that has only opened the workbench
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory-child"), QDir::currentPath()});
    child.waitForFinished(600000);
    printf("%-9s %-42s %s (target <= 150 MB)\n", qPrintable(kindName),
           "peak memory, workbench with the list open",
           child.readAllStandardOutput().trimmed().constData());
    return 0;
}
