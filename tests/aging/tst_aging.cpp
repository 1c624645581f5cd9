// The aging pass and what the aging window reads and writes from its
// tables, and the adjustments the browser stores and deletes, without
// windows, on both kinds.

#include "aging/Adjustments.h"
#include "aging/AgingPass.h"
#include "aging/AgingReport.h"
#include "platform/db/Dialect.h"
#include "platform/format/Clock.h"
#include "support/Invoices.h"
#include "support/TestDb.h"

#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

// Tests the aging logic without windows. runPass sorts one account's Invoice and ContainerInvoice
// lines into five age buckets held in per-connection work tables, and invoiceLines and
// containerLines read them back as AgingLine cells. totalsOf, agingReport and the file writers
// turn lines into totals, a report and files, and storeAdjustment and removeAdjustment write the
// browser's rows. Each database test seeds rows dated relative to this fixed Today, runs a pass
// for account 52, and uses account 53 rows to show that other accounts stay out.
const QDate Today(2026, 6, 15);

// InvoiceDate is age days before Today and AirbillDate two days earlier, so age 3 gives 6/12/2026
// and 6/10/2026, as gridLines checks. An empty ref is stored as NULL.
void addLine(Connection& c, qlonglong account, const QString& serial, int age,
             const QString& ref = {}, const QString& charge = QStringLiteral("10.00"),
             const QString& invoice = QStringLiteral("5001")) {
    c.exec(QStringLiteral("INSERT INTO Invoice (AccountNumber, CustomerName, InvoiceNumber, "
                          "ItemSerialNumber, ShipmentDestination, TotalCharge, InvoiceDate, "
                          "AirbillDate, AirWayBillReferenceNumber, ChargeCodeType, AdjustmentCode) "
                          "VALUES (?, 'ACME', ?, ?, 'JFK', ?, ?, ?, ?, 'P', 'A1')"),
           {account, invoice, serial, charge, Today.addDays(-age), Today.addDays(-age - 2),
            ref.isEmpty() ? QVariant() : QVariant(ref)});
}

// The reference number is "C" followed by the serial; InvoiceDate is age days before Today.
void addContainer(Connection& c, qlonglong account, const QString& serial, int age,
                  const QString& charge = QStringLiteral("7.50")) {
    c.exec(QStringLiteral("INSERT INTO ContainerInvoice (AccountNumber, ItemSerialNumber, "
                          "AirWayBillReferenceNumber, InvoiceDate, ActionCode, TotalCharge) "
                          "VALUES (?, ?, ?, ?, 'RT', ?)"),
           {account, serial, QStringLiteral("C") + serial, Today.addDays(-age), charge});
}

void addPayment(Connection& c, qlonglong account, const QString& ref, const QDate& cash) {
    // The item column's name comes from the dialect. It is filled with the reference's last eight
    // characters, so "016-11111111" gives "11111111".
    c.exec(QStringLiteral("INSERT INTO QXPaid (AccountNumber, AccountName, %1, "
                          "AirWaybillReferenceNumber, CustomerPaymentAmount, CashDate) "
                          "VALUES (?, 'ACME', ?, ?, 10, ?)")
               .arg(c.dialect().paidItemColumn()),
           {account, ref.right(8), ref, cash});
}

// The item numbers in a work table, sorted.
QStringList serialsIn(Connection& c, const QString& table) {
    QStringList out;
    // The table name goes through the dialect's temporaryTable, so the work table is read as this
    // connection sees it.
    for (const QVariantList& r :
         c.query(QStringLiteral("SELECT ItemSerialNumber FROM %1 ORDER BY ItemSerialNumber")
                     .arg(c.dialect().temporaryTable(table)))
             .rows)
        out << r[0].toString();
    return out;
}

// Collects cell i of each line; 3 is the item serial and 10 the cash date.
QStringList column(const std::vector<aging::AgingLine>& lines, int i) {
    QStringList out;
    for (const aging::AgingLine& l : lines)
        out << l.cell(i);
    return out;
}

} // namespace

// Slots with an addKinds data function run once per database kind. report and files use no
// database.
class TestAging : public QObject {
    Q_OBJECT

private slots:
    void bucketsByAge_data() { addKinds(); }
    // Both bounds of every bucket are exclusive; the same for both families.
    void bucketsByAge() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        const struct {
            int age;
            int bucket; // -1: in no bucket
        } cases[] = {{0, -1}, {1, 0},   {30, 0},  {31, 1},   {60, 1},    {61, 2}, {90, 2},
                     {91, 3}, {120, 3}, {121, 4}, {2999, 4}, {3000, -1}, {-1, -1}};
        for (const auto& k : cases) {
            // Serials are age + 10000 zero-padded to eight digits, so age 31 gives "00010031" and
            // age -1 gives "00009999". Every case gets its own serial, and sorting by serial
            // matches the cases' age order.
            const QString serial = QStringLiteral("%1").arg(k.age + 10000, 8, 10, QLatin1Char('0'));
            addLine(c, 52, serial, k.age);
            addContainer(c, 52, serial, k.age);
        }
        // This line is aged 10, so it would show in bucket 0 if the pass leaked across accounts.
        addLine(c, 53, QStringLiteral("99999999"), 10); // another account
        addContainer(c, 53, QStringLiteral("99999999"), 10);

        aging::runPass(c, 52, Today, aging::Pass::Full);
        // The expected list is built in case order, which is ascending age and so the same order
        // serialsIn sorts by.
        for (int b = 0; b < aging::BucketCount; ++b) {
            QStringList expected;
            for (const auto& k : cases)
                if (k.bucket == b)
                    expected << QStringLiteral("%1").arg(k.age + 10000, 8, 10, QLatin1Char('0'));
            QCOMPARE(serialsIn(c, aging::invoiceTable(b)), expected);
            QCOMPARE(serialsIn(c, aging::containerTable(b)), expected);
        }
        // Invoice buckets are named DAYS… and container buckets DAYSAC…; bucket 4 is DAYS120 and
        // bucket 1 is DAYSAC30.
        QCOMPARE(aging::invoiceTable(4), QStringLiteral("DAYS120"));
        QCOMPARE(aging::containerTable(1), QStringLiteral("DAYSAC30"));
    }

    void paidLines_data() { addKinds(); }
    // A paid line stays in its bucket with the cash date of its payment; of
    // several payments of one line the latest cash date wins.
    void paidLines() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addLine(c, 52, QStringLiteral("11111111"), 10, QStringLiteral("016-11111111"));
        addLine(c, 52, QStringLiteral("22222222"), 45, QStringLiteral("016-22222222"));
        addLine(c, 52, QStringLiteral("33333333"), 45, QStringLiteral("016-33333333"));
        addPayment(c, 52, QStringLiteral("016-11111111"), QDate(2026, 6, 1));
        addPayment(c, 52, QStringLiteral("016-22222222"), QDate(2026, 5, 20));
        addPayment(c, 52, QStringLiteral("016-22222222"), QDate(2026, 6, 2));
        addPayment(c, 52, QStringLiteral("016-22222222"), QDate(2026, 5, 28));
        addPayment(c, 53, QStringLiteral("016-33333333"), QDate(2026, 6, 3)); // another account

        aging::runPass(c, 52, Today, aging::Pass::Full);
        const auto zero = aging::invoiceLines(c, 0);
        QCOMPARE(column(zero, 3), QStringList{QStringLiteral("11111111")});
        QCOMPARE(zero[0].cell(10), QStringLiteral("6/1/2026"));
        QVERIFY(zero[0].paid);
        const auto one = aging::invoiceLines(c, 1);
        QCOMPARE(column(one, 3),
                 (QStringList{QStringLiteral("22222222"), QStringLiteral("33333333")}));
        // 33333333 shows no cash date, since its only payment belongs to account 53.
        QCOMPARE(column(one, 10), (QStringList{QStringLiteral("6/2/2026"), QString()}));

        // the invoices-only pass marks nothing, and leaves the container
        // buckets as the last full pass left them
        addContainer(c, 52, QStringLiteral("44444444"), 5);
        aging::runPass(c, 52, Today, aging::Pass::InvoicesOnly);
        // The invoices-only pass drops the cash date that the full pass showed for 11111111.
        QCOMPARE(column(aging::invoiceLines(c, 0), 10), QStringList{QString()});
        QVERIFY(aging::containerLines(c, 0).empty());
    }

    void emptyAccount_data() { addKinds(); }
    // No lines: five empty tables of the invoice columns, nothing to show;
    // a second pass gives the same tables as the first.
    void emptyAccount() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        // Only account 53 has a line, so account 52's pass finds nothing.
        addLine(c, 53, QStringLiteral("99999999"), 10);
        aging::runPass(c, 52, Today, aging::Pass::Full);
        for (int b = 0; b < aging::BucketCount; ++b) {
            QVERIFY(serialsIn(c, aging::invoiceTable(b)).isEmpty());
            QVERIFY(aging::invoiceLines(c, b).empty());
            QVERIFY(aging::containerLines(c, b).empty());
        }
        const ResultSet shape =
            c.query(QStringLiteral("SELECT * FROM %1")
                        .arg(c.dialect().temporaryTable(QStringLiteral("DAYS0"))));
        // An empty work table still has one column for each column of Invoice.
        QCOMPARE(shape.columns.size(), c.columnsOf(QStringLiteral("Invoice")).size());

        addLine(c, 52, QStringLiteral("11111111"), 10);
        addContainer(c, 52, QStringLiteral("22222222"), 100);
        // The second pass must replace the tables, not add to them, so each still holds one
        // serial.
        for (int run = 0; run < 2; ++run) {
            aging::runPass(c, 52, Today, aging::Pass::Full);
            QCOMPARE(serialsIn(c, QStringLiteral("DAYS0")),
                     QStringList{QStringLiteral("11111111")});
            // The container line aged 100 falls in bucket 3, DAYSAC90.
            QCOMPARE(serialsIn(c, QStringLiteral("DAYSAC90")),
                     QStringList{QStringLiteral("22222222")});
            // AgeInvoice also holds the account's invoice line after each pass.
            QCOMPARE(serialsIn(c, QStringLiteral("AgeInvoice")),
                     QStringList{QStringLiteral("11111111")});
        }
    }

    void workstationsSeeTheirOwnAccount_data() { addKinds(); }
    // Two connections running the pass at once each keep their own account;
    // the shared database holds no work table.
    void workstationsSeeTheirOwnAccount() {
        TH_OPEN_DB(db);
        Connection& a = db.conn();
        auto b = db.openAnother();
        addLine(a, 52, QStringLiteral("52000000"), 10);
        addLine(a, 53, QStringLiteral("53000000"), 10);
        // Both connections use the bucket names DAYS0 and onward, yet each reads only its own
        // account's line.
        aging::runPass(a, 52, Today, aging::Pass::Full);
        aging::runPass(*b, 53, Today, aging::Pass::Full);
        QCOMPARE(column(aging::invoiceLines(a, 0), 3), QStringList{QStringLiteral("52000000")});
        QCOMPARE(column(aging::invoiceLines(*b, 0), 3), QStringList{QStringLiteral("53000000")});
        auto third = db.openAnother();
        // A third connection sees no DAYS0 at all, and reading it gives no lines and no error.
        QVERIFY(!third->tableExists(QStringLiteral("DAYS0")));
        QVERIFY(aging::invoiceLines(*third, 0).empty()); // read, and nothing said
    }

    void gridLines_data() { addKinds(); }
    // A line present twice is shown once; the cells as the grid shows them;
    // container lines marked "ACTION".
    void gridLines() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        // The same invoice line and the same container line are each inserted twice.
        addLine(c, 52, QStringLiteral("11111111"), 3, QStringLiteral("016-11111111"),
                QStringLiteral("1250.50"), QStringLiteral("7001"));
        addLine(c, 52, QStringLiteral("11111111"), 3, QStringLiteral("016-11111111"),
                QStringLiteral("1250.50"), QStringLiteral("7001"));
        addContainer(c, 52, QStringLiteral("22222222"), 3);
        addContainer(c, 52, QStringLiteral("22222222"), 3);
        aging::runPass(c, 52, Today, aging::Pass::Full);

        const auto lines = aging::invoiceLines(c, 0);
        QCOMPARE(lines.size(), size_t(1));
        // The invoice line starts with six spaces, while a container line starts with "ACTION" and
        // shows single spaces where it has no value, with its invoice date in both date columns.
        QCOMPARE(lines[0].cells(),
                 (QStringList{QStringLiteral("      "), QStringLiteral("7001"),
                              QStringLiteral("6/12/2026"), QStringLiteral("11111111"),
                              QStringLiteral("JFK"), QStringLiteral("6/10/2026"),
                              QStringLiteral("016-11111111"), QStringLiteral("P"),
                              QStringLiteral("A1"), QStringLiteral("1250.50"), QString()}));
        const auto containers = aging::containerLines(c, 0);
        QCOMPARE(containers.size(), size_t(1));
        QCOMPARE(containers[0].cells(),
                 (QStringList{QStringLiteral("ACTION"), QStringLiteral(" "),
                              QStringLiteral("6/12/2026"), QStringLiteral("22222222"),
                              QStringLiteral(" "), QStringLiteral("6/12/2026"),
                              QStringLiteral("C22222222"), QStringLiteral(" "),
                              QStringLiteral("RT"), QStringLiteral("7.50"), QStringLiteral(" ")}));
        std::vector<aging::AgingLine> all = lines;
        all.insert(all.end(), containers.begin(), containers.end());
        const aging::BucketTotals t = aging::totalsOf(all);
        // 1250.50 plus 7.50 is 1258.00, which is 125800 cents, over two lines.
        QCOMPARE(t.total, Money::fromCents(125800));
        QCOMPARE(t.lines, 2);
    }

    // The printed report: each bucket's lines under its title with its
    // totals, and the grand total.
    void report() {
        aging::Buckets buckets;
        aging::AgingLine line;
        // Ten values, with the cash date last as a text. The line counts 100.00, paid in bucket 0
        // and unpaid in bucket 4.
        line.values = {QStringLiteral("7001"),
                       QDate(2026, 6, 12),
                       QStringLiteral("11111111"),
                       QVariant(),
                       QVariant(),
                       QVariant(),
                       QVariant(),
                       QVariant(),
                       100.0,
                       QStringLiteral("2026-06-14")};
        line.charge = Money::fromCents(10000);
        line.paid = true;
        buckets[0].push_back(line);
        line.paid = false;
        line.values[9] = QVariant();
        buckets[4].push_back(line);
        const ReportData r =
            aging::agingReport(QStringLiteral("ACME"), QStringLiteral("52"), buckets);
        QCOMPARE(r.heading, (QStringList{QStringLiteral("ACME"), QStringLiteral("Account 52")}));
        QVERIFY(r.landscape);
        QCOMPARE(r.columns.size(), size_t(11));
        // The rows run bucket title, its lines, then the bucket's totals. Bucket 0's only line is
        // paid, so its unpaid total is $0.00.
        QCOMPARE(r.rows[0][0], QStringLiteral("0-30"));
        QCOMPARE(r.rows[1][10], QStringLiteral("6/14/2026"));
        QCOMPARE(r.rows[2][1], QStringLiteral("Total 0-30"));
        QCOMPARE(r.rows[2][6], QStringLiteral("Unpaid $0.00"));
        QCOMPARE(r.rows[2][9], QStringLiteral("$100.00"));
        // The grand total covers both lines ($200.00); only bucket 4's copy is unpaid ($100.00).
        QCOMPARE(r.footer, (QStringList{QStringLiteral("Grand total: $200.00"),
                                        QStringLiteral("Unpaid: $100.00")}));
    }

    // The summary file and the letter, byte for byte.
    void files() {
        QTemporaryDir dir;
        QString error;
        // Each written file is compared with a reference file from the "aging" set.
        QVERIFY(aging::writeAgingFile(dir.filePath(QStringLiteral("Aging.dat")),
                                      QStringLiteral("ACME"), QStringLiteral("52"), &error));
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("Aging.dat"))),
                 expected(QStringLiteral("Aging.dat"), QStringLiteral("aging")));

        QVERIFY(aging::writeLetter(dir.filePath(QStringLiteral("Dummy.txt")), {}, &error));
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("Dummy.txt"))),
                 expected(QStringLiteral("Dummy.txt"), QStringLiteral("aging")));

        // the lines chosen follow under the headings, the paid ones left out,
        // and their total after them
        aging::AgingLine owed, paid;
        owed.values = {QStringLiteral("7001"),
                       QDate(2026, 6, 12),
                       QStringLiteral("11111111"),
                       QVariant(),
                       QVariant(),
                       QStringLiteral("016-11111111"),
                       QVariant(),
                       QVariant(),
                       1250.5,
                       QVariant()};
        owed.charge = Money::fromCents(125050);
        paid = owed;
        paid.paid = true;
        // Of the two lines only the owed one goes into the letter.
        QVERIFY(
            aging::writeLetter(dir.filePath(QStringLiteral("Dummy.txt")), {owed, paid}, &error));
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("Dummy.txt"))),
                 expected(QStringLiteral("Dummy-lines.txt"), QStringLiteral("aging")));

        // a file that cannot be written says why
        QVERIFY(!aging::writeAgingFile(dir.filePath(QStringLiteral("no/such/dir/Aging.dat")),
                                       QStringLiteral("ACME"), QStringLiteral("52"), &error));
        QVERIFY(!error.isEmpty());
    }

    // The adjustments browser's rows are written by the logic: a value its
    // column cannot hold, or a row another workstation changed or removed
    // since it was read, is refused with nothing written.
    void storeAdjustments_data() { addKinds(); }
    void storeAdjustments() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        // Two rows with NULL date and remarks, which shownRows turns into "A1||" and "B2||".
        for (const char* serial : {"A1", "B2"})
            c.exec(QStringLiteral("INSERT INTO AdjustmentTable (ItemSerialNumber, AccountNumber, "
                                  "InvoiceNumber, TotalCharge) VALUES (?, 10, ?, 5)"),
                   {QString::fromLatin1(serial), QString::fromLatin1(serial)});
        const auto stored = [&] {
            return shownRows(c, QStringLiteral("SELECT ItemSerialNumber, AirbillDate, Remarks "
                                               "FROM AdjustmentTable ORDER BY ItemSerialNumber"));
        };
        const QStringList before{"A1||", "B2||"};
        Recordset list(c, aging::allAdjustments(), LockType::Optimistic);

        // The impossible date is refused by storeAdjustment, and cancelUpdate drops the pending
        // value so the next step starts clean.
        list.setValue(QStringLiteral("AirbillDate"), QStringLiteral("8/32/2004"));
        QVERIFY_THROWS_EXCEPTION(DbError, aging::storeAdjustment(list));
        list.cancelUpdate();
        QCOMPARE(stored(), before);

        auto other = db.openAnother();
        // The other connection changes A1 after the list read it, so the list's own change to A1
        // is refused and "theirs" remains.
        other->exec(QStringLiteral("UPDATE AdjustmentTable SET Remarks = 'theirs' WHERE "
                                   "ItemSerialNumber = 'A1'"));
        list.setValue(QStringLiteral("Remarks"), QStringLiteral("ours"));
        QVERIFY_THROWS_EXCEPTION(DbError, aging::storeAdjustment(list));
        list.cancelUpdate();
        QCOMPARE(stored(), (QStringList{"A1||theirs", "B2||"}));
        // With A1 deleted by the other connection, removing the list's stale A1 is refused and B2
        // stays.
        other->exec(QStringLiteral("DELETE FROM AdjustmentTable WHERE ItemSerialNumber = 'A1'"));
        QVERIFY_THROWS_EXCEPTION(DbError, aging::removeAdjustment(list));
        QCOMPARE(stored(), QStringList{"B2||"});

        // requery rereads the table, so B2 becomes the current row.
        list.requery();
        list.setValue(QStringLiteral("AirbillDate"), QDate(2004, 8, 31)); // as the field puts it
        list.setValue(QStringLiteral("Remarks"), QStringLiteral("ours"));
        aging::storeAdjustment(list);
        // The stored date shows as 8/31/2004 and the remark as written.
        QCOMPARE(stored(), QStringList{"B2|8/31/2004|ours"});
        aging::removeAdjustment(list);
        QVERIFY(stored().isEmpty());
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAging)
#include "tst_aging.moc"
