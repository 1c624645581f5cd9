// Account and collector administration: the new-account window, adding a
// collector, the assignment grid and the collector chooser.

#include "admin/frmAddAccount.h"
#include "admin/frmAddCollector.h"
#include "admin/frmAssignCollector.h"
#include "core/Roles.h"
#include "platform/db/Recordset.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"
#include "workbench/frmEditCollector.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

// Inserts an account row with only its number, portfolio (COM) and collector set; every other
// column is left to the table.
void addAccount(Connection& c, qlonglong n, const QVariant& com = {},
                const QVariant& collector = {}) {
    c.exec(QStringLiteral("INSERT INTO Account (Account, COM, Collector) VALUES (?, ?, ?)"),
           {n, com, collector});
}

// Adds a collector to the Collectors table, independent of any account.
void storeCollector(Connection& c, const QString& id, const QString& name) {
    c.exec(QStringLiteral("INSERT INTO Collectors (COLID, CollectorName) VALUES (?, ?)"),
           {id, name});
}

// Counts a table's rows, used to prove that a refused or failed entry stored nothing.
int count(Connection& c, const QString& table) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Test surroundings: a prompt whose messages and beeps the tests read back, and a fixed clock. The
// clock is installed for the object's lifetime and removed when it is destroyed, so the day stored
// with an entry is known in advance.
struct Env {
    RecordingPrompt prompt;
    FixedClock clock{QDateTime(QDate(2004, 8, 27), QTime(15, 5))};
    Env() { setClock(&clock); }
    ~Env() { setClock(nullptr); }
};

// A combo box's texts in list order, for comparing whole lists.
QStringList items(const QComboBox* box) {
    QStringList t;
    for (int i = 0; i < box->count(); ++i)
        t << box->itemText(i);
    return t;
}

} // namespace

class TestAdmin : public QObject {
    Q_OBJECT
private slots:
    // ------------------------------------------------------------ new account

    void nextAccountNumber_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<int>("accounts");
        QTest::addColumn<QString>("proposed");
        // One row per database kind and count. With no account the proposal is 1. With accounts 1
        // to 41 but not 20 it is 42: one past the highest number, not the gap at 20.
        for (const auto& [name, kind] :
             {std::pair{"sqlite", DbKind::Sqlite}, std::pair{"postgres", DbKind::Postgres}}) {
            QTest::addRow("%s, no account", name) << kind << 0 << "1";
            QTest::addRow("%s, 1 to 41 without 20", name) << kind << 41 << "42";
        }
    }
    void nextAccountNumber() {
        QFETCH(int, accounts);
        QFETCH(QString, proposed);
        TH_OPEN_DB(db);
        Env env;
        for (int i = 1; i <= accounts; ++i)
            if (i != 20)
                addAccount(db.conn(), i, QStringLiteral("AIR"));
        frmAddAccount w(db.conn());
        w.show();
        QCOMPARE(w.txtFields[0]->text(), proposed);
        QVERIFY(env.prompt.messages.empty());
    }

    void listsOfPortfoliosAndCollectors_data() { addKinds(); }
    void listsOfPortfoliosAndCollectors() {
        TH_OPEN_DB(db);
        Env env;
        Connection& c = db.conn();
        // The accounts mix case, blanks, empty and null values. "retail", "Retail" and "air " must
        // fold into the trimmed, upper-cased entries RETAIL and AIR. Blank, empty and null values
        // are dropped, and each list is sorted.
        addAccount(c, 1, QStringLiteral("retail"), QStringLiteral("jd"));
        addAccount(c, 2, QStringLiteral("Retail"), QStringLiteral("JD"));
        addAccount(c, 3, QStringLiteral("  "), QString());
        addAccount(c, 4, QString(), QStringLiteral("ab"));
        addAccount(c, 5, QVariant(), QVariant());
        addAccount(c, 6, QStringLiteral("air "), QStringLiteral("AB"));
        // A collector who works no account must not appear, showing that the collector list is
        // drawn from the accounts.
        storeCollector(c, QStringLiteral("ZZ"), QStringLiteral("NOT WORKING ANY ACCOUNT"));
        frmAddAccount w(c);
        w.show();
        QCOMPARE(items(w.cboSelectPortfolio), (QStringList{"AIR", "RETAIL"}));
        QCOMPARE(items(w.cboSelectCollector),
                 (QStringList{"AB", "JD"})); // not the table Collectors
        // The first portfolio is preselected and copied into box 7.
        QCOMPARE(w.cboSelectPortfolio->currentText(), QStringLiteral("AIR"));
        QCOMPARE(w.txtFields[7]->text(), QStringLiteral("AIR"));
    }

    void addAccountStoresTheEntry_data() { addKinds(); }
    void addAccountStoresTheEntry() {
        TH_OPEN_DB(db);
        Env env;
        Connection& c = db.conn();
        addAccount(c, 1, QStringLiteral("AIR"), QStringLiteral("AB"));
        addAccount(c, 2, QStringLiteral("SEA"), QStringLiteral("JD"));
        frmAddAccount w(c);
        w.show();
        // Accounts 1 and 2 exist, so 3 is proposed.
        QCOMPARE(w.txtFields[0]->text(), QStringLiteral("3"));
        w.txtFields[1]->setText(QStringLiteral("Harbor's Freight"));
        w.txtFields[2]->setText(QStringLiteral("1 Dock St"));
        w.txtFields[8]->setText(QStringLiteral("ops@harbor.example"));
        w.txtFields[9]->setText(QStringLiteral("Lee"));
        w.txtFields[13]->setText(QStringLiteral("1,250.00"));
        // Index 1 picks SEA from AIR, SEA and JD from AB, JD.
        w.cboSelectPortfolio->setCurrentIndex(1);
        w.cboSelectCollector->setCurrentIndex(1);
        w.cmdAdd->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.addedAccount(), 3);
        QVERIFY(env.prompt.messages.empty());

        // Columns 0 to 9 are read back as text, 10 as the start day, 11 as the status and 12 as
        // the balance.
        const ResultSet rs = c.query(QStringLiteral(
            "SELECT Company, ADDRESS1, ADDRESS2, CITY, STATE, ZIP, COM, Email, Contact, Collector, "
            "Start, Status, Balance FROM Account WHERE Account = 3"));
        QCOMPARE(rs.rows.size(), size_t(1));
        const QVariantList& r = rs.rows[0];
        QStringList texts;
        for (int i = 0; i < 10; ++i)
            texts << r[i].toString();
        // what was left empty stays empty: the second address line, city, state, zip
        QCOMPARE(texts, (QStringList{"Harbor`s Freight", "1 Dock St", "", "", "", "", "SEA",
                                     "ops@harbor.example", "Lee", "JD"}));
        QCOMPARE(r[10].toDate(), QDate(2004, 8, 27)); // the day of entry
        QCOMPARE(r[11].toString(), QStringLiteral("AD"));
        // "1,250.00" is stored as 125000 cents, so the thousands separator is accepted.
        QCOMPARE(Money::fromValue(r[12]), Money::fromCents(125000));

        // the window starts empty again; an empty placed amount stores 0
        w.show();
        QCOMPARE(w.txtFields[1]->text(), QString());
        // The next proposal is 4, one past the account just added.
        QCOMPARE(w.txtFields[0]->text(), QStringLiteral("4"));
        w.txtFields[1]->setText(QStringLiteral("Plain Co"));
        w.cmdAdd->click();
        QCOMPARE(Money::fromValue(
                     c.scalar(QStringLiteral("SELECT Balance FROM Account WHERE Account = 4"))),
                 Money::fromCents(0));
        // A null and an empty ADDRESS2 both read as empty text here, so either passes.
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT ADDRESS2 FROM Account WHERE Account = 4")).toString(),
            QString());
    }

    // Each item of the supervisor's menu has a key of its own.
    void supervisorMenuKeys() {
        // Runs on SQLite only and loads the whole workbench for the supervisor role.
        TestDb db(DbKind::Sqlite);
        QVERIFY(db.ok());
        useWorkDir(db);
        Bench b(roles::Supervisor);
        QVERIFY(b.load());
        QStringList captions, keys;
        for (const QAction* a : b.w.menu(QStringLiteral("mnuSupervisor"))->actions()) {
            if (a->isSeparator())
                continue;
            captions << a->text();
            // QKeySequence::mnemonic gives the key after "&" in each caption. The set of keys must
            // be as large as the list, so no two items share a key.
            keys << QKeySequence::mnemonic(a->text()).toString();
        }
        QCOMPARE(captions,
                 (QStringList{"Add C&ollector", "A&ssign Accounts", "&Add Account", "&Edit Account",
                              "&Delete Account", "&Change Restriction"}));
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }

    // Tab goes through the boxes as they are laid out: the portfolio and
    // collector lists after the zip, then the e-mail, contact, placed amount.
    void addAccountTabOrder() {
        TestDb db(DbKind::Sqlite);
        QVERIFY(db.ok());
        Env env;
        addAccount(db.conn(), 1, QStringLiteral("AIR"), QStringLiteral("AB"));
        frmAddAccount w(db.conn());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.box(Field::Account)->setFocus();
        QStringList chain;
        // Records the focused widget before each of sixteen Tab presses. The sixteenth name is
        // txtFields_0 again, so fifteen stops form the full cycle. Boxes 7 and 10 to 12 are never
        // reached.
        for (int i = 0; i < 16; ++i) {
            chain << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(chain,
                 (QStringList{"txtFields_0", "txtFields_1", "txtFields_2", "txtFields_3",
                              "txtFields_4", "txtFields_5", "txtFields_6", "cboSelectPortfolio",
                              "cboSelectCollector", "txtFields_8", "txtFields_9", "txtFields_13",
                              "cmdAdd", "cmdCancel", "cmdBack", "txtFields_0"}));
    }

    void addAccountRefusals_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("portfolios");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // emptied tells whether the refused box is cleared as well as focused. An empty account
        // number is only focused; "12A" and "12,5x" are wiped.
        QTest::addColumn<bool>("emptied");
        // clang-format off
        QTest::newRow("no account number") << "" << "10" << true
            << "The field Account: can not be empty!" << "txtFields_0" << false;
        QTest::newRow("account number 12A") << "12A" << "10" << true
            << "The field Account: is numeric only!" << "txtFields_0" << true;
        // With the only account's portfolio null there is nothing to choose. The refusal therefore
        // names the portfolio list, although account number 7 is valid.
        QTest::newRow("no portfolio to choose") << "7" << "10" << false
            << "The field Portfolio can not be empty!" << "cboSelectPortfolio" << false;
        QTest::newRow("placed amount not a number") << "7" << "12,5x" << true
            << "The field Placed Amount is numeric only!" << "txtFields_13" << true;
        // clang-format on
    }
    void addAccountRefusals() {
        QFETCH(QString, account);
        QFETCH(QString, amount);
        QFETCH(bool, portfolios);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, emptied);
        TestDb db(DbKind::Sqlite);
        QVERIFY(db.ok());
        Env env;
        addAccount(db.conn(), 1, portfolios ? QVariant(QStringLiteral("AIR")) : QVariant());
        frmAddAccount w(db.conn());
        w.show();
        w.txtFields[0]->setText(account);
        w.txtFields[1]->setText(QStringLiteral("Typed Co"));
        w.txtFields[13]->setText(amount);
        w.cmdAdd->click();
        // Exactly one message appears, under the "Add Account Error" title with the information
        // icon, and the window stays open.
        QCOMPARE(env.prompt.texts(), QStringList{message});
        QCOMPARE(env.prompt.messages[0].title, QStringLiteral("Add Account Error"));
        QCOMPARE(env.prompt.messages[0].icon, Prompt::Icon::Information);
        QVERIFY(w.isVisible());
        QCOMPARE(w.focusWidget()->objectName(), focus);
        if (emptied)
            QCOMPARE(w.findChild<QLineEdit*>(focus)->text(), QString());
        QCOMPARE(w.txtFields[1]->text(), QStringLiteral("Typed Co"));
        QCOMPARE(w.txtFields[3]->text(), QString()); // no "0" put into empty boxes
        // Nothing was inserted: the table still holds only the seed account.
        QCOMPARE(count(db.conn(), QStringLiteral("Account")), 1);
    }

    void addAccountInsertFails_data() { addKinds(); }
    void addAccountInsertFails() {
        TH_OPEN_DB(db);
        Env env;
        addAccount(db.conn(), 1, QStringLiteral("AIR"));
        frmAddAccount w(db.conn());
        w.show();
        w.txtFields[0]->setText(QStringLiteral("1")); // taken
        w.txtFields[1]->setText(QStringLiteral("Second Co"));
        w.cmdAdd->click();
        // The duplicate account number makes the insert fail with a single message.
        QCOMPARE(env.prompt.messages.size(), size_t(1));
        // the database's description, ": " and its error number
        QVERIFY2(QRegularExpression(QStringLiteral("^.+: [1-9]\\d*$"),
                                    QRegularExpression::DotMatchesEverythingOption)
                     .match(env.prompt.last())
                     .hasMatch(),
                 qPrintable(env.prompt.last()));
        QVERIFY(w.isVisible());
        QCOMPARE(w.txtFields[1]->text(), QStringLiteral("Second Co"));
        QCOMPARE(count(db.conn(), QStringLiteral("Account")), 1);
        // The existing account's Company is still null, so the failed insert overwrote nothing.
        QVERIFY(db.conn().scalar(QStringLiteral("SELECT Company FROM Account")).isNull());
    }

    void cancelKeepsTheEntryBackDiscardsIt() {
        TestDb db(DbKind::Sqlite);
        QVERIFY(db.ok());
        Env env;
        addAccount(db.conn(), 1, QStringLiteral("AIR"));
        frmAddAccount w(db.conn());
        w.show();
        w.txtFields[0]->setText(QStringLiteral("99"));
        w.txtFields[1]->setText(QStringLiteral("Half Typed"));
        // Cancel hides the window, reports Rejected and sets the status text, but keeps what was
        // typed.
        w.cmdCancel->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Cancel"));

        addAccount(db.conn(), 5, QStringLiteral("SEA")); // another workstation adds meanwhile
        w.show();
        // The typed company survives the new showing. The typed number 99 gives way to 6, one past
        // the account added meanwhile.
        QCOMPARE(w.txtFields[1]->text(), QStringLiteral("Half Typed"));
        QCOMPARE(w.txtFields[0]->text(), QStringLiteral("6")); // refreshed with the lists
        QCOMPARE(items(w.cboSelectPortfolio), (QStringList{"AIR", "SEA"}));

        // Back also shows "Cancel" but discards the entry, so the next showing starts empty.
        // Neither exit stored an account.
        w.cmdBack->click();
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Cancel"));
        w.show();
        QCOMPARE(w.txtFields[1]->text(), QString());
        QCOMPARE(count(db.conn(), QStringLiteral("Account")), 2);
    }

    // ------------------------------------------------------------ collectors

    void addCollector_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus"); // empty: stored and closed
        // clang-format off
        for (const auto& [k, kind] : {std::pair{"sqlite", DbKind::Sqlite},
                                      std::pair{"postgres", DbKind::Postgres}}) {
            // Identifier " ab " is trimmed and upper-cased to AB. The name is stored upper-cased,
            // but the message repeats it as typed.
            QTest::addRow("%s, stored", k) << kind << " ab " << "jane roe"
                << "jane roe was added to the Collector's List!" << "Collector was added!" << "";
            // "bob" clashes with the stored BOB once it is upper-cased.
            QTest::addRow("%s, identifier taken", k) << kind << "bob" << "Bobby Tables"
                << "The Collector ID BOB is already in the Collector's List!" << "Enter ColID"
                << "txtCollector_0";
        }
        QTest::newRow("no identifier") << DbKind::Sqlite << "" << "jane roe"
            << "Please, enter Collector ID" << "Enter ColID" << "txtCollector_0";
        // An identifier made only of blanks counts as none.
        QTest::newRow("blank identifier") << DbKind::Sqlite << "   " << "jane roe"
            << "Please, enter Collector ID" << "Enter ColID" << "txtCollector_0";
        // A missing name is reported under the same title, with focus on the name box.
        QTest::newRow("no name") << DbKind::Sqlite << "zz" << ""
            << "Please, enter Collector Name" << "Enter ColID" << "txtCollector_1";
        // clang-format on
    }
    void addCollector() {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        TH_OPEN_DB(db);
        Env env;
        Connection& c = db.conn();
        storeCollector(c, QStringLiteral("BOB"), QStringLiteral("BOB ORR"));
        frmAddCollector w(c);
        w.show();
        w.txtCollector[0]->setText(id);
        w.txtCollector[1]->setText(name);
        w.cmdAdd->click();
        QCOMPARE(env.prompt.texts(), QStringList{message});
        QCOMPARE(env.prompt.messages[0].title, title);
        // The prompt's busyDepth is back to 0 after the add, whether it succeeded or was refused.
        QCOMPARE(env.prompt.busyDepth, 0);
        // An empty focus marks the success row: information icon, accepted, and a second collector
        // row. Refusals use the critical icon, keep the window open and leave BOB ORR as the only
        // row.
        if (focus.isEmpty()) {
            QCOMPARE(env.prompt.messages[0].icon, Prompt::Icon::Information);
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(
                c.scalar(QStringLiteral("SELECT CollectorName FROM Collectors WHERE COLID = 'AB'"))
                    .toString(),
                QStringLiteral("JANE ROE"));
            QCOMPARE(count(c, QStringLiteral("Collectors")), 2);
        } else {
            QCOMPARE(env.prompt.messages[0].icon, Prompt::Icon::Critical);
            QVERIFY(w.isVisible());
            QCOMPARE(w.focusWidget()->objectName(), focus);
            QCOMPARE(count(c, QStringLiteral("Collectors")), 1);
            QCOMPARE(c.scalar(QStringLiteral("SELECT CollectorName FROM Collectors")).toString(),
                     QStringLiteral("BOB ORR"));
        }
    }

    void assignmentGrid_data() { addKinds(); }
    void assignmentGrid() {
        TH_OPEN_DB(db);
        Env env;
        Connection& c = db.conn();
        // The collectors are stored out of order; the grid lists them by identifier as AB, BOB,
        // CY.
        storeCollector(c, QStringLiteral("CY"), QStringLiteral("CY YOUNG"));
        storeCollector(c, QStringLiteral("AB"), QStringLiteral("ANN BELL"));
        storeCollector(c, QStringLiteral("BOB"), QStringLiteral("BOB ORR"));
        frmAssignCollector w(c, QStringLiteral("52"));
        w.show();
        QTableView* grid = w.grdDataGrid;
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("colid"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("CollectorName"));
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 1"));

        // row is checked both as the recordset's 1-based absolutePosition and as the view's
        // 0-based current row; beeps is a running total.
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            int row; // 1-based, afterwards
            int beeps;
        };
        // PageUp at row 1 and PageDown at row 3 beep instead of moving. Ctrl+Up, Ctrl+PageDown and
        // Home jump to an end silently, but Ctrl+Shift+Up at the first row beeps.
        const Step steps[] = {
            {Qt::Key_PageUp, Qt::NoModifier, 1, 1}, // at the first row: a beep
            {Qt::Key_Down, Qt::NoModifier, 2, 1},
            {Qt::Key_End, Qt::NoModifier, 3, 1},
            {Qt::Key_PageDown, Qt::NoModifier, 3, 2}, // at the last row: a beep
            {Qt::Key_Up, Qt::ControlModifier, 1, 2},
            {Qt::Key_PageDown, Qt::ControlModifier, 3, 2},
            {Qt::Key_Home, Qt::NoModifier, 1, 2},
            {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 1, 3},
            {Qt::Key_Down, Qt::NoModifier, 2, 3},
        };
        for (const Step& s : steps) {
            QTest::keyClick(grid, s.key, s.mods);
            QCOMPARE(w.collectors()->absolutePosition(), s.row);
            QCOMPARE(grid->currentIndex().row(), s.row - 1);
            QCOMPARE(env.prompt.beeps, s.beeps);
        }
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 2"));

        // The current row 2 holds BOB, so BOB is assigned to account 52 and announced in one
        // message.
        w.cmdSetCollector->click();
        QVERIFY(w.result());
        QCOMPARE(w.result()->collector,
                 QStringLiteral("BOB")); // the second row, in identifier order
        QCOMPARE(w.result()->account, QStringLiteral("52"));
        QCOMPARE(env.prompt.texts(), QStringList{"collector BOB is assigned to account 52"});
        // w.QDialog::result() reaches the dialog's return code, which the class's own result()
        // hides.
        QCOMPARE(w.QDialog::result(), int(QDialog::Accepted));

        // Escape leaves without a word
        frmAssignCollector again(c, QStringLiteral("52"));
        again.show();
        QTest::keyClick(again.grdDataGrid, Qt::Key_Escape);
        QVERIFY(!again.isVisible());
        QVERIFY(!again.result());
    }

    // With no collectors the assign button is disabled, and moving in the empty grid gives no
    // message.
    void assignmentWithoutCollectors() {
        TestDb db(DbKind::Sqlite);
        QVERIFY(db.ok());
        Env env;
        frmAssignCollector w(db.conn(), QStringLiteral("52"));
        w.show();
        QVERIFY(!w.cmdSetCollector->isEnabled());
        QTest::keyClick(w.grdDataGrid, Qt::Key_Down);
        QTest::keyClick(w.grdDataGrid, Qt::Key_End);
        QVERIFY(env.prompt.messages.empty());
    }

    void collectorChooser_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("accountCollector");
        QTest::addColumn<QString>("shown");
        // clang-format off
        for (const auto& [k, kind] : {std::pair{"sqlite", DbKind::Sqlite},
                                      std::pair{"postgres", DbKind::Postgres}}) {
            QTest::addRow("%s, the account's", k) << kind << "BOB" << "BOB";
            // An account collector " CY " matches after trimming. An empty one selects the first
            // item, AB.
            QTest::addRow("%s, with blanks", k) << kind << " CY " << "CY";
            QTest::addRow("%s, none: the first", k) << kind << "" << "AB";
        }
        // clang-format on
    }
    void collectorChooser() {
        QFETCH(QString, accountCollector);
        QFETCH(QString, shown);
        TH_OPEN_DB(db);
        Env env;
        Connection& c = db.conn();
        // "CY " is stored with a trailing blank but listed as "CY".
        storeCollector(c, QStringLiteral("CY "), QStringLiteral("CY YOUNG"));
        storeCollector(c, QStringLiteral("BOB"), QStringLiteral("BOB ORR"));
        storeCollector(c, QStringLiteral("AB"), QStringLiteral("ANN BELL"));
        frmEditCollector w(c, accountCollector);
        QCOMPARE(items(w.cboCollectors), (QStringList{"AB", "BOB", "CY"}));
        QCOMPARE(w.cboCollectors->currentText(), shown);
        w.show();
        // Update closes the window with the shown entry as its result. Cancel on a second showing
        // leaves no result.
        w.cmdUpdate->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result()->entry, shown);
        w.show();
        w.cmdCancel->click();
        QVERIFY(!w.result());
    }
};

// Builds the test program's main, which runs every private slot of TestAdmin.
QTEST_MAIN(TestAdmin)
#include "tst_admin.moc"
