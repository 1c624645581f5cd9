// The account list: filters and sort orders with their windows, and account search.

#include "app/Application.h"
#include "platform/Format.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "workbench/AccountLists.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/frmChangeCollector.h"
#include "workbench/frmChoosePortfolio.h"
#include "workbench/frmCollectorFilter.h"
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

// Five accounts, inserted in account order. Two share a company; one street
// is only a second address line; Oregon lies in two time zones; 10 and 50
// were never worked.
void fillAccounts(Connection& c) {
    struct Row {
        int account;
        const char *company, *address1, *address2, *state, *zip, *com, *collector, *balance,
            *lastWorked, *start, *phone, *fax, *email;
    };
    const Row rows[] = {
        {10, "Acme Air", "1 Main St", nullptr, "CA", "94105", "QXCOUT07", "ABC", "1250.50", nullptr,
         "2004-08-27", "(415) 555-0100", "(415) 555-0101", "ap@acme.test"},
        {20, "O'Brien Cargo", "20 Dock Rd", "Suite 5", "TX", "75201", "QXCOUT03", "ABC", "99999.99",
         "2003-12-15", "2001-01-02", "(214) 555-0120", nullptr, "pay@obrien.test"},
        {30, "Zeta Freight", "30 Pine Ave", nullptr, "OR", "97201-1234", "QXCOUT03", "XYZ",
         "500.00", "2004-03-01", "2002-05-06", "(503) 555-0130", nullptr, "ops@zeta.test"},
        {40, "Acme Air", "40 Elm St", "7 Harbor Way", "NY", "10001", "QXCOUT07", "XYZ", "45000.00",
         "2004-01-10", "2003-07-08", "(212) 555-0140", "(212) 555-0199", nullptr},
        {50, "Hilo Parts", "50 Lava Ln", nullptr, "HI", "96720", nullptr, nullptr, "12.00", nullptr,
         nullptr, nullptr, nullptr, nullptr},
    };
    const auto text = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
    for (const Row& r : rows)
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company, ADDRESS1, ADDRESS2, STATE, "
                              "ZIP, COM, Collector, Balance, LastWorked, Start, Phone, Fax, Email) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.account, text(r.company), text(r.address1), text(r.address2), text(r.state),
                text(r.zip), text(r.com), text(r.collector), text(r.balance),
                r.lastWorked
                    ? QVariant(QDate::fromString(QString::fromLatin1(r.lastWorked), Qt::ISODate))
                    : QVariant(),
                r.start ? QVariant(QDate::fromString(QString::fromLatin1(r.start), Qt::ISODate))
                        : QVariant(),
                text(r.phone), text(r.fax), text(r.email)});
    // QQQ works no account: only the embedded file's chooser lists it
    for (const char* id : {"ABC", "XYZ", "QQQ"})
        c.exec(QStringLiteral("INSERT INTO Collectors (COLID, CollectorName) VALUES (?, ?)"),
               {QString::fromLatin1(id), QStringLiteral("NAME %1").arg(QString::fromLatin1(id))});
}

struct Bench {
    RecordingPrompt prompt;
    Application app;
    TALLYHAWK& w = *app.workbench();
    WorkbenchCore& core = app.core();
    explicit Bench(const QString& role = QStringLiteral("Collector")) {
        app.setLogin(QStringLiteral("Pat"), role);
    }
    Recordset& rs() const { return *core.accounts(); }
    QString panel() const { return w.StatusBar1[1]->text(); }
    // One column of every row of the list, in list order.
    QStringList column(const QString& name = QStringLiteral("Account")) const {
        QStringList out;
        const int c = rs().fieldIndex(name);
        for (int p = 0; p < rs().recordCount(); ++p)
            out << rs().valueAt(p, c).toString();
        return out;
    }
    QString shown() const { return w.txtFields[0]->text(); }
    void choose(const QString& keyword, const QString& value = {}) {
        core.ApplyChoice(keyword, value);
    }
    void run(const char* command) { w.action(QString::fromLatin1(command))->trigger(); }
};

QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

QStringList entries(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// The rows of a data-driven test, once for each database kind.
const std::pair<const char*, DbKind> Kinds[] = {{"sqlite", DbKind::Sqlite},
                                                {"postgres", DbKind::Postgres}};
QTestData& kindRow(const std::pair<const char*, DbKind>& k, const char* name) {
    return QTest::newRow(qPrintable(
               QStringLiteral("%1: %2").arg(QLatin1String(k.first), QLatin1String(name))))
           << k.second;
}

} // namespace

class TestLists : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    void cleanup() { QDir::setCurrent(m_home); }

    // ---------------------------------------------------------------- choices

    void choices_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("list");
        const QString acc = QStringLiteral("Account");
        for (const auto& k : Kinds) {
            const auto row = [&k](const char* name) -> QTestData& { return kindRow(k, name); };
            // clang-format off
            row("all") << "filter" << "ALL" << "ALL" << acc << QStringList{"10", "20", "30", "40", "50"};
            row("numeric sort") << "account" << "" << "Numeric Sort" << acc << QStringList{"10", "20", "30", "40", "50"};
            row("alpha sort") << "company" << "" << "Alpha Sort" << "Company"
                              << QStringList{"Acme Air", "Acme Air", "Hilo Parts", "O'Brien Cargo", "Zeta Freight"};
            row("high to low") << "balance" << "" << "High to Low Balance" << acc << QStringList{"20", "40", "10", "30", "50"};
            row("oldest date") << "oldest note" << "" << "Oldest Date" << acc << QStringList{"20", "40", "30"};
            row("portfolio") << "filter" << "QXCOUT07" << "QXCOUT07" << acc << QStringList{"10", "40"};
            row("all but QXCOUT03") << "filter" << "QXCOUT15" << "QXCOUT15" << acc << QStringList{"10", "40"};
            row("collector") << "collector" << "ABC" << "ABC" << acc << QStringList{"10", "20"};
            row("pacific") << "time zone" << "PACIFIC" << "PACIFIC" << acc << QStringList{"10", "30"};
            row("mountain") << "time zone" << "MOUNTAIN" << "MOUNTAIN" << acc << QStringList{"20", "30"};
            row("hawaii") << "time zone" << "HAWAII" << "HAWAII" << acc << QStringList{"50"};
            // clang-format on
        }
    }
    void choices() {
        QFETCH(QString, keyword);
        QFETCH(QString, value);
        QFETCH(QString, panel);
        QFETCH(QString, column);
        QFETCH(QStringList, list);
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.w.cmdLast_Click();
        const QString left = b.shown();
        b.w.txtMessageNote->setPlainText(QStringLiteral("typed"));
        b.choose(keyword, value);
        // the account left behind keeps what was typed
        QCOMPARE(db.conn()
                     .scalar(QStringLiteral("SELECT Account FROM Account WHERE QXNotes = 'typed'"))
                     .toString(),
                 left);
        QStringList shown = b.column(column);
        if (panel == u"ALL") // every account, in no particular order
            shown.sort();
        QCOMPARE(shown, list);
        QCOMPARE(b.panel(), panel);
        QCOMPARE(b.rs().absolutePosition(), 1);
        QCOMPARE(b.w.txtFields[column == u"Account" ? 0 : 1]->text(), b.column(column).first());
        QVERIFY(b.prompt.messages.empty());
        // the list stays open for writing: an edit of the first account is stored
        b.w.txtMessageNote->setPlainText(QStringLiteral("seen"));
        b.w.cmdNext_Click();
        QCOMPARE(db.conn()
                     .scalar(QStringLiteral("SELECT count(*) FROM Account WHERE QXNotes = 'seen'"))
                     .toInt(),
                 1);
    }

    // The server kind reads Balance as text eight places wide in the sorted lists.
    void balanceText_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("sorted");
        QTest::addColumn<QString>("filtered");
        // the embedded file shows the stored number in every list
        // clang-format off
        QTest::newRow("sqlite") << DbKind::Sqlite << "1250.5" << "1250.5";
        QTest::newRow("postgres") << DbKind::Postgres << " 1250.50" << "1250.50";
        // clang-format on
    }
    void balanceText() {
        QFETCH(QString, sorted);
        QFETCH(QString, filtered);
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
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
        QCOMPARE(b.w.txtFields[15]->text().trimmed(), QStringLiteral("99999.99"));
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
    void anotherWorkstationsChangeIsKept() {
        QFETCH(QString, keyword);
        QFETCH(QString, value);
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(QStringLiteral("Supervisor"));
        QVERIFY(b.app.Form_Load());
        b.choose(keyword, value);
        b.rs().setBookmark(QVariant(qlonglong(40)));
        QCOMPARE(b.shown(), QStringLiteral("40"));
        auto other = db.openAnother();
        auto stored = [&](const char* column) {
            return format::display(
                other->scalar(QStringLiteral("SELECT %1 FROM Account WHERE Account = 40")
                                  .arg(QLatin1String(column))));
        };

        // "Edit Account" after the balance was changed elsewhere: refused
        other->exec(QStringLiteral("UPDATE Account SET Balance = 777 WHERE Account = 40"));
        whenModalOf<frmEditAccount>([](frmEditAccount* e) {
            e->txtFields[4]->setText(QStringLiteral("Albany"));
            e->cmdUpdate->click();
            e->cmdCancel->click(); // a refused write leaves the window open
        });
        b.run("mnuEditAccount");
        QVERIFY(!b.prompt.messages.empty());
        QCOMPARE(Money::fromValue(other->scalar(
                     QStringLiteral("SELECT Balance FROM Account WHERE Account = 40"))),
                 Money::fromCents(77700));
        QCOMPARE(stored("CITY"), QString());

        // "&Delete Account" of a row changed elsewhere: refused
        b.prompt.clear();
        other->exec(QStringLiteral("UPDATE Account SET Balance = 778 WHERE Account = 40"));
        b.rs().setBookmark(QVariant(qlonglong(40)));
        b.prompt.answers = {true};
        b.run("mnuDeleteAccount");
        QVERIFY(b.prompt.texts().value(0).contains(u"another user changed it"));
        QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM Account WHERE Account = 40"))
                     .toInt(),
                 1);

        // unchanged elsewhere: the edit is stored and the balance kept to the cent
        b.prompt.clear();
        b.choose(keyword, value);
        b.rs().setBookmark(QVariant(qlonglong(40)));
        whenModalOf<frmEditAccount>([](frmEditAccount* e) {
            e->txtFields[4]->setText(QStringLiteral("Albany"));
            e->cmdUpdate->click();
        });
        b.run("mnuEditAccount");
        QVERIFY2(b.prompt.messages.empty(), qPrintable(b.prompt.texts().join(u'|')));
        QCOMPARE(stored("CITY"), QStringLiteral("ALBANY"));
        QCOMPARE(Money::fromValue(other->scalar(
                     QStringLiteral("SELECT Balance FROM Account WHERE Account = 40"))),
                 Money::fromCents(77800));
    }

    // Every failure ends on all accounts, panel 2 "ALL", after its message.
    void failures_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        for (const auto& k : Kinds) {
            const auto row = [&k](const char* name) -> QTestData& { return kindRow(k, name); };
            const int none = int(Prompt::Icon::None), info = int(Prompt::Icon::Information);
            // clang-format off
            row("collector without accounts") << "collector" << "Select One" << "No filter" << none;
            row("empty portfolio") << "filter" << "QXCOUT99" << "No filter" << none;
            row("no keyword for the value") << "company report" << "ABC" << "No filter" << none;
            row("zone without accounts") << "time zone" << "ALASKA" << "Records with ALASKA time zone not found!" << info;
            row("never worked") << "oldest note" << "" << "No records match this filter" << none;
            // clang-format on
        }
    }
    void failures() {
        QFETCH(QString, keyword);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(int, icon);
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        if (keyword == u"oldest note")
            db.conn().exec(QStringLiteral("UPDATE Account SET LastWorked = NULL"));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.choose(QStringLiteral("balance")); // a list other than all accounts
        if (keyword == u"company report")
            b.core.SetFilter(value, keyword); // a keyword that names no list
        else
            b.core.ApplyChoice(keyword, value);
        QCOMPARE(b.prompt.texts(), QStringList{message});
        QCOMPARE(int(b.prompt.messages[0].icon), icon);
        QCOMPARE(b.panel(), QStringLiteral("ALL"));
        QStringList all = b.column();
        QCOMPARE(b.shown(), all.first());
        all.sort();
        QCOMPARE(all, (QStringList{"10", "20", "30", "40", "50"}));
    }

    void unknownZoneAndEmptyTable() {
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.choose(QStringLiteral("balance"));
        b.w.cmdNext_Click();
        // a zone outside the table changes nothing
        b.choose(QStringLiteral("time zone"), QStringLiteral("ATLANTIC"));
        QCOMPARE(b.panel(), QStringLiteral("High to Low Balance"));
        QCOMPARE(b.rs().absolutePosition(), 2);
        QVERIFY(b.prompt.messages.empty());
        // the sorts of an empty table show the empty list under their name
        db.conn().exec(QStringLiteral("DELETE FROM Account"));
        for (const char* k : {"account", "company", "balance"}) {
            b.choose(QString::fromLatin1(k));
            QCOMPARE(b.rs().recordCount(), 0);
            QCOMPARE(b.shown(), QString());
        }
        QCOMPARE(b.panel(), QStringLiteral("High to Low Balance"));
        QVERIFY(b.prompt.messages.empty());
    }

    // The notes, recall count and risk panel follow at the next move only.
    void accountPanelsWaitForTheNextMove() {
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        db.conn().exec(QStringLiteral(
            "INSERT INTO Notes VALUES (10, '2004-08-27 10:00:00', 'Active Account', 'first')"));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.choose(QStringLiteral("account"));
        b.w.cmdFirst_Click();
        QCOMPARE(b.w.msfNotes->model()->rowCount(), 1);
        b.choose(QStringLiteral("balance"));
        QCOMPARE(b.shown(), QStringLiteral("20"));
        QCOMPARE(b.w.msfNotes->model()->rowCount(), 1);
        b.w.cmdNext_Click();
        QCOMPARE(b.w.msfNotes->model()->rowCount(), 0);
    }

    // ---------------------------------------------------------------- windows

    void filtersWindow() {
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        // the buttons; the list and "FILTER" are hidden
        whenModalOf<frmFilters>([](frmFilters* f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Filters"));
            QVERIFY(!f->cboSelectOne->isVisible());
            QVERIFY(!f->cmdSelect->isVisible());
            QVERIFY(!f->cmdFilter[1] && !f->cmdFilter[2]);
            f->cmdFilter[7]->click(); // "HIGH TO LOW BALANCE"
        });
        b.run("mnuFilter");
        QCOMPARE(b.shown(), QStringLiteral("20"));
        QCOMPARE(b.panel(), QStringLiteral("High to Low Balance"));
        QCOMPARE(b.core.listKeyword(), QString());

        // "TIME ZONE": the window opens again with the zones; Enter chooses
        whenModalOf<frmFilters>([](frmFilters* f) {
            f->cmdFilter[3]->click();
            whenModalOf<frmFilters>([](frmFilters* g) {
                QVERIFY(!g->cmdFilter[0]->isVisible());
                QCOMPARE(entries(g->cboSelectOne), AccountLists::timeZones());
                QCOMPARE(entries(g->cboSelectOne), (QStringList{"HAWAII", "ALASKA", "PACIFIC",
                                                                "MOUNTAIN", "CENTRAL", "EASTERN"}));
                QCOMPARE(g->cboSelectOne->currentText(), QStringLiteral("HAWAII"));
                g->cboSelectOne->setCurrentIndex(3);
                QTest::keyClick(g->cboSelectOne, Qt::Key_Return);
            });
        });
        b.run("mnuFilter");
        QCOMPARE(b.panel(), QStringLiteral("MOUNTAIN"));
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
        fillAccounts(db.conn());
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
        QCOMPARE(b.panel(), QStringLiteral("ALL"));
        QCOMPARE(b.core.listKeyword(), QString());

        whenModalOf<frmChangeCollector>([collectors](frmChangeCollector* f) {
            QCOMPARE(f->cmdFilter4->text(), QStringLiteral("Change Collector"));
            f->cmdFilter4->click();
            whenModalOf<frmCollectorFilter>([collectors](frmCollectorFilter* g) {
                QCOMPARE(g->windowTitle(), QStringLiteral("Filter"));
                QCOMPARE(g->cmdFilter->text(), QStringLiteral("Use Filter"));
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
        QCOMPARE(b.core.listKeyword(), QStringLiteral("collector"));

        whenModalOf<frmFilters>([collectors](frmFilters* f) {
            QVERIFY(f->cboSelectOne->isVisible());
            QVERIFY(!f->cmdFilter[4]->isVisible());
            QCOMPARE(entries(f->cboSelectOne), collectors);
            QCOMPARE(f->cboSelectOne->currentIndex(), 0);
            f->cmdSelect->click(); // "ABC"
        });
        b.run("mnuFilter");
        QCOMPARE(b.panel(), QStringLiteral("ABC"));
        QCOMPARE(b.column(), QStringList{"10"}); // the collector is compared exactly
        QCOMPARE(b.core.listKeyword(), QString());

        // "COLLECTOR", then "Select One"
        whenModalOf<frmFilters>([](frmFilters* f) {
            f->cmdFilter[4]->click();
            whenModalOf<frmCollectorFilter>([](frmCollectorFilter* g) { g->cmdFilter->click(); });
        });
        b.run("mnuFilter");
        QCOMPARE(b.prompt.texts(), QStringList{"No filter"});
        QCOMPARE(b.panel(), QStringLiteral("ALL"));
        QCOMPARE(b.rs().recordCount(), 5);
    }

    void portfolioChooser_data() { addKinds(); }
    void portfolioChooser() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        db.conn().exec(QStringLiteral("UPDATE Account SET COM = 'qxcout07' WHERE Account = 10"));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        whenModalOf<frmChoosePortfolio>([](frmChoosePortfolio* f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Choose Portfolio"));
            // upper case, once each; QXCOUT15 is always offered
            QCOMPARE(entries(f->cboSelectOne), (QStringList{"QXCOUT03", "QXCOUT07", "QXCOUT15"}));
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

        whenModalOf<frmChoosePortfolio>([](frmChoosePortfolio* f) {
            f->cboSelectOne->setCurrentIndex(0);
            f->cmdCancel->click();
        });
        b.run("mniPortfolio");
        QCOMPARE(b.panel(), QStringLiteral("QXCOUT07"));

        whenModalOf<frmChoosePortfolio>([](frmChoosePortfolio* f) { f->cmdOK->click(); });
        b.run("mniPortfolio");
        QCOMPARE(b.panel(), QStringLiteral("QXCOUT03"));
        QCOMPARE(b.column(), (QStringList{"20", "30"}));
        QCOMPARE(b.core.listKeyword(), QString());
        QVERIFY(b.prompt.messages.empty());
    }

    // ---------------------------------------------------------------- search

    void search_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("list");  // the list searched: keyword=value of its choice
        QTest::addColumn<int>("option");    // of the kind window; -1: "&Back"
        QTest::addColumn<QString>("typed"); // "<cancel>": "&Cancel" in the entry window
        QTest::addColumn<QString>("found"); // the account shown afterwards
        QTest::addColumn<QString>("message");
        for (const auto& k : Kinds) {
            const auto row = [&k](const char* name) -> QTestData& { return kindRow(k, name); };
            // clang-format off
            row("account") << "account=" << 0 << "40" << "40" << "";
            row("account 12A") << "account=" << 0 << "12A" << "50" << "Account search number must be numeric!";
            row("account not found") << "account=" << 0 << "99" << "10" << "Account 99 not found!";
            row("account, other collector's") << "collector=ABC" << 0 << "30" << "10" << "Account 30 not found!";
            row("account, blanks only") << "account=" << 0 << "   " << "50" << "";
            row("entry cancelled") << "account=" << 0 << "<cancel>" << "50" << "";
            row("kind window, back") << "account=" << -1 << "" << "50" << "";
            row("company twice, by number") << "account=" << 1 << "Acme Air" << "10" << "";
            row("company twice, by balance") << "balance=" << 1 << "Acme Air" << "40" << "";
            row("company with apostrophe") << "account=" << 1 << " O'Brien Cargo " << "20" << "";
            row("company in other letters") << "account=" << 1 << "acme air" << "10" << "'acme air' not found!";
            row("phone") << "account=" << 2 << "(503) 555-0130" << "30" << "";
            row("fax") << "account=" << 3 << "(212) 555-0199" << "40" << "";
            row("email") << "account=" << 4 << "ops@zeta.test" << "30" << "";
            row("street, first line") << "account=" << 5 << "30 Pine Ave" << "30" << "";
            row("street, second line only") << "account=" << 5 << "7 Harbor Way" << "40" << "";
            row("street not found") << "account=" << 5 << "9 Nowhere" << "10" << "'9 Nowhere' not found!";
            row("zip with hyphen") << "account=" << 6 << "97201-1234" << "30" << "";
            row("part of a zip") << "account=" << 6 << "97201" << "10" << "'97201' not found!";
            row("start date") << "account=" << 7 << "010201" << "20" << "";
            row("start date unfilled") << "account=" << 7 << "0102" << "10" << "'01/02/  ' not found!";
            row("start date empty") << "account=" << 7 << "" << "50" << "";
            // clang-format on
        }
    }
    void search() {
        QFETCH(QString, list);
        QFETCH(int, option);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QFETCH(QString, message);
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.app.Form_Load());
        b.choose(list.section(u'=', 0, 0), list.section(u'=', 1));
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
                QCOMPARE(e->windowTitle(), th::searchKinds()[option].caption);
                QCOMPARE(e->lblPrompt->text(), th::searchKinds()[option].prompt);
                const bool date = option == 7;
                QCOMPARE(e->MaskBox1->isVisible(), date);
                QCOMPARE(e->Text1->isVisible(), !date);
                if (typed == u"<cancel>") {
                    e->Text1->setText(QStringLiteral("40"));
                    button(e, "cmdCancel")->click();
                    return;
                }
                if (date) {
                    QCOMPARE(e->MaskBox1->inputMask(), QStringLiteral("##/##/##"));
                    QTest::keyClicks(e->MaskBox1, typed);
                } else {
                    e->Text1->setText(typed);
                }
                QTest::keyClick(date ? e->MaskBox1 : e->Text1, Qt::Key_Return); // "&Search"
            });
            button(f, "cmdSearch")->click();
        });
        b.w.button(QStringLiteral("cmdSearch"))->click();
        QCOMPARE(b.shown(), found);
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
        QTest::newRow("fraction") << "52.5" << true << QVariant();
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
        QCOMPARE(n ? QVariant(*n) : QVariant(), account);
    }
};

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
