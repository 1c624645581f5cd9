// The workbench core without a window: the account list, its choices and
// searches, moving, notes, the risk panel and edits of the current account,
// with the recall service and the admin operations that work on it. Nothing
// here links a window library.

#include "admin/AccountAdmin.h"
#include "core/Session.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "recalls/RecallService.h"
#include "support/Accounts.h"
#include "support/OpenCore.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "workbench/WorkbenchCore.h"

#include <QRegularExpression>

using namespace th;
using namespace th::test;

namespace {

// The core on the test's work directory, opened as the program opens it.
struct Bench {
    // Members are built in order: the prompt, clock and session first, then the core over the
    // session and the recall service over the core.
    RecordingPrompt prompt;
    // Notes and recalls are stamped from this fixed moment: 27 Aug 2004, 15:05:42.
    FixedClock clock{QDateTime(QDate(2004, 8, 27), QTime(15, 5, 42))};
    // useWorkDir makes the test's directory current before a Bench is made, so the session works
    // there.
    Session session{QDir::currentPath()};
    WorkbenchCore core{session};
    RecallService recalls{core};
    Bench() {
        // The clock is global, so the destructor resets it and later tests do not see this one.
        setClock(&clock);
        session.userName = QStringLiteral("Pat");
    }
    ~Bench() { setClock(nullptr); }
    bool open() { return openCore(session, core); }
    Recordset& rs() const { return *core.accounts(); }
    QString panel() const { return core.panel(); }
    QString shown() const { return core.accountText(); }
    // Sorts take no value, hence the empty default.
    void choose(const QString& keyword, const QString& value = {}) {
        core.ApplyChoice(keyword, value);
    }
    QStringList column(const QString& name = QStringLiteral("Account")) const {
        return listColumn(rs(), name);
    }
    // Gives one string per note row: its three grid columns joined by " | ".
    QStringList noteTexts() const {
        QStringList t;
        for (int r = 0; r < core.notes()->rowCount(); ++r)
            t << core.notes()->text(r, 0) + QStringLiteral(" | ") + core.notes()->text(r, 1) +
                     QStringLiteral(" | ") + core.notes()->text(r, 2);
        return t;
    }
};

} // namespace

class TestCore : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    // Tests change the current directory through useWorkDir; this puts it back after each one.
    void cleanup() { QDir::setCurrent(m_home); }

    // ---------------------------------------------------------------- moving

    void endsOfTheList_data() { addKinds(); }
    void endsOfTheList() {
        TH_OPEN_DB(db);
        fillFiveAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.open());
        // On the first account, previous only beeps, and the position stays 1.
        b.core.previous();
        QCOMPARE(b.prompt.beeps, 1);
        QCOMPARE(b.rs().absolutePosition(), 1);
        b.core.last();
        QCOMPARE(b.rs().absolutePosition(), 5);
        // Past the last account, next beeps again and stays on 5.
        b.core.next();
        QCOMPARE(b.prompt.beeps, 2);
        QCOMPARE(b.rs().absolutePosition(), 5);
        QCOMPARE(b.core.text(Field::Company), QStringLiteral("Hilo Parts"));
        QVERIFY(b.prompt.messages.empty());

        // an empty list: previous and next do nothing; first and last say why
        db.conn().exec(QStringLiteral("DELETE FROM Account"));
        // The recordset rereads the now empty table. After that, previous and next stay silent,
        // while first and last each give a message.
        b.rs().requery();
        b.core.previous();
        b.core.next();
        QCOMPARE(b.prompt.beeps, 2);
        QVERIFY(b.prompt.messages.empty());
        b.core.first();
        b.core.last();
        QCOMPARE(b.prompt.messages.size(), size_t(2));
    }

    // ---------------------------------------------------------------- notes and risk

    void notes_data() { addKinds(); }
    void notes() {
        TH_OPEN_DB(db);
        fillFiveAccounts(db.conn());
        Connection& c = db.conn();
        // Every note goes to account 10 with the given time, code and text.
        auto note = [&](const QDateTime& t, const char* code, const char* text) {
            c.exec(QStringLiteral("INSERT INTO Notes VALUES (10, ?, ?, ?)"),
                   {t, QString::fromLatin1(code), QString::fromLatin1(text)});
        };
        const QDateTime minute(QDate(2004, 12, 31), QTime(23, 59));
        note(minute, "Wrong Rate", "b");
        note(minute, "Active Account", "z");
        note(minute, "Wrong Rate", "a");
        note(QDateTime(QDate(2005, 1, 1), QTime(0, 1)), "Paid in Full", "new year");
        note(QDateTime(QDate(2004, 2, 1), QTime(9, 0)), "No Responce", "february");
        useWorkDir(db);
        Bench b;
        QVERIFY(b.open());
        // Notes are listed newest first. Within one minute they go by code and then by text, so
        // Active Account comes before Wrong Rate "a", which comes before "b". Dates read
        // MM/dd/yyyy on a 12-hour clock with "a" or "p".
        QCOMPARE(b.noteTexts(), (QStringList{
                                    "01/01/2005 12:01 a | Paid in Full | new year",
                                    "12/31/2004 11:59 p | Active Account | z",
                                    "12/31/2004 11:59 p | Wrong Rate | a",
                                    "12/31/2004 11:59 p | Wrong Rate | b",
                                    "02/01/2004 9:00 a | No Responce | february",
                                }));

        // adding a note: the user's name, the text with backticks, the minute
        b.core.AddNoteToGrid(QStringLiteral("Received Payment"),
                             QStringLiteral("client's check arrived"));
        QCOMPARE(b.core.notes()->rowCount(), 6);
        // The stored text is the user's name, " - ", then the text with its apostrophe turned into
        // a backtick. The date keeps the clock's minute and drops its 42 seconds.
        QCOMPARE(c.scalar(QStringLiteral("SELECT Note FROM Notes WHERE Code = 'Received Payment'"))
                     .toString(),
                 QStringLiteral("Pat - client`s check arrived"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT Date FROM Notes WHERE Code = 'Received Payment'"))
                     .toDateTime(),
                 QDateTime(QDate(2004, 8, 27), QTime(15, 5)));

        // no code, or no text: the message, nothing stored
        for (const auto& [code, text] : {std::pair{QString(), QStringLiteral("x")},
                                         std::pair{QStringLiteral("Wrong Tax"), QString()}}) {
            // Each case starts with an empty prompt, so exactly one message is counted.
            b.prompt.clear();
            b.core.AddNoteToGrid(code, text);
            QCOMPARE(b.prompt.messages.size(), size_t(1));
            QCOMPARE(b.prompt.last(),
                     QStringLiteral("Sorry, you didn't enter Notes for 10 Account!"));
            QCOMPARE(b.prompt.messages[0].title, QStringLiteral("No Notes entered"));
        }
        // The count is still six: neither failed add stored a row.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Notes")).toInt(), 6);
    }

    void riskPanel_data() { addKinds(); }
    void riskPanel() {
        TH_OPEN_DB(db);
        fillFiveAccounts(db.conn());
        // account 10 has rows in two of the four tables
        db.conn().exec(
            QStringLiteral("INSERT INTO RiskTenThous VALUES (10, 12000, 1, 2, 3, 4, 5, 33.5)"));
        db.conn().exec(
            QStringLiteral("INSERT INTO RiskOneThous VALUES (10, 1200, 1, 2, 3, 4, 5, 10)"));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.open());
        // Returns the indexes of the four risk rows whose first cell has text.
        auto filled = [&] {
            QList<int> rows;
            for (int r = 0; r < 4; ++r)
                if (!b.core.risk()->text(r, 0).isEmpty())
                    rows << r;
            return rows;
        };
        // Account 10's two tables fill rows 2 and 3. The next account has no risk rows, so moving
        // to it empties the panel, which shows that the panel reloads on moving.
        QCOMPARE(filled(), (QList<int>{2, 3}));
        QCOMPARE(b.core.risk()->text(2, 6), QStringLiteral("33.5"));
        b.core.next();
        QCOMPARE(filled(), QList<int>());
    }

    // ---------------------------------------------------------------- list choices

    void choices_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("list");
        const QString acc = QStringLiteral("Account");
        // Every row is repeated for each entry in Kinds.
        for (const auto& k : Kinds) {
            const auto row = [&k](const char* name) -> QTestData& { return kindRow(k, name); };
            // clang-format off
            row("all") << "filter" << "ALL" << "ALL" << acc << QStringList{"10", "20", "30", "40", "50"};
            row("numeric sort") << "account" << "" << "Numeric Sort" << acc << QStringList{"10", "20", "30", "40", "50"};
            row("alpha sort") << "company" << "" << "Alpha Sort" << "Company"
                              << QStringList{"Acme Air", "Acme Air", "Hilo Parts", "O'Brien Cargo", "Zeta Freight"};
            row("high to low") << "balance" << "" << "High to Low Balance" << acc << QStringList{"20", "40", "10", "30", "50"};
            // The failures test shows this list becomes empty when no account has a LastWorked
            // date.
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
        fillFiveAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.open());
        // The test starts on the last account with an unsaved QXNotes edit, so the choice must
        // save the row it leaves.
        b.core.last();
        const QString left = b.shown();
        b.rs().setValue(QStringLiteral("QXNotes"), QStringLiteral("typed"));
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
        // Every choice lands on its first row, and the workbench field shows that row's value.
        QCOMPARE(b.rs().absolutePosition(), 1);
        QCOMPARE(b.core.text(column == u"Account" ? Field::Account : Field::Company),
                 b.column(column).first());
        QVERIFY(b.prompt.messages.empty());
        // the list stays open for writing: an edit of the first account is stored
        b.rs().setValue(QStringLiteral("QXNotes"), QStringLiteral("seen"));
        b.core.next();
        QCOMPARE(db.conn()
                     .scalar(QStringLiteral("SELECT count(*) FROM Account WHERE QXNotes = 'seen'"))
                     .toInt(),
                 1);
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
        fillFiveAccounts(db.conn());
        // With LastWorked empty on every account, the oldest-note list has no rows.
        if (keyword == u"oldest note")
            db.conn().exec(QStringLiteral("UPDATE Account SET LastWorked = NULL"));
        useWorkDir(db);
        Bench b;
        QVERIFY(b.open());
        b.choose(QStringLiteral("balance")); // a list other than all accounts
        // SetFilter is called directly because this keyword names no list; its message matches the
        // other failures.
        if (keyword == u"company report")
            b.core.SetFilter(value, keyword); // a keyword that names no list
        else
            b.core.ApplyChoice(keyword, value);
        QCOMPARE(b.prompt.texts(), QStringList{message});
        // The icon is compared as an int because the data column holds ints.
        QCOMPARE(int(b.prompt.messages[0].icon), icon);
        QCOMPARE(b.panel(), QStringLiteral("ALL"));
        QStringList all = b.column();
        // The workbench shows the first of all the accounts.
        QCOMPARE(b.shown(), all.first());
        all.sort();
        QCOMPARE(all, (QStringList{"10", "20", "30", "40", "50"}));
    }

    // An unknown zone and the sorts of an empty table both pass without a message. This differs
    // from failures, where the list falls back to ALL.
    void unknownZoneAndEmptyTable() {
        TestDb db(DbKind::Sqlite);
        fillFiveAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.open());
        b.choose(QStringLiteral("balance"));
        // Now on the second account in balance order, so a reset to the first would show.
        b.core.next();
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
        // The panel still names the balance sort, the last one chosen.
        QCOMPARE(b.panel(), QStringLiteral("High to Low Balance"));
        QVERIFY(b.prompt.messages.empty());
    }

    // Whatever makes another account current reloads today's recalls (what
    // the reminder watches), the notes and the risk panel for it: each row of
    // the account's data names its account, so any other account's row shows.
    void panelsFollowTheCurrentAccount_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // the account shown afterwards
        for (const auto& k : Kinds) {
            const auto row = [&k](const char* name) -> QTestData& { return kindRow(k, name); };
            // clang-format off
            row("next") << "next" << "40";
            row("search by number") << "number" << "20";
            row("search, not found") << "number 99" << "10";
            row("search by company") << "company" << "50";
            row("search by phone") << "phone" << "20";
            row("search by second street line") << "street" << "40";
            row("search by start date") << "start" << "20";
            row("sort by balance") << "balance" << "20";
            row("collector filter") << "collector" << "30";
            row("portfolio without accounts, back to all") << "empty filter" << "10";
            row("sort of an empty table") << "empty table" << "";
            row("delete") << "delete" << "10";
            row("added account shown") << "add" << "60";
            row("number changed on the workbench, saved") << "key in place" << "70";
            row("number changed in the edit window") << "key edit" << "70";
            // clang-format on
        }
    }
    void panelsFollowTheCurrentAccount() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        fillFiveAccounts(c);
        const QDate today(2004, 8, 27);
        // Every number gets one note, one recall at 15:06 today and a risk row whose total is the
        // number itself. That includes 60 and 70, which only become accounts later. Each panel can
        // then be checked against the shown account.
        for (int account : {10, 20, 30, 40, 50, 60, 70}) {
            c.exec(
                QStringLiteral("INSERT INTO Notes VALUES (?, ?, 'Active Account', ?)"),
                {account, QDateTime(today, QTime(9, 0)), QStringLiteral("note %1").arg(account)});
            c.exec(QStringLiteral("INSERT INTO Recall (RecallDate, RecallTime, Collector, Account, "
                                  "Status) VALUES (?, ?, 'PAT', ?, 'Pending')"),
                   {today, QTime(15, 6), account});
            c.exec(QStringLiteral("INSERT INTO RiskOneThous (AccountNumber, TotalBalance) "
                                  "VALUES (?, ?)"),
                   {account, account});
        }
        useWorkDir(db);
        Bench b;
        QVERIFY(b.open());
        b.core.last();
        b.core.previous(); // on 40 of 10..50
        // Most paths first go to 30, so landing anywhere else shows that the action moved.
        if (path != QLatin1String("next") && path != QLatin1String("delete"))
            b.core.FindAccount(QStringLiteral("30"));
        // The delete path starts from the first account.
        if (path == QLatin1String("delete"))
            b.core.first();

        if (path == QLatin1String("next")) {
            b.core.FindAccount(QStringLiteral("30"));
            // From 30, next goes to 40.
            b.core.next();
        } else if (path == QLatin1String("number")) {
            b.core.SearchAccount(QStringLiteral("20"));
        } else if (path == QLatin1String("number 99")) {
            // 99 is not in the list, so the search falls back to the first account, 10, as the
            // search test also expects.
            b.core.SearchAccount(QStringLiteral("99"));
        } else if (path == QLatin1String("company")) {
            b.core.FindCompany(QStringLiteral("Hilo Parts"));
        } else if (path == QLatin1String("phone")) {
            b.core.FindOthers(QStringLiteral("Phone"), QStringLiteral("(214) 555-0120"));
        } else if (path == QLatin1String("street")) {
            b.core.FindAddress(QStringLiteral("7 Harbor Way"));
        } else if (path == QLatin1String("start")) {
            b.core.FindOthers(QStringLiteral("Start"), QStringLiteral("01/02/01"));
        } else if (path == QLatin1String("balance")) {
            b.choose(QStringLiteral("balance"));
        } else if (path == QLatin1String("collector")) {
            b.core.first();
            // Starting from the first account, the XYZ collector's list is expected to show 30
            // first.
            b.core.SetFilter(QStringLiteral("XYZ"), keywords::Collector);
        } else if (path == QLatin1String("empty filter")) {
            b.core.SetFilter(QStringLiteral("QXCOUT99"), keywords::Filter);
        } else if (path == QLatin1String("empty table")) {
            // With the table emptied, nothing is shown and there are no notes, no risk rows and no
            // recalls.
            c.exec(QStringLiteral("DELETE FROM Account"));
            b.choose(QStringLiteral("account"));
        } else if (path == QLatin1String("delete")) {
            b.core.next(); // 20 goes; the first account is shown
            admin::deleteAccount(b.core);
        } else if (path == QLatin1String("add")) {
            c.exec(QStringLiteral("INSERT INTO Account (Account, Company) VALUES (60, 'New Co')"));
            // After the insert, showAccount brings 60 up as the current account.
            b.core.showAccount(60, true);
        } else if (path == QLatin1String("key in place")) {
            // The key is typed on the workbench and saved, so 70 becomes the current account's
            // number.
            b.core.setEditing(true);
            b.rs().setValue(QStringLiteral("Account"), 70);
            QVERIFY(b.core.save());
            b.core.setEditing(false);
        } else if (path == QLatin1String("key edit")) {
            // editTexts holds the fields in the edit window's order, and index(Field::Account)
            // picks out the number.
            QStringList texts = *b.core.editTexts();
            texts[index(Field::Account)] = QStringLiteral("70");
            QVERIFY(b.core.Update_Record(texts));
        }

        QCOMPARE(b.shown(), expected);
        // Only the shown account's own note may appear. An empty expected value means no notes at
        // all.
        const QString own = expected.isEmpty() ? QString() : QStringLiteral("note ") + expected;
        QCOMPARE(b.noteTexts().join(u','),
                 own.isEmpty() ? QString()
                               : QStringLiteral("08/27/2004 9:00 a | Active Account | ") + own);
        QString risk = b.core.risk()->text(3, 0); // the band's total is the account's number
        // Keeps only digits and points, then prints the number without a zero fraction, so a total
        // such as "70.00" compares as "70".
        risk.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
        QCOMPARE(risk.isEmpty() ? QString() : QString::number(risk.toDouble()), expected);
        Recordset* recalls = b.recalls.recalls();
        QVERIFY(recalls);
        // There must be exactly one recall, the shown account's, or none when nothing is shown.
        QCOMPARE(recalls->recordCount(), expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty()) {
            recalls->moveFirst();
            QCOMPARE(recalls->value(QStringLiteral("Account")).toString(), expected);
        }
    }

    // While a new number is typed over the account's, the account is still
    // the stored one: a note or recall lands there, and nothing reloads.
    void typedNumberIsNotTheAccount_data() { addKinds(); }
    void typedNumberIsNotTheAccount() {
        TH_OPEN_DB(db);
        fillFiveAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.open());
        b.core.setEditing(true);
        b.rs().setValue(QStringLiteral("Account"), 20); // another account's number, not saved
        // The shown number and account() both still give the stored 10.
        QCOMPARE(b.shown(), QStringLiteral("10"));
        QCOMPARE(b.core.account(), std::optional<qlonglong>(10));
        b.core.AddNoteToGrid(QStringLiteral("Active Account"), QStringLiteral("typed"));
        // The recall is set for today at 4:00 PM.
        b.recalls.SaveRecallData(QDate(2004, 8, 27), QStringLiteral("4:00 PM"));
        // cancelEdit drops the typed 20 before editing ends.
        b.core.cancelEdit();
        b.core.setEditing(false);
        // Reads the single cell of a one-row count query.
        const auto count = [&](const char* sql) {
            return db.conn().query(QString::fromLatin1(sql)).rows.front().front().toInt();
        };
        QCOMPARE(count("SELECT COUNT(*) FROM Notes WHERE Account = 10"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM Recall WHERE Account = 10"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM Notes WHERE Account = 20") +
                     count("SELECT COUNT(*) FROM Recall WHERE Account = 20"),
                 0);
        // There is one note in the grid and one recall in the panel: nothing reloaded for 20.
        QCOMPARE(b.core.notes()->rowCount(), 1);
        QCOMPARE(b.recalls.recallPanel(), QStringLiteral("1 recall"));
    }

    // ---------------------------------------------------------------- search

    // A search moves to the first account of the open list, in its order,
    // whose column equals the value; text compares exactly.
    void search_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("list");   // keyword=value of the list's choice
        QTest::addColumn<QString>("column"); // "Account", "Company", "Address1" or another
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("found"); // the account shown afterwards
        QTest::addColumn<QString>("message");
        for (const auto& k : Kinds) {
            const auto row = [&k](const char* name) -> QTestData& { return kindRow(k, name); };
            // clang-format off
            row("account") << "account=" << "Account" << "40" << "40" << "";
            row("account not found") << "account=" << "Account" << "99" << "10" << "Account 99 not found!";
            // Account 30 exists but is not in ABC's list, so the search reports it as not found
            // and goes back to that list's first account, 10.
            row("account, other collector's") << "collector=ABC" << "Account" << "30" << "10" << "Account 30 not found!";
            // Acme Air appears twice: the first match in number order is 10, and in balance order
            // it is 40.
            row("company twice, by number") << "account=" << "Company" << "Acme Air" << "10" << "";
            row("company twice, by balance") << "balance=" << "Company" << "Acme Air" << "40" << "";
            row("company with apostrophe") << "account=" << "Company" << "O'Brien Cargo" << "20" << "";
            // Company names compare with case, so a lower-case name matches nothing.
            row("company in other letters") << "account=" << "Company" << "acme air" << "10" << "'acme air' not found!";
            row("phone") << "account=" << "Phone" << "(503) 555-0130" << "30" << "";
            row("fax") << "account=" << "Fax" << "(212) 555-0199" << "40" << "";
            row("email") << "account=" << "Email" << "ops@zeta.test" << "30" << "";
            row("street, first line") << "account=" << "Address1" << "30 Pine Ave" << "30" << "";
            // FindAddress also matches an address's second street line.
            row("street, second line only") << "account=" << "Address1" << "7 Harbor Way" << "40" << "";
            row("street not found") << "account=" << "Address1" << "9 Nowhere" << "10" << "'9 Nowhere' not found!";
            row("zip with hyphen") << "account=" << "Zip" << "97201-1234" << "30" << "";
            // Only whole values match, so part of a zip code finds nothing.
            row("part of a zip") << "account=" << "Zip" << "97201" << "10" << "'97201' not found!";
            row("start date") << "account=" << "Start" << "01/02/01" << "20" << "";
            // clang-format on
        }
    }
    void search() {
        QFETCH(QString, list);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, found);
        QFETCH(QString, message);
        TH_OPEN_DB(db);
        fillFiveAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.open());
        // The list string splits at "=" into keyword and value; "account=" gives an empty value.
        b.choose(list.section(u'=', 0, 0), list.section(u'=', 1));
        // Starting on the last account means a match has to move.
        b.core.last();
        const QString panel = b.panel();
        if (column == u"Account")
            b.core.SearchAccount(value);
        else if (column == u"Company")
            b.core.FindCompany(value);
        else if (column == u"Address1")
            b.core.FindAddress(value);
        else
            b.core.FindOthers(column, value);
        QCOMPARE(b.shown(), found);
        QCOMPARE(b.prompt.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(b.panel(), panel); // a search never changes the list
    }

    // ---------------------------------------------------------------- edits

    // Field edits reach the row through the core: a text as the field shows
    // the value is no change, and a write checks the row as it was read.
    void writeFields_data() { addKinds(); }
    void writeFields() {
        TH_OPEN_DB(db);
        fillFiveAccounts(db.conn());
        useWorkDir(db);
        Bench b;
        QVERIFY(b.open());
        // Reads a column of account 10 through format::display, the form the workbench shows.
        auto stored = [&](const char* column) {
            return format::display(
                db.conn().scalar(QStringLiteral("SELECT %1 FROM Account WHERE Account = 10")
                                     .arg(QLatin1String(column))));
        };
        // City and Balance are written; the empty Address2 leaves the stored null as it was.
        b.core.writeFields({{Field::City, QStringLiteral("Tampa")},
                            {Field::Address2, QString()}, // empty over a null: no change
                            {Field::Balance, QStringLiteral("1250.50")}});
        QCOMPARE(stored("CITY"), QStringLiteral("Tampa"));
        QVERIFY(db.conn()
                    .scalar(QStringLiteral("SELECT ADDRESS2 FROM Account WHERE Account = 10"))
                    .isNull());
        QCOMPARE(b.core.text(Field::City), QStringLiteral("Tampa"));

        // changed elsewhere meanwhile: refused, and the row shows what is stored
        db.openAnother()->exec(
            QStringLiteral("UPDATE Account SET CITY = 'Miami' WHERE Account = 10"));
        // The write compares the row as it was read, so the other connection's change makes it
        // throw DbError. The row is then reread and is no longer being edited.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 b.core.writeFields({{Field::City, QStringLiteral("Boston")}}));
        QCOMPARE(stored("CITY"), QStringLiteral("Miami"));
        QCOMPARE(b.core.text(Field::City), QStringLiteral("Miami"));
        QCOMPARE(b.rs().editMode(), Recordset::EditMode::None);

        // the account edit window's commit: fields 0 to 11 in upper case
        QStringList texts;
        // Collects every field's shown text in accountFields order, which is the order
        // Update_Record takes.
        for (const FieldSpec& f : accountFields())
            texts << b.core.text(f.field);
        texts[index(Field::Company)] = QStringLiteral("Acme Freight");
        QVERIFY(b.core.Update_Record(texts));
        QCOMPARE(stored("Company"), QStringLiteral("ACME FREIGHT"));
        // Email was not edited, yet it comes back in upper case as well.
        QCOMPARE(stored("Email"), QStringLiteral("AP@ACME.TEST"));
        QVERIFY(b.prompt.messages.empty());
    }
};

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
