// The check ledger: its list, the saving of a new entry, the writes of the
// update menu and the cash receipt report without windows; then the ledger
// window as the BookKeeper menu opens it, and the report dates dialog. With
// TALLYHAWK_SHOTS set to a directory, the windows and a report page are
// saved there as PNGs.

#include "core/Commands.h"
#include "core/Roles.h"
#include "ledger/CheckSearch.h"
#include "ledger/Ledger.h"
#include "ledger/frmDates.h"
#include "ledger/frmLedger.h"
#include "ledger/frmSearchCheck.h"
#include "ledger/frmUpdateCheck.h"
#include "platform/format/Format.h"
#include "platform/report/Report.h"
#include "platform/ui/DateBox.h"
#include "support/Accounts.h"
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

// One ledger row as fillLedger and cashReceiptsFit write it, in the field order their brace lists
// follow. A null pointer or a default QDate leaves that column NULL, which is how an unprocessed
// check gets no process date, process initials, batch or split.
struct Check {
    const char* name;
    const char* account;
    const char* number;
    const char* amount;
    QDate received;
    const char* initial;
    QDate processed;
    const char* pinitial;
    const char* batch;
    const char* split;
};

// A null C string binds as a null QVariant, so the column is stored NULL rather than as an empty
// text; any other string is read as UTF-8.
QVariant textOf(const char* s) {
    return s ? QVariant(QString::fromUtf8(s)) : QVariant();
}
// An invalid date, such as the `{}` given for unprocessed checks, binds as NULL.
QVariant dayOf(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// The values follow the column list position by position: name, account, check number, amount,
// received, initial, process date, process initials, batch, split. ID is not listed, so the
// database assigns it, and the ledger's list breaks ties in account name by that key.
void addCheck(Connection& c, const Check& k) {
    c.exec(QStringLiteral("INSERT INTO GreenBook (AccountName, AccountNumber, CheckNo, "
                          "CheckAmount, DateReceived, LInitial, ProcessDate, PInitial, "
                          "BatchNumber, SplitCheck) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {textOf(k.name), textOf(k.account), textOf(k.number), textOf(k.amount),
            dayOf(k.received), textOf(k.initial), dayOf(k.processed), textOf(k.pinitial),
            textOf(k.batch), textOf(k.split)});
}

// Seven checks of January 2005, entered in this order. By account name the
// two of Acme Air come first, in the order they were entered; the fifth
// entry is Delta Parts.
void fillLedger(Connection& c) {
    // The days received give the cash receipt cases their numbers: 1/3 holds CK-1001 and CK-2002
    // ($350.25), 1/4 holds CK-3003 ($75.50), 1/10 holds CK-4004 and CK-5005 ($1,210.00), and 1/31
    // holds CK-6006 and CK-1009 ($45.05). The grand total is $1,680.80.
    const Check checks[] = {
        {"Acme Air", "10", "CK-1001", "100.00", QDate(2005, 1, 3), "JD", QDate(2005, 1, 5), "MK",
         "B1", "N"},
        {"Baker Freight",
         "20",
         "CK-2002",
         "250.25",
         QDate(2005, 1, 3),
         "ab",
         {},
         nullptr,
         nullptr,
         nullptr},
        {"Cargo One",
         "30",
         "CK-3003",
         "75.50",
         QDate(2005, 1, 4),
         "JD",
         {},
         nullptr,
         nullptr,
         nullptr},
        {"Delta Parts", "40", "CK-4004", "1200.00", QDate(2005, 1, 10), "MK", QDate(2005, 1, 12),
         "JD", "B2", "Y"},
        {"Eagle Lines",
         "50",
         "CK-5005",
         "10.00",
         QDate(2005, 1, 10),
         "AB",
         {},
         nullptr,
         nullptr,
         nullptr},
        {"Fox Cargo",
         "60",
         "CK-6006",
         "5.05",
         QDate(2005, 1, 31),
         nullptr,
         {},
         nullptr,
         nullptr,
         nullptr},
        {"Acme Air",
         "10",
         "CK-1009",
         "40.00",
         QDate(2005, 1, 31),
         "JD",
         {},
         nullptr,
         nullptr,
         nullptr},
    };
    // The rows are inserted one at a time in array order, so the keys rise in that order. This is
    // what puts CK-1001 before CK-1009 in the list, and CK-6006 before CK-1009 in the report.
    for (const Check& k : checks)
        addCheck(c, k);
}

// The tests compare this count with 7 to prove that a failed save, a cancel or "&Back" wrote
// nothing.
int ledgerCount(Connection& c) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM GreenBook")).toInt();
}

// The row of a check: every column but the key, as display() shows it.
QStringList rowOf(Connection& c, const QString& checkNo) {
    // The columns come in listColumns order, which the expected lists follow: date received,
    // account number, name, check number, amount, initial, process date, process initials, batch
    // and split. If several rows share the check number, only the first row returned is used.
    const ResultSet rs = c.query(QStringLiteral("SELECT %1 FROM GreenBook WHERE CheckNo = ?")
                                     .arg(ledger::listColumns().join(QStringLiteral(", "))),
                                 {checkNo});
    // If no row has that check number, the result is an empty list, and any comparison with a real
    // row then fails.
    QStringList out;
    if (!rs.rows.empty())
        for (const QVariant& v : rs.rows.front())
            out << (Money::fromValue(v) && v.typeId() != QMetaType::QString
                        ? Money::fromValue(v)->toString()
                        : format::display(v));
    // Amounts that Money::fromValue reads from a non-text value print through Money, so a stored
    // 12.3 reads "12.30". Text columns go through display() even when they look like money, so
    // account "90" stays "90".
    return out;
}

// Runs an external tool and returns its standard output as UTF-8. A tool that cannot start, runs
// past 30 seconds or exits nonzero yields an empty string. Callers treat that as a failure through
// their `!text.isEmpty()` checks.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The report written as PDF and read back, its pages' text in their layout.
QString pdfText(const ReportData& r, const QString& path) {
    // If the PDF cannot be written, the result is empty, so the test fails before any text is
    // searched.
    if (!writeReportPdf(r, path))
        return {};
    // With `-layout`, pdftotext keeps each printed row on one text line, and `-` sends the text to
    // standard output. The per-line extraction of Delta Parts' row and the day-total patterns
    // depend on this.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// Collects every "CK-" plus four digits in text order, so the list shows the order the report
// printed the checks in, not just which checks it printed.
QStringList checksIn(const QString& text) {
    QStringList found;
    for (const auto& m : QRegularExpression(QStringLiteral("CK-\\d{4}")).globalMatch(text))
        found << m.captured();
    return found;
}

// A report page as a PNG beside the windows' shots.
void shotPdf(const ReportData& r, const QString& name) {
    // With no shots directory set, no PDF is written and no tool is run.
    const QString dir = qEnvironmentVariable("TALLYHAWK_SHOTS");
    if (dir.isEmpty())
        return;
    // The PDF stays in the shots directory. pdftoppm renders only its first page, at 60 dpi, to
    // `<name>.png` beside it.
    const QString pdf = dir + u'/' + name + QStringLiteral(".pdf");
    if (writeReportPdf(r, pdf))
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
             QStringLiteral("-singlefile"), pdf, dir + u'/' + name});
}

// Closes the window however the checks on it end.
struct Closer {
    // Points to the modal window; Closer does not own it.
    QDialog* w;
    // A failed QCOMPARE returns early from the handler. Rejecting here closes the modal ledger on
    // every path, so the command that opened it can return and the test can report the failure.
    ~Closer() { w->reject(); }
};

} // namespace

// The first group calls the ledger functions directly against a test database. The second drives
// the windows through the workbench, with whenModalOf handlers acting inside each modal window.
class tst_ledger : public QObject {
    Q_OBJECT
private slots:
    // without windows
    void ledgerList_data() { addKinds(); }
    void ledgerList();
    void amounts_data();
    void amounts();
    void updateMenuWrites_data() { addKinds(); }
    void updateMenuWrites();
    // typedDay needs no database, so its rows carry only text and the expected day.
    void typedDay_data();
    void typedDay();
    void cashReceipts_data();
    void cashReceipts();
    void cashReceiptsFit_data() { addKinds(); }
    void cashReceiptsFit();

    // the windows
    void emptyLedger_data() { addKinds(); }
    void emptyLedger();
    void browseAndAdd_data() { addKinds(); }
    void browseAndAdd();
    void menus_data() { addKinds(); }
    void menus();
    void datesDialog_data() { addKinds(); }
    void datesDialog();
    void addNewChecks_data() { addKinds(); }
    void addNewChecks();
    // typedDates opens its own SQLite database, so its rows carry no database kind.
    void typedDates_data();
    void typedDates();
};

// The window's list: its columns in the order it reads them, by account name
// and then in the order of entry; only the keys are read when it opens. The
// initials list is sorted whatever the letter case.
void tst_ledger::ledgerList() {
    TH_OPEN_DB(db);
    fillLedger(db.conn());
    // openLedger reads only the keys at first, as listStatement shows. Field values are fetched by
    // position later.
    const std::unique_ptr<Recordset> rs = ledger::openLedger(db.conn());
    QCOMPARE(rs->listStatement(),
             QStringLiteral("SELECT ID FROM GreenBook ORDER BY AccountName, ID"));
    QStringList names;
    // The field names are compared exactly as the recordset reports them, including the lower-case
    // "checkNo" and "lInitial".
    for (int i = 0; i < rs->fieldCount(); ++i)
        names << rs->fieldName(i);
    QCOMPARE(names,
             QStringList({"AccountName", "AccountNumber", "checkNo", "CheckAmount", "BatchNumber",
                          "DateReceived", "ProcessDate", "lInitial", "PInitial", "SplitCheck"}));
    QStringList checks;
    // valueAt takes a 0-based position and field index 2, the check number. Acme Air's two checks
    // come first, in entry order (CK-1001 was entered first, CK-1009 last), and the rest follow by
    // name.
    for (int p = 0; p < rs->recordCount(); ++p)
        checks << rs->valueAt(p, 2).toString();
    QCOMPARE(checks, QStringList({"CK-1001", "CK-1009", "CK-2002", "CK-3003", "CK-4004", "CK-5005",
                                  "CK-6006"}));
    // "AB" and "ab" are both kept as separate initials next to each other. Fox Cargo's NULL
    // initial adds no entry.
    QCOMPARE(ledger::ledgerInitials(db.conn()), QStringList({"AB", "ab", "JD", "MK"}));

    // ">" on the last entry and "<" on the first stay
    rs->moveLast();
    // absolutePosition counts from 1, so 7 is the last of seven rows. nextEntry there leaves the
    // position unchanged rather than moving past the end.
    ledger::nextEntry(*rs);
    QCOMPARE(rs->absolutePosition(), 7);
    rs->moveFirst();
    ledger::previousEntry(*rs);
    QCOMPARE(rs->absolutePosition(), 1);
    ledger::nextEntry(*rs);
    QCOMPARE(rs->absolutePosition(), 2);
}

void tst_ledger::amounts_data() {
    // Each case runs on both SQLite and PostgreSQL, because the amount is checked before anything
    // reaches either database.
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("amount");
    // A nonzero value is the number the failing save's DbError must carry. Words, blanks,
    // misplaced separators and doubled signs share one number; eleven whole digits have another.
    QTest::addColumn<int>("error"); // 0: saved
    const struct {
        const char* name;
        const char* amount;
        int error;
    } cases[] = {{"amount", "75.5", 0},
                 {"ten whole digits", "9999999999.99", 0},
                 {"thousands separator", "1,250.00", 0},
                 {"dollar sign", "$125", 0},
                 {"both", "-$1,234,567.80", 0},
                 {"word", "abc", 13},
                 {"blank", "   ", 13},
                 {"misplaced separator", "12,50", 13},
                 {"two signs", "-$-5", 13},
                 {"eleven whole digits", "12345678901", 6},
                 {"eleven with separators", "$12,345,678,901", 6}};
    // Row names join the kind and the case, for example "postgres: dollar sign".
    for (const auto kind : {DbKind::Sqlite, DbKind::Postgres})
        for (const auto& c : cases)
            QTest::addRow("%s: %s", kind == DbKind::Sqlite ? "sqlite" : "postgres", c.name)
                << kind << QString::fromLatin1(c.amount) << c.error;
}

// The amount is checked on both kinds before anything is written; a save
// that fails keeps the new entry as typed, and the corrected entry is saved.
void tst_ledger::amounts() {
    TH_OPEN_DB(db);
    QFETCH(QString, amount);
    QFETCH(int, error);
    fillLedger(db.conn());
    const std::unique_ptr<Recordset> rs = ledger::openLedger(db.conn());
    // The new entry is filled field by field, using the names openLedger reports. The amount goes
    // in as the text the user typed.
    rs->addNew();
    rs->setValue(QStringLiteral("AccountName"), QStringLiteral("Zulu Air"));
    rs->setValue(QStringLiteral("AccountNumber"), QStringLiteral("90"));
    rs->setValue(QStringLiteral("checkNo"), QStringLiteral("CK-9009"));
    rs->setValue(QStringLiteral("DateReceived"), QDate(2005, 2, 5));
    rs->setValue(QStringLiteral("lInitial"), QStringLiteral("QQ"));
    rs->setValue(QStringLiteral("CheckAmount"), amount);
    if (error == 0) {
        // On success there are 8 rows, and the stored amount equals what Money::parseTyped reads
        // from the same text. For example, "$125" is stored as 125.
        ledger::saveEntries(*rs);
        QCOMPARE(ledgerCount(db.conn()), 8);
        QCOMPARE(Money::fromValue(db.conn().scalar(QStringLiteral(
                     "SELECT CheckAmount FROM GreenBook WHERE CheckNo = 'CK-9009'"))),
                 Money::parseTyped(amount));
        return;
    }
    // The number stays -1 if nothing is thrown, so a save that should have failed but succeeded
    // fails the comparison below.
    int number = -1;
    try {
        ledger::saveEntries(*rs);
    } catch (const DbError& e) {
        number = e.number();
        // The message must quote the text that was typed, so the user can see which amount was
        // refused.
        QVERIFY2(e.message().contains(amount), qPrintable(e.message()));
    }
    QCOMPARE(number, error);
    QCOMPARE(ledgerCount(db.conn()), 7);
    // After the failure, the pending entry still holds every value as typed, including the refused
    // amount. The same entry can be corrected and saved again.
    QCOMPARE(rs->value(QStringLiteral("AccountName")).toString(), QStringLiteral("Zulu Air"));
    QCOMPARE(rs->value(QStringLiteral("CheckAmount")).toString(), amount);
    rs->setValue(QStringLiteral("CheckAmount"), QStringLiteral("12.30"));
    ledger::saveEntries(*rs);
    // The corrected entry is written once, with NULL process date, process initials, batch and
    // split.
    QCOMPARE(rowOf(db.conn(), QStringLiteral("CK-9009")),
             QStringList({"2/5/2005", "90", "Zulu Air", "CK-9009", "12.30", "QQ", "", "", "", ""}));
}

// "Update &Process Date" and "Update &Batch Number" write the current entry
// alone, and the ledger is read again at the same position.
void tst_ledger::updateMenuWrites() {
    TH_OPEN_DB(db);
    fillLedger(db.conn());
    const std::unique_ptr<Recordset> rs = ledger::openLedger(db.conn());
    // Sorted by name, position 4 is Cargo One: Acme Air twice, then Baker Freight, then Cargo One.
    rs->setAbsolutePosition(4); // Cargo One
    // a check entered meanwhile by another workstation shows after the read
    db.openAnother()->exec(QStringLiteral("INSERT INTO GreenBook (AccountName, CheckNo) "
                                          "VALUES ('Zulu Air', 'CK-9009')"));
    ledger::setProcessDate(*rs, QDate(2005, 3, 4));
    QCOMPARE(rs->recordCount(), 8);
    QCOMPARE(rs->absolutePosition(), 4);
    QCOMPARE(rs->value(QStringLiteral("ProcessDate")).toDate(), QDate(2005, 3, 4));
    ledger::setBatchNumber(*rs, QStringLiteral("B-77"));
    // Only the process date and batch columns change. The process initials and split stay empty.
    QCOMPARE(rowOf(db.conn(), QStringLiteral("CK-3003")),
             QStringList({"1/4/2005", "30", "Cargo One", "CK-3003", "75.50", "JD", "3/4/2005", "",
                          "B-77", ""}));
    // Exactly one row carries either new value, which shows that no other entry was written.
    QCOMPARE(db.conn()
                 .scalar(QStringLiteral("SELECT count(*) FROM GreenBook WHERE "
                                        "BatchNumber = 'B-77' OR ProcessDate = ?"),
                         {QDate(2005, 3, 4)})
                 .toInt(),
             1);
    // an empty value empties the column
    ledger::setBatchNumber(*rs, QString());
    // A null QString and an invalid QDate store NULL, so all four trailing columns read empty
    // again.
    ledger::setProcessDate(*rs, QDate());
    QCOMPARE(rowOf(db.conn(), QStringLiteral("CK-3003")).mid(6), QStringList({"", "", "", ""}));
}

void tst_ledger::typedDay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    // With 6/1/2026 as today, a two-digit year falls in a span from 49 years back to 50 years on:
    // "77" gives 1977 and "76" gives 2076.
    QTest::newRow("mm/dd/yy") << "03/04/05" << QDate(2005, 3, 4);
    QTest::newRow("m/d/yy") << "3/4/05" << QDate(2005, 3, 4);
    // Spaces around the text are ignored, and a four-digit year is taken as written.
    QTest::newRow("m/d/yyyy") << " 3/4/2005 " << QDate(2005, 3, 4);
    QTest::newRow("49 years back") << "01/02/77" << QDate(1977, 1, 2);
    QTest::newRow("50 years on") << "01/02/76" << QDate(2076, 1, 2);
    // Anything that is not a real day, including a blank, gives an invalid QDate.
    QTest::newRow("no such day") << "02/30/05" << QDate();
    QTest::newRow("month 13") << "13/01/05" << QDate();
    QTest::newRow("word") << "today" << QDate();
    QTest::newRow("blank") << "" << QDate();
}

void tst_ledger::typedDay() {
    QFETCH(QString, text);
    QFETCH(QDate, day);
    // Today is passed in, so the two-digit-year span does not depend on the clock.
    QCOMPARE(ledger::typedDay(text, QDate(2026, 6, 1)), day);
}

void tst_ledger::cashReceipts_data() {
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("checks");
    const struct {
        const char* name;
        QDate first, last;
        QStringList checks;
    } cases[] = {
        {"same day", QDate(2005, 1, 3), QDate(2005, 1, 3), {"CK-1001", "CK-2002"}},
        {"end before start", QDate(2005, 1, 10), QDate(2005, 1, 4), {}},
        {"end day included",
         QDate(2005, 1, 4),
         QDate(2005, 1, 10),
         {"CK-3003", "CK-4004", "CK-5005"}},
        {"the month",
         QDate(2005, 1, 1),
         QDate(2005, 1, 31),
         {"CK-1001", "CK-2002", "CK-3003", "CK-4004", "CK-5005", "CK-6006", "CK-1009"}},
    };
    for (const auto kind : {DbKind::Sqlite, DbKind::Postgres})
        for (const auto& c : cases)
            QTest::addRow("%s: %s", kind == DbKind::Sqlite ? "sqlite" : "postgres", c.name)
                << kind << c.first << c.last << c.checks;
}

// The checks received in the span, both days included, by the day they
// arrived; the report shows each with every column, each day's total, the
// count and the grand total.
void tst_ledger::cashReceipts() {
    TH_OPEN_DB(db);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, checks);
    fillLedger(db.conn());
    const ReportData r = ledger::cashReceiptReport(db.conn(), first, last, QDate(2005, 2, 5));
    QVERIFY(r.landscape);
    // The report has one column per ledger column.
    QCOMPARE(r.columns.size(), size_t(10));

    QTemporaryDir dir;
    const QString text = pdfText(r, dir.filePath(QStringLiteral("cash.pdf")));
    QVERIFY(!text.isEmpty());
    // Comparing lists checks both which checks were printed and the order they were printed in.
    QCOMPARE(checksIn(text), checks);
    QVERIFY(text.contains(QStringLiteral("Cash Receipt Report")));
    QVERIFY(text.contains(QStringLiteral("Checks received from %1 to %2")
                              .arg(format::dayText(first), format::dayText(last))));
    QVERIFY(text.contains(QStringLiteral("Page 1 of 1")));
    // The count agrees in number: "(1 check)", "(2 checks)", and "(0 checks)" for an empty span.
    const QString count =
        QStringLiteral("(%1 check%2)").arg(checks.size()).arg(checks.size() == 1 ? "" : "s");
    QVERIFY2(text.contains(QStringLiteral("Grand total: ")) && text.contains(count),
             qPrintable(text));
    // Only the whole-month case checks each cell and each day's total, and saves the page as a
    // picture.
    if (checks.size() == 7) {
        shotPdf(r, QStringLiteral("CashReceiptReport"));
        // a line per check with every column, four-digit years
        const QString delta = text.section(QStringLiteral("CK-4004"), 0, 0).section(u'\n', -1) +
                              QStringLiteral("CK-4004") +
                              text.section(QStringLiteral("CK-4004"), 1).section(u'\n', 0, 0);
        for (const char* cell :
             {"1/10/2005", "40", "Delta Parts", "$1,200.00", "MK", "1/12/2005", "JD", "B2", "Y"})
            QVERIFY2(delta.contains(QString::fromLatin1(cell)), qPrintable(delta));
        // each day's total after its checks
        const auto totalAt = [&](const QString& total) {
            // Returns where a pattern first matches, or -1 if it is absent. In the patterns, " +"
            // matches the run of spaces the layout leaves between cells.
            return int(text.indexOf(QRegularExpression(total)));
        };
        // The 1/3 total ($100.00 + $250.25 = $350.25) must come after its last check, CK-2002, and
        // before the next day's CK-3003.
        const int first = totalAt(QStringLiteral("Total 1/3/2005 +2 checks +\\$350\\.25\n"));
        QVERIFY2(first > text.indexOf(QStringLiteral("CK-2002")), qPrintable(text));
        QVERIFY(first < text.indexOf(QStringLiteral("CK-3003")));
        QVERIFY(totalAt(QStringLiteral("Total 1/4/2005 +1 check +\\$75\\.50\n")) > first);
        // For 1/10, $1,200.00 + $10.00 = $1,210.00, printed with a separator. For 1/31, $5.05 +
        // $40.00 = $45.05.
        QVERIFY(totalAt(QStringLiteral("Total 1/10/2005 +2 checks +\\$1,210\\.00\n")) > first);
        QVERIFY(totalAt(QStringLiteral("Total 1/31/2005 +2 checks +\\$45\\.05\n")) >
                text.indexOf(QStringLiteral("CK-1009")));
        // $350.25 + $75.50 + $1,210.00 + $45.05 = $1,680.80.
        QVERIFY(text.contains(QStringLiteral("Grand total: $1,680.80 (7 checks)")));
    }
    // A span with no checks still prints the grand total line, at zero.
    if (checks.isEmpty())
        QVERIFY(text.contains(QStringLiteral("Grand total: $0.00 (0 checks)")));
}

// The printed report cuts no identifier and no amount: its columns take the
// room their texts need from the columns that have room to spare.
void tst_ledger::cashReceiptsFit() {
    TH_OPEN_DB(db);
    fillLedger(db.conn());
    // Every text here is far wider than the other rows' texts, so the columns must widen to fit
    // it.
    addCheck(db.conn(), {"Consolidated Transoceanic Air Cargo Forwarders", "1234567890",
                         "CK-2024-0401-0001", "1234567.89", QDate(2005, 1, 3), "JDX",
                         QDate(2005, 1, 5), "MKX", "040224-0017", "N"});
    // All of January adds this check to the seven, so the grand total is $1,680.80 + $1,234,567.89
    // = $1,236,248.69 for 8 checks.
    const ReportData r = ledger::cashReceiptReport(db.conn(), QDate(2005, 1, 1), QDate(2005, 1, 31),
                                                   QDate(2005, 2, 5));
    QTemporaryDir dir;
    const QString text = pdfText(r, dir.filePath(QStringLiteral("fit.pdf")));
    QVERIFY(!text.isEmpty());
    shotPdf(r, QStringLiteral("CashReceiptReport-wide"));
    for (const char* cell :
         {"Consolidated Transoceanic Air Cargo Forwarders", "1234567890", "CK-2024-0401-0001",
          "$1,234,567.89", "040224-0017", "Grand total: $1,236,248.69 (8 checks)"})
        QVERIFY2(text.contains(QString::fromLatin1(cell)), qPrintable(text));
    // U+2026 is the horizontal ellipsis. Finding it anywhere would mean some cell was shortened to
    // fit.
    QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text)); // nothing cut short
}

// ---------------------------------------------------------------- the windows

// An empty ledger says so once; the first entry is checked box by box and
// saved, and then shown.
void tst_ledger::emptyLedger() {
    TH_OPEN_DB(db);
    // The accounts are filled but no ledger rows are, so the ledger opens empty.
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    Bench b(roles::BookKeeper);
    QVERIFY(b.load());
    bool checked = false;
    // The handler runs once the ledger window is modal. The command run below does not return
    // until that window closes, which Closer guarantees.
    whenModalOf<frmLedger>([&](frmLedger* w) {
        checked = true;
        const Closer closer{w};
        // The empty-ledger notice is shown once, before the handler gets control.
        QCOMPARE(b.prompt.texts(),
                 QStringList({"The Ledger has no Entries! Please use the 'Add New' button to add "
                              "info to the Ledger."}));
        b.prompt.clear();
        w->cmdAddNew->click();
        QVERIFY(w->adding());
        // No entry was current when adding began, so 0 is the position a cancel would return to.
        QCOMPARE(w->savedPosition(), 0);
        QCOMPARE(w->dtReceived->date(), QDate(2005, 2, 5));

        // every box empty: only the first check speaks
        w->cmdUpdDB->click();
        QCOMPARE(b.prompt.texts(), QStringList({"Enter Account Name !"}));
        QCOMPARE(b.prompt.messages.back().title, QString());
        QCOMPARE(w->focusWidget(), w->txtReceived[0]);
        // then each box in its order, " " passing as typed
        const struct {
            QLineEdit* box;
            const char* text;
            const char* next;
            QWidget* focus;
        } steps[] = {
            {w->txtReceived[0], "First Air", "Enter Account Number !", w->txtReceived[1]},
            {w->txtReceived[1], " ", "Enter Check Number !", w->txtReceived[2]},
            {w->txtReceived[2], "CK-0001", "Enter Check Amount !", w->txtReceived[3]},
            {w->txtReceived[3], "20.00", "Please Initial the Ledger !", w->cmbInitial},
        };
        for (const auto& s : steps) {
            b.prompt.clear();
            s.box->setText(QString::fromLatin1(s.text));
            w->cmdUpdDB->click();
            QCOMPARE(b.prompt.texts(), QStringList({QString::fromLatin1(s.next)}));
            // The focus may land on the combo box's own line edit, so its parent is accepted too.
            QVERIFY(w->focusWidget() == s.focus || w->focusWidget()->parentWidget() == s.focus);
            QVERIFY(w->adding());
        }
        // With no ledger rows there are no initials to offer, so the initial is typed.
        QCOMPARE(w->cmbInitial->count(), 0);
        QCOMPARE(ledgerCount(db.conn()), 0);
        b.prompt.clear();
        w->cmbInitial->setEditText(QStringLiteral("PQ"));
        // Account " " is not among the accounts, so a question comes before the write. The queued
        // true answers it Yes.
        b.prompt.answers = {true}; // saved all the same, though no account is " "
        w->cmdUpdDB->click();
        QCOMPARE(b.prompt.questions.size(), size_t(1));
        QCOMPARE(b.prompt.questions[0].text,
                 QStringLiteral("There is no account \" \".\nSave the entry all the same?"));
        QCOMPARE(b.prompt.texts(),
                 QStringList({"Check CK-0001 of First Air was saved in the Ledger."}));
        QVERIFY(!w->adding());
        QCOMPARE(
            rowOf(db.conn(), QStringLiteral("CK-0001")),
            QStringList({"2/5/2005", " ", "First Air", "CK-0001", "20.00", "PQ", "", "", "", ""}));
        // shown, as the first entry, browsing
        QCOMPARE(w->recordset()->absolutePosition(), 1);
        QCOMPARE(w->txtReceived[0]->text(), QStringLiteral("First Air"));
        QCOMPARE(w->txtReceived[3]->text(), QStringLiteral("20.00"));
        QVERIFY(!w->txtReceived[0]->isEnabled());
        QVERIFY(w->cmdAddNew->isVisible());
        QVERIFY(w->txtBatch->isVisible());
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mnuLedgerBook")));
    QVERIFY(checked);
}

// Browsing, the moves at the ends, a new entry cancelled back to the fifth
// entry, a save that fails and keeps the entry, and the corrected save.
void tst_ledger::browseAndAdd() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    fillLedger(db.conn());
    useWorkDir(db);
    Bench b(roles::BookKeeper);
    QVERIFY(b.load());
    bool checked = false;
    whenModalOf<frmLedger>([&](frmLedger* w) {
        checked = true;
        const Closer closer{w};
        QCOMPARE(w->windowTitle(), QStringLiteral("Check Ledger"));
        // A ledger that has entries opens without any message.
        QVERIFY(b.prompt.messages.empty());
        // the first entry by account name, every column of it, nothing editable
        QCOMPARE(w->dtReceived->date(), QDate(2005, 1, 3));
        QCOMPARE(w->dtReceived->text(), QStringLiteral("1/3/2005"));
        QCOMPARE(w->txtReceived[0]->text(), QStringLiteral("Acme Air"));
        QCOMPARE(w->txtReceived[1]->text(), QStringLiteral("10"));
        QCOMPARE(w->txtReceived[2]->text(), QStringLiteral("CK-1001"));
        QCOMPARE(w->txtReceived[3]->text(), QStringLiteral("100.00"));
        QCOMPARE(w->cmbInitial->currentText(), QStringLiteral("JD"));
        QCOMPARE(w->txtProcessDt->text(), QStringLiteral("1/5/2005"));
        QCOMPARE(w->txtPInitial->text(), QStringLiteral("MK"));
        QCOMPARE(w->txtBatch->text(), QStringLiteral("B1"));
        QCOMPARE(w->txtSplit->text(), QStringLiteral("N"));
        // While browsing, every field is disabled and the process, batch and split labels show.
        for (QWidget* c : std::initializer_list<QWidget*>{
                 w->dtReceived, w->txtReceived[0], w->txtReceived[1], w->txtReceived[2],
                 w->txtReceived[3], w->cmbInitial, w->txtProcessDt, w->txtPInitial, w->txtBatch,
                 w->txtSplit})
            QVERIFY(!c->isEnabled());
        for (QLabel* l : {w->lblProcessDt, w->lblPInitial, w->lblBatch, w->lblSplit})
            QVERIFY(l->isVisible());
        QVERIFY(w->cmdAddNew->isVisible());
        QVERIFY(!w->cmdUpdDB->isVisible());
        QVERIFY(!w->cmdCancel->isVisible());
        QStringList list;
        for (int i = 0; i < w->cmbInitial->count(); ++i)
            list << w->cmbInitial->itemText(i);
        QCOMPARE(list, QStringList({"AB", "ab", "JD", "MK"}));
        shot(w, QStringLiteral("frmLedger"));

        // the ends: "<" on the first and ">" on the last stay, silently
        w->cmdPrevious->click();
        QCOMPARE(w->recordset()->absolutePosition(), 1);
        w->cmdLast->click();
        // CK-6006 is last because Fox Cargo sorts last by name. ">" there leaves the position at
        // 7.
        w->cmdNext->click();
        QCOMPARE(w->recordset()->absolutePosition(), 7);
        QCOMPARE(w->txtReceived[2]->text(), QStringLiteral("CK-6006"));
        w->cmdFirst->click();
        // From the first entry, four moves reach position 5, Delta Parts.
        for (int i = 0; i < 4; ++i)
            w->cmdNext->click();
        QCOMPARE(w->txtReceived[0]->text(), QStringLiteral("Delta Parts"));
        QVERIFY(b.prompt.messages.empty());
        // A move at either end neither beeps nor shows a message.
        QCOMPARE(b.prompt.beeps, 0);

        // a new entry on the fifth, cancelled: back to the fifth
        w->cmdAddNew->click();
        // Position 5 is remembered so that a cancel can return to Delta Parts.
        QCOMPARE(w->savedPosition(), 5);
        QVERIFY(w->cmdUpdDB->isVisible() && w->cmdCancel->isVisible());
        QVERIFY(!w->cmdAddNew->isVisible());
        // While adding, the process date, process initials, batch and split are hidden, since a
        // new entry does not take them.
        for (QWidget* c : std::initializer_list<QWidget*>{
                 w->lblProcessDt, w->txtProcessDt, w->lblPInitial, w->txtPInitial, w->lblBatch,
                 w->txtBatch, w->lblSplit, w->txtSplit})
            QVERIFY(!c->isVisible());
        QVERIFY(w->txtReceived[0]->isEnabled() && w->cmbInitial->isEnabled() &&
                w->dtReceived->isEnabled());
        QVERIFY(w->txtReceived[0]->text().isEmpty());
        QVERIFY(w->txtProcessDt->text().isEmpty() && w->txtBatch->text().isEmpty());
        // The received date starts at the current day rather than the previous entry's.
        QCOMPARE(w->dtReceived->date(), QDate(2005, 2, 5));
        w->txtReceived[0]->setText(QStringLiteral("Dropped Co"));
        w->cmdCancel->click();
        QVERIFY(!w->adding());
        QCOMPARE(w->recordset()->absolutePosition(), 5);

        // a save the database refuses keeps the entry; cancelled, back to the fifth
        w->cmdAddNew->click();
        w->txtReceived[0]->setText(QStringLiteral("Dropped Co"));
        w->txtReceived[1]->setText(QStringLiteral("70"));
        w->txtReceived[2]->setText(QStringLiteral("CK-7007"));
        w->txtReceived[3]->setText(QStringLiteral("70"));
        w->cmbInitial->setEditText(QStringLiteral("JD"));
        // Another connection renames the table for the moment of the click, so the insert fails in
        // the database. It is renamed back at once so the later reads work.
        const auto other = db.openAnother();
        other->exec(QStringLiteral("ALTER TABLE GreenBook RENAME TO GreenBookAway"));
        // Account 70 does not exist, so the queued Yes lets the save go on to the database.
        b.prompt.answers = {true}; // (no account 70)
        w->cmdUpdDB->click();
        other->exec(QStringLiteral("ALTER TABLE GreenBookAway RENAME TO GreenBook"));
        // The account question is recorded among the questions, so the only message is the error.
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        QCOMPARE(b.prompt.messages[0].title, QStringLiteral("Error : Update - Add New"));
        QVERIFY2(b.prompt.messages[0].text.startsWith(QStringLiteral("An Error no: ")),
                 qPrintable(b.prompt.messages[0].text));
        QVERIFY(b.prompt.messages[0].text.contains(
            QStringLiteral(" was encountered!\nWith Description : ")));
        QVERIFY(b.prompt.messages[0].text.endsWith(
            QStringLiteral("\nwhile trying to Add the new Record to the Database")));
        QVERIFY(w->adding());
        QCOMPARE(w->txtReceived[2]->text(), QStringLiteral("CK-7007"));
        QCOMPARE(w->cmbInitial->currentText(), QStringLiteral("JD"));
        b.prompt.clear();
        w->cmdCancel->click();
        QVERIFY(b.prompt.messages.empty());
        QVERIFY(!w->adding());
        // After a failed save, a cancel leaves the row count at 7 and shows Delta Parts again,
        // including its process date.
        QCOMPARE(w->recordset()->recordCount(), 7);
        QCOMPARE(w->recordset()->absolutePosition(), 5);
        QCOMPARE(w->txtReceived[0]->text(), QStringLiteral("Delta Parts"));
        QCOMPARE(w->txtProcessDt->text(), QStringLiteral("1/12/2005"));
        QVERIFY(w->txtBatch->isVisible() && !w->txtReceived[0]->isEnabled());
        QCOMPARE(ledgerCount(db.conn()), 7);

        // an amount that is not a number fails at the save; the entry stays as typed
        w->cmdAddNew->click();
        w->txtReceived[0]->setText(QStringLiteral("Zulu Air"));
        w->txtReceived[1]->setText(QStringLiteral("90"));
        w->txtReceived[2]->setText(QStringLiteral("CK-9009"));
        // "12,50" is the misplaced-separator case of amounts, so the error carries the same
        // number, 13.
        w->txtReceived[3]->setText(QStringLiteral("12,50"));
        // In the sorted list "AB", "ab", "JD", "MK", index 1 picks the lower-case initials.
        w->cmbInitial->setCurrentIndex(1); // "ab", from the list
        shot(w, QStringLiteral("frmLedger-adding"));
        b.prompt.answers = {true}; // (no account 90)
        w->cmdUpdDB->click();
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        const auto& error = b.prompt.messages.front();
        QCOMPARE(error.title, QStringLiteral("Error : Update - Add New"));
        QVERIFY2(error.text.startsWith(QStringLiteral("An Error no: 13 was encountered!\n"
                                                      "With Description : ")),
                 qPrintable(error.text));
        QVERIFY(error.text.contains(QStringLiteral("12,50")));
        QVERIFY(error.text.endsWith(
            QStringLiteral("\nwhile trying to Add the new Record to the Database")));
        QCOMPARE(ledgerCount(db.conn()), 7);
        // The failed entry stays in adding mode, with the batch still hidden.
        QVERIFY(w->adding() && w->cmdUpdDB->isVisible() && !w->txtBatch->isVisible());
        QCOMPARE(w->txtReceived[0]->text(), QStringLiteral("Zulu Air"));
        QCOMPARE(w->txtReceived[3]->text(), QStringLiteral("12,50"));
        QCOMPARE(w->cmbInitial->currentText(), QStringLiteral("ab"));

        // corrected, it is saved without a process date, initials, batch or
        // split; the window stays on it and says so
        b.prompt.clear();
        // "12.5" is stored and shown as "12.50".
        w->txtReceived[3]->setText(QStringLiteral("12.5"));
        b.prompt.answers = {true};
        w->cmdUpdDB->click();
        QCOMPARE(b.prompt.texts(),
                 QStringList({"Check CK-9009 of Zulu Air was saved in the Ledger."}));
        QCOMPARE(b.prompt.messages[0].title, QStringLiteral("Check Ledger"));
        QVERIFY(!w->adding());
        QCOMPARE(
            rowOf(db.conn(), QStringLiteral("CK-9009")),
            QStringList({"2/5/2005", "90", "Zulu Air", "CK-9009", "12.50", "ab", "", "", "", ""}));
        QCOMPARE(w->recordset()->recordCount(), 8);
        // Zulu Air sorts last by name, so the saved entry is current at position 8 of 8.
        QCOMPARE(w->recordset()->absolutePosition(), 8);
        QCOMPARE(w->txtReceived[0]->text(), QStringLiteral("Zulu Air"));
        w->cmdFirst->click();
        // Moving to the first entry and back to the last shows the row as read from the database,
        // not the typed boxes.
        w->cmdLast->click();
        QCOMPARE(w->txtReceived[0]->text(), QStringLiteral("Zulu Air"));
        QCOMPARE(w->txtReceived[3]->text(), QStringLiteral("12.50"));
        QVERIFY(w->txtProcessDt->text().isEmpty() && w->txtSplit->text().isEmpty());

        // "&Back" closes; an entry never saved is not written
        w->cmdAddNew->click();
        w->txtReceived[0]->setText(QStringLiteral("Never Saved"));
        // The entry still open when the window closes is dropped, so the count after the command
        // stays 8.
        w->cmdGoBack->click();
        QVERIFY(!w->isVisible());
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mnuLedgerBook")));
    QVERIFY(checked);
    QCOMPARE(ledgerCount(db.conn()), 8);
}

// The update menu writes the current entry; the correction, search and
// report windows open modally over the ledger.
void tst_ledger::menus() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    fillLedger(db.conn());
    useWorkDir(db);
    Bench b(roles::BookKeeper);
    QVERIFY(b.load());
    bool checked = false;
    whenModalOf<frmLedger>([&](frmLedger* w) {
        checked = true;
        const Closer closer{w};
        w->cmdNext->click();
        w->cmdNext->click();
        // Three moves from Acme Air's first entry reach position 4, Cargo One.
        w->cmdNext->click(); // Cargo One

        // the process date, asked with the form it takes
        b.prompt.inputs = {QStringLiteral("3/4/05")};
        w->mniProcessDate->trigger();
        QCOMPARE(b.prompt.questions.back().title, QStringLiteral("Update Process Date"));
        QVERIFY(b.prompt.questions.back().text.contains(QStringLiteral("mm/dd/yy")));
        QCOMPARE(w->recordset()->absolutePosition(), 4);
        QCOMPARE(w->txtProcessDt->text(), QStringLiteral("3/4/2005"));
        // the batch number
        b.prompt.inputs = {QStringLiteral("B-77")};
        w->mniBatchNumber->trigger();
        QCOMPARE(b.prompt.questions.back().title, QStringLiteral("Update Batch Number"));
        QCOMPARE(w->txtBatch->text(), QStringLiteral("B-77"));
        QCOMPARE(rowOf(db.conn(), QStringLiteral("CK-3003")).mid(6),
                 QStringList({"3/4/2005", "", "B-77", ""}));
        // cancelled, or a text that is no date: nothing is written
        b.prompt.inputs = {std::nullopt, QStringLiteral("3/4")};
        w->mniBatchNumber->trigger();
        w->mniProcessDate->trigger();
        QCOMPARE(b.prompt.texts(), QStringList({"Enter the Process Date as mm/dd/yy !"}));
        QCOMPARE(rowOf(db.conn(), QStringLiteral("CK-3003")).mid(6),
                 QStringList({"3/4/2005", "", "B-77", ""}));
        // Still exactly one row carries either value, so neither refused input wrote anything.
        QCOMPARE(db.conn()
                     .scalar(QStringLiteral("SELECT count(*) FROM GreenBook WHERE BatchNumber = "
                                            "'B-77' OR ProcessDate = ?"),
                             {QDate(2005, 3, 4)})
                     .toInt(),
                 1);

        // the correction window, then the ledger read again at its place
        bool corrected = false;
        whenModalOf<frmUpdateCheck>([&](frmUpdateCheck* u) {
            corrected = u->parentWidget() == w;
            // A row is added while the correction window is open. Aaron Air sorts before Acme Air,
            // so the reread list has 8 rows, and position 4 is kept as a number: it now holds
            // Baker Freight.
            db.openAnother()->exec(QStringLiteral("INSERT INTO GreenBook (AccountName, CheckNo) "
                                                  "VALUES ('Aaron Air', 'CK-0000')"));
            u->reject();
        });
        w->mniUpdateRecord->trigger();
        QVERIFY(corrected);
        QCOMPARE(w->recordset()->recordCount(), 8);
        QCOMPARE(w->recordset()->absolutePosition(), 4);

        bool searched = false;
        whenModalOf<frmSearchCheck>([&](frmSearchCheck* s) {
            // The search window must be parented to the ledger, like the correction window.
            searched = s->parentWidget() == w;
            s->reject();
        });
        w->mnuSearch->trigger();
        QVERIFY(searched);

        QString caption;
        whenModalOf<frmDates>([&](frmDates* d) {
            // The menu sets this caption, and the caption decides what the dates dialog does.
            caption = d->windowTitle();
            d->reject();
        });
        w->mniRPDReceived->trigger();
        QCOMPARE(caption, QStringLiteral("Cash Receipt Report"));

        // while a new entry is open the update menu waits
        w->cmdAddNew->click();
        // While an entry is being added, the update menu and the moves are disabled. Cancel
        // enables them again.
        QVERIFY(!w->mnuUpdate->menuAction()->isEnabled());
        QVERIFY(!w->cmdNext->isEnabled());
        w->cmdCancel->click();
        QVERIFY(w->mnuUpdate->menuAction()->isEnabled());
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mnuLedgerBook")));
    QVERIFY(checked);
}

// The dates dialog: the month so far; with its own caption "&Ok" does
// nothing; as the cash receipt report it shows the report in the print
// preview, landscape, and closes.
void tst_ledger::datesDialog() {
    TH_OPEN_DB(db);
    fillLedger(db.conn());
    RecordingPrompt prompt;
    // A fixed clock sets the dialog's defaults: the first of the month and the day itself.
    FixedClock clock(QDateTime(QDate(2005, 2, 5), QTime(10, 0)));
    setClock(&clock);
    // The guard restores the clock even if a failing check returns early.
    const auto restore = qScopeGuard([] { setClock(nullptr); });

    frmDates d(db.conn());
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("Enter Report Dates"));
    QCOMPARE(d.fraDates->title(), QStringLiteral("Enter the Date Received"));
    QCOMPARE(d.lblStart->text(), QStringLiteral("Starting Date:"));
    QCOMPARE(d.lblEnd->text(), QStringLiteral("Ending Date:"));
    QCOMPARE(d.cmdOK->text(), QStringLiteral("&Ok"));
    QCOMPARE(d.cmdCancel->text(), QStringLiteral("&Cancel"));
    QCOMPARE(d.dteStart->date(), QDate(2005, 2, 1));
    QCOMPARE(d.dteEnd->date(), QDate(2005, 2, 5));
    QCOMPARE(d.dteEnd->text(), QStringLiteral("2/5/2005"));
    QVERIFY(d.dteStart->calendarPopup());
    shot(&d, QStringLiteral("frmDates"));
    // Under its own caption, "&Ok" neither shows a report nor closes the dialog.
    d.cmdOK->click();
    QVERIFY(d.isVisible());

    d.setWindowTitle(QStringLiteral("Cash Receipt Report"));
    // a span that starts after its end is refused, and says why
    d.dteStart->setDate(QDate(2005, 1, 10));
    d.dteEnd->setDate(QDate(2005, 1, 4));
    {
        bool previewed = false;
        // This closes any preview that opens. previewed stays false only if the refused span never
        // reached the preview.
        OnModal closePreview([&](QWidget* m) {
            if (auto* p = qobject_cast<QPrintPreviewDialog*>(m)) {
                previewed = true;
                p->reject();
            }
        });
        d.cmdOK->click();
        QVERIFY(!previewed);
    }
    QVERIFY(d.isVisible());
    QCOMPARE(prompt.texts(),
             QStringList({"The Starting Date 1/10/2005 is after the Ending Date 1/4/2005: enter a "
                          "Starting Date on or before the Ending Date."}));
    // The refusal message takes the report's caption as its title.
    QCOMPARE(prompt.messages[0].title, QStringLiteral("Cash Receipt Report"));
    prompt.clear();

    d.dteStart->setDate(QDate(2005, 1, 4));
    d.dteEnd->setDate(QDate(2005, 1, 10));
    QTemporaryDir dir;
    // cashReceiptData builds the report for the dialog's span, here the three checks of 1/4 to
    // 1/10.
    QCOMPARE(checksIn(pdfText(d.cashReceiptData(), dir.filePath(QStringLiteral("d.pdf")))),
             QStringList({"CK-3003", "CK-4004", "CK-5005"}));
    int pages = 0;
    bool landscape = false;
    // The preview's page count and orientation are read before it is closed. Afterwards the dialog
    // has closed as accepted.
    whenModalOf<QPrintPreviewDialog>([&](QPrintPreviewDialog* p) {
        auto* view = p->findChild<QPrintPreviewWidget*>();
        pages = view ? view->pageCount() : -1;
        landscape = view && view->orientation() == QPageLayout::Landscape;
        p->reject();
    });
    d.cmdOK->click();
    QCOMPARE(pages, 1);
    QVERIFY(landscape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(prompt.messages.empty());
}

// "&ADD NEW" as the bookkeeper works it: Enter on "Update DB" saves; a
// number and a name of different accounts are asked about; a blank amount
// is refused, one with a dollar sign and separators is stored as the
// amount; the window stays on the entry saved.
void tst_ledger::addNewChecks() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    fillLedger(db.conn());
    useWorkDir(db);
    Bench b(roles::BookKeeper);
    QVERIFY(b.load());
    bool checked = false;
    whenModalOf<frmLedger>([&](frmLedger* w) {
        checked = true;
        const Closer closer{w};
        // Return on the focused button triggers it, as a bookkeeper would.
        const auto enterOnUpdate = [w] {
            w->cmdUpdDB->setFocus();
            QTest::keyClick(w->cmdUpdDB, Qt::Key_Return);
        };
        w->cmdAddNew->click();
        w->txtReceived[0]->setText(QStringLiteral("Zeta Freight"));
        w->txtReceived[1]->setText(QStringLiteral("10"));
        w->txtReceived[2]->setText(QStringLiteral("CK-8008"));
        w->txtReceived[3]->setText(QStringLiteral("$1,234.56"));
        w->cmbInitial->setEditText(QStringLiteral("JD"));

        // account 10 is another company: asked, and No keeps the entry open
        enterOnUpdate();
        QCOMPARE(b.prompt.questions.size(), size_t(1));
        QCOMPARE(b.prompt.questions[0].text,
                 QStringLiteral("Account 10 is Acme Air, not Zeta Freight.\nSave the entry all "
                                "the same?"));
        QVERIFY(w->adding());
        QCOMPARE(w->focusWidget(), w->txtReceived[1]);
        QCOMPARE(ledgerCount(db.conn()), 7);

        // the number of Zeta Freight (letter case aside): nothing asked; a
        // blank amount is refused as no amount
        w->txtReceived[0]->setText(QStringLiteral("ZETA freight"));
        w->txtReceived[1]->setText(QStringLiteral("30"));
        w->txtReceived[3]->setText(QStringLiteral("   "));
        enterOnUpdate();
        QCOMPARE(b.prompt.questions.size(), size_t(1));
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        QCOMPARE(b.prompt.messages[0].title, QStringLiteral("Error : Update - Add New"));
        QVERIFY2(b.prompt.messages[0].text.startsWith(
                     QStringLiteral("An Error no: 13 was encountered!\nWith Description : ")),
                 qPrintable(b.prompt.messages[0].text));
        QVERIFY(b.prompt.messages[0].text.contains(QStringLiteral("blank")));
        QVERIFY(w->adding());
        QCOMPARE(ledgerCount(db.conn()), 7);

        b.prompt.clear();
        w->txtReceived[3]->setText(QStringLiteral("$1,234.56"));
        enterOnUpdate();
        QCOMPARE(b.prompt.texts(),
                 QStringList({"Check CK-8008 of ZETA freight was saved in the Ledger."}));
        QVERIFY(!w->adding());
        // The dollar sign and separators are dropped, and 1234.56 is stored as the amount.
        QCOMPARE(rowOf(db.conn(), QStringLiteral("CK-8008")).mid(1, 4),
                 QStringList({"30", "ZETA freight", "CK-8008", "1234.56"}));
        QCOMPARE(w->txtReceived[2]->text(), QStringLiteral("CK-8008"));
        // The window shows the stored amount, not the text typed.
        QCOMPARE(w->txtReceived[3]->text(), QStringLiteral("1234.56"));
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mnuLedgerBook")));
    QVERIFY(checked);
}

void tst_ledger::typedDates_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("day");
    // An invalid day leaves the start date at its default, the first of the clock's month.
    const QDate before(2005, 2, 1); // the picker's day
    QTest::newRow("m/d/yyyy") << "4/1/2024" << QDate(2024, 4, 1);
    QTest::newRow("mm/dd/yyyy") << "04/01/2024" << QDate(2024, 4, 1);
    QTest::newRow("m/dd/yyyy") << "4/30/2024" << QDate(2024, 4, 30);
    QTest::newRow("m/d/yy") << "4/1/24" << QDate(2024, 4, 1);
    // Digits typed without separators are read as mmddyy or mmddyyyy.
    QTest::newRow("mmddyy") << "040124" << QDate(2024, 4, 1);
    QTest::newRow("mmddyyyy") << "12312004" << QDate(2004, 12, 31);
    // With the clock in 2005, "56" resolves to 1956.
    QTest::newRow("yy fifty years back") << "1/2/56" << QDate(1956, 1, 2);
    QTest::newRow("dashes") << "4-1-2024" << QDate(2024, 4, 1);
    QTest::newRow("no such day") << "2/30/2024" << before;
    QTest::newRow("three-digit year") << "4/1/202" << before;
    // "\b" is a Backspace that removes the "5", so the box ends with "4/1/2024".
    QTest::newRow("corrected") << "4/1/2025\b4" << QDate(2024, 4, 1); // Backspace
}

// A date box takes a day typed whole, however it is written; what is no day
// leaves the day as it was.
void tst_ledger::typedDates() {
    QFETCH(QString, typed);
    QFETCH(QDate, day);
    // A single SQLite database is enough, because the dialog only reads its dates.
    TestDb db(DbKind::Sqlite);
    RecordingPrompt prompt;
    FixedClock clock(QDateTime(QDate(2005, 2, 5), QTime(10, 0)));
    setClock(&clock);
    const auto restore = qScopeGuard([] { setClock(nullptr); });
    frmDates d(db.conn());
    d.show();
    // The dialog is made the active window so the typed keys reach the date box.
    QApplication::setActiveWindow(&d);
    d.dteStart->setFocus();
    QTest::keyClicks(d.dteStart, typed);
    // The date is checked right after typing, before leaving the box, and again after Tab.
    QCOMPARE(d.dteStart->date(), day); // read at once, before the box is left
    QTest::keyClick(d.dteStart, Qt::Key_Tab);
    QCOMPARE(d.dteStart->date(), day);
    // Once the box is left, it shows the day in m/d/yyyy form, however it was typed.
    QCOMPARE(d.dteStart->text(), format::dayText(day));
    // Typing in the start box does not change the end date.
    QCOMPARE(d.dteEnd->date(), QDate(2005, 2, 5));
}

QTEST_MAIN(tst_ledger)
#include "tst_ledger.moc"
