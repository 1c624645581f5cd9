// The ledger's search and correction windows: the search by check number
// and date received, "Find Check" with its result window, and the
// correction window's find, update and delete. With TALLYHAWK_SHOTS set to a
// directory, each window is saved there as a PNG.

#include "core/Commands.h"
#include "core/Roles.h"
#include "ledger/CheckList.h"
#include "ledger/CheckSearch.h"
#include "ledger/Ledger.h"
#include "ledger/frmFindCheck.h"
#include "ledger/frmSearchCheck.h"
#include "ledger/frmShowCheck.h"
#include "ledger/frmUpdateCheck.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "support/Accounts.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

void addCheck(Connection& c, const QString& table, const QDate& received, const QString& account,
              const QString& name, const QString& checkNo, const QString& amount,
              const QString& lInitial, const QVariant& processed = {},
              const QVariant& pInitial = {}) {
    c.exec(QStringLiteral("INSERT INTO %1 (DateReceived, AccountNumber, AccountName, CheckNo, "
                          "CheckAmount, LInitial, ProcessDate, PInitial, BatchNumber, SplitCheck) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
               .arg(table),
           {received, account, name, checkNo, amount, lInitial, processed, pInitial,
            processed.isValid() ? QVariant(QStringLiteral("B7")) : QVariant(),
            processed.isValid() ? QVariant(QStringLiteral("N")) : QVariant()});
}

// Check 555 of account 1001 received on 8/27/2004 in two parts (one
// processed), the same check number of another account that day and of
// 1001 the next day, check 777 of the same amount as the first part; the
// history holds one older check of 1001.
void fill(Connection& c) {
    const QDate day(2004, 8, 27);
    const QString book = QStringLiteral("GreenBook");
    addCheck(c, book, day, QStringLiteral("1001"), QStringLiteral("ACME Freight"),
             QStringLiteral("555"), QStringLiteral("125.50"), QStringLiteral("AB"),
             QDate(2004, 9, 1), QStringLiteral("CD"));
    addCheck(c, book, day, QStringLiteral("1001"), QStringLiteral("ACME Freight"),
             QStringLiteral("555"), QStringLiteral("74.50"), QStringLiteral("AB"));
    addCheck(c, book, day, QStringLiteral("1002"), QStringLiteral("Blue Air Cargo"),
             QStringLiteral("555"), QStringLiteral("40.00"), QStringLiteral("EF"));
    addCheck(c, book, day.addDays(1), QStringLiteral("1001"), QStringLiteral("ACME Freight"),
             QStringLiteral("555"), QStringLiteral("10.00"), QStringLiteral("AB"));
    addCheck(c, book, day, QStringLiteral("1003"), QStringLiteral("Cargo Partners"),
             QStringLiteral("777"), QStringLiteral("125.50"), QStringLiteral("EF"));
    addCheck(c, QStringLiteral("GreenBookSH"), QDate(2003, 3, 3), QStringLiteral("1001"),
             QStringLiteral("ACME Freight"), QStringLiteral("100"), QStringLiteral("99.99"),
             QStringLiteral("ZZ"));
}

// Every ledger row as text, in one order: what a command left of the ledger.
QStringList ledgerRows(Connection& c) {
    QStringList out;
    for (const QVariantList& r :
         c.query(QStringLiteral("SELECT ") + ledger::listColumns().join(u',') +
                 QStringLiteral(" FROM GreenBook"))
             .rows) {
        QStringList cells;
        for (int i = 0; i < r.size(); ++i)
            cells << (i == ledger::AmountColumn ? format::amountOf(r[i]) : format::display(r[i]));
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

QStringList listed(const CheckList* l, int column) {
    QStringList out;
    for (int r = 0; r < l->rowCount(); ++r)
        out << l->text(r, column);
    out.sort();
    return out;
}

// The grid row of the correction window whose column holds the text.
int gridRow(const frmUpdateCheck& w, int column, const QString& text) {
    const QAbstractItemModel* m = w.grdUpdate->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, column).data().toString() == text)
            return r;
    return -1;
}

void clickRow(frmUpdateCheck& w, int row) {
    const QRect cell = w.grdUpdate->visualRect(w.grdUpdate->model()->index(row, 2));
    QTest::mouseClick(w.grdUpdate->viewport(), Qt::LeftButton, {}, cell.center());
}

void find(frmUpdateCheck& w, const QString& checkNo, const QString& typedDate) {
    w.txtCheckNo->setText(checkNo);
    w.mskRDate->clear();
    QTest::keyClicks(w.mskRDate, typedDate);
    w.cmdFind->click();
}

struct Standing {
    RecordingPrompt prompt;
    FixedClock clock{QDateTime(QDate(2005, 2, 5), QTime(10, 0))};
    Standing() { setClock(&clock); }
    ~Standing() { setClock(nullptr); }
};

} // namespace

class tst_checksearch : public QObject {
    Q_OBJECT
private slots:
    void searchPage_data() { addKinds(); }
    void searchPage();
    void findCheck_data() { addKinds(); }
    void findCheck();
    void showCheck_data() { addKinds(); }
    void showCheck();
    void updateCheck_data() { addKinds(); }
    void updateCheck();
    void deleteCheck_data() { addKinds(); }
    void deleteCheck();
};

void tst_checksearch::searchPage() {
    TH_OPEN_DB(db);
    fill(db.conn());
    Standing s;
    frmSearchCheck w(db.conn());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Search Page"));
    const QHeaderView* header = w.lvwResults->header();
    const QFontMetrics fm = header->fontMetrics();
    for (int c = 0; c < 10; ++c) {
        const QString title = w.lvwResults->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(title, ledger::listTitles()[c]);
        QVERIFY(header->sectionSize(c) >= ledger::listTwips()[c] / 15);
        QVERIFY2(header->sectionSize(c) > fm.horizontalAdvance(title), qPrintable(title));
    }

    // nothing typed: asked for one of the two, nothing searched
    w.cmdSearch->click();
    QCOMPARE(s.prompt.last(), QStringLiteral("Enter Check Number or Date Received"));
    QCOMPARE(s.prompt.messages.back().title, QString());

    // Enter in the check number box, the date box left as "__/__/__": by check number
    QCOMPARE(w.mskSearchDt->displayText(), QStringLiteral("__/__/__"));
    w.txtSearchChk->setText(QStringLiteral("555"));
    QTest::keyClick(w.txtSearchChk, Qt::Key_Return);
    QCOMPARE(w.lvwResults->rowCount(), 4);
    QCOMPARE(listed(w.lvwResults, 0),
             QStringList({"8/27/2004", "8/27/2004", "8/27/2004", "8/28/2004"}));
    QCOMPARE(listed(w.lvwResults, 4), QStringList({"10.00", "125.50", "40.00", "74.50"}));
    QVERIFY(w.lvwResults->model()->index(0, 4).data(Qt::TextAlignmentRole).toInt() &
            Qt::AlignRight); // amounts line up by their decimals
    // the inputs are emptied, the list keeps what was found
    QCOMPARE(w.txtSearchChk->text(), QString());
    QCOMPARE(w.mskSearchDt->displayText(), QStringLiteral("__/__/__"));
    shot(&w, QStringLiteral("frmSearchCheck"));

    // Enter in the date box: by date received, the two-digit year the one near today
    QTest::keyClicks(w.mskSearchDt, QStringLiteral("082704"));
    QTest::keyClick(w.mskSearchDt, Qt::Key_Enter);
    QCOMPARE(listed(w.lvwResults, 3), QStringList({"555", "555", "555", "777"}));
    // both
    w.txtSearchChk->setText(QStringLiteral("555"));
    QTest::keyClicks(w.mskSearchDt, QStringLiteral("082804"));
    w.cmdSearch->click();
    QCOMPARE(listed(w.lvwResults, 4), QStringList({"10.00"}));

    // nothing found: the list is empty, the inputs keep their text
    QCOMPARE(w.lvwResults->rowCount(), 1);
    const struct {
        const char* checkNo;
        const char* date;
        const char* text;
        const char* title;
    } none[] = {
        {"999", "", "No data found for Check No: 999", "Search By Check Number"},
        {"", "010205", "No data found for Date: 1/2/2005", "Search by Date Received"},
        {"555", "010205", "No data found for Check No: 555 and Date: 1/2/2005",
         "Search By Check No and Date Received"},
    };
    for (const auto& n : none) {
        w.txtSearchChk->setText(QString::fromLatin1(n.checkNo));
        w.mskSearchDt->clear();
        QTest::keyClicks(w.mskSearchDt, QString::fromLatin1(n.date));
        const QString shown = w.mskSearchDt->displayText();
        w.cmdSearch->click();
        QCOMPARE(s.prompt.last(), QString::fromLatin1(n.text));
        QCOMPARE(s.prompt.messages.back().title, QString::fromLatin1(n.title));
        QCOMPARE(s.prompt.messages.back().icon, Prompt::Icon::Warning);
        QCOMPARE(w.lvwResults->rowCount(), 0);
        QCOMPARE(w.txtSearchChk->text(), QString::fromLatin1(n.checkNo));
        QCOMPARE(w.mskSearchDt->displayText(), shown);
    }

    // a date box that holds no day fails the search in the window's error form
    w.txtSearchChk->clear();
    w.mskSearchDt->clear();
    QTest::keyClicks(w.mskSearchDt, QStringLiteral("134504"));
    w.cmdSearch->click();
    QCOMPARE(s.prompt.messages.back().title, QStringLiteral("Error - Form Search"));
    QVERIFY(s.prompt.last().startsWith(QStringLiteral("An Error no: ")));
    QVERIFY(s.prompt.last().contains(QStringLiteral("\"13/45/04\"")));
    QVERIFY(s.prompt.last().endsWith(
        QStringLiteral("\nwhile searching for the Record using Dt Rec and Check No")));

    // resized, the list keeps its left margin on the right and below
    w.resize(w.width() + 120, w.height() + 80);
    QTRY_COMPARE(w.lvwResults->geometry().right(), w.width() - 1 - w.lvwResults->x());
    QCOMPARE(w.lvwResults->geometry().bottom(), w.height() - 1 - w.lvwResults->x());
}

void tst_checksearch::findCheck() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    fill(db.conn());
    useWorkDir(db);
    Bench b(roles::Collector);
    QVERIFY(b.load());

    QString prompt;
    int found = -1;
    bool chose = false;
    whenModalOf<frmFindCheck>([&](frmFindCheck* chooser) {
        chose = true;
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Find Check"));
        shot(chooser, QStringLiteral("frmFindCheck"));
        // the chooser's button waits while the result window is open
        whenModalOf<frmShowCheck>([&](frmShowCheck* results) {
            prompt = results->Label1->text();
            results->txtSearch->setText(QStringLiteral("555"));
            QTest::keyClick(results->txtSearch, Qt::Key_Return);
            found = results->lvwResults->rowCount();
            results->cmdBack->click();
        });
        chooser->cmdCheckNo->click();
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mnuFindCheck")));
    QVERIFY(chose);
    QCOMPARE(prompt, QStringLiteral("Enter Check No"));
    QCOMPARE(found, 4);
    // the chooser does not come back; the kind stays for the run
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(ledger::checkSearchKind(), QStringLiteral("Check Number"));
}

void tst_checksearch::showCheck() {
    TH_OPEN_DB(db);
    fill(db.conn());
    Standing s;

    const struct {
        QString kind, prompt;
    } prompts[] = {{ledger::kinds::AccountNumber, "Enter Account No"},
                   {ledger::kinds::CheckNumber, "Enter Check No"},
                   {ledger::kinds::CheckAmount, "Enter Check Amt"},
                   {"Anything", "Account Number"}};
    for (const auto& p : prompts) {
        ledger::setCheckSearchKind(p.kind);
        frmShowCheck w(db.conn());
        QCOMPARE(w.Label1->text(), p.prompt);
    }

    ledger::setCheckSearchKind(ledger::kinds::CheckAmount);
    frmShowCheck w(db.conn());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const auto search = [&w](const QString& text) {
        w.txtSearch->setText(text);
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
        // in every outcome the box is emptied
        QCOMPARE(w.txtSearch->text(), QString());
    };

    search(QStringLiteral("125.5"));
    QCOMPARE(listed(w.lvwResults, 1), QStringList({"1001", "1003"}));
    shot(&w, QStringLiteral("frmShowCheck"));
    search(QStringLiteral("$125.50")); // as users type amounts
    QCOMPARE(listed(w.lvwResults, 1), QStringList({"1001", "1003"}));
    search(QStringLiteral("1.00"));
    QCOMPARE(s.prompt.last(), QStringLiteral("No data found for Check Amt: 1.00"));
    QCOMPARE(s.prompt.messages.back().title, QStringLiteral("Search By Check Amount"));
    QCOMPARE(w.lvwResults->rowCount(), 0);
    // an amount that is not one fails the search, and the list shows nothing
    search(QStringLiteral("125.5"));
    search(QStringLiteral("12x"));
    QVERIFY(s.prompt.last().startsWith(QStringLiteral("The search failed:\n")));
    QVERIFY(s.prompt.last().contains(QStringLiteral("\"12x\"")));
    QCOMPARE(w.lvwResults->rowCount(), 0);

    // account numbers are searched in the history: a check of the ledger is
    // not found there until the history holds it
    ledger::setCheckSearchKind(ledger::kinds::AccountNumber);
    search(QStringLiteral("1001"));
    QCOMPARE(listed(w.lvwResults, 3), QStringList({"100"}));
    search(QStringLiteral("1003"));
    QCOMPARE(s.prompt.last(), QStringLiteral("No data found for this Account No: 1003"));
    QCOMPARE(s.prompt.messages.back().icon, Prompt::Icon::Warning);
    QCOMPARE(w.lvwResults->rowCount(), 0);
    addCheck(db.conn(), QStringLiteral("GreenBookSH"), QDate(2004, 8, 27), QStringLiteral("1003"),
             QStringLiteral("Cargo Partners"), QStringLiteral("777"), QStringLiteral("125.50"),
             QStringLiteral("EF"));
    search(QStringLiteral("1003"));
    QCOMPARE(listed(w.lvwResults, 3), QStringList({"777"}));

    ledger::setCheckSearchKind(ledger::kinds::CheckNumber);
    w.txtSearch->setText(QStringLiteral("777"));
    w.CmdFindAccount->click();
    QCOMPARE(listed(w.lvwResults, 2), QStringList({"Cargo Partners"}));
    search(QStringLiteral("12"));
    QCOMPARE(s.prompt.last(), QStringLiteral("No data found for Check No: 12"));
    QCOMPARE(s.prompt.messages.back().title, QStringLiteral("Search By Check Number"));

    // any other kind searches nothing
    s.prompt.clear();
    ledger::setCheckSearchKind(QStringLiteral("Anything"));
    w.txtSearch->setText(QStringLiteral("777"));
    w.CmdFindAccount->click();
    QVERIFY(s.prompt.messages.empty());
    QCOMPARE(w.txtSearch->text(), QStringLiteral("777"));
}

void tst_checksearch::updateCheck() {
    TH_OPEN_DB(db);
    fill(db.conn());
    Standing s;
    frmUpdateCheck w(db.conn());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Update Ledger"));
    // the initials lists hold each initial once
    QCOMPARE(w.cmbLinitial->count(), 2);
    QCOMPARE(w.cmbLinitial->itemText(0), QStringLiteral("AB"));
    QCOMPARE(w.cmbLinitial->itemText(1), QStringLiteral("EF"));
    QCOMPARE(w.cmbPInitial->count(), 1);

    w.cmdFind->click();
    QCOMPARE(s.prompt.last(), QStringLiteral("Enter Check Number"));
    w.txtCheckNo->setText(QStringLiteral("555"));
    w.cmdFind->click();
    QCOMPARE(s.prompt.last(), QStringLiteral("Enter Date Received!"));
    find(w, QStringLiteral("555"), QStringLiteral("010205"));
    QCOMPARE(s.prompt.last(), QStringLiteral("No Data found for this Check No and Date Received!"));
    QCOMPARE(w.txtCheckNo->text(), QString());
    QCOMPARE(w.mskRDate->displayText(), QStringLiteral("__/__/__"));

    // Enter in either search box searches
    for (QLineEdit* box : {static_cast<QLineEdit*>(w.mskRDate), w.txtCheckNo}) {
        w.ClearControls();
        w.txtCheckNo->setText(QStringLiteral("555"));
        QTest::keyClicks(w.mskRDate, QStringLiteral("082704"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(w.grdUpdate->model()->rowCount(), 3);
    }

    const QStringList before = ledgerRows(db.conn());
    find(w, QStringLiteral("555"), QStringLiteral("082704"));
    QCOMPARE(w.grdUpdate->model()->rowCount(), 3);

    // no row chosen: nothing is updated, and the window says so
    w.cmdUpdate->click();
    QVERIFY(s.prompt.last().startsWith(QStringLiteral("No ledger entry matched")));
    QVERIFY(s.prompt.last().endsWith(QStringLiteral("Nothing was updated.")));
    QCOMPARE(ledgerRows(db.conn()), before);

    // choosing the processed part of 1001's check fills the edit fields
    clickRow(w, gridRow(w, 6, QStringLiteral("9/1/2004")));
    QCOMPARE(w.txtReceived[1]->text(), QStringLiteral("1001"));
    QCOMPARE(w.txtReceived[2]->text(), QStringLiteral("555"));
    QCOMPARE(w.txtReceived[3]->text(), QStringLiteral("125.50"));
    QCOMPARE(w.dtReceived->date(), QDate(2004, 8, 27));
    QCOMPARE(w.mskPDate->displayText(), QStringLiteral("09/01/04"));
    QCOMPARE(w.cmbPInitial->currentText(), QStringLiteral("CD"));
    QCOMPARE(w.txtSplit->text(), QStringLiteral("N"));
    shot(&w, QStringLiteral("frmUpdateCheck"));

    // another check number matches no entry: nothing changes, the fields stay
    w.txtReceived[2]->setText(QStringLiteral("556"));
    w.cmdUpdate->click();
    QCOMPARE(s.prompt.last(),
             QStringLiteral("No ledger entry matched account number 1001, check number 556 and "
                            "date received 8/27/2004. Nothing was updated."));
    QCOMPARE(ledgerRows(db.conn()), before);
    QCOMPARE(w.txtReceived[2]->text(), QStringLiteral("556"));

    // an amount that is not one: the error form, the window as it was
    w.txtReceived[2]->setText(QStringLiteral("555"));
    w.txtReceived[3]->setText(QStringLiteral("12x"));
    w.cmdUpdate->click();
    QCOMPARE(s.prompt.messages.back().title, QStringLiteral("Error - Update Record"));
    QVERIFY(s.prompt.last().startsWith(QStringLiteral("An Error no: ")));
    QCOMPARE(ledgerRows(db.conn()), before);
    QCOMPARE(w.txtReceived[3]->text(), QStringLiteral("12x"));
    QCOMPARE(w.grdUpdate->model()->rowCount(), 3);

    // the process date emptied stores no date, "y" stores "Y": in both parts
    // of the check, and only there
    w.txtReceived[3]->setText(QStringLiteral("$1,060"));
    w.mskPDate->clear();
    w.txtSplit->setText(QStringLiteral("y"));
    w.cmbPInitial->setEditText(QStringLiteral("GH"));
    w.txtReceived[5]->setText(QStringLiteral("B9"));
    w.cmdUpdate->click();
    QCOMPARE(s.prompt.last(), QStringLiteral("Record was Updated!! "));
    QStringList expected = before;
    expected.replaceInStrings(
        QStringLiteral("8/27/2004|1001|ACME Freight|555|125.50|AB|9/1/2004|CD|B7|N"),
        QStringLiteral("8/27/2004|1001|ACME Freight|555|1060.00|AB||GH|B9|Y"));
    expected.replaceInStrings(
        QStringLiteral("8/27/2004|1001|ACME Freight|555|74.50|AB||||"),
        QStringLiteral("8/27/2004|1001|ACME Freight|555|1060.00|AB||GH|B9|Y"));
    expected.sort();
    QCOMPARE(ledgerRows(db.conn()), expected);
    // the window is cleared
    QCOMPARE(w.grdUpdate->model()->rowCount(), 0);
    QCOMPARE(w.txtReceived[2]->text(), QString());
    QCOMPARE(w.mskPDate->displayText(), QStringLiteral("__/__/__"));
    QCOMPARE(w.txtSplit->text(), QString());

    // a process date typed is stored as that day
    find(w, QStringLiteral("555"), QStringLiteral("082704"));
    clickRow(w, gridRow(w, 1, QStringLiteral("1002")));
    QCOMPARE(w.mskPDate->displayText(), QStringLiteral("__/__/__"));
    QTest::keyClicks(w.mskPDate, QStringLiteral("090304"));
    w.cmdUpdate->click();
    QCOMPARE(s.prompt.last(), QStringLiteral("Record was Updated!! "));
    QCOMPARE(db.conn().scalar(
                 QStringLiteral("SELECT ProcessDate FROM GreenBook WHERE AccountNumber = '1002'")),
             QVariant(QDate(2004, 9, 3)));
}

void tst_checksearch::deleteCheck() {
    TH_OPEN_DB(db);
    fill(db.conn());
    Standing s;
    frmUpdateCheck w(db.conn());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QStringList before = ledgerRows(db.conn());
    find(w, QStringLiteral("555"), QStringLiteral("082704"));

    // no row chosen: nothing to delete, nothing asked
    w.cmdDelete->click();
    QVERIFY(s.prompt.questions.empty());
    QVERIFY(s.prompt.last().endsWith(QStringLiteral("Nothing was deleted.")));

    clickRow(w, gridRow(w, 4, QStringLiteral("74.50")));
    // an edited check number matches no entry: nothing asked
    w.txtReceived[2]->setText(QStringLiteral("556"));
    w.cmdDelete->click();
    QVERIFY(s.prompt.questions.empty());
    QVERIFY(
        s.prompt.last().startsWith(QStringLiteral("No ledger entry matched account number 1001")));
    QCOMPARE(ledgerRows(db.conn()), before);

    // asked first, with the number of entries; No keeps them
    w.txtReceived[2]->setText(QStringLiteral("555"));
    s.prompt.answers = {false};
    w.cmdDelete->click();
    QCOMPARE(s.prompt.questions.size(), size_t(1));
    QCOMPARE(s.prompt.questions.back().text,
             QStringLiteral("Delete the 2 ledger entries with account number 1001, check number "
                            "555 and date received 8/27/2004?"));
    QCOMPARE(ledgerRows(db.conn()), before);

    // Yes removes every row of the account, check number and date received, and only those
    s.prompt.answers = {true};
    w.cmdDelete->click();
    QCOMPARE(s.prompt.last(), QStringLiteral("Record Deleted!"));
    QStringList expected = before;
    expected.removeIf(
        [](const QString& r) { return r.startsWith(QStringLiteral("8/27/2004|1001|")); });
    QCOMPARE(expected.size(), 3);
    QCOMPARE(ledgerRows(db.conn()), expected);
    QCOMPARE(w.grdUpdate->model()->rowCount(), 0);
}

QTEST_MAIN(tst_checksearch)
#include "tst_checksearch.moc"
