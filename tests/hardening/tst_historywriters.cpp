// Every writer of the program leaves exactly its history rows in ChangeLog,
// in the same transaction as its change, on both kinds of database; a write
// that fails leaves none. Each row of the table is one writer run on a small
// fixture and the history rows it must leave, as
// "Table|Key|Column|Old|New|Operation|Account" ("-" for null).

#include "admin/AccountAdmin.h"
#include "core/Keywords.h"
#include "core/Session.h"
#include "exchange/Conversion.h"
#include "exchange/Download.h"
#include "ledger/CheckSearch.h"
#include "ledger/Ledger.h"
#include "payments/PaymentBatch.h"
#include "payments/PaymentDesk.h"
#include "platform/db/History.h"
#include "platform/format/Clock.h"
#include "recalls/Contacts.h"
#include "recalls/RecallService.h"
#include "recalls/Recalls.h"
#include "support/Accounts.h"
#include "support/Invoices.h"
#include "support/OpenCore.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "workbench/WorkbenchCore.h"

#include <QTest>

#include <functional>

using namespace th;
using namespace th::test;

namespace {

// Fixed instant that the test clock returns, so that every time a writer stamps comes out the same
// on each run; the expected note and recall rows carry this day, and the note's Date row shows it
// to the minute (15:05:00, not :42).
const QDateTime Now(QDate(2004, 8, 27), QTime(15, 5, 42));
// The fixture day: the recall, the GreenBook rows and the expected ledger and recall dates are
// built from it, and recall writers move it forward by one or two days.
const QDate Day = Now.date();

// The fixture every writer starts from, and the workbench core on it.
struct Bench {
    // Borrowed from the test, which owns the database and outlives the Bench.
    TestDb& db;
    // The connection every writer and every history check uses, so the ChangeLog rows read
    // afterwards are those the writers left on it.
    Connection& c;
    // Holds the scripted answers a writer's confirmation question receives; "line deleted from the
    // batch" loads one yes before DeleteRecord asks.
    RecordingPrompt prompt;
    // Built on the database directory in the constructor; it is declared before core, which takes
    // it, so it exists when core is made.
    Session session;
    // Declared after session and before recalls, because member order is construction order and
    // each of the two is built from the one before it.
    WorkbenchCore core{session};
    RecallService recalls{core};

    // Seeds every writer's fixture in a fixed order, so the generated IDs the expected rows name
    // are predictable: batch rows 1 and 2, GreenBook rows 1 to 3, so the next ledger entry is 4.
    explicit Bench(TestDb& d) : db(d), c(d.conn()), session(d.dir()) {
        session.userName = QStringLiteral("Pat");
        fillFiveAccounts(c);
        // The one open recall of account 10 at 15:05 on the fixture day; it is the reminder
        // answered at index 0, the row moved or deleted, and the reason saving the same day and
        // time again leaves no history.
        c.exec(QStringLiteral("INSERT INTO Recall (RecallDate, RecallTime, Collector, Account, "
                              "Status, Task) VALUES (?, ?, 'Pat', 10, ?, 'call')"),
               {Day, QTime(15, 5), recalls::Open});
        // The only contact of account 10, so listOf(...).front() in "contact deleted" is this one;
        // MakeCall true is logged as "True".
        c.exec(QStringLiteral("INSERT INTO Contacts (Account, ContactName, Phone, MakeCall) "
                              "VALUES (10, 'Lee', '(415) 555-0102', ?)"),
               {true});
        // Page 1, airbill 12345678: "line paid twice" repeats this airbill and "line checked"
        // finds it, so it is batch row ID 1.
        addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                    QStringLiteral("10.50"), 1);
        // Page 2, batch row ID 2, with an adjustment of -5; both "page deleted" and "line deleted
        // from the batch" remove exactly this row, and its Adjustment and ID appear among the
        // deleted values.
        addBatchRow(c, QStringLiteral("057"), QStringLiteral("LAX"), QStringLiteral("23456789"),
                    QStringLiteral("100"), 2, QStringLiteral("-5"));
        // a check entered twice, and another
        for (const char* amount : {"125.50", "125.50", "80"})
            c.exec(QStringLiteral("INSERT INTO GreenBook (DateReceived, AccountNumber, "
                                  "AccountName, CheckNo, CheckAmount, LInitial) VALUES (?, ?, "
                                  "'Acme Air', ?, ?, 'JD')"),
                   {Day, QStringLiteral("10"),
                    QLatin1String(amount) == QLatin1String("80") ? QStringLiteral("2002")
                                                                 : QStringLiteral("2001"),
                    QString::fromLatin1(amount)});
    }
    // Returns false when openCore fails, and writers() then stops before any write; otherwise it
    // leaves account 10 current, the account the note, collector and restriction writers act on.
    bool open() {
        if (!openCore(session, core))
            return false;
        core.FindAccount(QStringLiteral("10"));
        return true;
    }
    // Matches GreenBook rows 1 and 2 (same account, check 2001 and day) but not row 3, whose check
    // is 2002, so the ledger writers that use it report 2 rows.
    static ledger::CheckKey check() { return {QStringLiteral("10"), QStringLiteral("2001"), Day}; }
    // Three rows, two of them identical; both posting writers expect one summary row reading "2
    // records" from this table.
    void template_() {
        c.exec(QStringLiteral("CREATE TABLE Template (Inv VARCHAR(10), Bill VARCHAR(8), Amount "
                              "NUMERIC(12,2))"));
        c.exec(QStringLiteral("INSERT INTO Template VALUES ('7', '77777777', 10), ('8', "
                              "'88888888', 20), ('8', '88888888', 20)"));
    }
    // Makes the Template table before each post and maps its three columns to invoice columns; the
    // writers call it with a file name and with an empty name, and the summary row's key is then
    // that file name or "Template".
    exchange::PostResult post(const QString& file) {
        template_();
        return exchange::postToInvoices(
            c,
            exchange::parseLayout(QStringLiteral("Inv 10 text -> InvoiceNumber\n"
                                                 "Bill 8 text -> ItemSerialNumber\n"
                                                 "Amount 12 number 2 -> TotalCharge\n")),
            file);
    }
};

using Write = std::function<void(Bench&)>;

// One case of the table: name labels the data row, write runs on a fresh Bench, and rows are the
// ChangeLog rows in the exact order history must hold them.
struct Writer {
    const char* name;
    Write write;
    QStringList rows;
};

// Passes only when f throws DbError; if f returns the test fails, and any other exception type
// passes through to the caller.
template <typename F> void refused(F f) {
    try {
        f();
    } catch (const DbError&) {
        return;
    }
    // QFAIL only returns from refused, so writers() checks currentTestFailed() before comparing
    // history.
    QFAIL("the write was not refused");
}

// Built once on the first call and kept for the whole run, so the indices writers_data stores keep
// naming the same writers in writers().
const std::vector<Writer>& writerTable() {
    static const std::vector<Writer> list = {
        // ---- accounts, collectors, notes
        {"note added",
         [](Bench& b) {
             // The Note row is expected to carry the session's user name, a " - " and the typed
             // text, and the Date row the clock's minute.
             b.core.AddNoteToGrid(QStringLiteral("Wrong Rate"), QStringLiteral("later"));
         },
         {"Notes|-|Account|-|10|insert|10", "Notes|-|Note|-|Pat - later|insert|10",
          "Notes|-|Code|-|Wrong Rate|insert|10", "Notes|-|Date|-|2004-08-27 15:05:00|insert|10"}},
        {"account added",
         [](Bench& b) {
             // Only account, company, collector, start and balance are set; the expected rows log
             // the unset text fields as empty strings, not as null ("-").
             admin::NewAccount a;
             a.account = 60;
             a.company = QStringLiteral("Kilo Air");
             a.collector = QStringLiteral("ABC");
             a.start = Day;
             // 125050 cents, logged as 1250.5.
             a.balance = Money::fromCents(125050);
             admin::insertAccount(b.c, a);
         },
         {"Account|60|Account|-|60|insert|60", "Account|60|Company|-|Kilo Air|insert|60",
          "Account|60|ADDRESS1|-||insert|60", "Account|60|ADDRESS2|-||insert|60",
          "Account|60|CITY|-||insert|60", "Account|60|STATE|-||insert|60",
          "Account|60|ZIP|-||insert|60", "Account|60|COM|-||insert|60",
          "Account|60|Email|-||insert|60", "Account|60|Contact|-||insert|60",
          "Account|60|Collector|-|ABC|insert|60", "Account|60|Start|-|2004-08-27|insert|60",
          "Account|60|Status|-||insert|60", "Account|60|Balance|-|1250.5|insert|60"}},
        {"collector added",
         [](Bench& b) {
             // The expected key QRS shows the ID logged trimmed and upper-cased, and the name
             // upper-cased too.
             admin::insertCollector(b.c, QStringLiteral(" qrs "), QStringLiteral("Quinn"));
         },
         {"Collectors|QRS|COLID|-|QRS|insert|-", "Collectors|QRS|CollectorName|-|QUINN|insert|-"}},
        {"collector assigned",
         [](Bench& b) { admin::assignCollector(b.core, QStringLiteral("XYZ"), 10); },
         {"Account|10|Collector|ABC|XYZ|update|10"}},
        {"cash restriction",
         [](Bench& b) { admin::toggleRestriction(b.core, QStringLiteral("disputed")); },
         {"Account|10|WatchStatus|-|Cash Restricted|update|10",
          "Account|10|WatchReason|-|disputed|update|10"}},
        {"account deleted",
         [](Bench& b) {
             // deleteAccount acts on the current account, so account 50 is selected first; its
             // delete rows list only the columns that held a value.
             b.core.FindAccount(QStringLiteral("50"));
             admin::deleteAccount(b.core);
         },
         {"Account|50|Account|50|-|delete|50", "Account|50|Company|Hilo Parts|-|delete|50",
          "Account|50|ADDRESS1|50 Lava Ln|-|delete|50", "Account|50|STATE|HI|-|delete|50",
          "Account|50|ZIP|96720|-|delete|50", "Account|50|Balance|12|-|delete|50"}},
        // ---- recalls and contacts
        {"recall set",
         [](Bench& b) { b.recalls.SaveRecallData(Day.addDays(1), QStringLiteral("9:30")); },
         {"Recall|-|RecallDate|-|2004-08-28|insert|10", "Recall|-|RecallTime|-|09:30:00|insert|10",
          "Recall|-|Collector|-|Pat|insert|10", "Recall|-|Account|-|10|insert|10",
          "Recall|-|Status|-|open|insert|10"}},
        {"recall set twice",
         [](Bench& b) { b.recalls.SaveRecallData(Day, QStringLiteral("15:05")); },
         {}},
        {"recall dismissed",
         [](Bench& b) { QVERIFY(b.recalls.answerReminder(0, keywords::Dismiss)); },
         {"Recall|-|Status|open|DONE|update|10"}},
        {"recall snoozed",
         [](Bench& b) { QVERIFY(b.recalls.answerReminder(0, keywords::Snooze)); },
         {"Recall|-|RecallTime|15:05:00|16:00:00|update|10"}},
        {"recall moved",
         [](Bench& b) {
             // A move is logged as the insert of a new recall followed by the delete of the old
             // one, both against account 10.
             Recordset today(b.c, recalls::recallsOfDay(10, Day), LockType::Optimistic);
             QVERIFY(recalls::reschedule(today, 0,
                                         {Day.addDays(2), QTime(8, 0), QStringLiteral("Pat"), 0}));
         },
         {"Recall|-|RecallDate|-|2004-08-29|insert|10", "Recall|-|RecallTime|-|08:00:00|insert|10",
          "Recall|-|Collector|-|Pat|insert|10", "Recall|-|Account|-|10|insert|10",
          "Recall|-|Status|-|open|insert|10", "Recall|-|Task|-|call|insert|10",
          "Recall|-|RecallDate|2004-08-27|-|delete|10", "Recall|-|Collector|Pat|-|delete|10",
          "Recall|-|Account|10|-|delete|10", "Recall|-|RecallTime|15:05:00|-|delete|10",
          "Recall|-|Status|open|-|delete|10", "Recall|-|Task|call|-|delete|10"}},
        {"recall deleted",
         [](Bench& b) {
             // removeCurrent deletes the row the recordset stands on, the account's only recall,
             // so six delete rows are expected.
             Recordset all(b.c, recalls::recallsOfAccount(10), LockType::Optimistic);
             recalls::removeCurrent(all);
         },
         {"Recall|-|Status|open|-|delete|10", "Recall|-|Account|10|-|delete|10",
          "Recall|-|Collector|Pat|-|delete|10", "Recall|-|RecallDate|2004-08-27|-|delete|10",
          "Recall|-|RecallTime|15:05:00|-|delete|10", "Recall|-|Task|call|-|delete|10"}},
        {"contact added",
         [](Bench& b) {
             // The Phone row is expected in formatted form, not as the ten digits passed to store.
             Recordset table(b.c, contacts::entryTable(10), LockType::Optimistic);
             table.addNew();
             table.setValue(QStringLiteral("Account"), 10);
             table.setValue(QStringLiteral("ContactName"), QStringLiteral("Kim"));
             contacts::store(table, {QStringLiteral("6195550147"), {}, true, false, false}, {});
         },
         {"Contacts|-|Account|-|10|insert|10", "Contacts|-|ContactName|-|Kim|insert|10",
          "Contacts|-|MakeCall|-|True|insert|10", "Contacts|-|Phone|-|(619) 555-0147|insert|10",
          "Contacts|-|SendEmail|-|False|insert|10", "Contacts|-|SendFax|-|False|insert|10"}},
        {"contact deleted",
         [](Bench& b) { contacts::remove(b.c, 10, contacts::listOf(b.c, 10).front()); },
         {"Contacts|-|Account|10|-|delete|10", "Contacts|-|ContactName|Lee|-|delete|10",
          "Contacts|-|MakeCall|True|-|delete|10", "Contacts|-|Phone|(415) 555-0102|-|delete|10"}},
        // ---- invoices
        {"file posted",
         [](Bench& b) { QVERIFY(b.post(QStringLiteral("QX0827.DAT")).ok()); },
         {"Invoice|QX0827.DAT|-|-|2 records|summary|-"}},
        {"Template posted",
         [](Bench& b) { QVERIFY(b.post({}).ok()); },
         {"Invoice|Template|-|-|2 records|summary|-"}},
        // ---- the payment batch
        {"line paid",
         [](Bench& b) {
             // A new line on page 3 for account 20; the 1250 cents are logged as 12.5 and page 3
             // as the Page value.
             payments::PaidLine l{QStringLiteral("20"),   QStringLiteral("2002"),
                                  QStringLiteral("057"),  QStringLiteral("JFK"),
                                  QStringLiteral("MIA"),  QStringLiteral("34567890"),
                                  Money::fromCents(1250), QStringLiteral("O'Brien")};
             // Its Page column is logged as 3, the last argument of addLine.
             QCOMPARE(payments::addLine(b.c, l, 3), payments::AddResult::Added);
         },
         {"APAYQUENDA|3|account|-|20|insert|20", "APAYQUENDA|3|Invoice|-|2002|insert|20",
          "APAYQUENDA|3|Airline|-|057|insert|20", "APAYQUENDA|3|Origin|-|JFK|insert|20",
          "APAYQUENDA|3|Destination|-|MIA|insert|20", "APAYQUENDA|3|AirBill|-|34567890|insert|20",
          "APAYQUENDA|3|Payment|-|12.5|insert|20", "APAYQUENDA|3|Company|-|O'Brien|insert|20",
          "APAYQUENDA|3|Page|-|3|insert|20"}},
        {"line paid twice",
         [](Bench& b) {
             // Same account and airbill as batch row 1, so addLine reports Duplicate and leaves no
             // history row.
             payments::PaidLine l;
             l.account = QStringLiteral("10");
             l.airbill = QStringLiteral("12345678");
             QCOMPARE(payments::addLine(b.c, l, 3), payments::AddResult::Duplicate);
         },
         {}},
        {"page deleted",
         [](Bench& b) { QCOMPARE(payments::deletePage(b.c, 2), 1); },
         {"APAYQUENDA|2|account|10|-|delete|10", "APAYQUENDA|2|Invoice|0001001|-|delete|10",
          "APAYQUENDA|2|Airline|057|-|delete|10", "APAYQUENDA|2|Origin|LAX|-|delete|10",
          "APAYQUENDA|2|Destination|JFK|-|delete|10", "APAYQUENDA|2|AirBill|23456789|-|delete|10",
          "APAYQUENDA|2|Payment|100|-|delete|10", "APAYQUENDA|2|Company|Acme Air|-|delete|10",
          "APAYQUENDA|2|Page|2|-|delete|10", "APAYQUENDA|2|Adjustment|-5|-|delete|10",
          "APAYQUENDA|2|ID|2|-|delete|10"}},
        {"line deleted from the batch",
         [](Bench& b) {
             // Both directories are the database directory; Load then moveLast leaves the desk on
             // batch row 2, the last of the two, which the yes answer then deletes.
             payments::PaymentDesk desk(b.c, b.db.dir(), b.db.dir());
             desk.Load();
             desk.batch()->moveLast();
             b.prompt.answers = {true};
             desk.DeleteRecord();
         },
         {"APAYQUENDA|2|account|10|-|delete|10", "APAYQUENDA|2|Invoice|0001001|-|delete|10",
          "APAYQUENDA|2|Airline|057|-|delete|10", "APAYQUENDA|2|Origin|LAX|-|delete|10",
          "APAYQUENDA|2|Destination|JFK|-|delete|10", "APAYQUENDA|2|AirBill|23456789|-|delete|10",
          "APAYQUENDA|2|Payment|100|-|delete|10", "APAYQUENDA|2|Company|Acme Air|-|delete|10",
          "APAYQUENDA|2|Page|2|-|delete|10", "APAYQUENDA|2|Adjustment|-5|-|delete|10",
          "APAYQUENDA|2|ID|2|-|delete|10"}},
        {"line checked",
         [](Bench& b) { QVERIFY(payments::checkRecord(b.c, QStringLiteral("12345678 "))); },
         {"APAYQUENDA|1|Y|-|Ok|update|10"}},
        {"batch closed",
         [](Bench& b) {
             // Closes both batch rows into a table named by the first argument and logs a single
             // summary row naming it and the undo file.
             QCOMPARE(payments::archiveBatch(b.c, QStringLiteral("082704-15:05QX"),
                                             QStringLiteral("Undo0827.txt")),
                      2);
         },
         {"APAYQUENDA|082704-15:05QX|-|-|closed 2 rows into 082704-15:05QX; undo file "
          "Undo0827.txt|summary|-"}},
        {"batch closed into a table that exists",
         [](Bench& b) {
             // A table named like the archive already exists, so archiveBatch must throw DbError
             // and log nothing.
             b.c.exec(QStringLiteral("CREATE TABLE Closed1 (ID INTEGER)"));
             refused([&] { payments::archiveBatch(b.c, QStringLiteral("Closed1"), {}); });
         },
         {}},
        // ---- the ledger
        {"ledger entries corrected",
         [](Bench& b) {
             // Amount "$1,125.5" is expected stored as 1125.5 and "08/30/04" as the process date;
             // LInitial keeps its value JD, so only three columns per row are logged, for rows 1
             // and 2.
             ledger::CheckEdit e{QStringLiteral("$1,125.5"),
                                 QStringLiteral("08/30/04"),
                                 QStringLiteral("PQ"),
                                 QStringLiteral("JD"),
                                 {},
                                 {}};
             QCOMPARE(ledger::updateChecks(b.c, Bench::check(), e, Day), 2);
         },
         {"GreenBook|1|CheckAmount|125.5|1125.5|update|10",
          "GreenBook|1|ProcessDate|-|2004-08-30|update|10", "GreenBook|1|PInitial|-|PQ|update|10",
          "GreenBook|2|CheckAmount|125.5|1125.5|update|10",
          "GreenBook|2|ProcessDate|-|2004-08-30|update|10", "GreenBook|2|PInitial|-|PQ|update|10"}},
        {"ledger entries deleted",
         [](Bench& b) { QCOMPARE(ledger::deleteChecks(b.c, Bench::check()), 2); },
         {"GreenBook|1|DateReceived|2004-08-27|-|delete|10",
          "GreenBook|1|AccountNumber|10|-|delete|10",
          "GreenBook|1|AccountName|Acme Air|-|delete|10", "GreenBook|1|CheckNo|2001|-|delete|10",
          "GreenBook|1|CheckAmount|125.5|-|delete|10", "GreenBook|1|LInitial|JD|-|delete|10",
          "GreenBook|2|DateReceived|2004-08-27|-|delete|10",
          "GreenBook|2|AccountNumber|10|-|delete|10",
          "GreenBook|2|AccountName|Acme Air|-|delete|10", "GreenBook|2|CheckNo|2001|-|delete|10",
          "GreenBook|2|CheckAmount|125.5|-|delete|10", "GreenBook|2|LInitial|JD|-|delete|10"}},
        {"ledger entry added",
         [](Bench& b) {
             // A new entry on the ledger recordset gets ID 4 after the three fixture rows; "$40"
             // is logged as 40.
             const std::unique_ptr<Recordset> l = ledger::openLedger(b.c);
             l->addNew();
             l->setValue(QStringLiteral("AccountNumber"), QStringLiteral("20"));
             l->setValue(QStringLiteral("CheckAmount"), QStringLiteral("$40"));
             l->setValue(QStringLiteral("DateReceived"), Day);
             l->setValue(QStringLiteral("LInitial"), QStringLiteral("JD"));
             ledger::saveEntries(*l);
         },
         {"GreenBook|4|AccountNumber|-|20|insert|20", "GreenBook|4|CheckAmount|-|40|insert|20",
          "GreenBook|4|DateReceived|-|2004-08-27|insert|20",
          "GreenBook|4|lInitial|-|JD|insert|20"}},
        {"process date set",
         [](Bench& b) {
             // setProcessDate is expected to touch only the row the recordset stands on after
             // opening, GreenBook row 1.
             const std::unique_ptr<Recordset> l = ledger::openLedger(b.c);
             ledger::setProcessDate(*l, Day);
         },
         {"GreenBook|1|ProcessDate|-|2004-08-27|update|10"}},
        {"process date of an entry deleted meanwhile",
         [](Bench& b) {
             // A second connection deletes row 1 after the recordset has read it, so setting its
             // process date must be refused and leave no history.
             const std::unique_ptr<Recordset> l = ledger::openLedger(b.c);
             b.db.openAnother()->exec(QStringLiteral("DELETE FROM GreenBook WHERE ID = 1"));
             refused([&] { ledger::setProcessDate(*l, Day); });
         },
         {}},
        // ---- a write refused by the engine
        {"account number taken",
         [](Bench& b) {
             // Account 10 already exists, so the engine must refuse the insert, and no history row
             // may survive it.
             admin::NewAccount a;
             a.account = 10;
             a.company = QStringLiteral("Twice");
             refused([&] { admin::insertAccount(b.c, a); });
         },
         {}},
    };
    return list;
}

} // namespace

// One data row per database kind and writer; each row runs one writer on a fresh fixture and
// compares the ChangeLog it leaves.
class TestHistoryWriters : public QObject {
    Q_OBJECT
    FixedClock m_clock{Now};

private slots:
    // Installs the fixed clock before each row, so every timestamp written is Now.
    void init() { setClock(&m_clock); }
    void cleanup() {
        setClock(nullptr);
        QDir::setCurrent(QDir::tempPath()); // out of the test's directory before it goes
    }

    // Each data row stores the writer's index into writerTable(); kindRow names the row after the
    // kind and the writer.
    void writers_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<int>("writer");
        for (const auto& k : Kinds)
            for (int i = 0; i < int(writerTable().size()); ++i)
                kindRow(k, writerTable()[size_t(i)].name) << i;
    }
    // Order: open the database, enter the work directory, build and open the fixture, run the
    // writer, then compare history, verify the chain and check that no transaction is left open.
    void writers() {
        TH_OPEN_DB(db);
        QFETCH(int, writer);
        const Writer& w = writerTable()[size_t(writer)];
        useWorkDir(db);
        Bench b(db);
        QVERIFY(b.open());
        // A DbError from a writer not wrapped in refused() fails the row with the engine's
        // message.
        try {
            w.write(b);
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
        // A QVERIFY, QCOMPARE or QFAIL inside a writer returns only from its lambda, so a failure
        // there is caught here before the history comparison.
        if (QTest::currentTestFailed())
            return;
        // Compared as an ordered list: a missing, extra or reordered row fails.
        QCOMPARE(test::historyRows(b.c), w.rows);
        // The stored history must also pass History::verify; the text of broken explains any
        // break.
        const History::Check check = History::verify(b.c);
        QVERIFY2(check.broken.isEmpty(), qPrintable(check.broken));
        // Depth 0 shows the writer committed or rolled back every transaction it opened.
        QCOMPARE(b.c.transactionDepth(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHistoryWriters)
#include "tst_historywriters.moc"
