// The child of tst_killed: runs one of the program's writers over and over
// until it is killed, printing a line after each committed write so that
// the test knows what must survive the kill. It prepares nothing: the test
// has made the database and the work directory.
//
//   killed_writer WRITER CONNECTION-TEXT WORKDIR [TIMES]
//
// WRITER is one of the names in KilledWriters.h. Exits 0 after TIMES writes
// (20 without it), 1 when a write fails, 2 on a bad call.

#include "KilledWriters.h"

#include "admin/AccountAdmin.h"
#include "aging/AgingPass.h"
#include "exchange/Download.h"
#include "ledger/Ledger.h"
#include "payments/PaymentBatch.h"
#include "payments/PaymentDesk.h"
#include "platform/format/Clock.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace th;
namespace killed = th::test::killed;

namespace {

// Unattended: every question is answered Yes, nothing is shown.
class YesPrompt : public Prompt {
public:
    void message(const QString&, const QString&, Icon) override {}
    bool question(const QString&, const QString&, Buttons) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
    void beep() override {}
    void setBusy(bool) override {}
};

void done(const QString& word, const QString& what) {
    std::printf("%s %s\n", qPrintable(word), qPrintable(what));
    std::fflush(stdout);
}

QString pidTag() {
    return QString::number(QCoreApplication::applicationPid());
}

// Pays a batch's lines and closes it, TIMES times.
bool closeBatches(Connection& c, const QString& workDir, int times, FixedClock& clk) {
    payments::PaymentDesk desk(c, workDir, workDir);
    desk.Load();
    for (int n = 0; n < times; ++n) {
        for (int i = 0; i < killed::LinesPerBatch; ++i) {
            payments::PaidLine l;
            l.account = QStringLiteral("10");
            l.invoice = QStringLiteral("K%1-%2-%3").arg(pidTag()).arg(n).arg(i);
            l.airline = QStringLiteral("016");
            l.origin = QStringLiteral("SFO");
            l.destination = QStringLiteral("JFK");
            l.airbill = QStringLiteral("%1%2")
                            .arg(QCoreApplication::applicationPid() % 100000, 5, 10, QChar(u'0'))
                            .arg(i, 3, 10, QChar(u'0'));
            l.payment = Money::fromCents(100 + i);
            l.company = QStringLiteral("Acme Air");
            if (payments::addLine(c, l, n + 1) == payments::AddResult::Added)
                done(killed::Paid, l.invoice);
        }
        // one archive a minute: the clock moves on past the names taken
        while (c.tableExists(payments::archiveName(clk.now(), desk.dataPath())))
            clk.advance(60);
        if (!desk.NewBatch())
            return false;
        done(killed::Closed, payments::archiveName(clk.now(), desk.dataPath()));
    }
    return true;
}

// Imports (and posts) what the day folder holds, TIMES times or until
// nothing is left.
bool importDayFolder(Connection& c, const QString& workDir, int times) {
    exchange::DownloadRun run(c, workDir, [](const QString&, const QString&) { return QString(); });
    run.setPostEach(true);
    for (int n = 0; n < times && !run.pendingFiles().isEmpty(); ++n) {
        const exchange::TransferResult r = run.MakeTransfer();
        for (const QString& name : r.imported)
            done(killed::Imported, name);
        if (!r.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(r.error));
            return false;
        }
    }
    return true;
}

bool addAccounts(Connection& c, int times) {
    for (int n = 0; n < times; ++n) {
        admin::NewAccount a;
        a.account = admin::nextAccountNumber(c);
        a.company = killed::accountCompany(a.account);
        a.address1 = QStringLiteral("1 Runway Road");
        a.city = QStringLiteral("Oakland");
        a.state = QStringLiteral("CA");
        a.zip = QStringLiteral("94621");
        a.portfolio = killed::AccountPortfolio;
        a.collector = QStringLiteral("ABC");
        a.status = QStringLiteral("NEW");
        a.start = th::clock().today();
        a.balance = Money::fromCents(a.account * 100);
        admin::insertAccount(c, a);
        done(killed::Added, QString::number(a.account));
    }
    return true;
}

// Saves EntriesPerSave new entries at once, TIMES times; the entries of
// one save share their batch number.
bool saveLedger(Connection& c, int times) {
    const std::unique_ptr<Recordset> ledger = ledger::openLedger(c);
    for (int n = 0; n < times; ++n) {
        const QString batch = QStringLiteral("K%1-%2").arg(pidTag()).arg(n);
        for (int i = 0; i < killed::EntriesPerSave; ++i) {
            ledger->addNew();
            ledger->setValue(QStringLiteral("AccountName"), killed::LedgerName);
            ledger->setValue(QStringLiteral("AccountNumber"), QStringLiteral("90"));
            ledger->setValue(QStringLiteral("checkNo"), QStringLiteral("%1-%2").arg(batch).arg(i));
            ledger->setValue(QStringLiteral("CheckAmount"), QStringLiteral("%1.25").arg(i + 1));
            ledger->setValue(QStringLiteral("DateReceived"), th::clock().today());
            ledger->setValue(QStringLiteral("lInitial"), QStringLiteral("KW"));
            ledger->setValue(QStringLiteral("BatchNumber"), batch);
        }
        ledger::saveEntries(*ledger);
        done(killed::Saved, batch);
    }
    return true;
}

bool agingPasses(Connection& c, int times) {
    for (int n = 0; n < times; ++n) {
        aging::runPass(c, killed::AgedAccount, th::clock().today(), aging::Pass::Full);
        done(killed::Aged, QString::number(killed::AgedAccount));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: killed_writer WRITER CONNECTION-TEXT WORKDIR [TIMES]\n");
        return 2;
    }
    const QString writer = args[1];
    const QString workDir = args[3];
    const int times = args.size() > 4 ? args[4].toInt() : 20;
    YesPrompt quiet;
    setPrompt(&quiet);
    FixedClock clk(killed::Start);
    setClock(&clk);
    QDir::setCurrent(workDir);
    try {
        const std::unique_ptr<Connection> c = Connection::open(args[2]);
        bool ok = false;
        if (writer == killed::CloseBatch)
            ok = closeBatches(*c, workDir, times, clk);
        else if (writer == killed::ImportDay)
            ok = importDayFolder(*c, workDir, times);
        else if (writer == killed::AddAccount)
            ok = addAccounts(*c, times);
        else if (writer == killed::SaveLedger)
            ok = saveLedger(*c, times);
        else if (writer == killed::AgingPass)
            ok = agingPasses(*c, times);
        else {
            std::fprintf(stderr, "unknown writer %s\n", qPrintable(writer));
            return 2;
        }
        return ok ? 0 : 1;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
