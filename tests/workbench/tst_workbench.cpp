// The workbench: moving by buttons and keys, notes, risk panel, roles and modes.

#include "app/Application.h"
#include "core/Commands.h"
#include "core/Keywords.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "platform/format/Clock.h"
#include "recalls/RecallService.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCommands.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"
#include "workbench/frmCodes.h"
#include "workbench/frmNoteText.h"
#include "workbench/frmNotes.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace th;
using namespace th::test;

namespace {
// Five accounts; account 1 has rows in two risk tables.
void fillAccounts(Connection& c) {
    // Account numbers are i*10, so the rows run 10, 20, 30, 40, 50, and tests check the first
    // field against position*10. Only the second row stores "Cash Restricted" with capitals; the
    // others use lower case, so a test can tell an exact match from a case-blind one. QXNotes gets
    // "agency i", which is what the note box shows on each account.
    for (int i = 1; i <= 5; ++i)
        c.exec(
            QStringLiteral("INSERT INTO Account (Account, Company, ADDRESS1, WatchStatus, QXNotes) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {i * 10, QStringLiteral("Company %1").arg(i), QStringLiteral("%1 Main St").arg(i),
             i == 2 ? QStringLiteral("Cash Restricted") : QStringLiteral("cash restricted"),
             QStringLiteral("agency %1").arg(i)});
    // Risk rows go to account 10 only. riskPanelAmounts adds its own row for account 20 in a third
    // table.
    c.exec(QStringLiteral("INSERT INTO RiskTenThous VALUES (10, 12000, 1, 2, 3, 4, 5, 33.5)"));
    c.exec(QStringLiteral("INSERT INTO RiskOneThous VALUES (10, 1200, 1, 2, 3, 4, 5, 10)"));
}

// Members are built in declaration order, so the prompt and the fixed clock exist before the
// Application, and w can only bind after app is built. Moving app above them would hand the
// workbench an unset clock or leave w dangling.
struct Bench {
    RecordingPrompt prompt;
    // Note stamps in these tests come from this fixed moment, not the wall clock. That is why
    // addNoteThroughItsWindows can expect the exact "3:05 p" stamp.
    FixedClock clock{QDateTime(QDate(2004, 8, 27), QTime(15, 5, 42))};
    Application app;
    TALLYHAWK& w = *app.workbench();
    // The clock is installed before login, so anything stamped while the login is set up already
    // uses the fixed time. The default login is the collector "Pat", whose name appears in note
    // texts.
    Bench(const QString& user = QStringLiteral("Pat"), const QString& role = roles::Collector) {
        setClock(&clock);
        app.setLogin(user, role);
    }
    // The clock is a member of this Bench, so it is unset here and nothing keeps a pointer to it
    // after the Bench is gone.
    ~Bench() { setClock(nullptr); }
    // The position is 1-based: after two Next clicks from the first account, keys expects 3.
    int position() const { return w.adoPrimaryRS()->absolutePosition(); }
    // Each note row becomes its first three columns joined by " | ". An example is "stamp | code |
    // Pat - text", which is the form the note tests compare against.
    QStringList noteTexts() const {
        QStringList t;
        for (int r = 0; r < w.core().notes()->rowCount(); ++r)
            t << w.core().notes()->text(r, 0) + QStringLiteral(" | ") +
                     w.core().notes()->text(r, 1) + QStringLiteral(" | ") +
                     w.core().notes()->text(r, 2);
        // An account without notes gives an empty list.
        return t;
    }
};
} // namespace

// Every test builds its own database, work directory and Bench, so no state carries from one test
// function to the next.
class TestWorkbench : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    // useWorkDir changes the current directory. QtTest runs cleanup after every test function, and
    // it puts back the directory captured when the object was built.
    void cleanup() { QDir::setCurrent(m_home); }

    // Each row names a key, its modifiers and the position expected after pressing it on the third
    // of the five accounts.
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected"); // from the third account
        // The modifiers are kept as plain ints so they fit the int column; keys() turns them back
        // into Qt::KeyboardModifiers.
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
        // Plain PageUp and Up step back by one account, 3 to 2. With Ctrl they jump to the first
        // account.
        QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 0 << 2;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 2;
        QTest::newRow("Ctrl+PageUp") << int(Qt::Key_PageUp) << ctrl << 1;
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << ctrl << 1;
        // Ctrl combined with Shift or Alt loses the jump and moves one step like the plain key.
        QTest::newRow("Ctrl+Shift+Up") << int(Qt::Key_Up) << (ctrl | shift) << 2;
        QTest::newRow("Ctrl+Alt+Up") << int(Qt::Key_Up) << (ctrl | alt) << 2;
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 0 << 4;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 4;
        QTest::newRow("Ctrl+PageDown") << int(Qt::Key_PageDown) << ctrl << 5;
        QTest::newRow("Ctrl+Shift+Down") << int(Qt::Key_Down) << (ctrl | shift) << 4;
        // Home and End reach the ends of the five accounts with or without Ctrl.
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << 1;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << 1;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << 5;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << 5;
        // Escape and an ordinary letter leave the position at 3.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 3;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << 3;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        // Each data row starts from a fresh SQLite database.
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        // The window must be shown and active, or QTest::keyClick has no live window to deliver
        // to.
        b.w.show();
        QVERIFY(QTest::qWaitForWindowActive(&b.w));
        // Two Next clicks from account 10 give position 3, the starting point that keys_data
        // counts from.
        b.w.cmdNext_Click();
        b.w.cmdNext_Click();
        QCOMPARE(b.position(), 3);
        // the notes for the agency have the focus: the window still sees the key
        b.w.txtMessageNote->setFocus();
        // The key goes to the note box, not to the window, so the test shows that the workbench
        // still handles navigation keys while a child editor has focus.
        QTest::keyClick(b.w.txtMessageNote, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(b.position(), expected);
        // The first field shows the account number, so position 4 must show "40".
        QCOMPARE(b.w.txtFields[0]->text(), QString::number(expected * 10));
    }

    void watchStatusColour() {
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        // "cash restricted" in other letters is not restricted
        QCOMPARE(b.w.lblWatchStatus->palette().color(QPalette::Window), QColor(192, 192, 192));
        // The first account's status is in lower case and stays grey. Next moves to account 20,
        // whose exact "Cash Restricted" turns both the status label and the reason label red.
        b.w.cmdNext_Click();
        QCOMPARE(b.w.lblWatchStatus->text(), QStringLiteral("Cash Restricted"));
        QCOMPARE(b.w.lblWatchStatus->palette().color(QPalette::Window), QColor(255, 0, 0));
        QCOMPARE(b.w.lblWatchReason->palette().color(QPalette::Window), QColor(255, 0, 0));
    }

    // The data rows come from addKinds, shared by the tests that open their database through
    // TH_OPEN_DB.
    void agencyNotesAreWrittenOnMove_data() { addKinds(); }
    void agencyNotesAreWrittenOnMove() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        // Text typed for account 10 is expected in the database as soon as Next leaves the
        // account. After the move, the box holds account 20's own "agency 2".
        b.w.txtMessageNote->setPlainText(QStringLiteral("call after the 5th"));
        b.w.cmdNext_Click();
        QCOMPARE(db.conn()
                     .scalar(QStringLiteral("SELECT QXNotes FROM Account WHERE Account = 10"))
                     .toString(),
                 QStringLiteral("call after the 5th"));
        QCOMPARE(b.w.txtMessageNote->toPlainText(), QStringLiteral("agency 2"));
        // another workstation changes the row meanwhile: refused, theirs stays
        auto other = db.openAnother();
        // Changing the row from another connection makes the stored value differ from what this
        // workbench loaded for account 20.
        b.w.txtMessageNote->setPlainText(QStringLiteral("mine"));
        other->exec(QStringLiteral("UPDATE Account SET QXNotes = 'theirs' WHERE Account = 20"));
        // The refused write shows one message and keeps the position at 2. The box is reloaded
        // with the other connection's "theirs", and the typed "mine" is dropped.
        b.w.cmdNext_Click();
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        QCOMPARE(b.position(), 2);
        QCOMPARE(b.w.txtMessageNote->toPlainText(), QStringLiteral("theirs"));
        QCOMPARE(other->scalar(QStringLiteral("SELECT QXNotes FROM Account WHERE Account = 20"))
                     .toString(),
                 QStringLiteral("theirs"));
    }

    // Leaving the program leaves the account: what was typed is written, or
    // the user is asked before it is dropped.
    void agencyNotesAreWrittenOnClose_data() { addKinds(); }
    // Runs once per database kind. The first Bench checks a clean close, and the second checks a
    // close that meets a change made elsewhere.
    void agencyNotesAreWrittenOnClose() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        // Reads the stored agency note of one account through the test's own connection.
        auto stored = [&](int account) {
            return db.conn()
                .scalar(QStringLiteral("SELECT QXNotes FROM Account WHERE Account = ?"), {account})
                .toString();
        };
        {
            Bench b;
            QVERIFY(b.app.Form_Load());
            b.w.show();
            b.w.txtMessageNote->setPlainText(QStringLiteral("typed before closing"));
            // A clean close writes the typed text and asks nothing.
            QVERIFY(b.w.close());
            QCOMPARE(stored(10), QStringLiteral("typed before closing"));
            QVERIFY(b.prompt.questions.empty());
        }
        // another workstation changed the row: told, and asked before leaving
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.w.show();
        b.w.txtMessageNote->setPlainText(QStringLiteral("mine"));
        db.openAnother()->exec(
            QStringLiteral("UPDATE Account SET QXNotes = 'theirs' WHERE Account = 10"));
        // The recorded prompt answers "no" to the one question, so the close is refused.
        b.prompt.answers = {false};
        QVERIFY(!b.w.close()); // stays open
        QVERIFY(b.w.isVisible());
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        QCOMPARE(b.prompt.questions.size(), size_t(1));
        QCOMPARE(b.prompt.questions[0].text,
                 QStringLiteral("The changes to account 10 were not saved. Leave without them?"));
        // After the refused close, new text is typed and the close is tried again. This time the
        // write succeeds and "mine again" is stored.
        b.w.txtMessageNote->setPlainText(QStringLiteral("mine again"));
        QVERIFY(b.w.close()); // written this time
        QCOMPARE(stored(10), QStringLiteral("mine again"));
    }

    // Uses one SQLite database and walks the code list and the note text window by clicks.
    void addNoteThroughItsWindows() {
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        // cancelling the code list never opens the note window
        whenModalOf<frmCodes>(
            [](frmCodes* d) { d->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); });
        b.w.button(QStringLiteral("cmdAddNote"))->click();
        // A cancelled code list adds no note and leaves no modal window open.
        QCOMPARE(b.w.core().notes()->rowCount(), 0);
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        // The list holds 12 codes, and row 2 is "No Responce", spelled as the expected note shows
        // it. The note window's handler is set inside, before cmdOK, because OK is what opens that
        // window.
        whenModalOf<frmCodes>([](frmCodes* d) {
            QCOMPARE(d->lstCodes->count(), 12);
            d->lstCodes->setCurrentRow(2);
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            whenModalOf<frmNoteText>([](frmNoteText* t) {
                t->Text1->setText(QStringLiteral("left a message"));
                t->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
            });
        });
        b.w.button(QStringLiteral("cmdAddNote"))->click();
        // The expected row is the fixed clock's stamp, the chosen code, and the user's name before
        // the typed text.
        QCOMPARE(b.noteTexts(),
                 QStringList{"08/27/2004 3:05 p | No Responce | Pat - left a message"});
    }

    // The code that looks chosen when the list opens is chosen: Enter at once
    // adds the note under the first code. A list without a selection is not
    // left, so the text typed next is never refused for want of a code.
    void addNoteWithTheCodeShown_data() { addKinds(); }
    // Runs once per database kind. The first part checks the code that is current when the list
    // opens; the second checks a list with no selection.
    void addNoteWithTheCodeShown() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.w.show();
        QVERIFY(QTest::qWaitForWindowActive(&b.w));
        QString current;
        // Records the current item before anything is chosen, to show what the user sees as
        // selected when the list opens.
        whenModalOf<frmCodes>([&](frmCodes* d) {
            current = d->lstCodes->currentItem() ? d->lstCodes->currentItem()->text() : QString();
            whenModalOf<frmNoteText>([](frmNoteText* t) {
                QTest::keyClicks(t->Text1, QStringLiteral("promised a check"));
                QTest::keyClick(t->Text1, Qt::Key_Return);
            });
            // Return in the list accepts that current code and opens the text window, whose
            // handler types the note and presses Return.
            QTest::keyClick(d->lstCodes, Qt::Key_Return);
        });
        b.w.button(QStringLiteral("cmdAddNote"))->click();
        QCOMPARE(current, QStringLiteral("Active Account"));
        QCOMPARE(b.noteTexts(),
                 QStringList{"08/27/2004 3:05 p | Active Account | Pat - promised a check"});
        // The note is added under "Active Account" with no message shown.
        QVERIFY(b.prompt.messages.empty());

        // the selection taken away (Ctrl+click): "&OK" and Enter beep and stay
        bool textOpened = false, stayed = false;
        // Watches every modal window. If the text window appears it is flagged and closed, so a
        // wrongly opened window cannot block the test.
        const OnModal watch([&](QWidget* w) {
            if (qobject_cast<frmNoteText*>(w)) {
                textOpened = true;
                w->close();
            }
        });
        // With the selection cleared, both the OK click and Return beep, which gives the two beeps
        // below. The list stays visible, so cancel is clicked to end it.
        whenModalOf<frmCodes>([&](frmCodes* d) {
            d->lstCodes->clearSelection();
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            QTest::keyClick(d->lstCodes, Qt::Key_Return);
            stayed = d->isVisible();
            d->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        b.w.button(QStringLiteral("cmdAddNote"))->click();
        QVERIFY(stayed);
        QVERIFY(!textOpened);
        QCOMPARE(b.prompt.beeps, 2);
        // Still one note, the one added above.
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT count(*) FROM Notes")).toInt(), 1);
        QVERIFY(b.prompt.messages.empty());
    }

    // Escape and the close box on the code list cancel like "&Cancel": no
    // text window, and no note with the code an earlier dialog left behind.
    void codesEscapeAndCloseBox_data() {
        // The data chooses between pressing Escape in the list and closing the dialog window.
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close box") << false;
    }
    // Row 3 is made current first, so a cancel that still used a selected code would show up as a
    // note.
    void codesEscapeAndCloseBox() {
        QFETCH(bool, escape);
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        bool textOpened = false;
        whenModalOf<frmCodes>([&](frmCodes* d) {
            d->lstCodes->setCurrentRow(3);
            // If the text window opened, this handler would save a note. The checks below expect
            // neither.
            whenModalOf<frmNoteText>([&](frmNoteText* t) {
                textOpened = true;
                t->Text1->setText(QStringLiteral("typed"));
                t->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
            });
            if (escape)
                QTest::keyClick(d->lstCodes, Qt::Key_Escape);
            else
                d->close();
        });
        b.w.button(QStringLiteral("cmdAddNote"))->click();
        QVERIFY(!textOpened);
        // No note is stored and no message is shown in either case.
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT count(*) FROM Notes")).toInt(), 0);
        QVERIFY(b.prompt.messages.empty());
    }

    // The risk panel shows money as the program shows amounts, right-aligned
    // with two decimals, and the share over 90 days in per cent.
    void riskPanelAmounts_data() { addKinds(); }
    // Runs once per database kind. Next moves to account 20, whose only risk row is the one
    // inserted here.
    void riskPanelAmounts() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        // The values match the expected texts column by column. For example, 270208.1 shows as
        // "$270,208.10" and 0.5 as "$0.50".
        db.conn().exec(QStringLiteral("INSERT INTO RiskHundredThous VALUES (20, 270208.1, 3173, "
                                      "96453.1, 0, 0.5, 170581.5, 63.13)"));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.w.cmdNext_Click();
        const QAbstractItemModel* m = b.w.grdRisk->model();
        QStringList shown;
        // Every column of the first band must read right-aligned. Only the horizontal bits of the
        // alignment are compared, so any vertical flag is ignored.
        for (int c = 0; c < m->columnCount(); ++c) {
            shown << m->index(0, c).data().toString();
            QCOMPARE(Qt::Alignment(m->index(0, c).data(Qt::TextAlignmentRole).toInt()) &
                         Qt::AlignHorizontal_Mask,
                     Qt::AlignRight);
        }
        // Six amounts carry a dollar sign, thousands separators and two decimals. The last value,
        // 63.13, is the share shown as "63.13%".
        QCOMPARE(shown, (QStringList{"$270,208.10", "$3,173.00", "$96,453.10", "$0.00", "$0.50",
                                     "$170,581.50", "63.13%"}));
        QCOMPARE(m->index(1, 0).data().toString(), QString()); // a band without a row
    }

    // Status bar panel 3 says where the account stands in the list, and
    // follows every move and every new list.
    void positionInTheStatusBar_data() { addKinds(); }
    // Runs once per database kind with 1,200 accounts, enough for the counts to need thousands
    // separators.
    void positionInTheStatusBar() {
        TH_OPEN_DB(db);
        {
            // The 1,200 inserts go through one transaction, committed at the end.
            Transaction t(db.conn());
            // Every hundredth account gets COM "AIR", which gives 12 such accounts; the rest get
            // "SEA".
            for (int i = 1; i <= 1200; ++i)
                db.conn().exec(QStringLiteral("INSERT INTO Account (Account, Company, COM) "
                                              "VALUES (?, ?, ?)"),
                               {i, QStringLiteral("Company %1").arg(i),
                                i % 100 == 0 ? QStringLiteral("AIR") : QStringLiteral("SEA")});
            t.commit();
        }
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        // StatusBar1[2] is the third panel, because the index starts at 0.
        QLabel* panel = b.w.StatusBar1[2];
        // The count is formatted with a separator, as "1,200".
        QCOMPARE(panel->text(), QStringLiteral("1 of 1,200"));
        b.w.cmdNext_Click();
        QCOMPARE(panel->text(), QStringLiteral("2 of 1,200"));
        b.w.cmdLast_Click();
        QCOMPARE(panel->text(), QStringLiteral("1,200 of 1,200"));
        // Filtering on "AIR" makes a new list of 12 accounts, so the panel restarts at "1 of 12".
        b.w.core().SetFilter(QStringLiteral("AIR"), keywords::Filter);
        QCOMPARE(panel->text(), QStringLiteral("1 of 12"));
        b.w.cmdLast_Click();
        QCOMPARE(panel->text(), QStringLiteral("12 of 12"));
    }

    // The zoom window is modal: the workbench behind it takes no input.
    void zoomIsModal() {
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        // Account 10 gets one note, so the zoom window has something to show.
        db.conn().exec(QStringLiteral("INSERT INTO Notes VALUES (10, ?, 'Wrong Rate', 'x')"),
                       {QDateTime(QDate(2004, 8, 1), QTime(9, 0))});
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.w.show();
        bool modal = false, maximised = false, seen = false;
        // The timer fires inside the event loop that the click's modal window runs. It searches
        // all top-level widgets so it finds the zoom window whether or not that window is modal,
        // and its reject ends the loop.
        QTimer::singleShot(50, [&] {
            // found among the windows, modal or not
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* z = qobject_cast<frmNotes*>(t); z && z->isVisible()) {
                    seen = true;
                    modal = QApplication::activeModalWidget() == z;
                    maximised = z->windowState() & Qt::WindowMaximized;
                    z->reject();
                }
        });
        // The click returns only after the timer has rejected the window.
        b.w.button(QStringLiteral("cmdZoomNotes"))->click();
        QVERIFY(seen);
        QVERIFY(modal);
        QVERIFY(maximised);
    }

    // Account 10 has no notes in this database.
    void zoomWithoutNotes() {
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.w.button(QStringLiteral("cmdZoomNotes"))->click(); // returns at once: no window waits
        // The message names the shown account, 10, and uses the information icon.
        QCOMPARE(b.prompt.last(), QStringLiteral("No notes found for Account # 10"));
        QCOMPARE(b.prompt.messages[0].icon, Prompt::Icon::Information);
    }

    // Each row is a comma list of roles, a role, and whether the list admits it.
    void roleLists_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("admits");
        QTest::newRow("listed") << "COLLECTOR,SUPERVISOR"
                                << "Collector" << true;
        // Matching ignores case and the spaces after commas.
        QTest::newRow("lower-case list") << "collector,supervisor"
                                         << "Collector" << true;
        QTest::newRow("spaces") << "Collector, Supervisor"
                                << "supervisor" << true;
        QTest::newRow("not listed") << "Supervisor"
                                    << "Collector" << false;
        // A role must match a whole name. "Super" is not admitted by "Supervisor", and an empty
        // role is admitted by nothing.
        QTest::newRow("only part of a name") << "Supervisor"
                                             << "Super" << false;
        QTest::newRow("empty role") << "Supervisor"
                                    << "" << false;
    }
    void roleLists() {
        QFETCH(QString, tag);
        QFETCH(QString, role);
        QFETCH(bool, admits);
        QCOMPARE(roles::admits(tag, role), admits);
    }

    // Each row is a role and the menus and items it expects to see, in the order the test collects
    // them.
    void menusOfEachRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("Collector") << "Collector" << QStringList{"mnuCollector"};
        // a supervisor works the collector's lists and field edits too
        QTest::newRow("Supervisor")
            << "Supervisor" << QStringList{"mnuCollector", "mnuSupervisor", "mnuEnterNewAccount"};
        QTest::newRow("BookKeeper") << "BookKeeper" << QStringList{"mnuBookKeeper"};
        // The administrator sees all five menus and the new-account item.
        QTest::newRow("Administrator")
            << "Administrator"
            << QStringList{"mnuCollector",     "mnuSupervisor", "mnuBookKeeper",
                           "mnuAdministrator", "mnuSecurity",   "mnuEnterNewAccount"};
    }
    void menusOfEachRole() {
        QFETCH(QString, role);
        QFETCH(QStringList, shown);
        TestDb db(DbKind::Sqlite);
        useWorkDir(db);
        Bench b(QStringLiteral("Kim"), role);
        QVERIFY(b.app.Form_Load());
        // The first status bar panel shows the role given at login.
        QCOMPARE(b.w.StatusBar1[0]->text(), role);
        QStringList visible;
        // The five role menus are checked through their menu actions, which is what shows or hides
        // a menu in the menu bar.
        for (const char* m :
             {"mnuCollector", "mnuSupervisor", "mnuBookKeeper", "mnuAdministrator", "mnuSecurity"})
            if (b.w.menu(QString::fromLatin1(m))->menuAction()->isVisible())
                visible << QString::fromLatin1(m);
        // mnuEnterNewAccount is an action, not a menu, so it is looked up separately and listed
        // last.
        if (b.w.action(QStringLiteral("mnuEnterNewAccount"))->isVisible())
            visible << QStringLiteral("mnuEnterNewAccount");
        QCOMPARE(visible, shown);
        // a command of another role's menu reached anyway is refused
        if (role != u"Administrator") {
            // The action is triggered even though its menu is hidden, so the refusal has to come
            // from a role check when the command runs, not from the menu's visibility.
            b.w.action(QStringLiteral("mnuSetDatabaseLocation"))->trigger();
            QCOMPARE(b.prompt.last(),
                     QStringLiteral("This command is not available to the role %1.").arg(role));
        }
    }

    // Alt+N is "Add &Note" for every role: no menu-bar item, shown or
    // hidden, takes the letter.
    void altNAddsANote_data() {
        // The roles tried are a collector, a supervisor and the administrator, whose menu bars
        // differ.
        QTest::addColumn<QString>("role");
        for (const char* r : {"Collector", "Supervisor", "Administrator"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }
    void altNAddsANote() {
        QFETCH(QString, role);
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(QStringLiteral("Kim"), role);
        QVERIFY(b.app.Form_Load());
        b.w.show();
        QVERIFY(QTest::qWaitForWindowActive(&b.w));
        bool opened = false;
        // Closes any modal window as it opens and records whether a code list was among them.
        const OnModal codes([&](QWidget* w) {
            opened = opened || qobject_cast<frmCodes*>(w);
            w->close();
        });
        // Alt+N is sent to the window itself, not to a button, so a menu-bar mnemonic on N would
        // take the key first.
        QTest::keyClick(&b.w, Qt::Key_N, Qt::AltModifier);
        // QTRY_VERIFY_WITH_TIMEOUT keeps processing events for up to 2000 ms, because the dialog
        // may open only after the key has gone through the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(opened, 2000);
    }

    // A subsystem registers its commands without the workbench knowing them:
    // it adds them to a group of a menu the workbench declares; a subsystem
    // that is not linked leaves nothing behind; one place checks the role and
    // the command's needs before any handler runs.
    void commandsOfASubsystem() {
        // The workbench is wired by hand instead of through Application, so only the workbench's
        // commands and the three registered here exist.
        TestDb db(DbKind::Sqlite);
        useWorkDir(db);
        RecordingPrompt prompt;
        Session session(db.dir());
        WorkbenchCore core(session);
        RecallService recalls(core);
        // The registry is tied to the session, so it can read the current role when a command
        // runs.
        CommandRegistry commands(session);
        TALLYHAWK w(core, recalls, commands);
        Workspace ws{session, core, commands, &w, w.Timer1};
        // The workbench's own commands are registered first, which declares the groups that later
        // items join.
        registerWorkbenchCommands(ws, w);
        int ran = 0;
        // This item is restricted to the book-keeper role and counts 1 when it runs.
        commands.addItem(CommandId("mniPaymentScreen"), groups::BookKeeperPayments,
                         QStringLiteral("&Payment Screen"), roles::BookKeeper, needs::Nothing,
                         [&ran] { ++ran; });
        // An empty role string leaves this item open to any role; it counts 10.
        commands.addItem(CommandId("mniProbe"), groups::ReportsAging, QStringLiteral("&Probe"),
                         QString(), needs::Nothing, [&ran] { ran += 10; });
        // This item needs an account and counts 100, so the total shows which handlers ran.
        commands.addItem(CommandId("mniNeedsAccount"), groups::ReportsAging,
                         QStringLiteral("&Needs"), QString(), needs::Account,
                         [&ran] { ran += 100; });
        // The menus are built only after every addItem call, so all three items appear in them.
        w.buildCommands();

        QAction* pay = w.action(QStringLiteral("mniPaymentScreen"));
        QVERIFY(pay && pay->isEnabled());
        // Each item lands in the menu whose group it names: payments under the book-keeper menu,
        // and the probe under reports.
        QVERIFY(w.menu(QStringLiteral("mnuBookKeeper"))->actions().contains(pay));
        QVERIFY(w.menu(QStringLiteral("mnuReports"))
                    ->actions()
                    .contains(w.action(QStringLiteral("mniProbe"))));
        QVERIFY(!w.action(QStringLiteral("mnuLedgerBook"))); // the ledger is not linked
        QVERIFY(!w.action(QStringLiteral("mniNeedsAccount"))->isEnabled()); // no account shown

        // The role is changed on the session directly. The trigger is then refused with a message,
        // and no handler runs.
        session.currentRole = roles::Collector;
        pay->trigger();
        QCOMPARE(ran, 0);
        QCOMPARE(prompt.last(),
                 QStringLiteral("This command is not available to the role Collector."));
        // As book-keeper, the payment item adds 1 and the probe adds 10. The account-bound item is
        // refused because no account is shown, and run() returns false, so the total is 11.
        session.currentRole = roles::BookKeeper;
        pay->trigger();
        w.action(QStringLiteral("mniProbe"))->trigger();
        QVERIFY(!commands.run(QStringLiteral("mniNeedsAccount")));
        QCOMPARE(ran, 11);
        // an id given twice, or a group no menu declares, is refused at once
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 commands.addItem(CommandId("mniProbe"), groups::ReportsAging,
                                                  QStringLiteral("Again"), QString(), 0));
        // GroupId "nowhere" is a group that no menu declares.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 commands.addItem(CommandId("mniStray"), GroupId("nowhere"),
                                                  QStringLiteral("Stray"), QString(), 0));
    }

    void modes() {
        TestDb db(DbKind::Sqlite);
        useWorkDir(db);
        // Only the administrator login is used here; mode changes alter what is shown without
        // changing the role.
        Bench b(QStringLiteral("Ada"), roles::Administrator);
        QVERIFY(b.app.Form_Load());
        // Testing mode starts checked.
        QVERIFY(b.w.action(QStringLiteral("mnuTestingMode"))->isChecked());
        // Collector mode shows only the collector menu and becomes the one checked mode.
        b.w.action(QStringLiteral("mnuCollectorMode"))->trigger();
        QVERIFY(b.w.menu(QStringLiteral("mnuCollector"))->menuAction()->isVisible());
        for (const char* m : {"mnuSupervisor", "mnuBookKeeper", "mnuAdministrator"})
            QVERIFY(!b.w.menu(QString::fromLatin1(m))->menuAction()->isVisible());
        QVERIFY(b.w.action(QStringLiteral("mnuCollectorMode"))->isChecked());
        QVERIFY(!b.w.action(QStringLiteral("mnuTestingMode"))->isChecked());
        // Panel 1 is given a known wrong text, so the test can see which mode switches rewrite it.
        b.w.StatusBar1[0]->setText(QStringLiteral("stale"));
        // Testing mode shows all four role menus again and leaves panel 1 as it was.
        b.w.action(QStringLiteral("mnuTestingMode"))->trigger();
        for (const char* m : {"mnuCollector", "mnuSupervisor", "mnuBookKeeper", "mnuAdministrator"})
            QVERIFY(b.w.menu(QString::fromLatin1(m))->menuAction()->isVisible());
        QCOMPARE(b.w.StatusBar1[0]->text(), QStringLiteral("stale")); // a mode leaves panel 1
        // Supervisor mode rewrites panel 1 with the login role, "Administrator", not with the
        // mode's name.
        b.w.action(QStringLiteral("mnuSupervisorMode"))->trigger();
        QCOMPARE(b.w.StatusBar1[0]->text(), QStringLiteral("Administrator")); // except this one
    }

    void editingState_data() { addKinds(); }
    // Runs once per database kind as the collector "Pat".
    void editingState() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.w.action(QStringLiteral("mnuEditCollectorAccount"))->trigger();
        QVERIFY(!b.w.txtFields[1]->isEnabled());  // Company: supervisors only
        QVERIFY(b.w.txtFields[2]->isEnabled());   // ADDRESS1
        QVERIFY(b.w.txtFields[14]->isEnabled());  // Status
        QVERIFY(!b.w.txtFields[12]->isEnabled()); // Phone
        // While editing, Save is shown and Next is hidden.
        QVERIFY(b.w.cmdSave->isVisibleTo(&b.w));
        QVERIFY(!b.w.cmdNext->isVisibleTo(&b.w));
        b.w.txtFields[2]->setText(QStringLiteral("9 Harbour Road"));
        // Save writes the edited address to account 10, closes the fields, shows Next again and
        // enables the note box.
        b.w.cmdSave_Click();
        QVERIFY(!b.w.txtFields[2]->isEnabled());
        QVERIFY(b.w.cmdNext->isVisibleTo(&b.w));
        QVERIFY(b.w.txtMessageNote->isEnabled());
        QCOMPARE(db.conn()
                     .scalar(QStringLiteral("SELECT ADDRESS1 FROM Account WHERE Account = 10"))
                     .toString(),
                 QStringLiteral("9 Harbour Road"));
        // cancel discards
        b.w.EnableText();
        // Cancel puts back the stored value, which is empty for this field, and leaves CITY NULL
        // in the database.
        b.w.txtFields[4]->setText(QStringLiteral("Nowhere"));
        b.w.cmdCancelEdit_Click();
        QCOMPARE(b.w.txtFields[4]->text(), QString());
        QVERIFY(db.conn()
                    .scalar(QStringLiteral("SELECT CITY FROM Account WHERE Account = 10"))
                    .isNull());
    }

    // While editing, nothing moves to another account: a half-typed edit is
    // neither written nor lost until Save or Cancel.
    void editingStateRefusesMoves() {
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.w.show();
        QVERIFY(QTest::qWaitForWindowActive(&b.w));
        // EnableText enters the editing state directly, without the menu.
        b.w.EnableText();
        b.w.txtFields[2]->setFocus();
        b.w.txtFields[2]->setText(QStringLiteral("half typ"));
        // Five keys, then Next and Last, make seven refused moves with one beep each.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Up})
            QTest::keyClick(b.w.txtFields[2], key);
        b.w.cmdNext_Click();
        b.w.cmdLast_Click();
        QCOMPARE(b.prompt.beeps, 7);
        // The account, the half-typed text and the stored address are all unchanged.
        QCOMPARE(b.position(), 1);
        QCOMPARE(b.w.txtFields[2]->text(), QStringLiteral("half typ"));
        QCOMPARE(db.conn()
                     .scalar(QStringLiteral("SELECT ADDRESS1 FROM Account WHERE Account = 10"))
                     .toString(),
                 QStringLiteral("1 Main St"));
        // Escape in a field cancels the edit. The Cancel button is hidden, the field is closed and
        // the stored "1 Main St" comes back.
        QTest::keyClick(b.w.txtFields[2], Qt::Key_Escape); // the editing state's Cancel
        QVERIFY(!b.w.cmdCancelEdit->isVisibleTo(&b.w));
        QVERIFY(!b.w.txtFields[2]->isEnabled());
        QCOMPARE(b.w.txtFields[2]->text(), QStringLiteral("1 Main St"));
        // Once editing has ended, Next moves again and the stored address is still unchanged.
        b.w.cmdNext_Click(); // the editing state is over
        QCOMPARE(b.position(), 2);
        QCOMPARE(db.conn()
                     .scalar(QStringLiteral("SELECT ADDRESS1 FROM Account WHERE Account = 10"))
                     .toString(),
                 QStringLiteral("1 Main St"));
    }

    // "&Edit Collector Account" opens what the role may change: a supervisor
    // every field whose list admits it, the administrator every field.
    void editingStateOfEachRole_data() {
        QTest::addColumn<QString>("role");
        // The fields are listed by their txtFields index.
        QTest::addColumn<QList<int>>("closed"); // fields that stay disabled
        // Nine of the collector's fields stay closed. A supervisor and the administrator get every
        // field open.
        QTest::newRow("Collector") << "Collector" << QList<int>{0, 1, 7, 9, 10, 11, 12, 13, 15};
        QTest::newRow("Supervisor") << "Supervisor" << QList<int>{};
        QTest::newRow("Administrator") << "Administrator" << QList<int>{};
    }
    void editingStateOfEachRole() {
        QFETCH(QString, role);
        QFETCH(QList<int>, closed);
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(QStringLiteral("Kim"), role);
        QVERIFY(b.app.Form_Load());
        b.w.action(QStringLiteral("mnuEditCollectorAccount"))->trigger();
        // Opening the edit shows no message for any of these roles.
        QVERIFY(b.prompt.messages.empty());
        QList<int> disabled;
        // FieldCount bounds txtFields, and disabled indices are collected in ascending order to
        // match the expected lists.
        for (int i = 0; i < FieldCount; ++i)
            if (!b.w.txtFields[i]->isEnabled())
                disabled << i;
        QCOMPARE(disabled, closed);
    }

    // The account number check, and the keys, are seen once per event.
    void accountNumberCheckOnce() {
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(QStringLiteral("Kim"), roles::Supervisor);
        QVERIFY(b.app.Form_Load());
        b.w.show();
        QVERIFY(QTest::qWaitForWindowActive(&b.w));
        // A supervisor is used so that the account number field can be edited.
        b.w.EnableText();
        b.w.txtFields[0]->setFocus();
        QTest::keyClick(b.w.txtFields[0], Qt::Key_Down); // refused while editing: one beep
        QCOMPARE(b.prompt.beeps, 1);
        // "12A" is not numeric. Moving focus to the next field runs the check, and processEvents
        // lets the focus change take effect. Exactly one message shows that the check ran once.
        b.w.txtFields[0]->setText(QStringLiteral("12A"));
        b.w.txtFields[1]->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(b.prompt.texts(), QStringList{"Account number must be numeric!"});
        // Cancel ends the editing state before the Bench is destroyed.
        b.w.cmdCancelEdit_Click();
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs each private slot as a
// test.
QTEST_MAIN(TestWorkbench)
#include "tst_workbench.moc"
