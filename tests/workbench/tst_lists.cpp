// The account list: filters and sort orders with their windows, and account search.

#include "app/Application.h"
#include "core/frmCollectorFilter.h"
#include "platform/format/Format.h"
#include "support/Accounts.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "workbench/AccountLists.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/frmChangeCollector.h"
#include "workbench/frmChoosePortfolio.h"
#include "workbench/frmEditAccount.h"
#include "workbench/frmFilters.h"
#include "workbench/frmSearchBy.h"
#include "workbench/frmSearchEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace th;
using namespace th::test;

namespace {

struct Bench {
    RecordingPrompt prompt;
    Application app;
    TALLYHAWK& w = *app.workbench();
    WorkbenchCore& core = app.core();
    // Default role is "Collector"; anotherWorkstationsChangeIsKept builds its bench as
    // "Supervisor". Members are initialised in declaration order, so app must stay above w and
    // core, which are bound to its workbench and core, and prompt above app.
    explicit Bench(const QString& role = QStringLiteral("Collector")) {
        app.setLogin(QStringLiteral("Pat"), role);
    }
    // Dereferences core.accounts() unchecked; every test calls it only after Form_Load has
    // succeeded.
    Recordset& rs() const { return *core.accounts(); }
    // The second status bar panel holds the caption of the open list, such as "ALL", "MOUNTAIN" or
    // a collector or portfolio name.
    QString panel() const { return w.StatusBar1[1]->text(); }
    // Values of one column over the current recordset; the tests compare them against expected
    // account numbers, so the expected lists also fix their order.
    QStringList column(const QString& name = QStringLiteral("Account")) const {
        return listColumn(rs(), name);
    }
    // txtFields[0] shows the account number of the current record.
    QString shown() const { return w.txtFields[0]->text(); }
    // Forwards a keyword and value pair to core.ApplyChoice, e.g. "filter"/"ALL" or
    // "collector"/"XYZ"; the sort orders pass an empty value.
    void choose(const QString& keyword, const QString& value = {}) {
        core.ApplyChoice(keyword, value);
    }
    // Triggers a workbench action by its object name, e.g. "mnuFilter". Any modal window the
    // action opens must already have a handler registered with whenModalOf.
    void run(const char* command) { w.action(QString::fromLatin1(command))->trigger(); }
};

// Looks a push button up by object name among all descendants of w.
QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Item texts of a combo box, index by index, so a comparison checks order as well as contents.
QStringList entries(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace

class TestLists : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    // Runs after every test function and restores the directory captured when the object was
    // built, so a directory change made while a test sets up its files does not carry into the
    // next test.
    void cleanup() { QDir::setCurrent(m_home); }

    // ---------------------------------------------------------------- choices

    // The server kind reads Balance as text eight places wide in the sorted lists.
    void balanceText_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("sorted");
        QTest::addColumn<QString>("filtered");
        // the embedded file shows the stored number, with two decimals, in every list
        // clang-format off
        QTest::newRow("sqlite") << DbKind::Sqlite << "1250.50" << "1250.50";
        // The server row is eight characters wide in the sorted list: "1250.50" is seven, so one
        // leading blank is added. The filtered list shows the same number without padding.
        QTest::newRow("postgres") << DbKind::Postgres << " 1250.50" << "1250.50";
        // clang-format on
    }
    // Reads the current record's Balance from txtFields[15] in a sorted list and then in the list
    // filtered to collector ABC, then checks that values of eight places or more are shown whole.
    void balanceText() {
        QFETCH(QString, sorted);
        QFETCH(QString, filtered);
        TH_OPEN_DB(db);
        fillFiveAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.choose(QStringLiteral("account"));
        QCOMPARE(b.w.txtFields[15]->text(), sorted);
        b.choose(QStringLiteral("collector"), QStringLiteral("ABC"));
        QCOMPARE(b.w.txtFields[15]->text(), filtered);
        // a balance wider than eight places shows every digit
        b.choose(QStringLiteral("account"));
        b.w.cmdNext_Click();
        // Trimmed because the sqlite and postgres rows pad differently. "99999.99" is exactly
        // eight characters.
        QCOMPARE(b.w.txtFields[15]->text().trimmed(), QStringLiteral("99999.99"));
        // The write goes through the test's own connection, and the choice is applied again
        // afterwards so the list is read anew with the thirteen-character value.
        db.conn().exec(
            QStringLiteral("UPDATE Account SET Balance = 1234567890.12 WHERE Account = 10"));
        b.choose(QStringLiteral("account"));
        QCOMPARE(b.w.txtFields[15]->text().trimmed(), QStringLiteral("1234567890.12"));
    }

    // Whatever list is open, an edit or a deletion is checked against every
    // column it writes: another workstation's change is never overwritten.
    void anotherWorkstationsChangeIsKept_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("value");
        // kindRow starts a row for kind k and fills its kind column, so each choice below is run
        // once against every kind in Kinds.
        for (const auto& k : Kinds) {
            const auto row = [&k](const char* name) -> QTestData& { return kindRow(k, name); };
            // clang-format off
            row("all") << "filter" << "ALL";
            row("numeric sort") << "account" << "";
            row("alpha sort") << "company" << "";
            row("high to low") << "balance" << "";
            row("oldest date") << "oldest note" << "";
            row("portfolio") << "filter" << "QXCOUT07";
            row("all but QXCOUT03") << "filter" << "QXCOUT15";
            row("collector") << "collector" << "XYZ";
            row("eastern") << "time zone" << "EASTERN";
            // clang-format on
        }
    }
    // On one account of the chosen list, an edit and a delete are each tried after a second
    // connection has changed the row, and both must be refused. Then, with the list read again and
    // the row unchanged elsewhere, the same edit must be stored.
    void anotherWorkstationsChangeIsKept() {
        QFETCH(QString, keyword);
        QFETCH(QString, value);
        TH_OPEN_DB(db);
        fillFiveAccounts(db.conn());
        useWorkDir(db);
        Bench b(QStringLiteral("Supervisor"));
        QVERIFY(b.app.Form_Load());
        b.choose(keyword, value);
        // Moves the recordset to account 40, whatever position it has in the chosen sort or
        // filter; shown() confirms the move.
        b.rs().setBookmark(QVariant(qlonglong(40)));
        QCOMPARE(b.shown(), QStringLiteral("40"));
        // A second connection on the same database stands for the other workstation; every check
        // reads through it, not through the workbench.
        auto other = db.openAnother();
        // Reads one column of account 40 through the other connection in display form; CITY starts
        // out empty, which is what the refused edit must leave.
        auto stored = [&](const char* column) {
            return format::display(
                other->scalar(QStringLiteral("SELECT %1 FROM Account WHERE Account = 40")
                                  .arg(QLatin1String(column))));
        };

        // "Edit Account" after the balance was changed elsewhere: refused
        other->exec(QStringLiteral("UPDATE Account SET Balance = 777 WHERE Account = 40"));
        // The handler runs while mnuEditAccount has the edit window open; it must close the window
        // itself, or b.run would not return.
        whenModalOf<frmEditAccount>([](frmEditAccount* e) {
            e->txtFields[4]->setText(QStringLiteral("Albany"));
            e->cmdUpdate->click();
            e->cmdCancel->click(); // a refused write leaves the window open
        });
        b.run("mnuEditAccount");
        QVERIFY(!b.prompt.messages.empty());
        // 777 is 77700 cents: the other workstation's balance is still there after the refusal.
        QCOMPARE(Money::fromValue(other->scalar(
                     QStringLiteral("SELECT Balance FROM Account WHERE Account = 40"))),
                 Money::fromCents(77700));
        QCOMPARE(stored("CITY"), QString());

        // "&Delete Account" of a row changed elsewhere: refused
        b.prompt.clear();
        // A second outside change, so the delete also meets a row that was altered after the list
        // read it.
        other->exec(QStringLiteral("UPDATE Account SET Balance = 778 WHERE Account = 40"));
        b.rs().setBookmark(QVariant(qlonglong(40)));
        // The delete confirmation is answered yes, so the row survives only because of the change
        // check, not because the user declined. texts().value(0) yields an empty string when
        // nothing was recorded, so the check then fails rather than reading out of range.
        b.prompt.answers = {true};
        b.run("mnuDeleteAccount");
        QVERIFY(b.prompt.texts().value(0).contains(u"another user changed it"));
        QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM Account WHERE Account = 40"))
                     .toInt(),
                 1);

        // unchanged elsewhere: the edit is stored and the balance kept to the cent
        b.prompt.clear();
        // Applying the choice again rereads the list, so the workbench holds the current row with
        // balance 778. The bookmark is set once more because rereading may move the current
        // record.
        b.choose(keyword, value);
        b.rs().setBookmark(QVariant(qlonglong(40)));
        whenModalOf<frmEditAccount>([](frmEditAccount* e) {
            e->txtFields[4]->setText(QStringLiteral("Albany"));
            e->cmdUpdate->click();
        });
        b.run("mnuEditAccount");
        // On failure, every recorded prompt text is printed, joined by '|'.
        QVERIFY2(b.prompt.messages.empty(), qPrintable(b.prompt.texts().join(u'|')));
        // Typed as "Albany", stored as "ALBANY": the city is written in upper case.
        QCOMPARE(stored("CITY"), QStringLiteral("ALBANY"));
        // 778 is 77800 cents; the edit writes the balance back unchanged to the cent.
        QCOMPARE(Money::fromValue(other->scalar(
                     QStringLiteral("SELECT Balance FROM Account WHERE Account = 40"))),
                 Money::fromCents(77800));
    }

    // ---------------------------------------------------------------- windows

    void filtersWindow() {
        // Runs on SQLite only, with no data rows.
        TestDb db(DbKind::Sqlite);
        fillFiveAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        // the buttons; the list and "FILTER" are hidden
        whenModalOf<frmFilters>([](frmFilters* f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Filters"));
            QVERIFY(!f->cboSelectOne->isVisible());
            QVERIFY(!f->cmdSelect->isVisible());
            // The cmdFilter control array has no buttons at indexes 1 and 2.
            QVERIFY(!f->cmdFilter[1] && !f->cmdFilter[2]);
            f->cmdFilter[7]->click(); // "HIGH TO LOW BALANCE"
        });
        b.run("mnuFilter");
        // In the high-to-low order, account 20 comes first.
        QCOMPARE(b.shown(), QStringLiteral("20"));
        QCOMPARE(b.panel(), QStringLiteral("High to Low Balance"));
        // The filters window leaves no list keyword behind, unlike Change Collector below.
        QCOMPARE(b.core.listKeyword(), QString());

        // "TIME ZONE": the window opens again with the zones; Enter chooses
        whenModalOf<frmFilters>([](frmFilters* f) {
            f->cmdFilter[3]->click();
            // The "TIME ZONE" button opens a second frmFilters, so its handler is registered
            // inside the first one, before the click returns.
            whenModalOf<frmFilters>([](frmFilters* g) {
                QVERIFY(!g->cmdFilter[0]->isVisible());
                QCOMPARE(entries(g->cboSelectOne), AccountLists::timeZones());
                QCOMPARE(entries(g->cboSelectOne), (QStringList{"HAWAII", "ALASKA", "PACIFIC",
                                                                "MOUNTAIN", "CENTRAL", "EASTERN"}));
                QCOMPARE(g->cboSelectOne->currentText(), QStringLiteral("HAWAII"));
                // Index 3 of the zone list is "MOUNTAIN". The choice is made by pressing Enter in
                // the combo box, not by a button.
                g->cboSelectOne->setCurrentIndex(3);
                QTest::keyClick(g->cboSelectOne, Qt::Key_Return);
            });
        });
        b.run("mnuFilter");
        QCOMPARE(b.panel(), QStringLiteral("MOUNTAIN"));
        // Only accounts 20 and 30 are in the mountain zone.
        QCOMPARE(b.column(), (QStringList{"20", "30"}));

        // closing the window without a choice changes nothing
        whenModalOf<frmFilters>([](frmFilters* f) { f->reject(); });
        b.run("mnuFilter");
        QCOMPARE(b.panel(), QStringLiteral("MOUNTAIN"));
        QVERIFY(b.prompt.messages.empty());
    }

    // "COLLECTOR" and "Change Collector" open the collector filter window; the
    // keyword Change Collector leaves makes "&Filter" show the collectors at once.
    void collectorChoosers_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QStringList>("collectors");
        QTest::newRow("sqlite") << DbKind::Sqlite << QStringList{"ABC", "QQQ", "XYZ"};
        // the server kind lists the collectors that work accounts
        QTest::newRow("postgres") << DbKind::Postgres << QStringList{"ABC", "XYZ"};
    }
    void collectorChoosers() {
        QFETCH(QStringList, collectors);
        TH_OPEN_DB(db);
        fillFiveAccounts(db.conn());
        // Account 20 gets a lower-case collector so the "ABC" filter later shows that collectors
        // are compared exactly: only account 10 is listed.
        db.conn().exec(QStringLiteral("UPDATE Account SET Collector = 'abc' WHERE Account = 20"));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());

        // "&Cancel" in "Change collector": nothing happens
        whenModalOf<frmChangeCollector>([](frmChangeCollector* f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Change collector"));
            f->cmdCancel->click();
        });
        b.run("mnuChangeCollector");
        // Cancel leaves the default list "ALL" and no keyword.
        QCOMPARE(b.panel(), QStringLiteral("ALL"));
        QCOMPARE(b.core.listKeyword(), QString());

        whenModalOf<frmChangeCollector>([collectors](frmChangeCollector* f) {
            QCOMPARE(f->cmdFilter4->text(), QStringLiteral("Change Collector"));
            f->cmdFilter4->click();
            whenModalOf<frmCollectorFilter>([collectors](frmCollectorFilter* g) {
                QCOMPARE(g->windowTitle(), QStringLiteral("Filter"));
                QCOMPARE(g->cmdFilter->text(), QStringLiteral("Use Filter"));
                // The collector window puts "Select One" ahead of the collectors and starts on it.
                QCOMPARE(entries(g->cboSelectOne), QStringList{"Select One"} + collectors);
                QCOMPARE(g->cboSelectOne->currentIndex(), 0);
                g->cboSelectOne->setCurrentText(QStringLiteral("XYZ"));
                g->cmdFilter->click();
            });
        });
        b.run("mnuChangeCollector");
        QCOMPARE(b.panel(), QStringLiteral("XYZ"));
        QCOMPARE(b.column(), (QStringList{"30", "40"}));
        QCOMPARE(b.shown(), QStringLiteral("30"));
        // After Change Collector, "collector" stays as the list keyword; the following mnuFilter
        // relies on it.
        QCOMPARE(b.core.listKeyword(), QStringLiteral("collector"));

        whenModalOf<frmFilters>([collectors](frmFilters* f) {
            // With that keyword, the filters window opens with the collector list visible, the
            // "COLLECTOR" button hidden and no "Select One" entry.
            QVERIFY(f->cboSelectOne->isVisible());
            QVERIFY(!f->cmdFilter[4]->isVisible());
            QCOMPARE(entries(f->cboSelectOne), collectors);
            QCOMPARE(f->cboSelectOne->currentIndex(), 0);
            f->cmdSelect->click(); // "ABC"
        });
        b.run("mnuFilter");
        QCOMPARE(b.panel(), QStringLiteral("ABC"));
        QCOMPARE(b.column(), QStringList{"10"}); // the collector is compared exactly
        // Choosing from that list clears the keyword, so the next "&Filter" opens the buttons
        // again.
        QCOMPARE(b.core.listKeyword(), QString());

        // "COLLECTOR", then "Select One"
        whenModalOf<frmFilters>([](frmFilters* f) {
            f->cmdFilter[4]->click();
            // Clicking "Use Filter" while "Select One" is still chosen reports "No filter" and
            // falls back to ALL with all five accounts.
            whenModalOf<frmCollectorFilter>([](frmCollectorFilter* g) { g->cmdFilter->click(); });
        });
        b.run("mnuFilter");
        QCOMPARE(b.prompt.texts(), QStringList{"No filter"});
        QCOMPARE(b.panel(), QStringLiteral("ALL"));
        QCOMPARE(b.rs().recordCount(), 5);
    }

    // One data row per database kind, with no other columns.
    void portfolioChooser_data() { addKinds(); }
    void portfolioChooser() {
        TH_OPEN_DB(db);
        fillFiveAccounts(db.conn());
        // A lower-case portfolio for account 10: the chooser offers it only once, in upper case,
        // and the QXCOUT07 list then leaves account 10 out.
        db.conn().exec(QStringLiteral("UPDATE Account SET COM = 'qxcout07' WHERE Account = 10"));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        whenModalOf<frmChoosePortfolio>([](frmChoosePortfolio* f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Choose Portfolio"));
            // upper case, once each; QXCOUT15 is always offered
            QCOMPARE(entries(f->cboSelectOne), (QStringList{"QXCOUT03", "QXCOUT07", "QXCOUT15"}));
            // lblSelected follows the combo's current entry and starts on the first one.
            QCOMPARE(f->lblSelected->text(), QStringLiteral("QXCOUT03"));
            f->cboSelectOne->setCurrentIndex(2);
            QCOMPARE(f->lblSelected->text(), QStringLiteral("QXCOUT15"));
            f->cmdOK->click();
        });
        b.run("mniPortfolio");
        QCOMPARE(b.panel(), QStringLiteral("QXCOUT15"));
        QCOMPARE(b.column(), (QStringList{"10", "40"}));

        // a portfolio is compared exactly
        whenModalOf<frmChoosePortfolio>([](frmChoosePortfolio* f) {
            f->cboSelectOne->setCurrentIndex(1);
            f->cmdOK->click();
        });
        b.run("mniPortfolio");
        QCOMPARE(b.panel(), QStringLiteral("QXCOUT07"));
        QCOMPARE(b.column(), QStringList{"40"});

        // The combo is moved before Cancel to show that a moved but cancelled choice changes
        // nothing.
        whenModalOf<frmChoosePortfolio>([](frmChoosePortfolio* f) {
            f->cboSelectOne->setCurrentIndex(0);
            f->cmdCancel->click();
        });
        b.run("mniPortfolio");
        QCOMPARE(b.panel(), QStringLiteral("QXCOUT07"));

        // OK without touching the combo takes its first entry, "QXCOUT03", since the window starts
        // there each time.
        whenModalOf<frmChoosePortfolio>([](frmChoosePortfolio* f) { f->cmdOK->click(); });
        b.run("mniPortfolio");
        QCOMPARE(b.panel(), QStringLiteral("QXCOUT03"));
        QCOMPARE(b.column(), (QStringList{"20", "30"}));
        QCOMPARE(b.core.listKeyword(), QString());
        QVERIFY(b.prompt.messages.empty());
    }

    // ---------------------------------------------------------------- search
    // The kind and entry windows; what each kind finds is in the core's test.

    void search_data() {
        QTest::addColumn<DbKind>("kind");
        // "keyword=value" is split at the first '=' by the test, e.g. "account=" gives keyword
        // "account" and an empty value.
        QTest::addColumn<QString>("list");  // the list searched: keyword=value of its choice
        QTest::addColumn<int>("option");    // of the kind window; -1: "&Back"
        QTest::addColumn<QString>("typed"); // "<cancel>": "&Cancel" in the entry window
        QTest::addColumn<QString>("found"); // the account shown afterwards
        QTest::addColumn<QString>("message");
        // Each search case below is run once for every kind in Kinds.
        for (const auto& k : Kinds) {
            const auto row = [&k](const char* name) -> QTestData& { return kindRow(k, name); };
            // clang-format off
            row("account") << "account=" << 0 << "40" << "40" << "";
            // Letters are refused with a message and the current record stays on 50, where the
            // test moved it.
            row("account 12A") << "account=" << 0 << "12A" << "50" << "Account search number must be numeric!";
            row("account, blanks only") << "account=" << 0 << "   " << "50" << "";
            row("entry cancelled") << "account=" << 0 << "<cancel>" << "50" << "";
            row("kind window, back") << "account=" << -1 << "" << "50" << "";
            row("company with apostrophe, blanks around") << "account=" << 1 << " O'Brien Cargo " << "20" << "";
            row("street, second line only") << "account=" << 5 << "7 Harbor Way" << "40" << "";
            row("zip") << "account=" << 6 << "97201-1234" << "30" << "";
            row("start date") << "account=" << 7 << "010201" << "20" << "";
            // Typing "0102" into the "##/##/##" mask leaves the year blank, and the message quotes
            // the date with those blanks. After it, account 10 is shown.
            row("start date unfilled") << "account=" << 7 << "0102" << "10" << "'01/02/  ' not found!";
            row("start date empty") << "account=" << 7 << "" << "50" << "";
            // clang-format on
        }
    }
    // Opens a list, moves to its last record and notes the panel caption. It then drives the kind
    // window and the entry window, and checks the account shown, the prompts recorded and that the
    // panel is unchanged.
    void search() {
        QFETCH(QString, list);
        QFETCH(int, option);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QFETCH(QString, message);
        TH_OPEN_DB(db);
        fillFiveAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.choose(list.section(u'=', 0, 0), list.section(u'=', 1));
        // Moving to the last record first is why the cases that find nothing expect account 50.
        b.w.cmdLast_Click();
        const QString panel = b.panel();

        whenModalOf<frmSearchBy>([option, typed](frmSearchBy* f) {
            QCOMPARE(f->chosenKind(), QStringLiteral("Account Number"));
            QVERIFY(f->optSearch[0]->isChecked());
            if (option < 0) {
                button(f, "cmdBack")->click();
                return;
            }
            f->optSearch[option]->click();
            whenModalOf<frmSearchEntry>([option, typed](frmSearchEntry* e) {
                // Caption and prompt come from th::searchKinds() indexed by the option, so the
                // option buttons and that table share one order.
                QCOMPARE(e->windowTitle(), th::searchKinds()[option].caption);
                QCOMPARE(e->lblPrompt->text(), th::searchKinds()[option].prompt);
                // Option 7, the start date, is the only kind that uses the masked box instead of
                // the text box.
                const bool date = option == 7;
                QCOMPARE(e->MaskBox1->isVisible(), date);
                QCOMPARE(e->Text1->isVisible(), !date);
                // Text is typed before Cancel so that the expected 50 shows typed text is
                // discarded rather than searched.
                if (typed == u"<cancel>") {
                    e->Text1->setText(QStringLiteral("40"));
                    button(e, "cmdCancel")->click();
                    return;
                }
                if (date) {
                    QCOMPARE(e->MaskBox1->inputMask(), QStringLiteral("##/##/##"));
                    // Typed key by key so the input mask places the digits, as it would for a
                    // user.
                    QTest::keyClicks(e->MaskBox1, typed);
                } else {
                    e->Text1->setText(typed);
                }
                QTest::keyClick(date ? e->MaskBox1 : e->Text1, Qt::Key_Return); // "&Search"
            });
            // The entry window's handler is already registered before the kind window's cmdSearch
            // is clicked.
            button(f, "cmdSearch")->click();
        });
        // The main window's cmdSearch opens the kind window; both handlers above run inside this
        // click.
        b.w.button(QStringLiteral("cmdSearch"))->click();
        QCOMPARE(b.shown(), found);
        // At most one prompt is expected; an empty message column means none at all.
        QCOMPARE(b.prompt.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(b.panel(), panel); // a search never changes the list
    }

    // What the account search takes for a number, and for an account number.
    void accountNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<QVariant>("account");
        QTest::newRow("whole") << "52" << true << QVariant(qlonglong(52));
        QTest::newRow("blanks") << " 52 " << true << QVariant(qlonglong(52));
        QTest::newRow("written whole") << "52.0" << true << QVariant(qlonglong(52));
        // "52.5" counts as a number but is no account number; "52.0" is taken as account 52.
        QTest::newRow("fraction") << "52.5" << true << QVariant();
        // Numeric, but too large to be taken as an account number, so no account results.
        QTest::newRow("beyond any account") << "99999999999" << true << QVariant();
        QTest::newRow("letters") << "12A" << false << QVariant();
        QTest::newRow("empty") << "" << false << QVariant();
    }
    void accountNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(QVariant, account);
        QCOMPARE(search::isNumber(text), number);
        const auto n = search::accountNumber(text);
        // An empty result is compared as an invalid QVariant, so the expected column can hold
        // either a number or nothing.
        QCOMPARE(n ? QVariant(*n) : QVariant(), account);
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs every private slot;
// the moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLists)
#include "tst_lists.moc"
