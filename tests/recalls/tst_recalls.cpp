// Recalls: setting them, the reminder, the recall list and its edit window,
// and the contact windows.

#include "app/Application.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/ui/WidgetPrompt.h"
#include "recalls/Contacts.h"
#include "recalls/RecallCommands.h"
#include "recalls/RecallService.h"
#include "recalls/Recalls.h"
#include "recalls/UpDown.h"
#include "recalls/frmAddContacts.h"
#include "recalls/frmContacts.h"
#include "recalls/frmEditRecall.h"
#include "recalls/frmHandleTask.h"
#include "recalls/frmSetRecall.h"
#include "recalls/frmViewRecall.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"
#include "workbench/frmSearchBy.h"
#include "workbench/frmSearchEntry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace th;
using namespace th::test;

namespace {

// Every expected date is traced from this day: Today prints as 8/27/2004, Today.addDays(3) as
// 8/30/2004, and Today.addDays(-30) as 7/28/2004.
const QDate Today(2004, 8, 27);

// Accounts 10, 20 and 30 with companies "Company 10" and so on. After load the workbench shows 10.
// cmdNext moves to 20 and cmdLast to 30.
void addAccounts(Connection& c) {
    for (int a : {10, 20, 30})
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company) VALUES (?, ?)"),
               {a, QStringLiteral("Company %1").arg(a)});
}

// By default a recall is open, belongs to Pat and has a null Task. Status is compared by exact
// text: "done" is not "DONE".
void addRecall(Connection& c, int account, const QDate& day, const QTime& time,
               const QString& collector = QStringLiteral("Pat"),
               const QString& status = QStringLiteral("open"), const QVariant& task = {}) {
    c.exec(QStringLiteral("INSERT INTO Recall (RecallDate, RecallTime, Collector, Account, Status, "
                          "Task) VALUES (?, ?, ?, ?, ?, ?)"),
           {day, time, collector, account, status, task});
}

// where is pasted into the SQL and params fill its ? marks. The default "1 = 1" counts every
// recall.
qlonglong count(Connection& c, const QString& where = QStringLiteral("1 = 1"),
                const QVariantList& params = {}) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM Recall WHERE ") + where, params)
        .toLongLong();
}

// The workbench on a test database, its clock on the morning of Today. The
// timer is stopped: the tests tick by hand.
struct Bench {
    // Members are built in declaration order, so the recording prompt is installed before the
    // Application exists and outlives it.
    RecordingPrompt prompt;
    // The fixed clock starts at 8:00 on Today, before any 9:00 recall is due.
    FixedClock clock{QDateTime(Today, QTime(8, 0))};
    Application app;
    // Bound after app is built, because it is declared after app.
    TALLYHAWK& w = *app.workbench();
    // The program reads time from the fixed clock. The login name comes back upper-cased in
    // messages: Pat shows as "Collector PAT".
    explicit Bench(const QString& user = QStringLiteral("Pat")) {
        setClock(&clock);
        app.setLogin(user, QStringLiteral("Collector"));
    }
    // Unhooks the clock before the member clock is destroyed.
    ~Bench() { setClock(nullptr); }
    // The reminder timer is stopped right after loading, so reminders come only through tick().
    bool load() {
        const bool ok = app.Form_Load();
        w.Timer1->stop();
        return ok;
    }
    // Sets the fixed clock to h:m:s on Today; seconds default to 0.
    void at(int h, int m, int s = 0) { clock.set(QDateTime(Today, QTime(h, m, s))); }
    // The status bar's fourth panel holds the recall count of the account shown, e.g. "1 recall"
    // or "No recalls".
    QString panel() const { return w.StatusBar1[3]->text(); }

    // One tick. A reminder it raises is answered with the button (the close
    // box when none is named); the set-recall dialog of Reschedule gets
    // onSet, or Cancel. Returns the reminder's text, empty when none came.
    QString tick(const QString& button = {}, std::function<void(frmSetRecall*)> onSet = {}) {
        // text stays empty unless a reminder window appears during the tick.
        QString text;
        // The handler sees every modal window opened while the tick runs, including the set-recall
        // dialog that Reschedule opens from the reminder.
        OnModal script([&](QWidget* m) {
            if (auto* t = qobject_cast<frmHandleTask*>(m)) {
                text = t->lblTask->text();
                if (button.isEmpty())
                    t->close();
                else
                    t->findChild<QPushButton*>(button)->click();
            } else if (auto* d = qobject_cast<frmSetRecall*>(m)) {
                // onSet receives the open dialog and must close it itself; setAt does this by
                // clicking Set.
                onSet ? onSet(d) : d->cmdCancel->click();
            }
        });
        // One reminder pass is run directly on the workspace, in place of the stopped timer.
        recalls::reminderTick(app.workspace());
        return text;
    }

    // "Recall" with the dialog's choices made by choose (then "&Set").
    void setRecall(std::function<void(frmSetRecall*)> choose = {}) {
        // choose may already have closed the dialog with its close box. The visibility check keeps
        // Set from being clicked on a closed dialog.
        OnModal script([&](QWidget* m) {
            if (auto* d = qobject_cast<frmSetRecall*>(m)) {
                if (choose)
                    choose(d);
                if (d->isVisible())
                    d->cmdSetRecall->click();
            }
        });
        // The workbench's Recall button opens the set-recall dialog for the account shown.
        w.button(QStringLiteral("cmdRecall"))->click();
    }
};

// A cell without an item reads as an empty string, so every row has one entry per column.
QStringList gridRow(const QTableWidget* g, int r) {
    QStringList cells;
    for (int c = 0; c < g->columnCount(); ++c)
        cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return cells;
}

// Cells are read as display text through the grid's model, e.g. a time as "9:00 AM".
QStringList listRow(const frmViewRecall& list, int r) {
    QStringList cells;
    const QAbstractItemModel* m = list.grdDataGrid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        cells << m->index(r, c).data().toString();
    return cells;
}

// The message the database layer gives for a list without rows.
QString noRowMessage(Connection& c) {
    // No recall has account -1, so the recordset is empty. Moving to its first row throws, and the
    // error's own text is returned. The expected text therefore matches whichever database is
    // under test.
    Recordset empty(c, recalls::recallsOfAccount(-1), LockType::Optimistic);
    try {
        empty.moveFirst();
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

} // namespace

// Each case drives the real windows through scripted modal handlers and checks both what was shown
// and what was stored.
class TestRecalls : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    // Every test ends in the working directory the test object started in.
    void cleanup() { QDir::setCurrent(m_home); }

    // ------------------------------------------------------------ the set-recall dialog

    void setRecallDialog() {
        // 4:40 PM is late enough that the dialog's default 9:00 AM has already passed today.
        FixedClock clock{QDateTime(Today, QTime(16, 40))};
        setClock(&clock);
        RecordingPrompt prompt;
        {
            // A dialog for account "52" with no parent and no database.
            frmSetRecall d(QStringLiteral("52"), nullptr);
            d.show();
            QCOMPARE(d.lblAccount->text(), QStringLiteral("52"));
            QCOMPARE(d.DTPicker1->date(), Today);
            // The offered time is 9:00 AM whatever the clock says.
            QCOMPARE(d.timeText(), QStringLiteral("9:00 AM"));
            QCOMPARE(d.txtTime->text(), QStringLiteral("9:00 AM"));
            // the minutes and AM/PM toggle whichever way their spinner turns
            d.UpDown2->stepUp();
            QCOMPARE(d.Label4->text(), QStringLiteral("30"));
            d.UpDown2->stepUp();
            QCOMPARE(d.Label4->text(), QStringLiteral("00"));
            d.UpDown2->stepDown();
            d.UpDown3->stepDown();
            // the hour stops at 12
            for (int i = 0; i < 5; ++i)
                d.UpDown1->stepUp();
            // Five steps up from 9 would reach 14; the hour clamps at 12, which gives 12:30 PM.
            QCOMPARE(d.Label2->text(), QStringLiteral("12"));
            QCOMPARE(d.txtTime->text(), QStringLiteral("12:30 PM"));
            // 12:30 PM has passed at 4:40 PM: asked, and No stays in the window
            d.cmdSetRecall->click();
            QCOMPARE(prompt.questions.size(), size_t(1));
            QCOMPARE(prompt.questions[0].text,
                     QStringLiteral("8/27/2004 at 12:30 PM has passed: this recall will never "
                                    "remind you. Set it all the same?"));
            QVERIFY(d.isVisible());
            QVERIFY(!d.result());
            // The next question is answered Yes, so the recall is kept although it is past.
            prompt.answers = {true};
            d.cmdSetRecall->click();
            QVERIFY(d.result());
            // The result carries the time text and the day the dialog chose.
            QCOMPARE(d.result()->time, QStringLiteral("12:30 PM"));
            QCOMPARE(d.result()->day, Today);
        }
        // a time typed in; the spinners step on from it
        {
            prompt.clear();
            frmSetRecall d(QStringLiteral("52"), nullptr);
            d.show();
            // Selecting all first makes the typed text replace "9:00 AM". Lower-case "pm" is read
            // and shown upper-cased.
            d.txtTime->selectAll();
            QTest::keyClicks(d.txtTime, QStringLiteral("4:45 pm"));
            QCOMPARE(d.timeText(), QStringLiteral("4:45 PM"));
            QCOMPARE((QStringList{d.Label2->text(), d.Label4->text(), d.Label5->text()}),
                     (QStringList{"4", "45", "PM"}));
            // The hour spinner steps from the typed hour, 4, to 5. The minutes and PM stay as
            // typed.
            d.UpDown1->stepUp();
            QCOMPARE(d.txtTime->text(), QStringLiteral("5:45 PM"));
            // 5:45 PM is after 4:40 PM, so no question is asked.
            d.cmdSetRecall->click();
            QVERIFY(prompt.questions.empty());
            QCOMPARE(d.result()->time, QStringLiteral("5:45 PM"));
        }
        // the minute that is running still reminds; a minute gone or a day gone does not;
        // what is no time is refused
        const struct {
            const char* typed;
            int dayOffset;
            const char* question;
            const char* message;
        } cases[] = {
            {"4:40 PM", 0, "", ""},
            {"16:39", 0, "8/27/2004 at 4:39 PM has passed", ""},
            {"9:00 AM", -1, "8/26/2004 at 9:00 AM has passed", ""},
            {"9:00 AM", 1, "", ""},
            {"25:99 XM", 0, "", "\"25:99 XM\" is not a time of day"},
            {"noon", 0, "", "\"noon\" is not a time of day"},
        };
        for (const auto& c : cases) {
            prompt.clear();
            frmSetRecall d(QStringLiteral("52"), nullptr);
            d.show();
            d.DTPicker1->setDate(Today.addDays(c.dayOffset));
            d.txtTime->selectAll();
            QTest::keyClicks(d.txtTime, QString::fromLatin1(c.typed));
            d.cmdSetRecall->click();
            // Only the first question is checked; asked stays empty when none came.
            const QString asked = prompt.questions.empty() ? QString() : prompt.questions[0].text;
            QVERIFY2(*c.question ? asked.startsWith(QString::fromLatin1(c.question))
                                 : asked.isEmpty(),
                     c.typed);
            QVERIFY2(*c.message ? prompt.last().startsWith(QString::fromLatin1(c.message))
                                : prompt.messages.empty(),
                     c.typed);
            // A question answered No, or a refusal, leaves no result; every other case has one.
            QCOMPARE(!d.result(), *c.question || *c.message);
        }
        {
            // Ten steps down from 9 stop at 1. Cancel then ends the dialog without a result.
            frmSetRecall d(QStringLiteral("52"), nullptr);
            d.show();
            for (int i = 0; i < 10; ++i)
                d.UpDown1->stepDown();
            QCOMPARE(d.Label2->text(), QStringLiteral("1"));
            d.cmdCancel->click();
            QVERIFY(!d.result());
        }
        // None of the earlier blocks' questions remain, because prompt was cleared before each
        // case.
        QVERIFY(prompt.questions.empty());
        // Reset before the local clock goes out of scope.
        setClock(nullptr);
    }

    // ------------------------------------------------------------ setting and loading recalls

    void settingRecalls_data() { addKinds(); }
    void settingRecalls() {
        // The database for this data row, given the account rows next.
        TH_OPEN_DB(db);
        addAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        // Account 10 has no recall on Today yet.
        QCOMPARE(b.panel(), QStringLiteral("No recalls"));

        // Without choices the dialog stores Today at 9:00 AM for the account shown. The
        // confirmation carries no icon.
        b.setRecall();
        QCOMPARE(b.prompt.texts(),
                 QStringList{"Recall set for account 10 by Collector PAT on 8/27/2004 at 9:00 AM"});
        QCOMPARE(b.prompt.messages[0].icon, Prompt::Icon::None);
        QCOMPARE(b.panel(), QStringLiteral("1 recall"));
        const QVariantList stored =
            db.conn()
                .query(QStringLiteral("SELECT RecallDate, RecallTime, Collector, Account, "
                                      "Status, Task FROM Recall"))
                .rows.at(0);
        // The account comes back as a 64-bit integer and the empty task as a null value.
        QCOMPARE(stored, (QVariantList{Today, QTime(9, 0), "Pat", 10LL, "open", QVariant()}));

        // the same slot by the same user: refused, nothing stored or reloaded
        b.prompt.clear();
        // A marker text shows whether the refused set reloads the panel; it must stay.
        b.w.StatusBar1[3]->setText(QStringLiteral("unchanged"));
        b.setRecall();
        QCOMPARE(b.prompt.texts(), QStringList{"You have already the same recall set up!"});
        QCOMPARE(b.prompt.messages[0].icon, Prompt::Icon::Information);
        QCOMPARE(b.panel(), QStringLiteral("unchanged"));
        QCOMPARE(count(db.conn()), 1);

        // another user may take the same slot
        b.w.session().userName = QStringLiteral("Kim");
        b.prompt.clear();
        b.setRecall();
        QVERIFY(b.prompt.last().startsWith(
            QStringLiteral("Recall set for account 10 by Collector KIM")));
        QCOMPARE(b.panel(), QStringLiteral("2 recalls"));

        // once the twin is done, only open recalls count as duplicates
        db.conn().exec(QStringLiteral("UPDATE Recall SET Status = 'DONE' WHERE Collector = 'Kim'"));
        b.prompt.clear();
        b.setRecall();
        QVERIFY(b.prompt.last().startsWith(QStringLiteral("Recall set for")));
        QCOMPARE(count(db.conn(), QStringLiteral("Collector = 'Kim'")), 2);

        // another day and time; then the close box right after: nothing more
        b.prompt.clear();
        // The day moves to 8/30/2004. The hour goes 9 to 8, the minutes 00 to 30, and AM to PM,
        // which gives 8:30 PM, stored as 20:30.
        b.setRecall([](frmSetRecall* d) {
            d->DTPicker1->setDate(Today.addDays(3));
            d->UpDown1->stepDown();
            d->UpDown2->stepUp();
            d->UpDown3->stepUp();
        });
        QCOMPARE(b.prompt.texts(),
                 QStringList{"Recall set for account 10 by Collector KIM on 8/30/2004 at 8:30 PM"});
        QCOMPARE(count(db.conn(), QStringLiteral("RecallDate = ? AND RecallTime = ?"),
                       {Today.addDays(3), QTime(20, 30)}),
                 1);
        // another day does not count, nor the recall done above
        QCOMPARE(b.panel(), QStringLiteral("2 recalls"));
        b.prompt.clear();
        // The close box hides the dialog, so setRecall skips Set. The four rows stay: Pat's, Kim's
        // DONE one, Kim's open one and Kim's 8/30 one.
        b.setRecall([](frmSetRecall* d) { d->close(); });
        QVERIFY(b.prompt.messages.empty());
        QCOMPARE(count(db.conn()), 4);
    }

    void recallPanel_data() { addKinds(); }
    // These three rows are yesterday's and tomorrow's on account 10 and one on account 20.
    void recallPanel() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addAccounts(c);
        // recalls of other days and accounts never count
        addRecall(c, 10, Today.addDays(-1), QTime(9, 0));
        addRecall(c, 10, Today.addDays(1), QTime(9, 0));
        addRecall(c, 20, Today, QTime(9, 0));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        const QStringList expected{"No recalls", "1 recall",
                                   "1 recall"}; // the DONE one not counted
        // The first pass adds nothing. The second adds an open 11:00 recall, the third a DONE
        // 12:00 one, each followed by a reload.
        for (int n = 0; n < 3; ++n) {
            if (n > 0)
                addRecall(c, 10, Today, QTime(10 + n, 0), QStringLiteral("Pat"),
                          n == 2 ? QStringLiteral("DONE") : QStringLiteral("open"));
            b.app.recalls().LoadRecallData();
            QCOMPARE(b.panel(), expected[n]);
            // The loaded recordset holds the DONE row as well: two rows on the third pass, while
            // the panel still says "1 recall".
            QCOMPARE(b.app.recalls().recalls()->recordCount(), n);
            // a dismissed recall reminds no more
            QCOMPARE(recalls::stillToRemind(*b.app.recalls().recalls()), std::min(n, 1));
        }
        // Moving to account 20 reloads for it: its one recall on Today counts.
        b.w.cmdNext_Click();
        QCOMPARE(b.panel(), QStringLiteral("1 recall"));
    }

    // ------------------------------------------------------------ the reminder

    void remindersInLoadOrder_data() { addKinds(); }
    // Five rows: a DONE one, a lower-case "done" one and an open one for 9:00 on account 10, one
    // for tomorrow, and one on account 20.
    void remindersInLoadOrder() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addAccounts(c);
        addRecall(c, 10, Today, QTime(9, 0), QStringLiteral("Done"), QStringLiteral("DONE"));
        addRecall(c, 10, Today, QTime(9, 0), QStringLiteral("First"), QStringLiteral("done"));
        addRecall(c, 10, Today, QTime(9, 0), QStringLiteral("Second"));
        addRecall(c, 10, Today.addDays(1), QTime(9, 0), QStringLiteral("Tomorrow"));
        addRecall(c, 20, Today, QTime(9, 0), QStringLiteral("Other"));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        auto statusOf = [&](const char* collector) {
            return c
                .scalar(QStringLiteral("SELECT Status FROM Recall WHERE Collector = ?"),
                        {QString::fromLatin1(collector)})
                .toString();
        };

        // One second before 9:00 nothing is due.
        b.at(8, 59, 59);
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QString());
        b.at(9, 0);
        // "done" is not "DONE": the first in load order comes up
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QStringLiteral("Call Account 10"));
        // Dismiss stores upper-case DONE on the recall shown and leaves its twin open.
        QCOMPARE(statusOf("First"), QStringLiteral("DONE"));
        QCOMPARE(statusOf("Second"), QStringLiteral("open"));
        // the next tick raises the second of the same minute, then nothing
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QStringLiteral("Call Account 10"));
        QCOMPARE(statusOf("Second"), QStringLiteral("DONE"));
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QString());
        QCOMPARE(statusOf("Tomorrow"), QStringLiteral("open"));
        QCOMPARE(statusOf("Other"), QStringLiteral("open"));
        // Dismissing shows no message.
        QVERIFY(b.prompt.messages.empty());

        // another account's recall waits until that account is shown
        b.w.cmdNext_Click();
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QStringLiteral("Call Account 20"));
        QCOMPARE(statusOf("Other"), QStringLiteral("DONE"));
    }

    // A search makes another account current: the reminder watches that
    // account's recalls at once, and Reschedule books on the account shown.
    void reminderFollowsASearch_data() { addKinds(); }
    // Recalls wait on accounts 10 and 30; account 20 has none.
    void reminderFollowsASearch() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addAccounts(c);
        addRecall(c, 10, Today, QTime(9, 0), QStringLiteral("Pat"), QStringLiteral("open"));
        addRecall(c, 30, Today, QTime(9, 0), QStringLiteral("Pat"), QStringLiteral("open"));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        QCOMPARE(b.panel(), QStringLiteral("1 recall"));
        // The entry handler is registered inside the search window's handler, so it catches the
        // entry window opened by that window's Search button. The first search option is chosen
        // and "20" is typed and confirmed with Return.
        whenModalOf<frmSearchBy>([](frmSearchBy* f) {
            f->optSearch[0]->click();
            whenModalOf<frmSearchEntry>([](frmSearchEntry* e) {
                e->Text1->setText(QStringLiteral("20"));
                QTest::keyClick(e->Text1, Qt::Key_Return);
            });
            f->findChild<QPushButton*>(QStringLiteral("cmdSearch"))->click();
        });
        b.w.button(QStringLiteral("cmdSearch"))->click();
        // The search made account 20 current, and the panel follows it at once.
        QCOMPARE(b.app.core().accountText(), QStringLiteral("20"));
        QCOMPARE(b.panel(), QStringLiteral("No recalls"));
        b.at(9, 0);
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QString()); // account 10's waits

        // Finding account 30 reloads its recalls too, and its reminder comes on the next tick.
        b.app.core().FindAccount(QStringLiteral("30"));
        QCOMPARE(b.panel(), QStringLiteral("1 recall"));
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QStringLiteral("Call Account 30"));
        // Account 10's recall was never raised and is still open.
        QCOMPARE(count(c, QStringLiteral("Account = 10 AND Status = 'open'")), 1);
        QCOMPARE(count(c, QStringLiteral("Account = 30 AND Status = 'DONE'")), 1);
    }

    // A filter reopens the account list with the fields unbound for a moment:
    // the reminder timer waits until the list is open again.
    void noReminderWhileTheListReopens() {
        // This runs on SQLite only.
        TestDb db(DbKind::Sqlite);
        addAccounts(db.conn());
        addRecall(db.conn(), 10, Today, QTime(9, 0));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        b.at(9, 0);
        // The timer is started for real. The blocking sleep lets its interval pass without
        // handling events, so a tick is pending when the filter is applied.
        b.w.Timer1->start();
        QTest::qSleep(150); // the tick is due
        bool raised = false;
        {
            // Any modal window appearing while the filter runs would mean the reminder fired while
            // the list was reopening.
            OnModal script([&](QWidget* m) {
                raised = true;
                m->close();
            });
            b.w.core().ApplyChoice(QStringLiteral("filter"), QStringLiteral("ALL"));
        }
        QVERIFY(!raised);
        QVERIFY(b.w.Timer1->isActive()); // running again afterwards
        b.w.Timer1->stop();
        // The second status panel shows the filter that was applied.
        QCOMPARE(b.w.StatusBar1[1]->text(), QStringLiteral("ALL"));
    }

    void closeBox_data() { addKinds(); }
    // The close box neither dismisses nor moves the recall.
    void closeBox() {
        TH_OPEN_DB(db);
        addAccounts(db.conn());
        addRecall(db.conn(), 10, Today, QTime(9, 0));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        b.at(9, 0, 10);
        // 9:00:10 is inside the recall's minute, so it reminds.
        QCOMPARE(b.tick(), QStringLiteral("Call Account 10"));
        b.at(9, 0, 59);
        // At 9:00:59 the same open recall is raised again.
        QCOMPARE(b.tick(), QStringLiteral("Call Account 10"));
        b.at(9, 1, 0);
        // At 9:01:00 its minute is over, and the recall stays open without reminding.
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QString());
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT Status FROM Recall")).toString(),
                 QStringLiteral("open"));
    }

    // A snooze moves to the start of the next hour, not one hour on: 7:30 becomes 8:00. The report
    // gives 24-hour hours between two spaces. The new text adds " on" and the date only when the
    // day changes.
    void snoozeArithmetic_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QDateTime>("moved");
        QTest::newRow("9:00 AM") << QTime(9, 0) << "Was:  9  now set to:  10"
                                 << "10:00" << QDateTime(Today, QTime(10, 0));
        QTest::newRow("7:30 AM") << QTime(7, 30) << "Was:  7  now set to:  8"
                                 << "8:00" << QDateTime(Today, QTime(8, 0));
        QTest::newRow("12:30 AM") << QTime(0, 30) << "Was:  0  now set to:  1"
                                  << "1:00" << QDateTime(Today, QTime(1, 0));
        QTest::newRow("2:30 PM") << QTime(14, 30) << "Was:  14  now set to:  15"
                                 << "15:00" << QDateTime(Today, QTime(15, 0));
        QTest::newRow("10:30 PM") << QTime(22, 30) << "Was:  22  now set to:  23"
                                  << "23:00" << QDateTime(Today, QTime(23, 0));
        // the 11 PM hour moves on to midnight, the first hour of the next day
        QTest::newRow("11:30 PM") << QTime(23, 30) << "Was:  23  now set to:  0"
                                  << "0:00 on 8/28/2004"
                                  << QDateTime(Today.addDays(1), QTime(0, 0));
    }
    void snoozeArithmetic() {
        QFETCH(QTime, time);
        QFETCH(QString, report);
        QFETCH(QString, newText);
        QFETCH(QDateTime, moved);
        // snooze works on a day and time alone, with no database or window.
        const recalls::Snooze s = recalls::snooze(Today, time);
        QCOMPARE(s.report, report);
        QCOMPARE(s.newText, newText);
        QCOMPARE(QDateTime(s.day, s.time), moved);
    }

    void snooze_data() { addKinds(); }
    // Two recalls on account 10: one at 2:30 PM and one at 11:15 PM.
    void snooze() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addAccounts(c);
        addRecall(c, 10, Today, QTime(14, 30), QStringLiteral("Afternoon"));
        addRecall(c, 10, Today, QTime(23, 15), QStringLiteral("Late"));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        auto storedAt = [&](const char* collector) {
            const QVariantList r =
                c.query(QStringLiteral("SELECT RecallDate, RecallTime, Status FROM Recall WHERE "
                                       "Collector = ?"),
                        {QString::fromLatin1(collector)})
                    .rows.at(0);
            // The date is read in ISO form and the time as hh:mm:ss, so both compare as plain
            // text.
            return QStringList{r[0].toDate().toString(Qt::ISODate), r[1].toTime().toString(),
                               r[2].toString()};
        };

        // Five seconds into the 14:30 minute the recall is due.
        b.at(14, 30, 5);
        QCOMPARE(b.tick(QStringLiteral("cmdSnooze")), QStringLiteral("Call Account 10"));
        // Snooze shows two messages: the hour report and then the new time.
        QCOMPARE(b.prompt.texts(), (QStringList{"Was:  14  now set to:  15", "15:00"}));
        QCOMPARE(storedAt("Afternoon"), (QStringList{"2004-08-27", "15:00:00", "open"}));
        // The recall now waits for 15:00, so within its old minute nothing more comes.
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QString());
        b.at(15, 0);
        // At 15:00 the moved recall reminds again and is dismissed.
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QStringLiteral("Call Account 10"));

        b.prompt.clear();
        b.at(23, 15);
        QCOMPARE(b.tick(QStringLiteral("cmdSnooze")), QStringLiteral("Call Account 10"));
        // 11:15 PM moves to midnight of 8/28/2004: the day rolls over.
        QCOMPARE(b.prompt.texts(), (QStringList{"Was:  23  now set to:  0", "0:00 on 8/28/2004"}));
        QCOMPARE(storedAt("Late"), (QStringList{"2004-08-28", "00:00:00", "open"}));
        QCOMPARE(b.panel(), QStringLiteral("1 recall")); // the one dismissed at 15:00 no more
        // The recall now belongs to the next day, so nothing is due today.
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QString());
    }

    void reschedule_data() { addKinds(); }
    // The 9:00 recall carries a task; the 11:00 one has none.
    void reschedule() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addAccounts(c);
        const QString task = QStringLiteral("ask for the check");
        addRecall(c, 10, Today, QTime(9, 0), QStringLiteral("Pat"), QStringLiteral("open"), task);
        addRecall(c, 10, Today, QTime(11, 0));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        // Rows are listed by time as "time|status|task", with the time in display form.
        auto stored = [&] {
            QStringList rows;
            for (const QVariantList& r :
                 c.query(QStringLiteral("SELECT RecallTime, Status, Task FROM Recall ORDER BY "
                                        "RecallTime"))
                     .rows)
                rows << format::display(r[0]) + u'|' + r[1].toString() + u'|' + r[2].toString();
            return rows;
        };
        // Builds an onSet handler that types time over the dialog's text and clicks Set.
        auto setAt = [](const QString& time) {
            return [time](frmSetRecall* d) {
                d->txtTime->selectAll();
                QTest::keyClicks(d->txtTime, time);
                d->cmdSetRecall->click();
            };
        };

        // cancelled: the recall stays as it was, and reminds again while its minute lasts
        b.at(9, 0);
        // Cancelling the dialog leaves both rows, shows no message and keeps the panel at two.
        QCOMPARE(b.tick(QStringLiteral("cmdReschedule")), QStringLiteral("Call Account 10"));
        QCOMPARE(stored(), (QStringList{"9:00 AM|open|" + task, "11:00 AM|open|"}));
        QVERIFY(b.prompt.messages.empty());
        QCOMPARE(b.panel(), QStringLiteral("2 recalls"));
        // Still inside the 9:00 minute, the same recall comes back and is dismissed here.
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QStringLiteral("Call Account 10"));
        // Everything is reopened and reloaded, so the 9:00 recall is due again for the next step.
        c.exec(QStringLiteral("UPDATE Recall SET Status = 'open'"));
        b.app.recalls().LoadRecallData();

        // set for 10:30 AM: one recall, moved, with its task
        QCOMPARE(b.tick(QStringLiteral("cmdReschedule"), setAt(QStringLiteral("10:30 AM"))),
                 QStringLiteral("Call Account 10"));
        QCOMPARE(
            b.prompt.texts(),
            QStringList{"Recall set for account 10 by Collector PAT on 8/27/2004 at 10:30 AM"});
        // The same row moved to 10:30 AM kept its task; no second row was added.
        QCOMPARE(stored(), (QStringList{"10:30 AM|open|" + task, "11:00 AM|open|"}));
        QCOMPARE(b.panel(), QStringLiteral("2 recalls"));
        // At 9:00 nothing is left to remind.
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QString());

        // onto a recall that is set already: refused, nothing moves
        b.prompt.clear();
        b.at(10, 30);
        // At 10:30 the moved recall reminds. It is rescheduled onto 11:00, where Pat already has
        // an open recall, so it is refused with the duplicate message.
        QCOMPARE(b.tick(QStringLiteral("cmdReschedule"), setAt(QStringLiteral("11:00 AM"))),
                 QStringLiteral("Call Account 10"));
        QCOMPARE(b.prompt.texts(), QStringList{"You have already the same recall set up!"});
        QCOMPARE(stored(), (QStringList{"10:30 AM|open|" + task, "11:00 AM|open|"}));

        // changed by another workstation while the window was open: the old
        // recall cannot be removed, so the new one is not stored either
        b.prompt.clear();
        // Inside the dialog, a second connection changes the task of the 10:30 recall before 1:00
        // PM is set.
        QCOMPARE(b.tick(QStringLiteral("cmdReschedule"),
                        [&](frmSetRecall* d) {
                            db.openAnother()->exec(
                                QStringLiteral("UPDATE Recall SET Task = ? WHERE RecallTime = ?"),
                                {QStringLiteral("call after lunch"), QTime(10, 30)});
                            setAt(QStringLiteral("1:00 PM"))(d);
                        }),
                 QStringLiteral("Call Account 10"));
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        QVERIFY2(b.prompt.last().contains(QStringLiteral("another user")),
                 qPrintable(b.prompt.last()));
        // Neither row moved, and the other connection's task is what remains.
        QCOMPARE(stored(), (QStringList{"10:30 AM|open|call after lunch", "11:00 AM|open|"}));
        QCOMPARE(b.panel(), QStringLiteral("2 recalls"));
    }

    // ------------------------------------------------------------ the recall list

    void recallList_data() { addKinds(); }
    // The accounts are not needed: the list reads only the Recall rows of account 10.
    void recallList() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addAccounts(c);
        addRecall(c, 10, Today, QTime(9, 0), QStringLiteral("Pat"), QStringLiteral("DONE"));
        addRecall(c, 10, Today.addDays(-30), QTime(14, 30), QStringLiteral("Kim"),
                  QStringLiteral("open"), QStringLiteral("second letter"));
        addRecall(c, 10, Today.addDays(2), QTime(12, 0));
        addRecall(c, 20, Today, QTime(9, 0));
        RecordingPrompt prompt;
        // The list opens on account "10", including DONE rows and a past one.
        frmViewRecall list(db.connectionText(), c, QStringLiteral("10"));
        list.Form_Activate();
        QCOMPARE(list.lblData->text(), QStringLiteral("10"));
        const QAbstractItemModel* m = list.grdDataGrid->model();
        QStringList heads;
        for (int col = 0; col < m->columnCount(); ++col)
            heads << m->headerData(col, Qt::Horizontal).toString();
        // Headers are the table's column names as they are.
        QCOMPARE(heads, (QStringList{"Status", "Account", "Collector", "RecallDate", "RecallTime",
                                     "Task"}));
        QStringList rows; // in no particular order
        for (int r = 0; r < m->rowCount(); ++r)
            rows << listRow(list, r).join(u'|');
        rows.sort();
        // Rows are sorted before comparing, because the list order is not fixed.
        QCOMPARE(rows, (QStringList{"DONE|10|Pat|8/27/2004|9:00 AM|",
                                    "open|10|Kim|7/28/2004|2:30 PM|second letter",
                                    "open|10|Pat|8/29/2004|12:00 PM|"}));
        QVERIFY(list.grdDataGrid->columnWidth(5) >= 4300 / 15);

        // Positions are one-based. Moving past either end beeps and keeps the position.
        QCOMPARE(list.lblStatus->text(), QStringLiteral("Record: 1"));
        list.cmdPrevious->click();
        QCOMPARE(prompt.beeps, 1);
        QCOMPARE(list.lblStatus->text(), QStringLiteral("Record: 1"));
        list.cmdLast->click();
        QCOMPARE(list.lblStatus->text(), QStringLiteral("Record: 3"));
        // The grid's current row is zero-based: position 3 is row 2.
        QCOMPARE(list.grdDataGrid->currentIndex().row(), 2);
        list.cmdNext->click();
        QCOMPARE(prompt.beeps, 2);
        QCOMPARE(list.lblStatus->text(), QStringLiteral("Record: 3"));
        list.cmdFirst->click();
        list.cmdNext->click();
        QCOMPARE(list.lblStatus->text(), QStringLiteral("Record: 2"));
        // picking a row in the grid moves the list there
        list.grdDataGrid->setCurrentIndex(m->index(2, 0));
        // Choosing grid row 2 puts the recordset at position 3.
        QCOMPARE(list.recordset()->absolutePosition(), 3);
        QVERIFY(prompt.messages.empty());
    }

    void recallListKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Each row's key starts on the second row and must leave the list on the expected
        // one-based position. Home, Up and Ctrl+PageUp reach 1; End, PageDown and the Ctrl+Down
        // forms reach 3. Escape closes the list.
        QTest::addColumn<int>("expected"); // from the second of three rows; 0: closed
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 1;
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 0 << 3;
        QTest::newRow("Ctrl+PageUp") << int(Qt::Key_PageUp) << ctrl << 1;
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << ctrl << 3;
        QTest::newRow("Ctrl+Shift+Down") << int(Qt::Key_Down) << (ctrl | shift) << 3;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << 1;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << 3;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 0;
    }
    void recallListKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        // This runs on SQLite only; no accounts are needed.
        TestDb db(DbKind::Sqlite);
        for (int h : {9, 10, 11})
            addRecall(db.conn(), 10, Today, QTime(h, 0));
        RecordingPrompt prompt;
        frmViewRecall list(db.connectionText(), db.conn(), QStringLiteral("10"));
        int position = -1;
        // The handler is called again while exec runs. The position check makes it act only once,
        // and the active-window check makes it wait until keys can reach the list.
        OnModal script([&](QWidget* m) {
            if (m != &list || position >= 0 || !list.isActiveWindow())
                return; // keys reach the window once it is active
            // Next moves from the first row to the second, the start every row expects.
            list.cmdNext->click();
            list.grdDataGrid->setFocus();
            QTest::keyClick(list.grdDataGrid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // A closed list records 0. An open one is closed by Back so that exec returns.
            position = list.isVisible() ? list.recordset()->absolutePosition() : 0;
            if (list.isVisible())
                list.cmdBack->click();
        });
        list.exec();
        QCOMPARE(position, expected);
    }

    void deleteDownToEmpty_data() { addKinds(); }
    // Three of account 10's recalls are deleted one by one through the workbench. Account 20's
    // recall must survive.
    void deleteDownToEmpty() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addAccounts(c);
        for (int h : {9, 10, 11})
            addRecall(c, 10, Today, QTime(h, 0));
        addRecall(c, 20, Today, QTime(9, 0));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        QCOMPARE(b.panel(), QStringLiteral("3 recalls"));
        // after each delete: the status line, the current row's time, the rows left
        QStringList steps;
        OnModal script([&](QWidget* m) {
            auto* list = qobject_cast<frmViewRecall*>(m);
            if (!list)
                return;
            auto step = [&] {
                list->cmdDelete->click();
                // The position is one-based, so 0 gives row -1. Its cells read as empty, which is
                // why the time is blank once nothing is left.
                const int row = list->recordset()->absolutePosition() - 1;
                steps << QStringLiteral("%1 | %2 | %3")
                             .arg(list->lblStatus->text(), listRow(*list, row).value(4))
                             .arg(list->grdDataGrid->model()->rowCount());
            };
            list->cmdLast->click();
            step(); // the last row: the new last row is current
            list->cmdFirst->click();
            step(); // the first row: the row that followed is current
            step();
            step(); // nothing left
            list->cmdBack->click();
        });
        b.w.button(QStringLiteral("cmdEditRecalls"))->click();
        // Deleting 11:00 leaves 10:00 current at 2. After First, deleting 9:00 leaves 10:00 at 1.
        // Deleting 10:00 empties the list. The last delete finds nothing and only shows the
        // message.
        QCOMPARE(steps, (QStringList{"Record: 2 | 10:00 AM | 2", "Record: 1 | 10:00 AM | 1",
                                     "Record: 0 |  | 0", "Record: 0 |  | 0"}));
        QCOMPARE(b.prompt.texts(), QStringList{"There are no recalls"});
        QCOMPARE(count(c, QStringLiteral("Account = 10")), 0);
        // Only account 20's recall remains.
        QCOMPARE(count(c), 1);
        // the workbench watches what is stored now
        QCOMPARE(b.panel(), QStringLiteral("No recalls"));
        b.at(9, 0);
        QCOMPARE(b.tick(QStringLiteral("cmdDismiss")), QString());
    }

    void editRecall_data() { addKinds(); }
    // Pat's and Kim's recalls share 9:00 on Today.
    void editRecall() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addAccounts(c);
        addRecall(c, 10, Today, QTime(9, 0), QStringLiteral("Pat"));
        addRecall(c, 10, Today, QTime(9, 0), QStringLiteral("Kim")); // same day and time
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        QStringList shown;
        bool accountLocked = false, stayedOnBadDay = false, listOpenAfterEdit = true;
        auto edit = [&](QWidget* m) {
            if (auto* e = qobject_cast<frmEditRecall*>(m)) {
                // The fields run Status, Account, Collector, RecallDate, RecallTime, Task, in the
                // list's column order.
                for (QLineEdit* f : e->txtFields)
                    shown << f->text();
                // The account field is disabled, so an edit cannot move a recall to another
                // account.
                accountLocked = !e->txtFields[1]->isEnabled();
                // a day that is no date is refused; the window stays
                e->txtFields[3]->setText(QStringLiteral("someday"));
                e->cmdEdit->click();
                stayedOnBadDay = e->isVisible();
                e->txtFields[0]->setText(QStringLiteral("waiting"));
                e->txtFields[3]->setText(QStringLiteral("8/31/2004"));
                e->txtFields[4]->setText(QStringLiteral("3:30 PM"));
                e->txtFields[5]->setText(QStringLiteral("ask for Mr. O'Neil"));
                e->cmdEdit->click();
            }
        };
        OnModal script([&](QWidget* m) {
            if (auto* list = qobject_cast<frmViewRecall*>(m)) {
                // The inner handler catches the edit window, which opens modally from within the
                // update call.
                OnModal inner(edit);    // the edit window opens inside this action
                list->cmdLast->click(); // Kim's: the edit finds the first of the slot anyway
                list->cmdUpdate_Click();
                listOpenAfterEdit = list->isVisible();
            }
        });
        b.w.button(QStringLiteral("cmdEditRecalls"))->click();
        QCOMPARE(shown, (QStringList{"open", "10", "Kim", "8/27/2004", "9:00 AM", ""}));
        QVERIFY(accountLocked);
        QVERIFY(stayedOnBadDay);
        // After a successful edit the list window closes.
        QVERIFY(!listOpenAfterEdit);
        QCOMPARE(b.prompt.texts(),
                 (QStringList{"The recall date \"someday\" is not a date.", "Recall was updated"}));
        QCOMPARE(b.prompt.messages[1].title, QStringLiteral("Edit on the Recall"));
        QCOMPARE(b.prompt.messages[1].icon, Prompt::Icon::Information);
        const ResultSet rows = c.query(QStringLiteral(
            "SELECT Status, Collector, RecallDate, RecallTime, Task FROM Recall ORDER BY Status"));
        QCOMPARE(rows.rows.size(), size_t(2));
        // The untouched row is still open at 9:00 with a null task.
        QCOMPARE(rows.rows[0], (QVariantList{"open", "Kim", Today, QTime(9, 0), QVariant()}));
        QCOMPARE(rows.rows[1], (QVariantList{"waiting", "Kim", QDate(2004, 8, 31), QTime(15, 30),
                                             "ask for Mr. O'Neil"}));
        QCOMPARE(count(c, QStringLiteral("Collector = 'Pat'")), 0); // Pat's came first
        // Only the open 9:00 row on Today counts; the edited one is on 8/31.
        QCOMPARE(b.panel(), QStringLiteral("1 recall"));
    }

    // The message box of a refused value makes the edit window active again
    // when it closes: the window still edits the recall it was opened with.
    void editAfterRefusedValue_data() { addKinds(); }
    void editAfterRefusedValue() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addAccounts(c);
        addRecall(c, 10, Today, QTime(9, 0));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        // Real message boxes are modal windows of their own. Closing them hands activation back,
        // which is the case under test.
        WidgetPrompt boxes; // real message boxes
        setPrompt(&boxes);
        QStringList shown;
        // Each message box is recorded and accepted like OK.
        OnModal answer([&](QWidget* box) {
            if (auto* mb = qobject_cast<QMessageBox*>(box)) {
                shown << mb->text();
                mb->accept();
            }
        });
        int step = 0;
        OnModal script([&](QWidget* m) {
            if (auto* list = qobject_cast<frmViewRecall*>(m)) {
                // The list may be shown more than once; only its first showing runs the script.
                if (step++ > 0)
                    return;
                OnModal inner([&](QWidget* w) {
                    auto* e = qobject_cast<frmEditRecall*>(w);
                    if (!e)
                        return;
                    // Until the edit window is active the handler only activates it and returns.
                    // The fields are filled on a later call.
                    if (!e->isActiveWindow()) {
                        e->activateWindow(); // as the window system does when the box closes
                        return;
                    }
                    const QStringList typed{"25:99 XM", "noon", "3:30 PM"};
                    // The number of boxes seen so far picks the text: two refused times, then 3:30
                    // PM.
                    const int i = int(shown.size());
                    if (i >= typed.size()) {
                        e->cmdCancel->click(); // still open: the corrected time was not saved
                        return;
                    }
                    e->txtFields[frmEditRecall::Time]->setText(typed[i]);
                    e->txtFields[frmEditRecall::Task]->setText(QStringLiteral("after lunch"));
                    e->cmdEdit->click();
                    QTest::qWait(50); // the window becomes active again
                });
                list->cmdUpdate_Click();
                if (list->isVisible())
                    list->cmdBack->click();
            }
        });
        b.w.button(QStringLiteral("cmdEditRecalls"))->click();
        // The recording prompt is restored before the local boxes is destroyed, which happens
        // before b.
        setPrompt(&b.prompt);
        QCOMPARE(shown, (QStringList{"The recall time \"25:99 XM\" is not a time of day.",
                                     "The recall time \"noon\" is not a time of day.",
                                     "Recall was updated"}));
        // Only the accepted values are stored: 3:30 PM and the new task on the one recall.
        QCOMPARE(c.query(QStringLiteral("SELECT RecallTime, Task FROM Recall")).rows,
                 (std::vector<QVariantList>{{QTime(15, 30), "after lunch"}}));
    }

    // Each database kind is tried with the time moved either before or after the edit window read
    // the row.
    void editMovedRecall_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<bool>("afterEditOpened");
        for (auto [name, kind] :
             {std::pair{"sqlite", DbKind::Sqlite}, std::pair{"postgres", DbKind::Postgres}}) {
            QTest::addRow("%s, moved after the list was read", name) << kind << false;
            QTest::addRow("%s, moved after the edit window read it", name) << kind << true;
        }
    }
    void editMovedRecall() {
        QFETCH(bool, afterEditOpened);
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addRecall(c, 10, Today, QTime(9, 0));
        // A second connection stands for another workstation.
        auto other = db.openAnother();
        auto move = [&] {
            other->exec(QStringLiteral("UPDATE Recall SET RecallTime = ?"), {QTime(16, 0)});
        };
        RecordingPrompt prompt;
        frmViewRecall list(db.connectionText(), c, QStringLiteral("10"));
        list.Form_Activate();
        if (!afterEditOpened)
            move();
        bool stayed = false;
        OnModal script([&](QWidget* m) {
            auto* e = qobject_cast<frmEditRecall*>(m);
            if (!e)
                return;
            if (afterEditOpened)
                move();
            e->txtFields[0]->setText(QStringLiteral("DONE"));
            e->cmdEdit->click();
            stayed = e->isVisible();
            e->cmdCancel->click();
        });
        list.cmdUpdate_Click();
        // In both cases the edit is refused and the window stays until Cancel.
        QVERIFY(stayed);
        QCOMPARE(prompt.messages.size(), size_t(1));
        if (afterEditOpened)
            QVERIFY2(prompt.last().contains(QStringLiteral("another user")),
                     qPrintable(prompt.last()));
        else
            QCOMPARE(prompt.last(), noRowMessage(c));
        // The other connection's time stays, and the status was not changed to DONE.
        QCOMPARE(c.query(QStringLiteral("SELECT Status, RecallTime FROM Recall")).rows.at(0),
                 (QVariantList{"open", QTime(16, 0)}));
    }

    // ------------------------------------------------------------ contacts

    void contacts_data() { addKinds(); }
    void contacts() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addAccounts(c);
        auto contact = [&](int account, const char* name, bool call, bool mail, bool fax) {
            // Columns in order: Account, ContactName, Email, Phone, Fax, MakeCall, SendEmail,
            // SendFax.
            c.exec(QStringLiteral("INSERT INTO Contacts VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {account, QString::fromLatin1(name), QStringLiteral("x@example.com"),
                    QStringLiteral("(555) 010-0000"), QString(), call, mail, fax});
        };
        // Zoe is inserted before Adam, yet the grid lists Adam first.
        contact(10, "Zoe Park", false, true, false);
        contact(10, "Adam Reyes", true, true, true);
        contact(20, "Other Account", true, false, false);
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());

        QStringList heads;
        std::vector<QStringList> rows;
        QString account;
        auto readList = [&](frmContacts* l) {
            heads.clear();
            rows.clear();
            for (int col = 0; col < l->msfContacts->columnCount(); ++col)
                heads << l->msfContacts->horizontalHeaderItem(col)->text();
            for (int r = 0; r < l->msfContacts->rowCount(); ++r)
                rows.push_back(gridRow(l->msfContacts, r));
            account = l->lblContactSearch->text();
        };
        {
            OnModal script([&](QWidget* m) {
                if (auto* l = qobject_cast<frmContacts*>(m)) {
                    readList(l);
                    l->cmdBack->click();
                }
            });
            b.w.button(QStringLiteral("cmdContact"))->click();
        }
        QCOMPARE(account, QStringLiteral("10"));
        QCOMPARE(heads, (QStringList{"Contact Name ", "Email ", "Phone ", "Fax ", "Call ", "Email ",
                                     "Fax "}));
        QCOMPARE(rows.size(), size_t(2));
        // A true flag shows as two spaces and X, a false one as empty. The empty fax shows empty.
        // Account 20's contact is not listed.
        QCOMPARE(rows[0], (QStringList{"Adam Reyes", "x@example.com", "(555) 010-0000", "", "  X",
                                       "  X", "  X"}));
        QCOMPARE(rows[1],
                 (QStringList{"Zoe Park", "x@example.com", "(555) 010-0000", "", "", "  X", ""}));

        // "&New", then "&Cancel": nothing stored
        b.w.cmdLast_Click(); // account 30 has no contacts
        // Account 30 has no contacts, so the list comes up empty with its seven headers.
        bool addOpened = false;
        {
            OnModal script([&](QWidget* m) {
                if (auto* l = qobject_cast<frmContacts*>(m)) {
                    readList(l);
                    l->cmdAdd->click();
                } else if (auto* a = qobject_cast<frmAddContacts*>(m)) {
                    addOpened = true;
                    a->txtFields[1]->setText(QStringLiteral("Never Stored"));
                    a->cmdCancel->click();
                }
            });
            b.w.button(QStringLiteral("cmdContact"))->click();
        }
        QCOMPARE(account, QStringLiteral("30"));
        QCOMPARE(heads.size(), 7);
        QVERIFY(rows.empty());
        QVERIFY(addOpened);
        // Cancel stored nothing: the three original contacts remain.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Contacts")).toInt(), 3);

        // a contact with only "MakeCall:" ticked, through the menu entry
        QString status, accountShown;
        bool newVisible = false, navigationEnabled = true, escapeClosed = true;
        // The add moves the fixed clock on by exactly two seconds, so its pause goes through the
        // program clock.
        const QDateTime before = b.clock.now();
        {
            OnModal script([&](QWidget* m) {
                auto* a = qobject_cast<frmAddContacts*>(m);
                // Fields are filled only once the add window is active.
                if (!a || !a->isActiveWindow())
                    return;
                // The add window starts in add mode, shows the current account 30, and disables
                // navigation.
                status = a->lblStatus->text();
                newVisible = a->cmdUpdate->isVisible();
                navigationEnabled = a->cmdNext->isEnabled();
                accountShown = a->txtFields[0]->text();
                a->txtFields[1]->setText(QStringLiteral("Beth Young"));
                a->txtFields[2]->setText(QStringLiteral("beth@example.com"));
                a->txtFields[5]->setText(QStringLiteral("(555) 010-2222"));
                QTest::keyClick(a->txtFields[1], Qt::Key_Escape); // no effect while entering
                escapeClosed = !a->isVisible();
                if (escapeClosed)
                    return;
                // chkFields[4] is MakeCall; the other two flags stay off.
                a->chkFields[4]->setChecked(true);
                a->cmdUpdate->click();
            });
            b.w.action(QStringLiteral("mnuAddContact"))->trigger();
        }
        QCOMPARE(status, QStringLiteral("Add record"));
        QCOMPARE(accountShown, QStringLiteral("30"));
        QVERIFY(!escapeClosed);
        QVERIFY(newVisible);
        QVERIFY(!navigationEnabled);
        QCOMPARE(b.prompt.texts(), QStringList{"Added new contact"});
        QCOMPARE(b.clock.now(), before.addSecs(2));
        // The empty fax is stored as null.
        QCOMPARE(c.query(QStringLiteral("SELECT Account, ContactName, Email, Phone, Fax, MakeCall, "
                                        "SendEmail, SendFax FROM Contacts WHERE Account = 30"))
                     .rows,
                 (std::vector<QVariantList>{{30LL, "Beth Young", "beth@example.com",
                                             "(555) 010-2222", QVariant(), true, false, false}}));
        {
            OnModal script([&](QWidget* m) {
                if (auto* l = qobject_cast<frmContacts*>(m)) {
                    readList(l);
                    l->cmdBack->click();
                }
            });
            b.w.button(QStringLiteral("cmdContact"))->click();
        }
        QCOMPARE(rows.size(), size_t(1));
        // Of the three mark columns only Call is set.
        QCOMPARE(rows[0].mid(4), (QStringList{"  X", "", ""}));
    }

    // A contact is corrected in the entry window and removed after a
    // question; its phone and fax are checked as the account's are.
    void editAndDeleteContacts_data() { addKinds(); }
    void editAndDeleteContacts() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addAccounts(c);
        // Three contacts on account 10, each with a short phone, no fax, and only MakeCall set.
        for (const char* name : {"Adam Reyes", "Zoe Park", "Yan Li"})
            c.exec(QStringLiteral("INSERT INTO Contacts VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {10, QString::fromLatin1(name), QStringLiteral("x@example.com"),
                    QStringLiteral("555-0100"), QVariant(), true, false, false});
        useWorkDir(db);
        Bench b;
        QVERIFY(b.load());
        auto stored = [&c] {
            return shownRows(c, QStringLiteral("SELECT ContactName, Phone, Fax, MakeCall, "
                                               "SendEmail FROM Contacts WHERE Account = 10 ORDER "
                                               "BY ContactName"));
        };
        auto rowOf = [](frmContacts* l, const QString& name) {
            for (int r = 0; r < l->msfContacts->rowCount(); ++r)
                if (l->msfContacts->item(r, 0)->text() == name)
                    return r;
            return -1;
        };

        QStringList editShown, refusals;
        int beeps = -1;
        OnModal script([&](QWidget* m) {
            auto* l = qobject_cast<frmContacts*>(m);
            if (!l)
                return;
            // nothing chosen: a beep
            l->msfContacts->setCurrentCell(-1, -1);
            l->cmdDelete->click();
            beeps = b.prompt.beeps;
            // "Zoe Park": No keeps her, Yes removes her
            l->msfContacts->setCurrentCell(rowOf(l, QStringLiteral("Zoe Park")), 0);
            // With no answer queued the question is answered No and Zoe stays. The second Delete
            // is answered Yes and removes her.
            l->cmdDelete->click();
            b.prompt.answers = {true};
            l->cmdDelete->click();
            // "Yan Li" changed by another workstation since the list was read
            db.openAnother()->exec(
                QStringLiteral("UPDATE Contacts SET Email = 'new@example.com' WHERE "
                               "ContactName = 'Yan Li'"));
            l->msfContacts->setCurrentCell(rowOf(l, QStringLiteral("Yan Li")), 0);
            b.prompt.answers = {true};
            // Yes is given, but the row changed after it was read, so the gone message is shown
            // and Yan Li stays.
            l->cmdDelete->click();
            // "Adam Reyes" corrected
            l->msfContacts->setCurrentCell(rowOf(l, QStringLiteral("Adam Reyes")), 0);
            OnModal inner([&](QWidget* w) {
                auto* e = qobject_cast<frmAddContacts*>(w);
                // The handler acts only once, on the first visible showing of the entry window.
                if (!e || !e->isVisible() || !editShown.isEmpty())
                    return;
                editShown << e->lblStatus->text() << e->cmdUpdate->text() << e->txtFields[1]->text()
                          << e->txtFields[5]->text()
                          << (e->chkFields[4]->isChecked() ? "call" : "no call");
                e->txtFields[1]->setText(QStringLiteral("Adam Reyes Jr"));
                e->chkFields[4]->setChecked(false);
                // chkFields[6] is SendEmail, which is stored True in place of MakeCall.
                e->chkFields[6]->setChecked(true);
                // Each text is refused: nine digits, a partly filled mask and words. The message
                // of each refusal is kept.
                for (const char* typed : {"619 555 014", "(619) 555-____", "call me"}) {
                    e->txtFields[5]->setText(QString::fromLatin1(typed));
                    e->cmdUpdate->click();
                    refusals << b.prompt.last();
                }
                // Ten digits with dots are stored as (619) 555-0147. The fax field, txtFields[3],
                // gets (619) 555-0148.
                e->txtFields[5]->setText(QStringLiteral("619.555.0147"));
                e->txtFields[3]->setText(QStringLiteral("6195550148"));
                e->cmdUpdate->click();
            });
            l->cmdEdit->click();
            l->cmdBack->click();
        });
        b.w.button(QStringLiteral("cmdContact"))->click();
        QCOMPARE(beeps, 1);
        QCOMPARE(editShown,
                 (QStringList{"Edit record", "&Update", "Adam Reyes", "555-0100", "call"}));
        QCOMPARE(refusals.size(), 3);
        QCOMPARE(refusals[0], QStringLiteral("The phone number \"619 555 014\" is not complete: "
                                             "type its ten digits, as (619) 555-0147, or leave "
                                             "it empty."));
        QVERIFY(refusals[1].contains(QStringLiteral("\"(619) 555-____\"")));
        // Zoe was asked about twice and Yan Li once.
        QCOMPARE(b.prompt.questions.size(), size_t(3));
        QCOMPARE(b.prompt.questions[0].text, QStringLiteral("Delete the contact Zoe Park?"));
        QVERIFY(b.prompt.texts().contains(contacts::goneMessage()));
        QCOMPARE(stored(), (QStringList{"Adam Reyes Jr|(619) 555-0147|(619) 555-0148|False|True",
                                        "Yan Li|555-0100||True|False"}));
        // the other account's contacts are never touched
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Contacts")).toInt(), 2);
    }

    void contactsWithoutConnection() {
        RecordingPrompt prompt;
        QTemporaryDir dir;
        // The SQLite file lies in a folder that does not exist, so no connection can be made.
        frmContacts list(
            QStringLiteral("Provider=SQLite;Data Source=%1/gone/TALLYHAWK.db;").arg(dir.path()),
            QStringLiteral("10"));
        list.show();
        QCOMPARE(prompt.messages.size(), size_t(1));
        QVERIFY(prompt.last().startsWith(QStringLiteral(
            "The contacts cannot be shown: there is no connection to the database.")));
        // The window still opens empty and keeps its account label after the one message.
        QVERIFY(list.isVisible());
        QCOMPARE(list.msfContacts->rowCount(), 0);
        QCOMPARE(list.lblContactSearch->text(), QStringLiteral("10"));
    }
};

// Creates the application the windows need and runs every test slot.
QTEST_MAIN(TestRecalls)
#include "tst_recalls.moc"
