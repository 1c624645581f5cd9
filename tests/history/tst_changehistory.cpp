// What the history's readers see: an account's changes as each role may see
// them, and the Tracking logs over a scripted day of work, their spans, users,
// totals and CSV; the CSV writer's quoting.

#include "history/ChangeHistory.h"
#include "history/TrackingLogs.h"
#include "platform/db/History.h"
#include "platform/format/Clock.h"
#include "platform/format/Csv.h"
#include "support/TestDb.h"

#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::history;
using th::test::recordAt;

namespace {

// The day every scripted record falls on unless a date is passed; the log tests also hand it to
// trackingLog as the printed date and expect it back in r.printed.
const QDate Day(2026, 12, 3);

// A time of the day.
QDateTime at(int h, int m, int s = 0, const QDate& d = Day) {
    // Seconds default to zero, so at(9, 0) lands exactly on the minute that the expected log times
    // show; the date parameter lets the month-edge records reuse the helper.
    return QDateTime(d, QTime(h, m, s));
}

// The columns of a row written whole (insert: new values; delete: old values).
std::vector<Change> whole(const QString& table, const QString& key, ChangeOp op, QVariant account,
                          const std::vector<std::pair<const char*, QVariant>>& columns) {
    // Makes one Change per listed column, all sharing table, key, op and account; a delete puts
    // the value on the old side and any other op on the new side. For example, whole("GreenBook",
    // "6", del, 12, {{"CheckAmount", "20"}}) gives old "20" and new empty, which the Check Deposit
    // log still shows as 20.00.
    std::vector<Change> out;
    for (const auto& [name, v] : columns)
        out.push_back({table, key, QString::fromLatin1(name),
                       op == ChangeOp::Delete ? v : QVariant(),
                       op == ChangeOp::Delete ? QVariant() : v, op, account});
    return out;
}

// The left vector is taken by value and the right one is appended to it, so whole() results and
// literal vectors chain into a single recordAt write, keeping their order.
std::vector<Change> operator+(std::vector<Change> a, const std::vector<Change>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A day of the invoice, payment and ledger work, and a line either side of
// the month of it.
void scriptDay(Connection& c) {
    // Exactly these three users write the day; the expected log users and rows in logs_data and
    // logSpansUsersAndCsv depend on who wrote what.
    const QString ann = QStringLiteral("ann"), bob = QStringLiteral("bob"),
                  carl = QStringLiteral("carl");
    const ChangeOp ins = ChangeOp::Insert, upd = ChangeOp::Update, del = ChangeOp::Delete,
                   sum = ChangeOp::Summary;
    // A Summary with no account whose new value carries the record count; the Invoice log reads
    // 1200 here and 35 at 9:05 into its Records column and totals them as 1200 + 35 = 1235.
    recordAt(c, ann, at(9, 0),
             {{"Invoice", "INV1203.DAT", {}, {}, QStringLiteral("1200 records"), sum, {}}});
    recordAt(c, ann, at(9, 5),
             {{"Invoice", "Template", {}, {}, QStringLiteral("35 records"), sum, {}}});
    // One write of two kinds: the inserted adjustment row becomes the single Adjustment log line
    // and an Invoice log line, and the invoice update becomes a second Invoice line at the same
    // second. The comma and quotes in Remarks are what the adjustment CSV must quote and double.
    recordAt(c, bob, at(9, 10),
             whole("AdjustmentTable", {}, ins, 10,
                   {{"AccountNumber", 10},
                    {"AirWaybillSerialNumber", "10000001"},
                    {"TotalCharge", "-25.5"},
                    {"Remarks", "damaged, per \"Ops\""}}) +
                 std::vector<Change>{{"Invoice", {}, "TotalCharge", "100", "74.5", upd, 10}});
    // Payments 74.5 here and 200 at 10:01 give the Paid log's "Paid into batches: $274.50 (2)".
    recordAt(c, ann, at(10, 0),
             whole("APAYQUENDA", "1", ins, 10,
                   {{"account", "10"}, {"AirBill", "10000001"}, {"Payment", "74.5"}}));
    // The Summary under the air waybill key, with old 250.25 and new 200, is the Short Pay log's
    // only line: 250.25 − 200 = 50.25.
    recordAt(
        c, ann, at(10, 1),
        whole("APAYQUENDA", "2", ins, 11,
              {{"account", "11"}, {"AirBill", "10000002"}, {"Payment", "200"}}) +
            std::vector<Change>{{"APAYQUENDA", "10000002", "Short pay", "250.25", "200", sum, 11}});
    // The delete carries the batch row's values on the old side, so the Paid log can still show
    // waybill 10000002, account 11 and 200.00 under "Deleted from batch".
    recordAt(c, ann, at(10, 2),
             whole("APAYQUENDA", "2", del, 11,
                   {{"account", "11"}, {"AirBill", "10000002"}, {"Payment", "200"}}));
    // two paid lines of one write: no key tells them apart, their columns do
    recordAt(c, ann, at(11, 0),
             whole("QXPaid", {}, ins, 10,
                   {{"AccountNumber", 10},
                    {"ItemNumber", "10000001"},
                    {"CustomerPaymentAmount", "74.5"}}) +
                 whole("QXPaid", {}, ins, 12,
                       {{"AccountNumber", 12},
                        {"ItemNumber", "10000003"},
                        {"CustomerPaymentAmount", "30"}}));
    // A batch close is a Summary keyed by the archive name; the Paid log prefixes its text with
    // "Archive" and that key, leaves the waybill, account and payment cells blank, and counts it
    // under "Batches closed". The two marked-paid lines written at 11:00 total 74.5 + 30 = 104.50.
    recordAt(c, ann, at(11, 1),
             {{"APAYQUENDA",
               "APAY120326",
               {},
               {},
               QStringLiteral("closed 1 rows into APAY120326; undo file 120326.bak"),
               sum,
               {}}});
    // Two checks of one write, each with its own entry key; "Checks added" totals 500 + 20 =
    // 520.00. That total stays at the inserted amounts even after the later correction to 550 and
    // the deletion of check 6.
    recordAt(c, carl, at(14, 0),
             whole("GreenBook", "5", ins, 10,
                   {{"AccountNumber", "10"}, {"CheckNo", "1001"}, {"CheckAmount", "500"}}) +
                 whole("GreenBook", "6", ins, 12,
                       {{"AccountNumber", "12"}, {"CheckNo", "1002"}, {"CheckAmount", "20"}}));
    // A single-column update of CheckAmount shows as "Check corrected" with the new amount 550.00
    // and no Check No, since only that column changed.
    recordAt(c, carl, at(14, 5), {{"GreenBook", "5", "CheckAmount", "500", "550", upd, 10}});
    // a process date set on two checks at once: each row its own line
    recordAt(c, carl, at(14, 10),
             {{"GreenBook", "5", "ProcessDate", {}, "2026-12-03", upd, 10},
              {"GreenBook", "5", "PInitial", {}, "CB", upd, 10},
              {"GreenBook", "6", "ProcessDate", {}, "2026-12-03", upd, 12},
              {"GreenBook", "6", "PInitial", {}, "CB", upd, 12}});
    // A BatchNumber-only update becomes its own "Batch number set" line.
    recordAt(c, carl, at(14, 15), {{"GreenBook", "5", "BatchNumber", {}, "B7", upd, 10}});
    // Deleting check 6 gives a "Check deleted" line whose Check No and Amount come from the old
    // values.
    recordAt(c, carl, at(14, 20),
             whole("GreenBook", "6", del, 12,
                   {{"AccountNumber", "12"}, {"CheckNo", "1002"}, {"CheckAmount", "20"}}));
    // the last second of November and the first of January stay out of December
    recordAt(c, ann, at(23, 59, 59, QDate(2026, 11, 30)),
             whole("APAYQUENDA", "9", ins, 10, {{"AirBill", "10000009"}, {"Payment", "5"}}));
    // This record and the one before it lie just outside the month; logSpansUsersAndCsv finds each
    // one only in a span that covers its own day.
    recordAt(c, ann, at(0, 0, 0, QDate(2027, 1, 1)),
             whole("APAYQUENDA", "10", ins, 10, {{"AirBill", "10000010"}, {"Payment", "6"}}));
}

// The rows of a report, each as its cells joined by "|".
QStringList lines(const ReportData& r) {
    // Empty cells come out as adjacent bars, so the expected rows in logs_data mark blank columns
    // with "||".
    QStringList out;
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        out << r.row(i).join(u'|');
    return out;
}

QStringList titles(const ReportData& r) {
    // The column titles in report order, compared whole against the expected header lists.
    QStringList out;
    for (const ReportColumn& c : r.columns)
        out << c.title;
    return out;
}

// monthOf a mid-month day spans the whole month, first to last day; it is the filter span of most
// log checks.
const Span December = monthOf(QDate(2026, 12, 15));

} // namespace

class TestChangeHistory : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after every test function, so setClock is handed nullptr before the
    // next test starts.
    void cleanup() { setClock(nullptr); }

    // The cases quote a field only when it holds a comma, a double quote, a line feed or a
    // carriage return, and double any quote inside; empty fields and leading or trailing spaces
    // stay bare.
    void csvQuoting() {
        const struct {
            const char* field;
            const char* written;
        } cases[] = {
            {"plain", "plain"},
            {"", ""},
            {"a,b", "\"a,b\""},
            {"say \"hi\"", "\"say \"\"hi\"\"\""},
            {"two\nlines", "\"two\nlines\""},
            {"cr\rhere", "\"cr\rhere\""},
            {" spaced ", " spaced "},
        };
        for (const auto& c : cases)
            QCOMPARE(csv::field(QString::fromUtf8(c.field)), QString::fromUtf8(c.written));
        // The document is the titles line and then each row, comma-separated and ending in CRLF,
        // after a fixed three-byte prefix. "Müller, Jo" is quoted for its comma, and its non-ASCII
        // letter is written as the two UTF-8 bytes shown.
        QCOMPARE(csv::document({QStringLiteral("A"), QStringLiteral("B")},
                               {{QStringLiteral("1"), QStringLiteral("Müller, Jo")}}),
                 QByteArray("\xEF\xBB\xBF"
                            "A,B\r\n1,\"M\xC3\xBCller, Jo\"\r\n"));

        // written whole or not at all: a file that cannot be made leaves the old one
        QTemporaryDir dir;
        // Writing twice to one path must leave only the second content, whole.
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        QVERIFY(csv::writeFile(path, "first\r\n"));
        QVERIFY(csv::writeFile(path, "second\r\n"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("second\r\n"));
        QString error;
        // A path under a directory that does not exist must fail and also fill the error text.
        QVERIFY(!csv::writeFile(dir.filePath(QStringLiteral("no/such/dir.csv")), "x", &error));
        QVERIFY(!error.isEmpty());
    }

    // A leap-year February ends on the 29th; spanText writes month/day/year without zero padding,
    // and an empty span reads "all days".
    void spans() {
        QCOMPARE(monthOf(QDate(2024, 2, 10)).from, QDate(2024, 2, 1));
        QCOMPARE(monthOf(QDate(2024, 2, 10)).to, QDate(2024, 2, 29));
        QCOMPARE(monthOf(QDate(2026, 12, 31)).to, QDate(2026, 12, 31));
        QCOMPARE(spanText(December), QStringLiteral("12/1/2026 - 12/31/2026"));
        QCOMPARE(spanText({}), QStringLiteral("all days"));
    }

    // What a role may see of each table; a collector reads only the history
    // of an account there is to work.
    void roleRules_data() { test::addKinds(); }
    // maySee is checked per table for five roles: Supervisor and Administrator see every table, an
    // empty role sees none, and Collector and BookKeeper differ only where the table says.
    void roleRules() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        const struct {
            const char* table;
            bool collector, bookkeeper;
        } tables[] = {
            {"Account", true, true},
            {"Notes", true, true},
            {"Recall", true, true},
            {"Contacts", true, true},
            {"Invoice", true, true},
            {"QXPaid", true, true},
            {"GreenBook", true, true},
            {"APAYQUENDA", false, true},
            {"AdjustmentTable", false, false},
            {"Collectors", false, false},
            {"ChangeLog", false, false},
        };
        // Each QVERIFY2 names the table, so a failure shows which table broke the rule.
        for (const auto& t : tables) {
            const QString table = QString::fromLatin1(t.table);
            QVERIFY2(maySee(QStringLiteral("collector"), table) == t.collector, t.table);
            QVERIFY2(maySee(QStringLiteral("BookKeeper"), table) == t.bookkeeper, t.table);
            QVERIFY2(maySee(QStringLiteral("Supervisor"), table), t.table);
            QVERIFY2(maySee(QStringLiteral("Administrator"), table), t.table);
            QVERIFY2(!maySee(QString(), table), t.table);
        }

        // Account 10 has a row, so a collector may read its history; account 99 has no row, only
        // the deletion recorded below.
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company, Balance) VALUES (10, 'Acme', "
                              "100)"));
        // One write touching three tables in one second: one the collector may see, one only
        // bookkeepers and above may see, and one hidden from both collector and bookkeeper.
        recordAt(c, QStringLiteral("ann"), at(9, 0),
                 {{"Account", "10", "Balance", "100", "75", ChangeOp::Update, 10},
                  {"APAYQUENDA", "1", "Payment", {}, "25", ChangeOp::Insert, 10},
                  {"AdjustmentTable", {}, "Remarks", "old", {}, ChangeOp::Delete, 10}});
        // The deleted account's company name is the old value of its only record and what the
        // administrator later sees.
        const QString deleted = QStringLiteral("Account 99, deleted");
        recordAt(c, QStringLiteral("ann"), at(9, 1),
                 {{"Account", "99", "Company", deleted, {}, ChangeOp::Delete, 99}});

        // Each entry is rendered as table:old>new through valueText, which turns a hidden value
        // into "(hidden)" and an empty one into nothing; the refusal text is returned alongside.
        const auto values = [&](const QString& role, qlonglong account) {
            const AccountHistory h = accountHistory(c, role, account, {});
            QStringList out;
            for (const Entry& e : h.entries())
                out << e.table + u':' + valueText(e.oldValue) + u'>' + valueText(e.newValue);
            return std::make_pair(out, h.refused);
        };
        // never what was there, nor what came, of a table the role may not see
        QCOMPARE(
            values(QStringLiteral("Collector"), 10).first,
            (QStringList{"AdjustmentTable:(hidden)>", "APAYQUENDA:>(hidden)", "Account:100>75"}));
        // Same entries as the collector's but with real values; within one second the
        // later-recorded row comes first, so the three appear in reverse of their write order.
        QCOMPARE(values(QStringLiteral("Supervisor"), 10).first,
                 (QStringList{"AdjustmentTable:old>", "APAYQUENDA:>25", "Account:100>75"}));
        // a deleted account is no collector's to work; the supervisor reads it
        QVERIFY(values(QStringLiteral("Collector"), 99).first.isEmpty());
        // The refusal names the account and the role exactly as given.
        QCOMPARE(values(QStringLiteral("Collector"), 99).second,
                 QStringLiteral("The history of account 99 is not open to the role Collector."));
        // The administrator sees the deletion: the company text on the old side and nothing on the
        // new.
        QCOMPARE(values(QStringLiteral("Administrator"), 99).first,
                 QStringList{"Account:" + deleted + u'>'});
        // BookKeeper may see the Account table (see the loop above), yet may not read account 10's
        // history; account-level reading is decided apart from table visibility.
        QVERIFY(!mayReadAccount(c, QStringLiteral("BookKeeper"), 10));
    }

    // Newest first (the later row of one second first), filtered by field,
    // user and days; the report and what the filters offer.
    void accountHistoryOrderAndFilters_data() { test::addKinds(); }
    void accountHistoryOrderAndFilters() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        // Only account 10 is given a row; the account 11 record at 17:00 must never appear in
        // account 10's lists.
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company) VALUES (10, 'Acme')"));
        // The only change before the scripted day; it sets firstDay and is what the day-span
        // filters keep in or leave out.
        recordAt(c, QStringLiteral("ann"), at(9, 0, 0, QDate(2026, 11, 30)),
                 {{"Account", "10", "Status", "AD", "PP", ChangeOp::Update, 10}});
        // Two updates of one second; Status was written second, so it is listed before Balance.
        recordAt(c, QStringLiteral("bob"), at(9, 0),
                 {{"Account", "10", "Balance", "100", "75", ChangeOp::Update, 10},
                  {"Account", "10", "Status", "PP", "PIF", ChangeOp::Update, 10}});
        // A Notes insert with no row key still belongs to account 10 through its account value.
        recordAt(c, QStringLiteral("ann"), at(16, 30),
                 {{"Notes", {}, "Note", {}, "called", ChangeOp::Insert, 10}});
        recordAt(c, QStringLiteral("ann"), at(17, 0),
                 {{"Account", "11", "Status", "AD", "PP", ChangeOp::Update, 11}});

        // Always asks as Collector for account 10, rendering each entry as user, column and new
        // value.
        const auto fields = [&](const AccountFilter& f) {
            QStringList out;
            for (const Entry& e : accountHistory(c, QStringLiteral("Collector"), 10, f).entries())
                out << e.user + u' ' + e.column + u' ' + valueText(e.newValue);
            return out;
        };
        // With no filter, all four of account 10's entries come back, newest first.
        QCOMPARE(fields({}), (QStringList{"ann Note called", "bob Status PIF", "bob Balance 75",
                                          "ann Status PP"}));
        // AccountFilter's fields in order are column, user and span; an empty field leaves that
        // filter off.
        QCOMPARE(fields({QStringLiteral("Status"), {}, {}}),
                 (QStringList{"bob Status PIF", "ann Status PP"}));
        QCOMPARE(fields({{}, QStringLiteral("ann"), {}}),
                 (QStringList{"ann Note called", "ann Status PP"}));
        // A span from the scripted day to itself drops the earlier day's change.
        QCOMPARE(fields({{}, {}, {Day, Day}}),
                 (QStringList{"ann Note called", "bob Status PIF", "bob Balance 75"}));
        // An empty start day leaves the span open at the front, up to and including its end day.
        QCOMPARE(fields({{}, {}, {{}, QDate(2026, 11, 30)}}), QStringList{"ann Status PP"});
        // Filters combine: ann's only Status change is before the span's start, so nothing is
        // left.
        QCOMPARE(fields({QStringLiteral("Status"), QStringLiteral("ann"), {Day, {}}}),
                 QStringList());

        // Distinct columns and users of account 10, sorted; account 11's record adds nothing here.
        QCOMPARE(accountFields(c, 10), (QStringList{"Balance", "Note", "Status"}));
        QCOMPARE(accountUsers(c, 10), (QStringList{"ann", "bob"}));
        QCOMPARE(firstDay(c, 10), QDate(2026, 11, 30));
        // An account without history has no first day, returned as an invalid date.
        QVERIFY(!firstDay(c, 12).isValid());

        // The report of a Status-only filter: the heading shows "all days" for its empty span,
        // Update entries read "Changed", and the Command cell is empty, hence the trailing bar.
        const AccountFilter f{QStringLiteral("Status"), {}, {}};
        const ReportData r =
            accountReport(accountHistory(c, QStringLiteral("Supervisor"), 10, f), 10, f, Day);
        QCOMPARE(r.title, QStringLiteral("Account History"));
        QCOMPARE(r.heading, (QStringList{"Account: 10", "Days: all days", "Field: Status"}));
        QCOMPARE(titles(r), (QStringList{"Time", "User", "Role", "Table", "Row", "Field", "Change",
                                         "Old Value", "New Value", "Command"}));
        QCOMPARE(
            lines(r),
            (QStringList{"12/3/2026 9:00:00 AM|bob|Supervisor|Account|10|Status|Changed|PP|PIF|",
                         "11/30/2026 9:00:00 AM|ann|Supervisor|Account|10|Status|Changed|AD|PP|"}));
        QCOMPARE(r.footer, QStringList{"Changes: 2"});
        QVERIFY(r.landscape);
    }

    // Each row is added once per database kind, named like "paid sqlite"; the log is carried as an
    // int and cast back to Log in logs().
    void logs_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<int>("log");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("footer");
        const auto add = [](const char* name, Log log, const QStringList& columns,
                            const QStringList& rows, const QStringList& footer) {
            for (const DbKind kind : {DbKind::Sqlite, DbKind::Postgres})
                QTest::addRow("%s %s", name, kind == DbKind::Sqlite ? "sqlite" : "postgres")
                    << kind << int(log) << columns << rows << footer;
        };
        // In the Invoice log the adjustment line takes the waybill as File or Line, while the
        // keyless invoice update leaves that cell blank and shows its change as "old -> new".
        add("invoice", Log::Invoice,
            {"Time", "User", "What", "File or Line", "Account", "Records", "Details"},
            {"12/3/2026 9:00:00 AM|ann|Import|INV1203.DAT||1200|1200 records",
             "12/3/2026 9:05:00 AM|ann|Posting|Template||35|35 records",
             "12/3/2026 9:10:00 AM|bob|Adjustment added|10000001|10||AccountNumber: 10; "
             "AirWaybillSerialNumber: 10000001; TotalCharge: -25.5; Remarks: damaged, per \"Ops\"",
             "12/3/2026 9:10:00 AM|bob|Line changed||10||TotalCharge: 100 -> 74.5"},
            {"Files and postings: 2, records: 1235", "Adjustments to invoice lines: 1"});
        // Payments are written with two decimals; the batch-close line leaves waybill, account and
        // payment blank, so it adds nothing to any dollar total.
        add("paid", Log::Paid,
            {"Time", "User", "What", "Air Waybill", "Account", "Payment", "Details"},
            {"12/3/2026 10:00:00 AM|ann|Paid into batch|10000001|10|74.50|account: 10; AirBill: "
             "10000001; Payment: 74.5",
             "12/3/2026 10:01:00 AM|ann|Paid into batch|10000002|11|200.00|account: 11; AirBill: "
             "10000002; Payment: 200",
             "12/3/2026 10:02:00 AM|ann|Deleted from batch|10000002|11|200.00|account: 11; "
             "AirBill: 10000002; Payment: 200",
             "12/3/2026 11:00:00 AM|ann|Marked paid|10000001|10|74.50|AccountNumber: 10; "
             "ItemNumber: 10000001; CustomerPaymentAmount: 74.5",
             "12/3/2026 11:00:00 AM|ann|Marked paid|10000003|12|30.00|AccountNumber: 12; "
             "ItemNumber: 10000003; CustomerPaymentAmount: 30",
             "12/3/2026 11:01:00 AM|ann|Batch closed||||Archive APAY120326: closed 1 rows into "
             "APAY120326; undo file 120326.bak"},
            {"Paid into batches: $274.50 (2)", "Deleted from batches: $200.00 (1)",
             "Marked paid: $104.50 (2)", "Batches closed: 1"});
        // Only the insert is an Adjustment line; bob's invoice update is not, so Changed and
        // Deleted stay at 0, and the negative total prints as -$25.50.
        add("adjustment", Log::Adjustment,
            {"Time", "User", "What", "Account", "Air Waybill", "Amount", "Details"},
            {"12/3/2026 9:10:00 AM|bob|Added|10|10000001|-25.50|AccountNumber: 10; "
             "AirWaybillSerialNumber: 10000001; TotalCharge: -25.5; Remarks: damaged, per \"Ops\""},
            {"Added: -$25.50 (1)", "Changed: 0, deleted: 0"});
        // An empty old value prints as nothing, giving "ProcessDate:  -> ..." with two spaces.
        // Each row of the process-date write is its own line, and the correction and setting lines
        // leave Check No blank.
        add("check deposit", Log::CheckDeposit,
            {"Time", "User", "What", "Entry", "Check No", "Account", "Amount", "Details"},
            {"12/3/2026 2:00:00 PM|carl|Check added|5|1001|10|500.00|AccountNumber: 10; CheckNo: "
             "1001; CheckAmount: 500",
             "12/3/2026 2:00:00 PM|carl|Check added|6|1002|12|20.00|AccountNumber: 12; CheckNo: "
             "1002; CheckAmount: 20",
             "12/3/2026 2:05:00 PM|carl|Check corrected|5||10|550.00|CheckAmount: 500 -> 550",
             "12/3/2026 2:10:00 PM|carl|Process date set|5||10||ProcessDate:  -> 2026-12-03; "
             "PInitial:  -> CB",
             "12/3/2026 2:10:00 PM|carl|Process date set|6||12||ProcessDate:  -> 2026-12-03; "
             "PInitial:  -> CB",
             "12/3/2026 2:15:00 PM|carl|Batch number set|5||10||BatchNumber:  -> B7",
             "12/3/2026 2:20:00 PM|carl|Check deleted|6|1002|12|20.00|AccountNumber: 12; CheckNo: "
             "1002; CheckAmount: 20"},
            {"Checks added: $520.00 (2)"});
        // The one short pay: due 250.25, paid 200.00, difference 50.25.
        add("short pay", Log::ShortPay,
            {"Time", "User", "Air Waybill", "Account", "Amount Due", "Amount Paid", "Difference"},
            {"12/3/2026 10:01:00 AM|ann|10000002|11|250.25|200.00|50.25"},
            {"Total short: $50.25 (1)"});
    }
    // Each log over the month of a scripted day: its lines oldest first, its totals.
    void logs() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        scriptDay(c);
        QFETCH(int, log);
        // Filtered by the month and no user, and printed on the scripted day; the title must match
        // caption for that log.
        const ReportData r = trackingLog(c, Log(log), {December, {}}, Day);
        QCOMPARE(r.title, caption(Log(log)));
        // An empty user filter reads "User: all" in the heading.
        QCOMPARE(r.heading, (QStringList{"Days: 12/1/2026 - 12/31/2026", "User: all"}));
        QTEST(titles(r), "columns");
        QTEST(lines(r), "rows");
        QTEST(r.footer, "footer");
        QCOMPARE(r.printed, Day);
        QVERIFY(r.landscape);
    }

    // A span takes its days whole and no more; a user filter takes that
    // user's lines; the users offered are those of the span; the CSV of a log.
    void logSpansUsersAndCsv_data() { test::addKinds(); }
    void logSpansUsersAndCsv() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        scriptDay(c);
        // Keeps the fourth cell (index 3) of each Paid log line, its Air Waybill column.
        const auto waybills = [&](const LogFilter& f) {
            QStringList out;
            for (const QString& line : lines(trackingLog(c, Log::Paid, f, Day)))
                out << line.section(u'|', 3, 3);
            return out;
        };
        // A one-day span takes that whole day, down to its last second, and no more.
        QCOMPARE(waybills({{QDate(2026, 11, 30), QDate(2026, 11, 30)}, {}}),
                 QStringList{"10000009"});
        QCOMPARE(waybills({{QDate(2027, 1, 1), QDate(2027, 1, 1)}, {}}), QStringList{"10000010"});
        // Six lines within the month plus the two edge records give eight.
        QCOMPARE(waybills({{}, {}}).size(), 8); // an open span: every line
        // Carl wrote no paid lines, so filtering by him leaves none.
        QCOMPARE(waybills({December, QStringLiteral("carl")}), QStringList());
        // Bob's two Invoice lines: the added adjustment and the changed invoice line.
        QCOMPARE(trackingLog(c, Log::Invoice, {December, QStringLiteral("bob")}, Day).rowCount(),
                 2);
        QCOMPARE(trackingLog(c, Log::Invoice, {December, QStringLiteral("bob")}, Day).heading[1],
                 QStringLiteral("User: bob"));
        // Users offered are those with lines of that log in the span, sorted.
        QCOMPARE(logUsers(c, Log::Invoice, December), (QStringList{"ann", "bob"}));
        QCOMPARE(logUsers(c, Log::CheckDeposit, December), QStringList{"carl"});
        // Carl's checks all fall before the open span's start, so none are offered.
        QCOMPARE(logUsers(c, Log::CheckDeposit, {QDate(2027, 1, 1), {}}), QStringList());

        // The Details cell is quoted for its commas and semicolons, and the quotes around Ops are
        // doubled.
        QCOMPARE(csvOf(trackingLog(c, Log::Adjustment, {December, {}}, Day)),
                 QByteArray("\xEF\xBB\xBF"
                            "Time,User,What,Account,Air Waybill,Amount,Details\r\n"
                            "12/3/2026 9:10:00 AM,bob,Added,10,10000001,-25.50,\"AccountNumber: "
                            "10; AirWaybillSerialNumber: 10000001; TotalCharge: -25.5; Remarks: "
                            "damaged, per \"\"Ops\"\"\"\r\n"));
    }
};

// QTEST_MAIN supplies main, and the moc include supplies the Q_OBJECT code for this class.
QTEST_MAIN(TestChangeHistory)
#include "tst_changehistory.moc"
