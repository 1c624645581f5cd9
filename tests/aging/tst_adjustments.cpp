// The adjustments browser: stepping through the adjustments with the grid
// of the account's adjustments below, adding, editing, deleting, and the
// writes the database or the window refuses. With TALLYHAWK_SHOTS set to a
// directory, the window is saved there as a PNG.

#include "aging/Adjustments.h"
#include "aging/frmShowAdjustments.h"
#include "platform/format/Format.h"
#include "platform/ui/DataGrid.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

// Tests the adjustments window, frmShowAdjustments, against a database seeded by fill. It checks
// the labels and grid titles, moving with buttons and keys (with beeps at either end), the grid
// listing the current row's account in invoice order, adding, editing, cancelling and deleting,
// and writes that are refused. A RecordingPrompt stands in for beeps, questions and messages, so
// nothing blocks and every prompt can be counted. Tests that need a modal window run their steps
// in an OnModal script once exec has made the window active. The last test drives a Recordset
// directly, the way the window converts typed text, on both database kinds.
void shot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("TALLYHAWK_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Inserts one adjustment in which only the item, account, invoice and customer vary.
// AirWaybillSerialNumber is the item's last character, so "AWB-3" stores "3". TotalCharge "12.50"
// is the 1250 cents browse checks, and the 2004 dates come back as 7/1/2004, 7/5/2004 and
// 8/1/2004.
void addAdjustment(Connection& c, const QString& item, int account, const QString& invoice,
                   const QString& customer) {
    c.exec(QStringLiteral(
               "INSERT INTO AdjustmentTable (ItemSerialNumber, AirWaybillSerialNumber, "
               "TotalCharge, AccountNumber, AirWaybillReferenceNumber, AirbillDate, InvoiceNumber, "
               "InvoiceDate, CustomerName, InitiatedBy, DtInitiated, AdjustmentCode, Remarks) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {item, item.right(1), QStringLiteral("12.50"), account, QStringLiteral("REF") + invoice,
            QDate(2004, 7, 1), invoice, QDate(2004, 7, 5), customer, QStringLiteral("Pat"),
            QDate(2004, 8, 1), QStringLiteral("CR"), QStringLiteral("short paid")});
}

// Two adjustments of account 10 around one of account 20 in invoice order,
// stored in another order.
void fill(Connection& c) {
    // Stored in reverse invoice order, so the window's own sorting must give record 1 = 1001,
    // record 2 = 1002 (account 20) and record 3 = 1003.
    addAdjustment(c, QStringLiteral("AWB-3"), 10, QStringLiteral("1003"), QStringLiteral("ACME"));
    addAdjustment(c, QStringLiteral("AWB-2"), 20, QStringLiteral("1002"), QStringLiteral("Blue"));
    addAdjustment(c, QStringLiteral("AWB-1"), 10, QStringLiteral("1001"), QStringLiteral("ACME"));
}

// The invoice numbers the grid lists.
QStringList gridInvoices(const frmShowAdjustments& w) {
    QStringList out;
    const QAbstractItemModel* m = w.grdDataGrid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 5).data().toString();
    return out;
}

// The column name is pasted into the SQL text, while the invoice is bound. Each seeded invoice
// number is unique, so the scalar is that one row's value.
QVariant stored(Connection& c, const QString& column, const QString& invoice) {
    return c.scalar(
        QStringLiteral("SELECT %1 FROM AdjustmentTable WHERE InvoiceNumber = ?").arg(column),
        {invoice});
}

qlonglong count(Connection& c) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM AdjustmentTable")).toLongLong();
}

// Which command buttons show, and whether the fields take text: "browse" or "edit".
QString buttonSet(const frmShowAdjustments& w) {
    // Browse mode needs every browse button shown, Update and Cancel hidden, First and Last
    // enabled, and the customer field (index 7) read-only. Previous and Next are left out here
    // because either may be disabled at an end.
    const bool browse = w.cmdAdd->isVisible() && w.cmdEdit->isVisible() &&
                        w.cmdDelete->isVisible() && w.cmdRefresh->isVisible() &&
                        w.cmdClose->isVisible() && !w.cmdUpdate->isVisible() &&
                        !w.cmdCancel->isVisible() && w.cmdFirst->isEnabled() &&
                        w.cmdLast->isEnabled() && w.txtFields[7]->isReadOnly();
    // Edit mode is the mirror image, and it also demands all four moving buttons disabled.
    const bool edit =
        !w.cmdAdd->isVisible() && !w.cmdEdit->isVisible() && !w.cmdDelete->isVisible() &&
        !w.cmdRefresh->isVisible() && !w.cmdClose->isVisible() && w.cmdUpdate->isVisible() &&
        w.cmdCancel->isVisible() && !w.cmdFirst->isEnabled() && !w.cmdPrevious->isEnabled() &&
        !w.cmdNext->isEnabled() && !w.cmdLast->isEnabled() && !w.txtFields[7]->isReadOnly();
    // Any mix of the two gives "?", so a window left half switched fails the comparison.
    return browse ? QStringLiteral("browse") : edit ? QStringLiteral("edit") : QStringLiteral("?");
}

} // namespace

// browse, addAndEdit and deleteMoves take their data rows from addKinds. refusedUpdate and
// typedValues build their own rows, with a kind column per database. keys and editCancelAndEscape
// have no data function and run once, on SQLite.
class tst_adjustments : public QObject {
    Q_OBJECT
private slots:
    void browse_data() { addKinds(); }
    void browse();
    void keys_data();
    void keys();
    void addAndEdit_data() { addKinds(); }
    void addAndEdit();
    void editCancelAndEscape();
    void deleteMoves_data() { addKinds(); }
    void deleteMoves();
    void refusedUpdate_data();
    void refusedUpdate();
    void typedValues_data();
    void typedValues();
};

void tst_adjustments::browse() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    fill(c);
    RecordingPrompt prompt;
    frmShowAdjustments w(c);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("AdjustmentTable"));
    QStringList labels;
    // lblLabels holds twelve labels, each the column name followed by a colon.
    for (const QLabel* l : w.lblLabels)
        labels << l->text();
    QCOMPARE(labels, (QStringList{"AirWaybillSerialNumber:", "TotalCharge:", "AccountNumber:",
                                  "AirWaybillReferenceNumber:", "AirbillDate:", "InvoiceNumber:",
                                  "InvoiceDate:", "CustomerName:", "InitiatedBy:", "DtInitiated:",
                                  "AdjustmentCode:", "Remarks:"}));
    QStringList titles;
    for (int col = 0; col < w.grdDataGrid->model()->columnCount(); ++col)
        titles << w.grdDataGrid->model()->headerData(col, Qt::Horizontal).toString();
    // The grid titles are the column names split into words.
    QCOMPARE(titles, (QStringList{"Item Serial Number", "Total Charge", "Account Number",
                                  "Air Waybill Reference Number", "Airbill Date", "Invoice Number",
                                  "Invoice Date", "Customer Name", "Initiated By", "Dt Initiated",
                                  "Adjustment Code", "Remarks"}));

    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 1"));
    QCOMPARE(buttonSet(w), QStringLiteral("browse"));
    QStringList first;
    // Index 1, TotalCharge, is skipped here and compared through Money::parse, so the check does
    // not rest on how the amount is formatted.
    for (int i : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        first << w.txtFields[i]->text();
    QCOMPARE(first, (QStringList{"AWB-1", "10", "REF1001", "7/1/2004", "1001", "7/5/2004", "ACME",
                                 "Pat", "8/1/2004", "CR", "short paid"}));
    QCOMPARE(Money::parse(w.txtFields[1]->text()), Money::fromCents(1250));
    shot(&w, QStringLiteral("frmShowAdjustments"));

    // whichever adjustment of account 10 is current, the grid lists both in invoice order
    const QStringList both{"1001", "1003"};
    // At record 1 (invoice 1001, account 10) the grid lists both account-10 rows and leaves out
    // 1002 of account 20.
    QCOMPARE(gridInvoices(w), both);
    // Previous on the first row beeps once and leaves the position unchanged.
    w.cmdPrevious->click();
    QCOMPARE(prompt.beeps, 1);
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 1"));
    w.cmdNext->click();
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 2"));
    QCOMPARE(w.txtFields[5]->text(), QStringLiteral("1002"));
    // Record 2 belongs to account 20, so the grid shrinks to that one row.
    QCOMPARE(gridInvoices(w), QStringList{"1002"});
    w.cmdLast->click();
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 3"));
    QCOMPARE(w.txtFields[5]->text(), QStringLiteral("1003"));
    QCOMPARE(gridInvoices(w), both);
    // 1003 is the second of account 10's two rows, hence grid row 1.
    QCOMPARE(w.grdDataGrid->currentIndex().row(), 1); // marked among its account's
    w.cmdNext->click();
    // The beep count is cumulative: the first beep came from Previous, this one from Next on the
    // last row.
    QCOMPARE(prompt.beeps, 2);
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 3"));

    // "&Refresh" reads what another workstation added, from the first row on
    auto other = db.openAnother();
    // Invoice 1000 sorts before every other row, so after Refresh it is record 1 and heads account
    // 10's grid.
    addAdjustment(*other, QStringLiteral("AWB-0"), 10, QStringLiteral("1000"),
                  QStringLiteral("ACME"));
    w.cmdRefresh->click();
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 1"));
    QCOMPARE(w.txtFields[0]->text(), QStringLiteral("AWB-0"));
    QCOMPARE(gridInvoices(w), (QStringList{"1000", "1001", "1003"}));
    QCOMPARE(w.recordset()->recordCount(), 4);
    // No message was shown at any step above.
    QVERIFY(prompt.messages.empty());
}

void tst_adjustments::keys_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Starting positions are 1 to 3 within fill's three rows. Up and Down move one row, the page
    // keys beep at an end, Home and the Ctrl keys jump to an end, and Escape closes.
    QTest::addColumn<int>("expected"); // position after the key; 0: the window closed
    QTest::addColumn<int>("beeps");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Up") << 2 << int(Qt::Key_Up) << 0 << 1 << 0;
    QTest::newRow("PageUp on the first") << 1 << int(Qt::Key_PageUp) << 0 << 1 << 1;
    QTest::newRow("Down") << 2 << int(Qt::Key_Down) << 0 << 3 << 0;
    QTest::newRow("PageDown on the last") << 3 << int(Qt::Key_PageDown) << 0 << 3 << 1;
    QTest::newRow("Home") << 3 << int(Qt::Key_Home) << 0 << 1 << 0;
    QTest::newRow("Ctrl+Up") << 3 << int(Qt::Key_Up) << ctrl << 1 << 0;
    QTest::newRow("Ctrl+PageUp") << 3 << int(Qt::Key_PageUp) << ctrl << 1 << 0;
    QTest::newRow("End") << 1 << int(Qt::Key_End) << 0 << 3 << 0;
    QTest::newRow("Ctrl+Down") << 1 << int(Qt::Key_Down) << ctrl << 3 << 0;
    QTest::newRow("Ctrl+PageDown") << 1 << int(Qt::Key_PageDown) << ctrl << 3 << 0;
    QTest::newRow("Escape") << 2 << int(Qt::Key_Escape) << 0 << 0 << 0;
}

void tst_adjustments::keys() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);
    QFETCH(int, beeps);
    // keys_data has no kind column, so this test builds a SQLite database itself instead of using
    // TH_OPEN_DB.
    TestDb db(DbKind::Sqlite);
    fill(db.conn());
    RecordingPrompt prompt;
    frmShowAdjustments w(db.conn());
    int position = -1, grid = -1;
    OnModal script([&](QWidget* m) {
        // The script may be called for other modal widgets or more than once; position >= 0 marks
        // that it has already run.
        if (m != &w || position >= 0 || !w.isActiveWindow())
            return; // keys reach the window once it is active
        // The position is set on the recordset directly, so each row starts from a known record
        // without clicking.
        w.recordset()->setAbsolutePosition(start);
        // The keys go through the invoice field, which shows that the field passes moving keys on
        // to the window.
        w.txtFields[5]->setFocus();
        QTest::keyClick(w.txtFields[5], Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A window hidden by Escape is recorded as position 0, matching the data's "closed" value.
        position = w.isVisible() ? w.recordset()->absolutePosition() : 0;
        // The grid is read before Close, while it still reflects the key's result.
        grid = int(gridInvoices(w).size());
        // Closing ends exec; Escape has already closed the window in the last row.
        if (w.isVisible())
            w.cmdClose->click();
    });
    w.exec();
    QCOMPARE(position, expected);
    QCOMPARE(prompt.beeps, beeps);
    if (expected > 0) {
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: %1").arg(expected));
        // Record 2 (account 20) shows one grid row; records 1 and 3 of account 10 show two.
        QCOMPARE(grid, expected == 2 ? 1 : 2); // the grid follows
    }
}

void tst_adjustments::addAndEdit() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    fill(c);
    RecordingPrompt prompt;
    frmShowAdjustments w(c);
    w.show();
    // Record 2 (AWB-2, account 20) becomes the row an addition must return to.
    w.cmdNext->click();

    // "&Cancel" of an addition goes back to the row that was current
    w.cmdAdd->click();
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Add record"));
    QCOMPARE(buttonSet(w), QStringLiteral("edit"));
    QCOMPARE(w.txtFields[5]->text(), QString());
    // While adding, the fields and the grid start empty.
    QCOMPARE(gridInvoices(w), QStringList());
    w.txtFields[0]->setText(QStringLiteral("AWB-X"));
    w.cmdCancel->click();
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 2"));
    QCOMPARE(w.txtFields[0]->text(), QStringLiteral("AWB-2"));
    QCOMPARE(buttonSet(w), QStringLiteral("browse"));
    // The typed AWB-X was discarded and no row was inserted.
    QCOMPARE(count(c), 3);

    // "&Update" stores the new row and goes to the last row, where it stands
    w.cmdAdd->click();
    // One text per field index. "9/1/04" checks that a two-digit year is read as 2004, and the
    // empty DtInitiated checks that it is stored as NULL.
    const QStringList typed{"AWB-4",  "40.25", "20",  "REF0999", "8/2/2004", "0999",
                            "9/1/04", "Blue",  "Kim", "",        "DB",       "rebilled"};
    for (int i = 0; i < int(typed.size()); ++i)
        w.txtFields[i]->setText(typed[i]);
    shot(&w, QStringLiteral("frmShowAdjustments-add"));
    w.cmdUpdate->click();
    QCOMPARE(prompt.texts(), QStringList());
    QCOMPARE(count(c), 4);
    // Although 0999 sorts before every other invoice, the new row stands at the end as record 4.
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 4"));
    QCOMPARE(buttonSet(w), QStringLiteral("browse"));
    QCOMPARE(w.txtFields[0]->text(), QStringLiteral("AWB-4"));
    QCOMPARE(w.txtFields[6]->text(), QStringLiteral("9/1/2004"));
    // The grid lists account 20's rows in invoice order: the new 0999 before 1002.
    QCOMPARE(gridInvoices(w), (QStringList{"0999", "1002"}));
    QCOMPARE(stored(c, QStringLiteral("AccountNumber"), QStringLiteral("0999")).toLongLong(), 20);
    QCOMPARE(stored(c, QStringLiteral("AirbillDate"), QStringLiteral("0999")).toDate(),
             QDate(2004, 8, 2));
    // The stored charge is read back as Money, so 40.25 must equal exactly 4025 cents whatever
    // numeric type the database returns.
    QCOMPARE(Money::fromValue(stored(c, QStringLiteral("TotalCharge"), QStringLiteral("0999"))),
             Money::fromCents(4025));
    QVERIFY(stored(c, QStringLiteral("DtInitiated"), QStringLiteral("0999")).isNull());

    // "&Edit", then Enter in a field ("&Update"): the change is stored, the
    // row stays current
    QTest::keyClick(w.txtFields[2], Qt::Key_Return); // browsing: nothing
    QCOMPARE(buttonSet(w), QStringLiteral("browse"));
    w.cmdEdit->click();
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Edit record"));
    QCOMPARE(buttonSet(w), QStringLiteral("edit"));
    w.txtFields[2]->setText(QStringLiteral("10"));
    // While editing, Return in a field acts as Update.
    QTest::keyClick(w.txtFields[2], Qt::Key_Return);
    QCOMPARE(prompt.texts(), QStringList());
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 4"));
    QCOMPARE(buttonSet(w), QStringLiteral("browse"));
    QCOMPARE(stored(c, QStringLiteral("AccountNumber"), QStringLiteral("0999")).toLongLong(), 10);
    // Moving the row to account 10 changes the grid to that account's three rows.
    QCOMPARE(gridInvoices(w), (QStringList{"0999", "1001", "1003"}));
}

void tst_adjustments::editCancelAndEscape() {
    // This test has no data function, so it runs once on SQLite.
    TestDb db(DbKind::Sqlite);
    Connection& c = db.conn();
    fill(c);
    RecordingPrompt prompt;
    frmShowAdjustments w(c);
    QStringList steps;
    bool done = false;
    OnModal script([&](QWidget* m) {
        if (m != &w || done || !w.isActiveWindow())
            return;
        done = true;
        QLineEdit* customer = w.txtFields[7];
        // Next goes to record 2 (1002, customer "Blue"), and typing over the selection makes the
        // field read "Mine".
        w.cmdNext->click();
        w.cmdEdit->click();
        customer->setFocus();
        customer->selectAll();
        QTest::keyClicks(customer, QStringLiteral("Mine"));
        // while editing the keys stay with the field and Esc does not close
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_End, Qt::Key_Escape})
            QTest::keyClick(customer, k);
        // Joins visibility, status, customer text and position, so one comparison checks that the
        // keys neither moved, closed nor reverted anything.
        steps << QStringLiteral("%1 | %2 | %3 | %4")
                     .arg(w.isVisible() ? "open" : "closed", w.lblStatus->text(), customer->text())
                     .arg(w.recordset()->absolutePosition());
        // Cancel must restore "Blue" from the row and return to browse mode without moving.
        w.cmdCancel->click();
        steps << QStringLiteral("%1 | %2 | %3 | %4")
                     .arg(buttonSet(w), w.lblStatus->text(), customer->text())
                     .arg(w.recordset()->absolutePosition());
        // Back in browse mode, Escape closes the window, so the expected steps contain no "still
        // open". If the window stays, Close still lets exec return.
        QTest::keyClick(customer, Qt::Key_Escape);
        if (w.isVisible()) {
            steps << QStringLiteral("still open");
            w.cmdClose->click();
        }
    });
    w.exec();
    QCOMPARE(steps,
             (QStringList{"open | Edit record | Mine | 2", "browse | Record: 2 | Blue | 2"}));
    QCOMPARE(stored(c, QStringLiteral("CustomerName"), QStringLiteral("1002")).toString(),
             QStringLiteral("Blue"));
    // Down and End while editing stay in the field and do not beep.
    QCOMPARE(prompt.beeps, 0);
}

// "&Delete" asks, naming the adjustment; a row deleted gives way to the next
// adjustment of its account (else the one before it), and only when the
// account has none left to the list's next row.
void tst_adjustments::deleteMoves() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    fill(c);
    RecordingPrompt prompt;
    frmShowAdjustments w(c);
    w.show();
    QStringList steps;
    // Each step queues the answer the next question gets, clicks Delete and records status,
    // invoice field and grid.
    auto step = [&](bool yes) {
        prompt.answers.push_back(yes);
        w.cmdDelete->click();
        steps << QStringLiteral("%1 | %2 | %3")
                     .arg(w.lblStatus->text(), w.txtFields[5]->text(), gridInvoices(w).join(u','));
    };
    step(false); // No: nothing is deleted
    QCOMPARE(count(c), 3);
    QCOMPARE(prompt.questions.size(), size_t(1));
    QCOMPARE(prompt.questions[0].text,
             QStringLiteral("Delete the adjustment of account 10, invoice 1001, item AWB-1?"));
    QCOMPARE(prompt.questions[0].title, QStringLiteral("AdjustmentTable"));
    step(true); // 1001 of account 10: on to 1003, the account's next, not 1002 of account 20
    // After 1001 is gone the list is 1002, 1003. Deleting 1003, which has no neighbour in its
    // account, lands on 1002 as record 1.
    step(true); // 1003, the last of its account and of the list: the new last row
    // Deleting the last row leaves status "Record: 0", an empty invoice field and an empty grid.
    step(true); // the only row: none is left
    QCOMPARE(steps, (QStringList{"Record: 1 | 1001 | 1001,1003", "Record: 2 | 1003 | 1003",
                                 "Record: 1 | 1002 | 1002", "Record: 0 |  | "}));
    QCOMPARE(count(c), 0);
    QVERIFY(prompt.messages.empty());
    QCOMPARE(prompt.questions.size(), size_t(4));
    // With no rows the message comes without a question, so the question count stays at 4.
    w.cmdDelete->click(); // nothing to delete: the layer says so, unasked; the window stays
    QCOMPARE(prompt.messages.size(), size_t(1));
    QCOMPARE(prompt.questions.size(), size_t(4));
    QVERIFY(w.isVisible());
}

void tst_adjustments::refusedUpdate_data() {
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("changedByAnother");
    // Four rows: each kind, with the write refused either for a change made by another connection
    // or for an impossible date.
    for (auto [name, kind] :
         {std::pair{"sqlite", DbKind::Sqlite}, std::pair{"postgres", DbKind::Postgres}}) {
        QTest::addRow("%s, changed by another workstation", name) << kind << true;
        QTest::addRow("%s, a date that is none", name) << kind << false;
    }
}

void tst_adjustments::refusedUpdate() {
    QFETCH(bool, changedByAnother);
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    fill(c);
    RecordingPrompt prompt;
    frmShowAdjustments w(c);
    w.show();
    // Edits record 1, invoice 1001.
    w.cmdEdit->click();
    if (changedByAnother) {
        // The other connection changes the row after this window read it, so the window's write of
        // "Mine" is refused.
        db.openAnother()->exec(
            QStringLiteral("UPDATE AdjustmentTable SET CustomerName = ? WHERE InvoiceNumber = ?"),
            {QStringLiteral("Other"), QStringLiteral("1001")});
        w.txtFields[7]->setText(QStringLiteral("Mine"));
    } else {
        // Field 4 is AirbillDate; month 13, day 45 cannot be read as a date.
        w.txtFields[4]->setText(QStringLiteral("13/45/2004"));
    }
    w.cmdUpdate->click();
    QCOMPARE(prompt.messages.size(), size_t(1));
    const QString expected = changedByAnother ? QStringLiteral("another user")
                                              : QStringLiteral("\"13/45/2004\" is not a date");
    QVERIFY2(prompt.last().contains(expected), qPrintable(prompt.last()));
    // the window stays, still editing
    QVERIFY(w.isVisible());
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Edit record"));
    QCOMPARE(buttonSet(w), QStringLiteral("edit"));
    // Nothing this window typed reached the database: the other connection's "Other" or the
    // original ACME remains, and the date is unchanged in both cases.
    QCOMPARE(stored(c, QStringLiteral("CustomerName"), QStringLiteral("1001")).toString(),
             changedByAnother ? QStringLiteral("Other") : QStringLiteral("ACME"));
    QCOMPARE(stored(c, QStringLiteral("AirbillDate"), QStringLiteral("1001")).toDate(),
             QDate(2004, 7, 1));
    // the fields show what is stored now once the edit is given up
    w.cmdCancel->click();
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 1"));
    QCOMPARE(w.txtFields[7]->text(),
             changedByAnother ? QStringLiteral("Other") : QStringLiteral("ACME"));
    QCOMPARE(w.txtFields[4]->text(), QStringLiteral("7/1/2004"));
}

void tst_adjustments::typedValues_data() {
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    // Every case runs on both kinds, giving twelve rows. Two-digit years and negative amounts
    // pass, while day 32, words for numbers and thousands separators are refused. Remarks take any
    // text, even one that looks like a bad date.
    QTest::addColumn<QString>("problem"); // empty: written
    const QList<std::tuple<const char*, const char*, const char*>> cases = {
        {"AirbillDate", "8/2/04", ""},
        {"AirbillDate", "8/32/2004", "The AirbillDate \"8/32/2004\" is not a date."},
        {"AccountNumber", "ten", "The AccountNumber \"ten\" is not a whole number."},
        {"TotalCharge", "-3.07", ""},
        {"TotalCharge", "1,250.00", "The TotalCharge \"1,250.00\" is not an amount."},
        {"Remarks", "8/32/2004", ""},
    };
    for (auto [name, kind] :
         {std::pair{"sqlite", DbKind::Sqlite}, std::pair{"postgres", DbKind::Postgres}})
        for (const auto& [column, text, problem] : cases)
            QTest::addRow("%s, %s %s", name, column, text)
                << kind << QString::fromLatin1(column) << QString::fromLatin1(text)
                << QString::fromLatin1(problem);
}

void tst_adjustments::typedValues() {
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    TH_OPEN_DB(db);
    fill(db.conn());
    // Opened the same way as the window's list. The checks use invoice 1001, the recordset's first
    // row.
    Recordset rs(db.conn(), aging::allAdjustments(), LockType::Optimistic);
    const QVariant before = stored(db.conn(), column, QStringLiteral("1001"));
    const int i = rs.fieldIndex(column);
    // The text goes through the same display-to-value conversion as a window field, typed by the
    // column. A refusal comes only from update.
    rs.setValue(i, format::fromDisplay(text, rs.fieldType(i)));
    if (problem.isEmpty()) {
        rs.update(); // what passes, the database takes
        // Both sides go through format::display, so "8/2/04" and the stored date compare as the
        // same shown text.
        QCOMPARE(format::display(stored(db.conn(), column, QStringLiteral("1001"))),
                 format::display(format::fromDisplay(text, rs.fieldType(i))));
    } else {
        // refused before anything is written, on both kinds alike
        try {
            rs.update();
            // Reached only if update accepted the value.
            QFAIL("written");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), problem);
        }
        // The refused update left the column exactly as it was read before.
        QCOMPARE(stored(db.conn(), column, QStringLiteral("1001")), before);
    }
}

// QTEST_MAIN gives the tests the application object that widgets need.
QTEST_MAIN(tst_adjustments)
#include "tst_adjustments.moc"
