// The aging window as the workbench opens it: the pass of the current
// account, the grids, the totals and their chart, the summary file, the
// collection letter and the report.

#include "aging/AgingChart.h"
#include "aging/frmShowAging.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "messaging/MessagingCommands.h"
#include "messaging/frmCompose.h"
#include "platform/db/Dialect.h"
#include "platform/ui/FlexGrid.h"
#include "support/Accounts.h"
#include "support/FakeMail.h"
#include "support/Invoices.h"
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"
#include "workbench/WorkbenchCore.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QValueAxis>

using namespace th;
using namespace th::test;

namespace {

const QDate Today(2005, 2, 5);

void addLine(Connection& c, const QString& invoice, const QString& serial, int age,
             const QString& charge, const QString& ref = {}) {
    c.exec(QStringLiteral("INSERT INTO Invoice (AccountNumber, CustomerName, InvoiceNumber, "
                          "ItemSerialNumber, ShipmentDestination, TotalCharge, InvoiceDate, "
                          "AirbillDate, AirWayBillReferenceNumber, ChargeCodeType, AdjustmentCode) "
                          "VALUES (10, 'Acme Air', ?, ?, 'ORD', ?, ?, ?, ?, 'P', NULL)"),
           {invoice, serial, charge, Today.addDays(-age), Today.addDays(-age - 1),
            ref.isEmpty() ? QVariant() : QVariant(ref)});
}

// Account 10: lines in three buckets, one of them twice and one paid, and
// a container line.
void fillAging(Connection& c) {
    addLine(c, QStringLiteral("9001"), QStringLiteral("10000001"), 5, QStringLiteral("100.00"),
            QStringLiteral("016-10000001"));
    addLine(c, QStringLiteral("9001"), QStringLiteral("10000002"), 12, QStringLiteral("250.25"));
    addLine(c, QStringLiteral("9001"), QStringLiteral("10000002"), 12, QStringLiteral("250.25"));
    addLine(c, QStringLiteral("9002"), QStringLiteral("10000003"), 45, QStringLiteral("1200.00"));
    addLine(c, QStringLiteral("9003"), QStringLiteral("10000004"), 400, QStringLiteral("75.50"));
    c.exec(QStringLiteral("INSERT INTO ContainerInvoice (AccountNumber, ItemSerialNumber, "
                          "AirWayBillReferenceNumber, InvoiceDate, ActionCode, TotalCharge) "
                          "VALUES (10, '20000001', 'C-1', ?, 'RT', 30)"),
           {Today.addDays(-20)});
    c.exec(QStringLiteral("INSERT INTO QXPaid (AccountNumber, AccountName, %1, "
                          "AirWaybillReferenceNumber, CustomerPaymentAmount, CashDate) "
                          "VALUES (10, 'Acme Air', '10000001', '016-10000001', 100, ?)")
               .arg(c.dialect().paidItemColumn()),
           {QDate(2005, 2, 1)});
}

// Runs the action on the aging window once it has read its buckets (it
// processes window events while it reads).
void whenAgingRead(std::function<void(frmShowAging*)> action, int tries = 500) {
    QTimer::singleShot(10, [action, tries] {
        auto* w = qobject_cast<frmShowAging*>(QApplication::activeModalWidget());
        if (w && w->isVisible() && !w->loading())
            action(w);
        else if (tries > 0)
            whenAgingRead(action, tries - 1);
    });
}

// Closes the window however the checks on it end.
struct Closer {
    QDialog* w;
    ~Closer() { w->reject(); }
};

QStringList columnOf(const QTableView* g, int column) {
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        out << g->model()->index(r, column).data().toString();
    return out;
}

QStringList headerOf(const QTableView* g) {
    QStringList out;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        out << g->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

} // namespace

class tst_agingwindows : public QObject {
    Q_OBJECT
private slots:
    void agingWindow_data() { addKinds(); }
    void agingWindow();
    void failedPass_data() { addKinds(); }
    void failedPass();
    void movesWaitForThePass_data() { addKinds(); }
    void movesWaitForThePass();
    void invoicesOnlyKeepsToTheAccount_data() { addKinds(); }
    void invoicesOnlyKeepsToTheAccount();
};

void tst_agingwindows::agingWindow() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    fillAging(db.conn());
    useWorkDir(db);
    Bench b(roles::Collector);
    QVERIFY(b.load());

    bool checked = false;
    whenAgingRead([&](frmShowAging* w) {
        checked = true;
        const Closer closer{w};
        QCOMPARE(w->windowTitle(), QStringLiteral("Invoice Aging"));
        QCOMPARE(w->panels[0]->text(), QStringLiteral("Account:"));
        QCOMPARE(w->panels[1]->text(), QStringLiteral("10"));
        QCOMPARE(w->panels[2]->text(), QStringLiteral("Acme Air"));
        QCOMPARE(w->lblAccountNumber->text(), QStringLiteral("10"));
        QVERIFY(!w->lblAccountName->isVisible());
        QTableView* const* g = w->msfDataGrid.data();
        QCOMPARE(headerOf(g[0]),
                 QStringList({"", "INV", "INV  DATE", "A/B  NUMBER", "DST", "A/B  DATE", "REF  NUM",
                              "C", "AC", "CHARGE", "PAID"}));
        // the design's widths, widened where the titles or values need it;
        // the grids line up
        const int design[] = {800, 700, 800, 1200, 600, 900, 1000, 400, 400, 800};
        for (int c = 0; c < 10; ++c) {
            QVERIFY(g[0]->columnWidth(c) >= design[c] / 15);
            for (int i = 1; i < 5; ++i)
                QCOMPARE(g[i]->columnWidth(c), g[0]->columnWidth(c));
        }

        // invoice lines once each, then the container line
        QCOMPARE(columnOf(g[0], 3), QStringList({"10000001", "10000002", "20000001"}));
        QCOMPARE(columnOf(g[0], 0), QStringList({"      ", "      ", "ACTION"}));
        QCOMPARE(columnOf(g[0], 10), QStringList({"2/1/2005", "", " "}));
        // amounts with their two decimals, right-aligned
        QCOMPARE(columnOf(g[0], 9), QStringList({"100.00", "250.25", "30.00"}));
        QCOMPARE(Qt::Alignment(g[0]->model()->index(0, 9).data(Qt::TextAlignmentRole).toInt()) &
                     Qt::AlignRight,
                 Qt::AlignRight);
        QCOMPARE(columnOf(g[1], 3), QStringList({"10000003"}));
        QCOMPARE(g[2]->model()->rowCount(), 0);
        QCOMPARE(g[3]->model()->rowCount(), 0);
        QCOMPARE(columnOf(g[4], 1), QStringList({"9003"}));
        QCOMPARE(w->focusWidget(), g[4]);

        // the totals and their chart
        QCOMPARE(w->grdSummary->cellText(0, 2), QStringLiteral("$380.25"));
        QCOMPARE(w->grdSummary->cellText(0, 3), QStringLiteral("$280.25"));
        QCOMPARE(w->grdSummary->cellText(5, 2), QStringLiteral("$1,655.75"));
        QCOMPARE(w->chart->totals(), QList<qreal>({380.25, 1200, 0, 0, 75.5}));
        QCOMPARE(w->chart->unpaid(), QList<qreal>({280.25, 1200, 0, 0, 75.5}));
        {
            // an account without lines: the axis labels whole dollars, none twice
            AgingChart empty;
            empty.setTotals({});
            const auto* axis =
                qobject_cast<QValueAxis*>(empty.chart()->axes(Qt::Vertical).value(0));
            QVERIFY(axis);
            QCOMPARE(axis->min(), 0.0);
            QVERIFY(axis->max() >= 10);
        }
        shot(w, QStringLiteral("frmShowAging"));

        // the summary, shown in the text editor
        w->cmdSave->click();
        QCOMPARE(fileBytes(QStringLiteral("Aging.dat")).left(32),
                 QByteArray("Acme Air      Aging Report\r\n\r\nAc"));
        QCOMPARE(b.editor.opened.size(), 1);
        QVERIFY(b.editor.opened[0].endsWith(QStringLiteral("/Aging.dat")));

        // with no line chosen the letter lists every unpaid line, and their total
        w->composeLetter = nullptr; // (shown in the text editor)
        w->cmdLetter->click();
        const QList<QByteArray> all = fileBytes(QStringLiteral("Dummy.txt")).split('\n');
        QCOMPARE(all.size(), 11); // four lines, four unpaid lines, an empty line, the total, ""
        QVERIFY(all[1].startsWith("Invoice #"));
        QVERIFY(all[4].startsWith("10000002      "));
        QVERIFY(all[5].startsWith("20000001      C-1"));
        QVERIFY(all[6].startsWith("10000003      "));
        QVERIFY(all[7].startsWith("10000004      "));
        QCOMPARE(all[8], QByteArray("\r"));
        QCOMPARE(all[9], QByteArray("Total").leftJustified(43) + "$1,555.75\r");
        QVERIFY(b.editor.opened.last().endsWith(QStringLiteral("/Dummy.txt")));
        w->composeLetter = [&] { b.app.commands().run(QStringLiteral("ComposeDummyInvoice")); };

        // the letter names the unpaid lines chosen (the paid one is left out)
        g[0]->selectAll();
        QCOMPARE(w->chosenLines().size(), size_t(3));
        // it goes to the mail window, which logs on and composes it to the account
        FakeMailbox mail;
        mail.netrc = QStringLiteral("secret");
        setMailHooksFactory([&mail](const QString&) { return fakeHooks(mail); });
        QString composed;
        whenModalOf<frmCompose>([&](frmCompose* c) {
            QCOMPARE(c->txtTo->text(), QStringLiteral("ap@acme.test"));
            composed = c->txtBody->toPlainText();
            QTest::keyClick(c, Qt::Key_Escape);
        });
        w->cmdLetter->click();
        setMailHooksFactory(nullptr);
        const QList<QByteArray> letter = fileBytes(QStringLiteral("Dummy.txt")).split('\n');
        // four lines, two chosen lines, an empty line, their total, and after the last CR LF
        QCOMPARE(letter.size(), 9);
        QVERIFY(letter[4].startsWith("10000002      "));
        QVERIFY(letter[5].startsWith("20000001      C-1"));
        QCOMPARE(letter[7], QByteArray("Total").leftJustified(43) + "$280.25\r");
        QCOMPARE(mail.logOns, 1);
        QCOMPARE(composed.toUtf8(), fileBytes(QStringLiteral("Dummy.txt")).replace("\r\n", "\n"));
        QVERIFY(mail.sent.isEmpty());

        // back from another window the tables are read again
        Connection& shared = *b.app.session().connection;
        shared.exec(QStringLiteral("DELETE FROM %1")
                        .arg(shared.dialect().temporaryTable(QStringLiteral("DAYS30"))));
        QApplication::setActiveWindow(w); // (a busy machine may not have made it active yet)
        QTRY_VERIFY(w->isActiveWindow());
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(w);
        QTRY_COMPARE(g[1]->model()->rowCount(), 0);

        // the report in the print preview
        bool previewed = false;
        whenModalOf<QPrintPreviewDialog>([&](QPrintPreviewDialog* p) {
            previewed = true;
            p->reject();
        });
        w->cmdPrint->click();
        QVERIFY(previewed);

        w->findChild<QAction*>(QStringLiteral("mnuBack"))->trigger();
        QVERIFY(!w->isVisible());
    });
    b.w.button(QStringLiteral("cmdAging"))->click();
    QVERIFY(checked);
    QVERIFY(b.prompt.messages.empty());
}

// A pass that fails shows the database's message and opens no window; the
// invoices-only pass does without the container lines.
void tst_agingwindows::failedPass() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    db.conn().exec(QStringLiteral("DROP TABLE ContainerInvoice"));
    useWorkDir(db);
    Bench b(roles::Administrator);
    QVERIFY(b.load());
    int opened = 0;
    OnModal closeAging([&](QWidget* w) {
        if (auto* aging = qobject_cast<frmShowAging*>(w)) {
            ++opened;
            aging->reject();
        }
    });
    b.w.button(QStringLiteral("cmdAging"))->click();
    QCOMPARE(opened, 0);
    QCOMPARE(b.prompt.messages.size(), size_t(1));
    QCOMPARE(b.prompt.messages[0].title, QStringLiteral("Invoice Aging"));

    b.w.action(QStringLiteral("mnuShowAging"))->trigger();
    QCOMPARE(opened, 1);
    QCOMPARE(b.prompt.messages.size(), size_t(1));
}

// The pass lets window events through; paging on the workbench meanwhile
// (its button, its key) is refused, and the window shows the account aged.
void tst_agingwindows::movesWaitForThePass() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    fillAging(db.conn());
    useWorkDir(db);
    Bench b(roles::Collector);
    QVERIFY(b.load());
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(b.w.button(QStringLiteral("cmdNext")), Qt::LeftButton);
        QTest::keyClick(&b.w, Qt::Key_PageDown);
    });
    QStringList shown;
    whenAgingRead([&](frmShowAging* w) {
        shown = QStringList{w->panels[1]->text(), w->panels[2]->text(), w->lblAccountNumber->text(),
                            w->lblAccountName->text()};
        shown << columnOf(w->msfDataGrid[1], 3);
        w->reject();
    });
    b.w.button(QStringLiteral("cmdAging"))->click();
    QCOMPARE(shown, QStringList({"10", "Acme Air", "10", "Acme Air", "10000003"}));
    QCOMPARE(b.app.core().account(), std::optional<qlonglong>(10));
    QCOMPARE(b.prompt.beeps, 2);
    // once the pass is over the workbench moves again
    QTest::mouseClick(b.w.button(QStringLiteral("cmdNext")), Qt::LeftButton);
    QCOMPARE(b.app.core().account(), std::optional<qlonglong>(20));
}

// "Invoice Aging (invoices only)" shows the container lines of the last full
// pass only when that pass aged the same account, and says which.
void tst_agingwindows::invoicesOnlyKeepsToTheAccount() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    fillAging(db.conn());
    useWorkDir(db);
    Bench b(roles::Administrator);
    QVERIFY(b.load());
    struct Seen {
        QStringList actions; // the container lines' serials, all grids
        QString note;
        bool noteShown = false;
    };
    const auto run = [&](const QString& command) {
        Seen seen;
        whenAgingRead([&](frmShowAging* w) {
            for (QTableView* g : w->msfDataGrid)
                for (int r = 0; r < g->model()->rowCount(); ++r)
                    if (g->model()->index(r, 0).data().toString() == u"ACTION")
                        seen.actions << g->model()->index(r, 3).data().toString();
            seen.note = w->lblContainers->text();
            seen.noteShown = !w->lblContainers->isHidden();
            w->reject();
        });
        b.w.action(command)->trigger();
        return seen;
    };
    const QString full = QStringLiteral("mnuRunAging"), invoices = QStringLiteral("mnuShowAging");

    // no full pass yet: nothing of the containers, and it says so
    Seen seen = run(invoices);
    QVERIFY(seen.actions.isEmpty());
    QVERIFY(seen.noteShown);
    QVERIFY(seen.note.contains(QStringLiteral("not been aged")));

    seen = run(full);
    QCOMPARE(seen.actions, QStringList{QStringLiteral("20000001")});
    QVERIFY(!seen.noteShown);
    seen = run(invoices);
    QCOMPARE(seen.actions, QStringList{QStringLiteral("20000001")});
    QVERIFY(seen.note.contains(QStringLiteral("last Run Aging")));

    // on another account the first account's container line is not shown
    b.w.cmdNext_Click();
    QCOMPARE(b.app.core().account(), std::optional<qlonglong>(20));
    seen = run(invoices);
    QVERIFY(seen.actions.isEmpty());
    QVERIFY(seen.note.contains(QStringLiteral("not been aged")));
    QVERIFY(b.prompt.messages.empty());
}

QTEST_MAIN(tst_agingwindows)
#include "tst_agingwindows.moc"
