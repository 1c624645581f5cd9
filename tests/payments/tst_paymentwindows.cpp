// The payment windows as the workbench opens them: the invoice viewer, the
// paid history, the account invoice list and the payment screen. With
// TALLYHAWK_SHOTS set to a directory, each window is saved there as a PNG.

#include "app/Application.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "payments/FrmMakePayment.h"
#include "payments/FrmShowViewer.h"
#include "payments/InvoiceSearch.h"
#include "payments/frmFindAccount.h"
#include "payments/frmShowPaid.h"
#include "platform/format/Clock.h"
#include "platform/report/Report.h"
#include "platform/ui/TextEditor.h"
#include "platform/ui/WidgetPrompt.h"
#include "support/Accounts.h"
#include "support/Invoices.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCore.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

// A bookkeeper's workbench on the invoice fixture with the payment screen
// open and active (p is null when it could not be opened).
struct PaymentScreen {
    explicit PaymentScreen(TestDb& db) : prepared(prepare(db)) {
        if (!b.load() || !b.app.commands().run(QStringLiteral("mniPaymentScreen")))
            return;
        auto* w = b.w.findChild<FrmMakePayment*>();
        if (!w)
            return;
        QApplication::setActiveWindow(w);
        if (QTest::qWaitFor([w] { return w->isActiveWindow(); }))
            p = w;
    }
    static bool prepare(TestDb& db) {
        fillFiveAccounts(db.conn());
        fillInvoices(db.conn());
        useWorkDir(db);
        return true;
    }
    bool prepared;
    Bench b{roles::BookKeeper};
    FrmMakePayment* p = nullptr;
};

// The letter after the "&" of a caption, in lower case; empty when none.
QString altKey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toLower();
        ++i;
    }
    return {};
}

void giveFocusBack(FrmMakePayment* p) {
    QApplication::setActiveWindow(p);
    QTRY_VERIFY(p->isActiveWindow());
    p->txtAirBill->setFocus(Qt::ActiveWindowFocusReason);
    QTRY_VERIFY(p->txtAirBill->hasFocus());
}

QStringList twice(const QStringList& keys) {
    QStringList out;
    for (const QString& k : keys)
        if (!k.isEmpty() && keys.count(k) > 1 && !out.contains(k))
            out << k;
    return out;
}

} // namespace

class tst_paymentwindows : public QObject {
    Q_OBJECT
private slots:
    void viewer_data() { addKinds(); }
    void viewer();
    void paidHistory_data() { addKinds(); }
    void paidHistory();
    void invoiceList_data() { addKinds(); }
    void invoiceList();
    void paymentScreen_data() { addKinds(); }
    void paymentScreen();
    void gridAfterItsMessageBoxes_data() { addKinds(); }
    void gridAfterItsMessageBoxes();
    void paymentScreenKeys_data() { addKinds(); }
    void paymentScreenKeys();
    void amountsOnScreen_data() { addKinds(); }
    void amountsOnScreen();
    void transmitOnlyCurrentDoneFile_data() { addKinds(); }
    void transmitOnlyCurrentDoneFile();
};

void tst_paymentwindows::viewer() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    fillInvoices(db.conn());
    useWorkDir(db);
    Bench b(roles::Collector);
    QVERIFY(b.load());

    b.w.button(QStringLiteral("cmdViewer"))->click();
    auto* v = b.w.findChild<FrmShowViewer*>();
    QVERIFY(v);
    QTRY_COMPARE(v->MSFlexGrid1->rowCount(), 3);
    QCOMPARE(v->windowTitle(), QStringLiteral("Invoice Viewer"));
    QCOMPARE(v->txtAccount->text(), QStringLiteral("10"));
    QCOMPARE(titles(v->MSFlexGrid1),
             QStringList({"Invoice ", "Name ", "Address 1 ", "Address 2 ", "City ", "St ", "Zip ",
                          "Ctry ", "Phone1 ", "Phone2 ", "Fax ", "Ref"}));
    QCOMPARE(v->MSFlexGrid1->columnWidth(1), 1156 / 15); // the design's width
    QCOMPARE(v->panel1->text(), QStringLiteral("3 records "));
    QCOMPARE(v->panel2->text(), QStringLiteral("Item"));
    QCOMPARE(v->MSFlexGrid1->item(0, 11)->text(), QStringLiteral("REF0001001"));
    shot(v, QStringLiteral("FrmShowViewer"));

    // by invoice number, as text
    v->txtInvoice->setText(QStringLiteral("1002"));
    QTest::keyClick(v->txtInvoice, Qt::Key_Return);
    QCOMPARE(v->MSFlexGrid1->rowCount(), 1);
    QCOMPARE(v->panel1->text(), QStringLiteral("1 record "));
    QCOMPARE(v->panel2->text(), QStringLiteral("Item"));
    // back from the workbench: the account's invoices again
    QApplication::setActiveWindow(&b.w);
    QTRY_VERIFY(b.w.isActiveWindow());
    QApplication::setActiveWindow(v);
    QTRY_COMPARE(v->MSFlexGrid1->rowCount(), 3);

    // the item box: its focus empties the grid, the eighth key searches
    v->txtAirBill->setFocus();
    QTRY_VERIFY(v->txtAirBill->hasFocus());
    QCOMPARE(v->MSFlexGrid1->item(0, 0)->text(), QString());
    QTest::keyClicks(v->txtAirBill, QStringLiteral("4567890"));
    QTest::keyClick(v->txtAirBill, Qt::Key_Backspace); // at seven: no search
    QTest::keyClick(v->txtAirBill, Qt::Key_0);
    QCOMPARE(v->MSFlexGrid1->rowCount(), 3);
    QCOMPARE(v->MSFlexGrid1->item(0, 0)->text(), QString());
    QTest::keyClick(v->txtAirBill, Qt::Key_1);
    QTRY_COMPARE(v->MSFlexGrid1->rowCount(), 2);
    QCOMPARE(v->MSFlexGrid1->item(1, 0)->text(), QStringLiteral("3004"));

    // an account without invoices: "Not Found", and the viewer closes
    v->txtAccount->setText(QStringLiteral("50"));
    v->CmdFindAccount->click();
    QCOMPARE(b.prompt.last(), QStringLiteral("Not Found"));
    QTRY_VERIFY(!b.w.findChild<FrmShowViewer*>());
}

void tst_paymentwindows::paidHistory() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    fillInvoices(db.conn());
    useWorkDir(db);
    Bench b(roles::Collector);
    QVERIFY(b.load());

    QString total, first, account, amountTitle, lastAmount;
    int rows = 0, positionAfterCtrl = 0, beepsAfterCtrl = -1, beepsAtEnd = -1;
    bool previewed = false, seen = false;
    {
        OnModal script([&](QWidget* m) {
            auto* paid = qobject_cast<frmShowPaid*>(m);
            if (!paid || !paid->recordset() || seen)
                return;
            seen = true;
            shot(paid, QStringLiteral("frmShowPaid"));
            if (qEnvironmentVariableIsSet("TALLYHAWK_SHOTS"))
                writeReportPdf(
                    payments::paidHistoryReport(*paid->recordset(),
                                                payments::paidHistoryTitles(db.conn()),
                                                QStringLiteral("10"), th::clock().today()),
                    qEnvironmentVariable("TALLYHAWK_SHOTS") + QStringLiteral("/paid.pdf"));
            account = paid->lblPaidSearch->text();
            total = paid->lblTotals->text();
            rows = paid->grdDataGrid->model()->rowCount();
            first = paid->grdDataGrid->model()->index(0, 4).data().toString();
            amountTitle = paid->grdDataGrid->model()->headerData(3, Qt::Horizontal).toString();
            const QModelIndex last = paid->grdDataGrid->model()->index(2, 3);
            if (last.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
                lastAmount = last.data().toString();
            QTest::keyClick(paid->grdDataGrid, Qt::Key_PageDown, Qt::ControlModifier);
            positionAfterCtrl = paid->recordset()->absolutePosition();
            beepsAfterCtrl = b.prompt.beeps;
            QTest::keyClick(paid->grdDataGrid, Qt::Key_PageDown);
            beepsAtEnd = b.prompt.beeps;
            // the script's own timer waits while it runs: another one closes the preview
            whenModalOf<QPrintPreviewDialog>([&](QPrintPreviewDialog* p) {
                previewed = true;
                p->reject();
            });
            paid->findChild<QAction*>(QStringLiteral("mnuPrint"))->trigger();
            QTest::keyClick(paid->grdDataGrid, Qt::Key_Escape);
        });
        b.w.button(QStringLiteral("cmdPayments"))->click();
    }
    QCOMPARE(account, QStringLiteral("10"));
    QCOMPARE(rows, 3);
    QCOMPARE(first, QStringLiteral("6/30/2004")); // newest first
    QCOMPARE(total, QStringLiteral("31.75"));
    QCOMPARE(amountTitle, QStringLiteral("Payment"));
    QCOMPARE(lastAmount, QStringLiteral("1.00")); // right-aligned, two decimals
    QCOMPARE(positionAfterCtrl, 3);
    QCOMPARE(beepsAfterCtrl, 0);
    QCOMPARE(beepsAtEnd, 1);
    QVERIFY(previewed);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_paymentwindows::invoiceList() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    fillInvoices(db.conn());
    useWorkDir(db);
    Bench b(roles::Collector);
    QVERIFY(b.load());
    QVERIFY(b.app.commands().run(QStringLiteral("mniInvoiceList")));
    auto* list = b.w.findChild<frmFindAccount*>();
    QVERIFY(list);
    QTRY_VERIFY(list->recordset());
    QCOMPARE(list->windowTitle(), QStringLiteral("AEROVELL"));
    QCOMPARE(list->grdDataGrid->model()->rowCount(), 3);
    QCOMPARE(list->grdDataGrid->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Air Waybill serial number"));
    QCOMPARE(list->lblStatus->text(), QStringLiteral("Record: 1"));
    QApplication::setActiveWindow(list);
    list->grdDataGrid->setFocus();
    QTRY_VERIFY(list->grdDataGrid->hasFocus());
    QTest::keyClick(list->grdDataGrid, Qt::Key_End);
    QCOMPARE(list->lblStatus->text(), QStringLiteral("Record: 3"));
    list->cmdPrevious->click();
    QCOMPARE(list->lblStatus->text(), QStringLiteral("Record: 2"));
    shot(list, QStringLiteral("frmFindAccount"));

    // it follows the workbench to each account shown, and so does the viewer
    b.w.button(QStringLiteral("cmdViewer"))->click();
    auto* viewer = b.w.findChild<FrmShowViewer*>();
    QVERIFY(viewer);
    QTRY_COMPARE(viewer->MSFlexGrid1->rowCount(), 3);
    b.w.cmdNext_Click(); // account 20: one line
    QCOMPARE(list->lblAccount->text(), QStringLiteral("20"));
    QTRY_COMPARE(list->grdDataGrid->model()->rowCount(), 1);
    QCOMPARE(viewer->txtAccount->text(), QStringLiteral("20"));
    QTRY_COMPARE(viewer->MSFlexGrid1->rowCount(), 1);
    viewer->close();
    b.app.core().FindAccount(QStringLiteral("30"));
    QVERIFY(b.app.commands().run(QStringLiteral("mniInvoiceList"))); // brought forward, on 30
    QCOMPARE(b.w.findChildren<frmFindAccount*>().size(), 1);
    QCOMPARE(list->lblAccount->text(), QStringLiteral("30"));
    QTRY_COMPARE(list->grdDataGrid->model()->rowCount(), 2);
    QTest::keyClick(list->grdDataGrid, Qt::Key_Escape);
    QTRY_VERIFY(!b.w.findChild<frmFindAccount*>());
}

void tst_paymentwindows::paymentScreen() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    fillInvoices(db.conn());
    useWorkDir(db);
    {
        // a collector's menus do not hold it
        Bench b(roles::Collector);
        QVERIFY(b.load());
        b.app.commands().run(QStringLiteral("mniPaymentScreen"));
        QVERIFY(!b.w.findChild<FrmMakePayment*>());
    }
    Bench b(roles::BookKeeper);
    QVERIFY(b.load());
    QVERIFY(b.app.commands().run(QStringLiteral("mniPaymentScreen")));
    auto* p = b.w.findChild<FrmMakePayment*>();
    QVERIFY(p);
    QTRY_VERIFY(p->isVisible());
    QCOMPARE(p->windowTitle(), QStringLiteral("Aerovell Payment Screen"));
    QCOMPARE(p->lblPage->text(), QStringLiteral("0"));
    QCOMPARE(titles(p->MSFlexGrid1),
             QStringList({"Customer Name ", "Invoice ", "Account ", "A/N ", "Org ", "Dst ",
                          "Air Way ", "Charge ", "Pay ", "Paid"}));

    // by account; a click tags a line, "&Pay Item" pays it
    p->txtAccount->setText(QStringLiteral("10"));
    p->CmdFindAccount->click();
    QCOMPARE(p->MSFlexGrid1->rowCount(), 3);
    QCOMPARE(p->MSFlexGrid1->item(1, 9)->text(), QStringLiteral("3/5/2004"));
    QCOMPARE(p->panel2->text(), QStringLiteral("ACCOUNT"));
    const QRect cell = p->MSFlexGrid1->visualItemRect(p->MSFlexGrid1->item(0, 8));
    QTest::mouseClick(p->MSFlexGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(p->MSFlexGrid1->item(0, 8)->text(), QStringLiteral("Y"));
    QCOMPARE(p->txtSubTotal->text(), QStringLiteral("1234.56"));
    QCOMPARE(p->txtAirBill->text(), QStringLiteral("12345678"));
    shot(p, QStringLiteral("FrmMakePayment-search"));
    p->CmdPayAll->click();
    QCOMPARE(p->dbGrid1->model()->rowCount(), 1);
    QCOMPARE(p->txtTotal->text(), QStringLiteral("1234.56"));
    QCOMPARE(p->lblTickerTotal->text(), QStringLiteral("$1,234.56"));

    // typed into the item box: paid on the eighth key
    p->txtAirBill->setFocus();
    QTRY_VERIFY(p->txtAirBill->hasFocus());
    QTest::keyClicks(p->txtAirBill, QStringLiteral("87654321"));
    QTRY_COMPARE(p->dbGrid1->model()->rowCount(), 2);
    QCOMPARE(p->lblRecord->text(), QStringLiteral("1234.56\n0.05"));
    QCOMPARE(p->txtTotal->text(), QStringLiteral("1234.61"));
    QCOMPARE(p->dbGrid1->columnWidth(0), 1100 / 15);

    // its own dialogs do not make a new page; coming back from the workbench does
    QApplication::setActiveWindow(p);
    QTRY_VERIFY(p->isActiveWindow());
    {
        QDialog own(p);
        whenModal([p](QWidget* m) {
            QApplication::setActiveWindow(m);
            QVERIFY(!p->isActiveWindow());
            static_cast<QDialog*>(m)->reject();
        });
        own.exec();
    }
    QApplication::setActiveWindow(p);
    QTRY_VERIFY(p->isActiveWindow());
    QCOMPARE(p->lblPage->text(), QStringLiteral("0"));
    QApplication::setActiveWindow(&b.w);
    QTRY_VERIFY(b.w.isActiveWindow());
    QApplication::setActiveWindow(p);
    QTRY_COMPARE(p->lblPage->text(), QStringLiteral("1"));

    p->desk().AuditInvoices();
    QCOMPARE(p->Flex2->rowCount(), 1);
    shot(p, QStringLiteral("FrmMakePayment"));

    // Escape would lose the ticker tape: it asks first, No keeps the window
    QTest::keyClick(p, Qt::Key_Escape);
    QCOMPARE(b.prompt.questions.back().text,
             QStringLiteral("Close the payment screen? The ticker tape and its total will be "
                            "lost."));
    QVERIFY(b.w.findChild<FrmMakePayment*>());
    // Yes closes it; the batch stays
    b.prompt.answers = {true};
    QTest::keyClick(p, Qt::Key_Escape);
    QTRY_VERIFY(!b.w.findChild<FrmMakePayment*>());
    QCOMPARE(db.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA")).toInt(), 2);
}

// The real message boxes of the payment screen give the focus back to the
// item box when they close: the grid keeps its lines, so that the clerk can
// tag the line "Choose an Airbill" asks for, or override "Was paid before!".
void tst_paymentwindows::gridAfterItsMessageBoxes() {
    TH_OPEN_DB(db);
    PaymentScreen screen(db);
    FrmMakePayment* p = screen.p;
    QVERIFY(p);
    Bench& b = screen.b;
    WidgetPrompt boxes;
    setPrompt(&boxes);
    const auto restore = qScopeGuard([&b] { setPrompt(&b.prompt); });
    QStringList shown;
    const auto answerNextBox = [&shown] {
        whenModalOf<QMessageBox>([&shown](QMessageBox* m) {
            shown << m->text();
            m->accept();
        });
    };
    p->txtAirBill->setFocus();
    QTRY_VERIFY(p->txtAirBill->hasFocus());

    // two lines of one air waybill
    answerNextBox();
    QTest::keyClicks(p->txtAirBill, QStringLiteral("45678901"));
    QTRY_COMPARE(shown, QStringList{"Choose an Airbill"});
    // the window is active again and Qt gives the item box its focus back,
    // as it does after a modal box (the offscreen platform does not)
    giveFocusBack(p);
    QCOMPARE(p->MSFlexGrid1->rowCount(), 2);
    QCOMPARE(p->MSFlexGrid1->item(1, 6)->text(), QStringLiteral("45678901"));
    QCOMPARE(p->MSFlexGrid1->item(1, 1)->text(), QStringLiteral("3004"));

    // a line paid before: refused, then paid by a click on its Pay cell
    p->txtAirBill->clear();
    answerNextBox();
    QTest::keyClicks(p->txtAirBill, QStringLiteral("23456789"));
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(shown.back(), QStringLiteral("Was paid before!"));
    giveFocusBack(p);
    QCOMPARE(p->MSFlexGrid1->item(0, 6)->text(), QStringLiteral("23456789"));
    const QRect cell = p->MSFlexGrid1->visualItemRect(p->MSFlexGrid1->item(0, 8));
    QTest::mouseClick(p->MSFlexGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    p->CmdPayAll->click();
    QCOMPARE(db.conn().scalar(QStringLiteral("SELECT AirBill FROM APAYQUENDA")).toString(),
             QStringLiteral("23456789"));
    QCOMPARE(shown.size(), 2);

    // entering the box from another control still empties the grid
    p->txtAccount->setText(QStringLiteral("10"));
    p->CmdFindAccount->click();
    QCOMPARE(p->MSFlexGrid1->item(0, 6)->text(), QStringLiteral("12345678"));
    p->txtAccount->setFocus();
    QTRY_VERIFY(p->txtAccount->hasFocus());
    p->txtAirBill->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(p->txtAirBill->hasFocus());
    QCOMPARE(p->MSFlexGrid1->item(0, 6)->text(), QString());
}

// No two commands of the window share an Alt key; Enter in the account box
// searches; Space tags the current line.
void tst_paymentwindows::paymentScreenKeys() {
    TH_OPEN_DB(db);
    PaymentScreen screen(db);
    FrmMakePayment* p = screen.p;
    QVERIFY(p);
    QStringList keys;
    for (const QAbstractButton* button : p->findChildren<QAbstractButton*>())
        keys << altKey(button->text());
    for (const QLabel* label : p->findChildren<QLabel*>())
        if (label->buddy())
            keys << altKey(label->text());
    for (const QAction* menu : p->menuBar()->actions()) {
        keys << altKey(menu->text());
        if (!menu->menu())
            continue;
        QStringList items;
        for (const QAction* item : menu->menu()->actions())
            items << altKey(item->text());
        QCOMPARE(twice(items), QStringList());
    }
    QCOMPARE(twice(keys), QStringList());

    // Enter in the account box
    p->txtAccount->setFocus();
    QTRY_VERIFY(p->txtAccount->hasFocus());
    QTest::keyClicks(p->txtAccount, QStringLiteral("10"));
    QTest::keyClick(p->txtAccount, Qt::Key_Return);
    QCOMPARE(p->MSFlexGrid1->rowCount(), 3);
    QCOMPARE(p->panel2->text(), QStringLiteral("ACCOUNT"));

    // Space tags the current line and untags it again
    p->MSFlexGrid1->setFocus();
    p->MSFlexGrid1->setCurrentCell(2, 0);
    QTest::keyClick(p->MSFlexGrid1, Qt::Key_Space);
    QCOMPARE(p->MSFlexGrid1->item(2, 8)->text(), QStringLiteral("Y"));
    QCOMPARE(p->txtSubTotal->text(), QStringLiteral("0.05"));
    p->MSFlexGrid1->setCurrentCell(0, 0);
    QTest::keyClick(p->MSFlexGrid1, Qt::Key_Space);
    QCOMPARE(p->txtSubTotal->text(), QStringLiteral("1234.61"));
    QTest::keyClick(p->MSFlexGrid1, Qt::Key_Space);
    QCOMPARE(p->MSFlexGrid1->item(0, 8)->text(), QStringLiteral(" "));
}

// Amounts right-aligned with two decimals; the batch grid's columns under
// readable titles.
void tst_paymentwindows::amountsOnScreen() {
    TH_OPEN_DB(db);
    PaymentScreen screen(db);
    FrmMakePayment* p = screen.p;
    QVERIFY(p);
    p->txtAccount->setText(QStringLiteral("10"));
    p->CmdFindAccount->click();
    QVERIFY(p->MSFlexGrid1->item(1, 7)->textAlignment() & Qt::AlignRight);
    p->desk().GridClick(1, payments::PaymentDesk::Pay); // 100.00, paid before
    QCOMPARE(p->txtSubTotal->text(), QStringLiteral("100.00"));
    p->CmdPayAll->click();
    QCOMPARE(p->txtTotal->text(), QStringLiteral("100.00"));
    QVERIFY(p->txtTotal->alignment() & Qt::AlignRight);

    const QAbstractItemModel* batch = p->dbGrid1->model();
    QStringList titles;
    for (int c = 0; c < batch->columnCount(); ++c)
        titles << batch->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({"Account", "Invoice", "A/N", "Org", "Dst", "Air Way", "Payment",
                                  "Customer Name", "Page", "Adjustment", "Checked", "ID"}));
    QVERIFY(batch->index(0, 6).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    QCOMPARE(batch->index(0, 6).data().toString(), QStringLiteral("100.00"));

    p->desk().AuditInvoices();
    QCOMPARE(p->Flex2->item(0, 1)->text(), QStringLiteral("100.00"));
    QVERIFY(p->Flex2->item(0, 1)->textAlignment() & Qt::AlignRight);
    shot(p, QStringLiteral("FrmMakePayment-amounts"));
}

// "&Transmit Payments" sends only a Done.dat written from the batch as it
// now stands: after a Delete Record it asks for the report first.
void tst_paymentwindows::transmitOnlyCurrentDoneFile() {
    TH_OPEN_DB(db);
    PaymentScreen screen(db);
    FrmMakePayment* p = screen.p;
    QVERIFY(p);
    Bench& b = screen.b;
    p->txtAccount->setText(QStringLiteral("10"));
    p->CmdFindAccount->click();
    p->desk().GridClick(0, payments::PaymentDesk::Pay);
    p->desk().GridClick(2, payments::PaymentDesk::Pay);
    p->CmdPayAll->click();
    p->findChild<QAction*>(QStringLiteral("mnuPrintReport"))->trigger();
    p->desk().batch()->moveFirst();
    b.prompt.answers = {true};
    p->findChild<QAction*>(QStringLiteral("mnuDeleteRecord"))->trigger();
    QVERIFY(b.prompt.texts().contains(QStringLiteral("Deleted $1,234.56")));

    b.prompt.clear();
    QVERIFY(b.app.commands().run(QStringLiteral("mnuTransmitPayments")));
    QCOMPARE(b.prompt.messages.size(), size_t(1));
    QVERIFY2(b.prompt.last().contains(QStringLiteral("\"&Print Report\" again")),
             qPrintable(b.prompt.last()));
    // printed again, it goes on to the site (none is set here)
    p->findChild<QAction*>(QStringLiteral("mnuPrintReport"))->trigger();
    b.prompt.clear();
    QVERIFY(b.app.commands().run(QStringLiteral("mnuTransmitPayments")));
    QCOMPARE(b.prompt.messages.size(), size_t(1));
    QVERIFY2(!b.prompt.last().contains(QStringLiteral("Print Report")),
             qPrintable(b.prompt.last()));
}

QTEST_MAIN(tst_paymentwindows)
#include "tst_paymentwindows.moc"
