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
#include "platform/Clock.h"
#include "platform/Report.h"
#include "platform/TextEditor.h"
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
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>

using namespace th;
using namespace th::test;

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

    QString total, first, account;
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

    // Escape closes it; the batch stays
    QTest::keyClick(p, Qt::Key_Escape);
    QTRY_VERIFY(!b.w.findChild<FrmMakePayment*>());
    QCOMPARE(db.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA")).toInt(), 2);
}

QTEST_MAIN(tst_paymentwindows)
#include "tst_paymentwindows.moc"
