// The history's windows as the workbench opens them: "Account &History"
// following the workbench from account to account, and the five Tracking
// logs from their menu, printed and saved as CSV.

#include "core/Roles.h"
#include "history/HistoryIds.h"
#include "history/frmAccountHistory.h"
#include "history/frmTrackingLog.h"
#include "platform/db/History.h"
#include "platform/report/Report.h"
#include "platform/ui/DateBox.h"
#include "support/Accounts.h"
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

const QDateTime Now(QDate(2026, 12, 15), QTime(10, 0));

// Account 10's and 20's changes, and a day of the logs' work.
void writeHistory(Connection& c) {
    const QDate day(2026, 12, 3);
    recordAt(c, QStringLiteral("ann"), QDateTime(day, QTime(9, 0)),
             {{"Account", "10", "Status", "AD", "PP", ChangeOp::Update, 10},
              {"Account", "10", "Balance", "1300", "1250.5", ChangeOp::Update, 10}});
    recordAt(c, QStringLiteral("bob"), QDateTime(day, QTime(10, 0)),
             {{"APAYQUENDA", "1", "AirBill", {}, "10000001", ChangeOp::Insert, 10},
              {"APAYQUENDA", "1", "Payment", {}, "49.5", ChangeOp::Insert, 10},
              {"APAYQUENDA", "10000001", "Short pay", "100", "49.5", ChangeOp::Summary, 10}});
    recordAt(c, QStringLiteral("bob"), QDateTime(day, QTime(11, 0)),
             {{"Account", "20", "Phone", "(214) 555-0100", "(214) 555-0120", ChangeOp::Update, 20},
              {"Invoice", "INV1203.DAT", {}, {}, "1200 records", ChangeOp::Summary, {}},
              {"AdjustmentTable", {}, "TotalCharge", {}, "-5", ChangeOp::Insert, 30},
              {"GreenBook", "7", "CheckAmount", {}, "300", ChangeOp::Insert, 30}});
}

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Closes the window with "&Close" however the checks on it end.
struct Closer {
    frmTrackingLog* w;
    ~Closer() { w->cmdClose->click(); }
};

QByteArray fileOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the next file dialog with the path.
void saveAs(const QString& path) {
    whenModalOf<QFileDialog>([path](QFileDialog* d) {
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    });
}

} // namespace

class tst_historywindows : public QObject {
    Q_OBJECT
private slots:
    void accountHistory_data() { addKinds(); }
    void accountHistory();
    void trackingLogs_data() { addKinds(); }
    void trackingLogs();
};

// The current account's changes as a collector may see them, filtered, saved
// as CSV; the window follows a move to another account and closes with Escape.
void tst_historywindows::accountHistory() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    writeHistory(db.conn());
    useWorkDir(db);
    Bench b(roles::Collector, Now);
    QVERIFY(b.load());

    QAction* item = b.w.action(history::cmd::AccountHistory.name());
    QVERIFY(item && item->isEnabled());
    QCOMPARE(item->text(), QStringLiteral("Account &History"));
    item->trigger();
    auto* w = b.w.findChild<frmAccountHistory*>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Account History"));
    QCOMPARE(w->lblAccount->text(), QStringLiteral("10"));
    QCOMPARE(w->dtpFrom->date(), QDate(2026, 12, 3)); // its first change
    QCOMPARE(w->dtpTo->date(), Now.date());
    QCOMPARE(titles(w->grdHistory).mid(5, 4),
             (QStringList{"Field", "Change", "Old Value", "New Value"}));
    // newest first; the batch's values are not the collector's to see
    QCOMPARE(column(w->grdHistory, 5),
             (QStringList{"Short pay", "Payment", "AirBill", "Balance", "Status"}));
    QCOMPARE(column(w->grdHistory, 8),
             (QStringList{"(hidden)", "(hidden)", "(hidden)", "1250.5", "PP"}));
    QCOMPARE(column(w->grdHistory, 7), (QStringList{"(hidden)", "", "", "1300", "AD"}));
    QCOMPARE(w->lblTotals->text(), QStringLiteral("Changes: 5"));
    shot(w, QStringLiteral("frmAccountHistory"));

    w->cboField->setCurrentText(QStringLiteral("Status"));
    QCOMPARE(column(w->grdHistory, 6), QStringList{"Changed"});
    w->cboField->setCurrentIndex(0);
    w->cboUser->setCurrentText(QStringLiteral("bob"));
    QCOMPARE(w->grdHistory->model()->rowCount(), 3);
    w->dtpFrom->setDate(QDate(2026, 12, 4));
    QCOMPARE(w->grdHistory->model()->rowCount(), 0);
    w->dtpFrom->setDate(QDate(2026, 12, 3));

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("history.csv"));
    saveAs(csv);
    QVERIFY(w->cmdSaveAs_Click());
    QVERIFY(fileOf(csv).startsWith("\xEF\xBB\xBFTime,User,Role,Table,Row,Field"));
    QCOMPARE(fileOf(csv).count("\r\n"), 4); // the titles and bob's three rows

    // an edit on the workbench shows at once, the filters kept
    whenModal([](QWidget* m) {
        m->findChild<QComboBox*>(QStringLiteral("cboStatus"))
            ->setCurrentText(QStringLiteral("PIF"));
        m->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
    });
    b.w.action(QStringLiteral("sbmEditFields_4"))->trigger();
    QCOMPARE(w->cboUser->currentText(), QStringLiteral("bob"));
    w->cboUser->setCurrentIndex(0);
    QCOMPARE(column(w->grdHistory, 5).first(), QStringLiteral("Status"));
    QCOMPARE(column(w->grdHistory, 8).first(), QStringLiteral("PIF"));
    QCOMPARE(column(w->grdHistory, 1).first(), QStringLiteral("Pat"));

    // the workbench moves on: the window shows the next account, its filters anew
    b.w.cmdNext->click();
    QCOMPARE(w->lblAccount->text(), QStringLiteral("20"));
    QCOMPARE(w->cboUser->currentIndex(), 0);
    QCOMPARE(column(w->grdHistory, 8), QStringList{"(214) 555-0120"});

    // "Account &History" again brings the open window forward
    item->trigger();
    QCOMPARE(b.w.findChildren<frmAccountHistory*>().size(), 1);

    QTest::keyClick(w->grdHistory, Qt::Key_Escape);
    QTRY_VERIFY(!b.w.findChild<frmAccountHistory*>());
    QVERIFY(b.prompt.messages.empty());
}

// Each log from the Tracking menu over this month: its lines and totals; one
// printed to PDF through its preview, one saved as CSV.
void tst_historywindows::trackingLogs() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    writeHistory(db.conn());
    useWorkDir(db);
    Bench b(roles::Collector, Now);
    QVERIFY(b.load());

    const struct {
        const char* caption;
        int rows;
        const char* totals;
    } logs[] = {
        {"Invoice Log", 2,
         "Files and postings: 1, records: 1200    Adjustments to invoice lines: 1"},
        {"Paid Log", 1,
         "Paid into batches: $49.50 (1)    Deleted from batches: $0.00 (0)    Marked paid: $0.00 "
         "(0)    Batches closed: 0"},
        {"Adjustment Log", 1, "Added: -$5.00 (1)    Changed: 0, deleted: 0"},
        {"Check Deposit Log", 1, "Checks added: $300.00 (1)"},
        {"Short Pay Log", 1, "Total short: $50.50 (1)"},
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("paid.pdf"));
    const QString csv = dir.filePath(QStringLiteral("shortpay.csv"));
    for (int i = 0; i < 5; ++i) {
        QAction* item = b.w.action(history::cmd::TrackingLog[i].name());
        QVERIFY(item && item->isEnabled());
        QCOMPARE(item->text(), QString::fromLatin1(logs[i].caption));
        bool checked = false;
        QString printed;
        whenModalOf<frmTrackingLog>([&](frmTrackingLog* w) {
            const Closer closer{w};
            checked = true;
            QCOMPARE(w->windowTitle(), QString::fromLatin1(logs[i].caption));
            QCOMPARE(w->dtpFrom->date(), QDate(2026, 12, 1));
            QCOMPARE(w->dtpTo->date(), QDate(2026, 12, 31));
            QCOMPARE(w->grdHistory->model()->rowCount(), logs[i].rows);
            QCOMPARE(w->lblTotals->text(), QString::fromLatin1(logs[i].totals));
            if (i == 1) {
                shot(w, QStringLiteral("frmTrackingLog"));
                // printed from its preview on the shared printer, here a PDF file
                reportPrinter().setOutputFileName(pdf);
                whenModalOf<QPrintPreviewDialog>([&](QPrintPreviewDialog* p) {
                    p->findChild<QPrintPreviewWidget*>()->print();
                    p->reject();
                });
                w->cmdPrint->click();
                reportPrinter().setOutputFileName({});
                printed = pdfText(pdf);
                // the users of the month's lines are offered
                QCOMPARE(w->cboUser->count(), 2);
                QCOMPARE(w->cboUser->itemText(1), QStringLiteral("bob"));
                w->cboUser->setCurrentIndex(1);
                QCOMPARE(w->grdHistory->model()->rowCount(), 1);
                w->dtpFrom->setDate(QDate(2026, 12, 4)); // bob wrote nothing after the 3rd
                QCOMPARE(w->grdHistory->model()->rowCount(), 0);
                QCOMPARE(w->cboUser->count(), 1);
            }
            if (i == 4) {
                saveAs(csv);
                w->cmdSaveAs->click();
            }
        });
        item->trigger();
        QVERIFY(checked);
        if (i == 1) {
            QVERIFY(printed.contains(QStringLiteral("Paid Log")));
            QVERIFY(printed.contains(QStringLiteral("Paid into batch")));
            QVERIFY(printed.contains(QStringLiteral("Paid into batches: $49.50 (1)")));
        }
    }
    QCOMPARE(
        fileOf(csv),
        QByteArray("\xEF\xBB\xBFTime,User,Air Waybill,Account,Amount Due,Amount Paid,"
                   "Difference\r\n12/3/2026 10:00:00 AM,bob,10000001,10,100.00,49.50,50.50\r\n"));
    QVERIFY(b.prompt.messages.empty());
}

QTEST_MAIN(tst_historywindows)
#include "tst_historywindows.moc"
