// Today's recalls of the workbench's current account without a window: the
// service follows the core, and answers the reminder; a recall and a contact
// as their windows hand them over to be stored. Nothing here links a window
// library.

#include "core/Keywords.h"
#include "core/Session.h"
#include "platform/format/Clock.h"
#include "recalls/Contacts.h"
#include "recalls/RecallService.h"
#include "recalls/Recalls.h"
#include "support/Accounts.h"
#include "support/OpenCore.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "workbench/AccountLists.h"
#include "workbench/WorkbenchCore.h"

#include <QSignalSpy>

using namespace th;
using namespace th::test;

namespace {

const QDate Today(2004, 8, 27);

void addRecall(Connection& c, int account, const QTime& time) {
    c.exec(QStringLiteral("INSERT INTO Recall (RecallDate, RecallTime, Collector, Account, Status) "
                          "VALUES (?, ?, 'PAT', ?, 'open')"),
           {Today, time, account});
}

// The core and its recall service on the test's work directory, at 9:00 on Today.
struct Bench {
    RecordingPrompt prompt;
    FixedClock clock{QDateTime(Today, QTime(9, 0, 30))};
    Session session{QDir::currentPath()};
    WorkbenchCore core{session};
    RecallService today{core};
    Bench() {
        setClock(&clock);
        session.userName = QStringLiteral("Pat");
    }
    ~Bench() { setClock(nullptr); }
};

} // namespace

class TestRecallService : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    void cleanup() { QDir::setCurrent(m_home); }

    // Whenever the core reads the current account's data again, today's
    // recalls of that account are read first, before the notes and the risk
    // panel, once per change; none is due while the list is being replaced.
    void followsTheCore_data() { addKinds(); }
    void followsTheCore() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        fillFiveAccounts(c);
        addRecall(c, 10, QTime(9, 0));
        addRecall(c, 20, QTime(9, 0));
        addRecall(c, 20, QTime(11, 0));
        useWorkDir(db);
        Bench b;
        QStringList loads;
        connect(&b.today, &RecallService::changed, this, [&] {
            loads << QStringLiteral("recalls %1 (%2)")
                         .arg(b.core.accountText())
                         .arg(b.today.recalls() ? b.today.recalls()->recordCount() : -1);
        });
        connect(b.core.notes(), &QAbstractItemModel::modelReset, this,
                [&] { loads << QStringLiteral("notes"); });
        connect(b.core.risk(), &QAbstractItemModel::modelReset, this,
                [&] { loads << QStringLiteral("risk"); });
        const auto next = [&] {
            const QStringList seen = loads;
            loads.clear();
            return seen;
        };
        QVERIFY(openCore(b.session, b.core));
        QCOMPARE(next(), (QStringList{"recalls 10 (1)", "notes", "risk"}));
        b.core.next();
        QCOMPARE(next(), (QStringList{"recalls 20 (2)", "notes", "risk"}));
        QCOMPARE(b.today.recallPanel(), QStringLiteral("2 recalls"));
        b.core.FindAccount(QStringLiteral("20")); // the account shown: nothing to read again
        QCOMPARE(next(), QStringList());
        b.core.FindAccount(QStringLiteral("30"));
        QCOMPARE(next(), (QStringList{"recalls 30 (0)", "notes", "risk"}));
        QCOMPARE(b.today.recallPanel(), QStringLiteral("No recalls"));

        int dueWhileReopening = 0;
        connect(&b.core, &WorkbenchCore::listReplaced, this,
                [&] { dueWhileReopening = b.today.dueRecall(); });
        b.core.ApplyChoice(keywords::Filter, lists::All);
        QCOMPARE(next(), (QStringList{"recalls 10 (1)", "notes", "risk"}));
        QCOMPARE(dueWhileReopening, -1);
        QCOMPARE(b.today.dueRecall(), 0);
        QVERIFY(b.prompt.messages.empty());
    }

    // The reminder's answers change the recall that is due and say so; a
    // recall changed by another workstation since it was read is refused
    // and stays as that workstation left it.
    void answers_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("changedElsewhere");
        QTest::addColumn<QString>("stored"); // time and status afterwards
        QTest::addColumn<QStringList>("messages");
        for (const auto& k : Kinds) {
            const auto row = [&k](const char* name) -> QTestData& { return kindRow(k, name); };
            // clang-format off
            row("dismiss") << keywords::Dismiss << false << "09:00 DONE" << QStringList();
            row("snooze") << keywords::Snooze << false << "10:00 open"
                          << QStringList{"Was:  9  now set to:  10", "10:00"};
            row("dismiss, changed elsewhere") << keywords::Dismiss << true << "09:00 open"
                                              << QStringList{"another user"};
            // clang-format on
        }
    }
    void answers() {
        QFETCH(QString, choice);
        QFETCH(bool, changedElsewhere);
        QFETCH(QString, stored);
        QFETCH(QStringList, messages);
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        fillFiveAccounts(c);
        addRecall(c, 10, QTime(9, 0));
        useWorkDir(db);
        Bench b;
        QVERIFY(openCore(b.session, b.core));
        const int due = b.today.dueRecall();
        QCOMPARE(due, 0);
        if (changedElsewhere)
            db.openAnother()->exec(QStringLiteral("UPDATE Recall SET Task = 'theirs'"));
        QSignalSpy changed(&b.today, &RecallService::changed);

        QCOMPARE(b.today.answerReminder(due, choice), !changedElsewhere);
        QCOMPARE(changed.count(), changedElsewhere ? 0 : 1);
        QCOMPARE(b.prompt.texts().size(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(b.prompt.texts()[i].contains(messages[i]), qPrintable(b.prompt.texts()[i]));
        QCOMPARE(b.today.recalls()->editMode(), Recordset::EditMode::None);
        const QVariantList row =
            c.query(QStringLiteral("SELECT RecallTime, Status FROM Recall")).rows.at(0);
        QCOMPARE(recalls::timeOf(row.at(0)).toString(QStringLiteral("HH:mm")) + u' ' +
                     row.at(1).toString(),
                 stored);
        QCOMPARE(b.today.dueRecall(), changedElsewhere ? 0 : -1);
    }

    // An edited recall is checked before the database sees it, and stored in
    // one write: a refused field or a recall changed meanwhile leaves the
    // stored recall and the row in memory as they were.
    void editRecall_data() { addKinds(); }
    void editRecall() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        addRecall(c, 10, QTime(9, 0));
        const auto stored = [&] {
            return c
                .query(QStringLiteral("SELECT Status, RecallDate, RecallTime, Task FROM Recall"))
                .rows;
        };
        const std::vector<QVariantList> before{{"open", Today, QTime(9, 0), QVariant()}};
        std::unique_ptr<Recordset> list = recalls::openRecall(
            c, {"open", "10", "PAT", QStringLiteral("8/27/2004"), QStringLiteral("9:00 AM"), ""});
        const recalls::RecallText shown = recalls::shownRecall(*list);
        QCOMPARE(shown.day, QStringLiteral("8/27/2004"));
        QCOMPARE(shown.time, QStringLiteral("9:00 AM"));

        const struct {
            QString day, time, refusal;
        } refused[] = {
            {"someday", "9:00 AM", "The recall date \"someday\" is not a date."},
            {"2/30/2004", "9:00 AM", "The recall date \"2/30/2004\" is not a date."},
            {"8/31/2004", "25:99 XM", "The recall time \"25:99 XM\" is not a time of day."},
            {" 8/31/2004 ", "noon", "The recall time \"noon\" is not a time of day."},
        };
        for (const auto& r : refused) {
            recalls::RecallText typed = shown;
            typed.status = QStringLiteral("DONE"); // a field that alone would be stored
            typed.day = r.day;
            typed.time = r.time;
            QCOMPARE(recalls::editProblem(typed), r.refusal);
            try {
                recalls::storeEdit(*list, typed);
                QFAIL(qPrintable(r.refusal));
            } catch (const DbError& e) {
                QCOMPARE(e.message(), r.refusal);
            }
            QCOMPARE(stored(), before);
            QCOMPARE(list->editMode(), Recordset::EditMode::None);
        }

        // changed by another workstation since it was read: refused, nothing written
        recalls::RecallText typed = shown;
        typed.time = QStringLiteral("3:30 PM");
        typed.task = QStringLiteral("ask for Mr. O'Neil");
        db.openAnother()->exec(QStringLiteral("UPDATE Recall SET Status = 'waiting'"));
        QVERIFY_THROWS_EXCEPTION(DbError, recalls::storeEdit(*list, typed));
        QCOMPARE(list->editMode(), Recordset::EditMode::None);
        QCOMPARE(stored().at(0).at(0), QVariant("waiting"));
        QCOMPARE(stored().at(0).at(2), QVariant(QTime(9, 0)));

        // read again, the edit is stored; empty day and time are left to the database
        list = recalls::openRecall(c, shown);
        QCOMPARE(recalls::editProblem({"", "10", "PAT", " ", "", ""}), QString());
        typed.status = QStringLiteral("waiting");
        recalls::storeEdit(*list, typed);
        QCOMPARE(stored(), (std::vector<QVariantList>{
                               {"waiting", Today, QTime(15, 30), "ask for Mr. O'Neil"}}));
        recalls::removeCurrent(*list);
        QVERIFY(stored().empty());
        QVERIFY_THROWS_EXCEPTION(DbError, recalls::removeCurrent(*list)); // none left
    }

    // A contact as its window hands it over: the numbers checked and stored
    // in their one form, the marks set, one number refused writes nothing.
    void storeContact_data() { addKinds(); }
    void storeContact() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        const auto stored = [&] {
            return shownRows(c, QStringLiteral("SELECT ContactName, Phone, Fax, MakeCall, "
                                               "SendEmail, SendFax FROM Contacts"));
        };
        Recordset table(c, contacts::entryTable(10), LockType::Optimistic);

        const struct {
            QString phone, fax;
            contacts::NumberRefusal::Field field;
            QString shown; // as the message quotes it
        } refused[] = {
            {"619 555 014", "", contacts::NumberRefusal::Phone, "619 555 014"},
            {"(619) 555-____", "", contacts::NumberRefusal::Phone, "(619) 555-____"},
            {"6195550147", " call me ", contacts::NumberRefusal::Fax, "call me"},
        };
        for (const auto& r : refused) {
            table.addNew();
            table.setValue(QStringLiteral("Account"), 10);
            table.setValue(QStringLiteral("ContactName"), QStringLiteral("Adam Reyes"));
            const contacts::ContactEntry typed{r.phone, r.fax, true, false, false};
            const std::optional<contacts::NumberRefusal> why = contacts::refusedNumber(typed, {});
            QVERIFY(why);
            QCOMPARE(why->field, r.field);
            QVERIFY2(why->message.contains(u'"' + r.shown + u'"'), qPrintable(why->message));
            QVERIFY_THROWS_EXCEPTION(DbError, contacts::store(table, typed, {}));
            table.cancelUpdate();
            QVERIFY(stored().isEmpty());
        }

        table.addNew();
        table.setValue(QStringLiteral("Account"), 10);
        table.setValue(QStringLiteral("ContactName"), QStringLiteral("Adam Reyes"));
        contacts::store(table, {QStringLiteral("619.555.0147"), QString(), true, false, true}, {});
        QCOMPARE(stored(), QStringList{"Adam Reyes|(619) 555-0147||True|False|True"});

        // an edited contact keeps a number still as listed, whatever its form
        c.exec(QStringLiteral("UPDATE Contacts SET Fax = '555-0100'"));
        table.requery();
        const QStringList listed = contacts::shownAs(table, 1);
        QCOMPARE(contacts::refusedNumber({listed[2], QStringLiteral("555-0100")}, {})->field,
                 contacts::NumberRefusal::Fax);
        contacts::store(table, {QStringLiteral("619-555-0199"), listed[3], false, true, false},
                        listed);
        QCOMPARE(stored(), QStringList{"Adam Reyes|(619) 555-0199|555-0100|False|True|False"});
    }
};

QTEST_GUILESS_MAIN(TestRecallService)
#include "tst_recallservice.moc"
