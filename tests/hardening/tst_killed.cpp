// The writers killed mid-write: a child process (killed_writer) runs one
// writer over and over and is killed with SIGKILL after a random delay;
// after every kill a new connection must open the database and find each
// write whole or absent, and every write the child reported committed
// present; the history's chains hold, and it has the rows of every write
// that survived and of none that did not. The seed of the delays is printed; TALLYHAWK_KILL_SEED
// repeats a run.

#include "KilledWriters.h"

#include "exchange/ClientFiles.h"
#include "exchange/Download.h"
#include "payments/PaymentBatch.h"
#include "platform/db/History.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "support/Invoices.h"
#include "support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace th;
using namespace th::test;

namespace {

constexpr int KillsPerWriter = 100;
constexpr int SeedLines = 2000; // put into the open batch for the child to close

struct Committed {
    QString word, what;
};

// What one writer's run needs: how often the child writes before it ends on
// its own, what to put in place before each start, and the check of the
// database after each kill (empty when whole; else the fault).
struct Writer {
    QString name;
    int times = 5;
    std::function<void()> prepare = [] {};
    std::function<QStringList(Connection&, const QList<Committed>&)> check;
};

quint32 seed() {
    static const quint32 s = qEnvironmentVariableIsSet("TALLYHAWK_KILL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("TALLYHAWK_KILL_SEED"))
                                 : QRandomGenerator::global()->generate();
    return s;
}

QString childPath() {
    return QStringLiteral(KILLED_WRITER_PATH);
}

// The values a column of the table's history rows of the operation took
// (NewValue, or RowKey for a summary), each with how many times.
QHash<QString, qint64> historyValues(Connection& c, const QString& table, const QString& op,
                                     const QString& column = {}) {
    QHash<QString, qint64> out;
    c.forEachRow(QStringLiteral("SELECT %1, COUNT(*) FROM ChangeLog WHERE TableName = ? AND "
                                "Operation = ? AND COALESCE(ColumnName, '') = ? GROUP BY %1")
                     .arg(column.isEmpty() ? QStringLiteral("RowKey") : QStringLiteral("NewValue")),
                 {table, op, column}, [&out](const QVariantList& r) {
                     out.insert(r[0].toString(), r[1].toLongLong());
                     return true;
                 });
    return out;
}

qint64 historyCount(Connection& c, const QString& table) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE TableName = ?"), {table})
        .toLongLong();
}

// Compares what the history names with what the database holds: each once,
// nothing more, nothing less.
void compareHistory(QStringList& faults, const QString& what, const QHash<QString, qint64>& named,
                    const QSet<QString>& held) {
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        if (!held.contains(it.key()))
            faults << QStringLiteral("history of %1 %2 that is not there").arg(what, it.key());
        else if (it.value() != 1)
            faults
                << QStringLiteral("history of %1 %2 %3 times").arg(what, it.key()).arg(it.value());
    }
    for (const QString& h : held)
        if (!named.contains(h))
            faults << QStringLiteral("no history of %1 %2").arg(what, h);
}

QString quoted(const QStringList& faults) {
    return faults.mid(0, 10).join(QStringLiteral("; "));
}

// Lines of a finished or killed child: what it committed.
QList<Committed> committedOf(QProcess& p) {
    QList<Committed> out;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QString l = QString::fromUtf8(line);
        const qsizetype blank = l.indexOf(u' ');
        if (blank > 0)
            out.push_back({l.left(blank), l.mid(blank + 1)});
    }
    return out;
}

} // namespace

class tst_killed : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void closeBatch_data() { addKinds(); }
    void closeBatch();
    void importDayFolder_data() { addKinds(); }
    void importDayFolder();
    void addAccount_data() { addKinds(); }
    void addAccount();
    void saveLedger_data() { addKinds(); }
    void saveLedger();
    void agingPass_data() { addKinds(); }
    void agingPass();

private:
    void killRepeatedly(TestDb& db, const Writer& w);
};

void tst_killed::initTestCase() {
    QVERIFY2(QFileInfo(childPath()).isExecutable(), qPrintable(childPath()));
    qInfo("kill seed %u (TALLYHAWK_KILL_SEED=%u repeats the delays)", seed(), seed());
}

// Calibrates the delay on a whole run, then starts and kills the child
// KillsPerWriter times, checking after each kill on a new connection, and
// ends with one more whole run.
void tst_killed::killRepeatedly(TestDb& db, const Writer& w) {
    const DbKind kind = db.conn().kind();
    const QString text = db.connectionText();
    const QString sqliteFile =
        kind == DbKind::Sqlite ? db.conn().connectionText().dataSource : QString();
    db.close(); // from here on, the database belongs to the children and the checks
    QRandomGenerator rng(seed() ^
                         quint32(qHashBits(w.name.constData(), size_t(w.name.size()) * 2)) ^
                         quint32(kind == DbKind::Sqlite ? 0 : 0x9e3779b9u));
    QElapsedTimer total;
    total.start();
    QList<Committed> committed;
    QSet<QString> walked; // the history's chains verified
    const auto check = [&](const QString& after) {
        std::unique_ptr<Connection> c;
        try {
            c = Connection::open(text); // a journal left behind is recovered here
        } catch (const DbError& e) {
            QFAIL(qPrintable(
                QStringLiteral("%1: the database does not open: %2").arg(after, e.message())));
        }
        QStringList faults = w.check(*c, committed);
        // a chain is one connection's, so a chain walked once (its child
        // gone) stays as it was: only the children's new ones are walked
        QStringList fresh;
        c->forEachRow(QStringLiteral("SELECT Chain FROM ChangeChain"), {},
                      [&](const QVariantList& r) {
                          if (!walked.contains(r[0].toString()))
                              fresh << r[0].toString();
                          return true;
                      });
        if (const History::Check h = History::verify(*c, fresh); !h.broken.isEmpty())
            faults << QStringLiteral("the history is broken: %1").arg(h.broken);
        walked.unite(QSet<QString>(fresh.begin(), fresh.end()));
        if (const qint64 orphans =
                c->scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE Chain NOT IN "
                                         "(SELECT Chain FROM ChangeChain)"))
                    .toLongLong())
            faults << QStringLiteral("%1 history rows of a chain without its record").arg(orphans);
        QVERIFY2(
            faults.isEmpty(),
            qPrintable(
                QStringLiteral("%1 (seed %2): %3").arg(after).arg(seed()).arg(quoted(faults))));
    };
    const auto wholeRun = [&](const QString& what) -> qint64 {
        w.prepare();
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(childPath(), {w.name, text, db.dir(), QString::number(w.times)});
        if (!p.waitForFinished(120000))
            p.kill();
        const qint64 span = t.elapsed();
        committed << committedOf(p);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            qWarning("%s", p.readAllStandardError().constData());
        [&] {
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 0);
        }();
        check(what);
        return span;
    };

    const qint64 span = wholeRun(QStringLiteral("the first whole run"));
    if (QTest::currentTestFailed())
        return;
    int kills = 0, ranOut = 0, journals = 0;
    while (kills < KillsPerWriter) {
        w.prepare();
        const int delay = int(rng.bounded(quint32(span + 1)));
        QProcess p;
        QElapsedTimer t;
        p.start(childPath(), {w.name, text, db.dir(), QString::number(w.times)});
        t.start();
        if (delay > t.elapsed())
            QThread::msleep(qulonglong(delay - t.elapsed()));
        const bool running = p.state() != QProcess::NotRunning && !p.waitForFinished(0);
        p.kill(); // SIGKILL
        p.waitForFinished(30000);
        committed << committedOf(p);
        if (!running || p.exitStatus() == QProcess::NormalExit) {
            QVERIFY2(++ranOut < 3 * KillsPerWriter, "the child keeps finishing before the kill");
            continue;
        }
        ++kills;
        if (!sqliteFile.isEmpty() && QFileInfo(sqliteFile + QStringLiteral("-wal")).size() > 0)
            ++journals;
        check(QStringLiteral("kill %1 after %2 ms").arg(kills).arg(delay));
        if (QTest::currentTestFailed())
            return;
    }
    wholeRun(QStringLiteral("the whole run after the kills"));
    {
        // and every chain once more, all together
        const std::unique_ptr<Connection> c = Connection::open(text);
        const History::Check h = History::verify(*c);
        QVERIFY2(h.broken.isEmpty(), qPrintable(h.broken));
        QCOMPARE(h.chains, qint64(walked.size()));
    }
    qInfo("%s: %d kills spread over %lld ms, %d SQLite journals left behind and recovered, "
          "%lld writes committed, 0 lost; %lld s",
          qPrintable(w.name), kills, span, journals, qlonglong(committed.size()),
          total.elapsed() / 1000);
}

// No batch line both archived and still open, and none in neither: a line
// paid is in the open batch or in one archive.
void tst_killed::closeBatch() {
    TH_OPEN_DB(db);
    Writer w;
    w.name = killed::CloseBatch;
    w.times = 1;
    // Before each start the open batch gets SeedLines lines more (invoices
    // "S<refill>-<n>") when it has none of them left, so that the close a
    // kill may land in is a long one.
    auto refills = std::make_shared<int>(0);
    w.prepare = [&db, refills] {
        const std::unique_ptr<Connection> c = Connection::open(db.connectionText());
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA WHERE Invoice LIKE 'S%'"))
                .toLongLong() > 0)
            return;
        c->exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                "CAST(? AS INTEGER)) INSERT INTO APAYQUENDA (account, Invoice, Airline, Origin, "
                "Destination, AirBill, Payment, Company, Page) SELECT '20', 'S' || CAST(? AS "
                "TEXT) || '-' || CAST(i AS TEXT), '057', 'JFK', 'MIA', CAST(i AS TEXT), 1.25, "
                "'Seed Cargo', 99 FROM n"),
            {SeedLines, ++*refills});
    };
    // An archive is never written again once made: each is read once, and
    // what the archives hold is kept from one check to the next.
    struct Archives {
        int count = 0;
        QSet<QString> names;
        QHash<QString, QString> archiveOf; // invoice -> the archive holding it
        qsizetype seeded = 0;              // of the lines put into the batch
        QStringList faults;                // a line in two archives
    };
    auto archives = std::make_shared<Archives>();
    w.check = [archives, refills](Connection& c, const QList<Committed>& done) {
        const auto invoicesOf = [&c](const QString& table) {
            QStringList out;
            c.forEachRow(
                QStringLiteral("SELECT Invoice FROM %1").arg(c.dialect().quotedName(table)), {},
                [&](const QVariantList& r) {
                    out << r[0].toString();
                    return true;
                });
            return out;
        };
        Archives& a = *archives;
        for (;; ++a.count) {
            const QString archive =
                payments::archiveName(killed::Start.addSecs(60 * qint64(a.count)), QString());
            if (!c.tableExists(archive))
                break;
            a.names.insert(archive);
            for (const QString& invoice : invoicesOf(archive)) {
                if (a.archiveOf.contains(invoice))
                    a.faults << QStringLiteral("%1 is in %2 and %3")
                                    .arg(invoice, a.archiveOf.value(invoice), archive);
                a.archiveOf.insert(invoice, archive);
                a.seeded += invoice.startsWith(u'S') ? 1 : 0;
            }
        }
        QStringList faults = a.faults;
        const QStringList open = invoicesOf(payments::BatchTable);
        const QSet<QString> openSet(open.begin(), open.end());
        qsizetype seeded = a.seeded;
        for (const QString& invoice : open) {
            if (a.archiveOf.contains(invoice))
                faults << QStringLiteral("%1 is in the open batch and in %2")
                              .arg(invoice, a.archiveOf.value(invoice));
            seeded += invoice.startsWith(u'S') ? 1 : 0;
        }
        if (openSet.size() != open.size())
            faults << QStringLiteral("the open batch holds a line twice");
        const qsizetype put = qsizetype(*refills) * SeedLines;
        if (seeded != put)
            faults << QStringLiteral("%1 lines found of the %2 put into the batch")
                          .arg(seeded)
                          .arg(put);
        // the lines the child paid (not those put in by the test) and the closes
        QSet<QString> paid;
        for (const QString& invoice : openSet)
            if (!invoice.startsWith(u'S'))
                paid.insert(invoice);
        for (auto it = a.archiveOf.cbegin(); it != a.archiveOf.cend(); ++it)
            if (!it.key().startsWith(u'S'))
                paid.insert(it.key());
        const QString batch = payments::BatchTable;
        compareHistory(faults, QStringLiteral("line"),
                       historyValues(c, batch, QStringLiteral("insert"), QStringLiteral("Invoice")),
                       paid);
        compareHistory(faults, QStringLiteral("close"),
                       historyValues(c, batch, QStringLiteral("summary")), a.names);
        // nine columns a line paid
        if (const qint64 rows = historyCount(c, batch); rows != 9 * paid.size() + a.names.size())
            faults << QStringLiteral("%1 history rows of the batch for %2 lines and %3 closes")
                          .arg(rows)
                          .arg(paid.size())
                          .arg(a.names.size());
        for (const Committed& d : done) {
            if (d.word == killed::Paid && !openSet.contains(d.what) &&
                !a.archiveOf.contains(d.what))
                faults << QStringLiteral("lost: paid %1").arg(d.what);
            if (d.word == killed::Closed && !a.names.contains(d.what))
                faults << QStringLiteral("lost: archive %1").arg(d.what);
        }
        return faults;
    };
    killRepeatedly(db, w);
}

// Template is one downloaded file whole; each file is in Invoice whole or
// not at all, once; a file the day folder's record calls imported is there.
// A file imported but not recorded is imported again later, without
// duplicates.
void tst_killed::importDayFolder() {
    TH_OPEN_DB(db);
    const QString day = exchange::dayFolder(db.dir(), killed::Start.date());
    QVERIFY(QDir().mkpath(day));
    QCOMPARE(exchange::writeDefaultLayout(db.dir()), QString());
    int files = 0;
    Writer w;
    w.name = killed::ImportDay;
    w.times = 1;
    // two files waiting at each start
    w.prepare = [&, day] {
        const QString record = QDir(day).filePath(QString::fromLatin1(exchange::ImportedRecord));
        QFile f(record);
        QSet<QString> imported;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& l : f.readAll().split('\n'))
                imported.insert(QString::fromUtf8(l.split('\t').value(0)));
        int waiting = 0;
        for (int i = 1; i <= files; ++i)
            waiting += imported.contains(QStringLiteral("D%1").arg(i, 5, 10, QChar(u'0'))) ? 0 : 1;
        for (; waiting < 2; ++waiting) {
            ++files;
            QList<QByteArray> records;
            for (int r = 0; r < killed::RecordsPerFile; ++r)
                records << clientRecord(
                    files, "Killed Freight",
                    QStringLiteral("F%1").arg(files, 5, 10, QChar(u'0')).toLatin1(),
                    QByteArray::number(r).rightJustified(8, '0'));
            QVERIFY(
                writeAll(QDir(day).filePath(QStringLiteral("D%1").arg(files, 5, 10, QChar(u'0'))),
                         clientFile(records)));
        }
    };
    w.check = [day](Connection& c, const QList<Committed>& done) {
        QStringList faults;
        if (c.tableExists(QStringLiteral("Template"))) {
            const ResultSet t = c.query(QStringLiteral(
                "SELECT COUNT(*), MIN(InvoiceNumber), MAX(InvoiceNumber) FROM Template"));
            if (t.rows[0][0].toLongLong() != killed::RecordsPerFile ||
                t.rows[0][1].toString() != t.rows[0][2].toString())
                faults << QStringLiteral("Template holds %1 lines of %2 to %3")
                              .arg(t.rows[0][0].toLongLong())
                              .arg(t.rows[0][1].toString(), t.rows[0][2].toString());
        }
        QSet<QString> posted;
        c.forEachRow(QStringLiteral("SELECT InvoiceNumber, COUNT(*), COUNT(DISTINCT "
                                    "ItemSerialNumber) FROM Invoice GROUP BY InvoiceNumber"),
                     {}, [&](const QVariantList& r) {
                         posted.insert(r[0].toString());
                         if (r[1].toLongLong() != killed::RecordsPerFile ||
                             r[2].toLongLong() != killed::RecordsPerFile)
                             faults << QStringLiteral("Invoice holds %1 lines (%2 distinct) of %3")
                                           .arg(r[1].toLongLong())
                                           .arg(r[2].toLongLong())
                                           .arg(r[0].toString());
                         return true;
                     });
        const auto invoiceOf = [](const QString& file) {
            return QStringLiteral("F") + file.mid(1);
        };
        QFile f(QDir(day).filePath(QString::fromLatin1(exchange::ImportedRecord)));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& l : f.readAll().split('\n')) {
                const QString file = QString::fromUtf8(l.split('\t').value(0));
                if (!file.isEmpty() && !posted.contains(invoiceOf(file)))
                    faults
                        << QStringLiteral("%1 is recorded as imported, not in Invoice").arg(file);
            }
        // one summary row a file posted, none for a posting that added nothing
        QHash<QString, qint64> postings;
        const QHash<QString, qint64> summaries =
            historyValues(c, QStringLiteral("Invoice"), QStringLiteral("summary"));
        for (auto it = summaries.cbegin(); it != summaries.cend(); ++it)
            postings.insert(invoiceOf(it.key()), it.value());
        compareHistory(faults, QStringLiteral("the posting of"), postings, posted);
        for (const Committed& d : done)
            if (d.word == killed::Imported && !posted.contains(invoiceOf(d.what)))
                faults << QStringLiteral("lost: imported %1").arg(d.what);
        return faults;
    };
    killRepeatedly(db, w);
    if (QTest::currentTestFailed())
        return;
    // the last whole run has imported what the kills left undone, once
    const std::unique_ptr<Connection> c = Connection::open(db.connectionText());
    FixedClock childsDay(killed::Start);
    setClock(&childsDay);
    const QStringList pending = exchange::DownloadRun(*c, db.dir(), {}).pendingFiles();
    setClock(nullptr);
    QCOMPARE(pending, QStringList());
    QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toLongLong(),
             qlonglong(files) * killed::RecordsPerFile);
}

// Every account has its number and all it was given.
void tst_killed::addAccount() {
    TH_OPEN_DB(db);
    Writer w;
    w.name = killed::AddAccount;
    w.times = 20;
    w.check = [](Connection& c, const QList<Committed>& done) {
        QStringList faults;
        if (const qint64 n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Account WHERE Account "
                                                     "IS NULL"))
                                 .toLongLong())
            faults << QStringLiteral("%1 accounts without a number").arg(n);
        QSet<qlonglong> present;
        c.forEachRow(QStringLiteral("SELECT Account, Company, COM, Status, Start, Balance, CITY "
                                    "FROM Account WHERE COM = ?"),
                     {killed::AccountPortfolio}, [&](const QVariantList& r) {
                         const qlonglong n = r[0].toLongLong();
                         present.insert(n);
                         if (r[1].toString() != killed::accountCompany(n) ||
                             r[3].toString() != QStringLiteral("NEW") ||
                             r[4].toDate() != killed::Start.date() ||
                             Money::fromValue(r[5]) != Money::fromCents(n * 100) ||
                             r[6].toString() != QStringLiteral("Oakland"))
                             faults << QStringLiteral("account %1 is not whole").arg(n);
                         return true;
                     });
        QSet<QString> accounts;
        for (const qlonglong n : present)
            accounts.insert(QString::number(n));
        compareHistory(faults, QStringLiteral("account"),
                       historyValues(c, QStringLiteral("Account"), QStringLiteral("insert"),
                                     QStringLiteral("Account")),
                       accounts);
        // a row for each of the fourteen columns the account is inserted with
        if (const qint64 rows = historyCount(c, QStringLiteral("Account"));
            rows != 14 * accounts.size())
            faults
                << QStringLiteral("%1 history rows for %2 accounts").arg(rows).arg(accounts.size());
        for (const Committed& d : done)
            if (d.word == killed::Added && !present.contains(d.what.toLongLong()))
                faults << QStringLiteral("lost: account %1").arg(d.what);
        return faults;
    };
    killRepeatedly(db, w);
}

// The entries saved together are all there or none.
void tst_killed::saveLedger() {
    TH_OPEN_DB(db);
    Writer w;
    w.name = killed::SaveLedger;
    w.times = 6;
    w.check = [](Connection& c, const QList<Committed>& done) {
        QStringList faults;
        QSet<QString> batches;
        c.forEachRow(QStringLiteral("SELECT BatchNumber, COUNT(*), SUM(ROUND(CheckAmount * 100)) "
                                    "FROM GreenBook WHERE AccountName = ? GROUP BY BatchNumber"),
                     {killed::LedgerName}, [&](const QVariantList& r) {
                         batches.insert(r[0].toString());
                         // 1.25 + 2.25 + ... for the entries of a save
                         const qint64 cents =
                             killed::EntriesPerSave * 25 +
                             100 * killed::EntriesPerSave * (killed::EntriesPerSave + 1) / 2;
                         if (r[1].toLongLong() != killed::EntriesPerSave ||
                             qRound64(r[2].toDouble()) != cents)
                             faults << QStringLiteral("batch %1 holds %2 entries")
                                           .arg(r[0].toString())
                                           .arg(r[1].toLongLong());
                         return true;
                     });
        // the seven columns of each entry, its batch number among them
        QHash<QString, qint64> saves =
            historyValues(c, QStringLiteral("GreenBook"), QStringLiteral("insert"),
                          QStringLiteral("BatchNumber"));
        for (auto it = saves.begin(); it != saves.end(); ++it)
            it.value() /= killed::EntriesPerSave;
        compareHistory(faults, QStringLiteral("the entries of"), saves, batches);
        if (const qint64 rows = historyCount(c, QStringLiteral("GreenBook"));
            rows != 7 * killed::EntriesPerSave * batches.size())
            faults << QStringLiteral("%1 history rows of the ledger for %2 saves")
                          .arg(rows)
                          .arg(batches.size());
        for (const Committed& d : done)
            if (d.word == killed::Saved && !batches.contains(d.what))
                faults << QStringLiteral("lost: entries of %1").arg(d.what);
        return faults;
    };
    killRepeatedly(db, w);
}

// The pass works in tables of its connection: the shared tables stay as
// they were and no work table is left among them.
void tst_killed::agingPass() {
    TH_OPEN_DB(db);
    fillInvoices(db.conn());
    const auto contents = [](Connection& c) {
        QStringList rows;
        for (const char* sql :
             {"SELECT AccountNumber, InvoiceNumber, ItemSerialNumber, TotalCharge, Pay FROM "
              "Invoice "
              "ORDER BY InvoiceNumber, ItemSerialNumber",
              "SELECT COUNT(*) FROM QXPaid", "SELECT COUNT(*) FROM ContainerInvoice"})
            c.forEachRow(QString::fromLatin1(sql), {}, [&](const QVariantList& r) {
                QStringList cells;
                for (const QVariant& v : r)
                    cells << format::display(v);
                rows << cells.join(u'|');
                return true;
            });
        return rows;
    };
    const QStringList before = contents(db.conn());
    Writer w;
    w.name = killed::AgingPass;
    w.times = 1;
    w.check = [before, contents](Connection& c, const QList<Committed>&) {
        QStringList faults;
        if (contents(c) != before)
            faults << QStringLiteral("the shared tables changed");
        // work tables have no history
        if (const qint64 rows =
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toLongLong())
            faults << QStringLiteral("%1 history rows of the aging pass").arg(rows);
        for (const char* table :
             {"AgeInvoice", "AgeACInvoice", "AgePaid", "AgeMatched", "DAYS0", "DAYS30", "DAYSAC0"})
            if (c.tableExists(QString::fromLatin1(table)))
                faults << QStringLiteral("%1 is a shared table").arg(QString::fromLatin1(table));
        return faults;
    };
    killRepeatedly(db, w);
}

QTEST_GUILESS_MAIN(tst_killed)
#include "tst_killed.moc"
