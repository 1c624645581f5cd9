// The collector reports against the raw engine: the balance report of a
// collector with 100,000 placements, read and shown in its window, and the
// same report rendered to PDF. The placements are added for the run and
// taken away afterwards.

#include "bench/BenchSupport.h"
#include "platform/db/BulkWriter.h"
#include "platform/report/Report.h"
#include "reports/CollectorReports.h"
#include "reports/frmCollectorReport.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <string>

namespace th::bench {

namespace {

const int Placements = 100000;
const char* const Collector = "ZZR"; // no sample collector has it

void addPlacements(Connection& c) {
    Transaction t(c);
    std::unique_ptr<BulkWriter> w = c.bulkWriter();
    w->beginTable(QStringLiteral("CONTACT1"),
                  {QStringLiteral("colid"), QStringLiteral("Start"), QStringLiteral("current"),
                   QStringLiteral("comtype"), QStringLiteral("outid"), QStringLiteral("balx"),
                   QStringLiteral("Status"), QStringLiteral("Com")});
    const QDate first(2001, 1, 1);
    for (int i = 0; i < Placements; ++i) {
        w->text(Collector);
        w->text(first.addDays(i % 1500).toString(Qt::ISODate).toStdString());
        w->text(std::to_string(100 + i % 90000) + "." + std::to_string(10 + i % 90));
        w->text("Bench Placement Company " + std::to_string(i % 7000));
        w->text(std::to_string(2000000 + i));
        w->text(std::to_string(1 + i % 50000) + "." + std::to_string(10 + i % 90));
        w->text("ACT");
        w->text("QXCOUT07");
        w->endRow();
    }
    w->endTable();
    t.commit();
}

void removePlacements(Connection& c) {
    c.exec(QStringLiteral("DELETE FROM CONTACT1 WHERE colid = ?"),
           {QString::fromLatin1(Collector)});
}

} // namespace

void benchReports(Connection& c, Raw& raw, int repeat, std::vector<Figure>& figures) {
    removePlacements(c);
    addPlacements(c);
    c.exec(QStringLiteral("ANALYZE"));
    const QString collector = QString::fromLatin1(Collector);

    // 1. the balance report: read, bound to the grid, its total, the window shown
    {
        const QByteArray sql = engineSql(c, reports::statement(reports::Kind::Balance));
        const RawParams params({collector});
        // in turns as inTurns() takes them; closing the window (freeing its
        // rows) comes after the timing, as it comes after the report was read
        size_t sink = 0;
        std::unique_ptr<frmBalanceReport> shown;
        auto program = [&] {
            shown = std::make_unique<frmBalanceReport>(c, collector);
            shown->show();
            QApplication::processEvents();
            sink += size_t(shown->recordset() ? shown->recordset()->recordCount() : 0);
        };
        auto engine = [&] { sink += engineRun(raw, sql, params); };
        program();
        shown.reset();
        engine();
        std::vector<double> p, e, r;
        for (int i = 0; i < repeat; ++i) {
            p.push_back(medianMs(1, program));
            shown.reset();
            e.push_back(medianMs(1, engine));
            r.push_back(p.back() / e.back());
        }
        for (auto* v : {&p, &e, &r})
            std::sort(v->begin(), v->end());
        const Timing t{p[p.size() / 2], e[e.size() / 2], r[r.size() / 2]};
        figures.push_back({QStringLiteral("reports: balance report, 100,000 rows"), t, 1.3});
        Q_UNUSED(sink);
    }
    // 2. the same report rendered to PDF
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("balance.pdf"));
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<Recordset> rs = reports::run(c, reports::Kind::Balance, collector);
        const ReportData report =
            reports::printed(*rs, reports::Kind::Balance, collector, QDate(2005, 2, 5));
        const qint64 read = timer.elapsed();
        writeReportPdf(report, pdf);
        const qint64 total = timer.elapsed();
        printf("%-9s %-42s %9lld ms (rows %lld ms, PDF %lld ms; %zu rows; target < 10000 ms)\n",
               raw.pg ? "postgres" : "sqlite", "reports: balance report to PDF",
               static_cast<long long>(total), static_cast<long long>(read),
               static_cast<long long>(total - read), report.rows.size());
        fflush(stdout);
    }
    removePlacements(c);
}

} // namespace th::bench
