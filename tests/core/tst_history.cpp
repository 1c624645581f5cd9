// The history of writes: changes written with their transaction or not at
// all, a chain per connection, and verify() naming the first broken link.

#include "support/TestDb.h"

#include "platform/db/History.h"
#include "platform/db/Recordset.h"
#include "platform/format/Clock.h"

#include <QTest>

using namespace th;

namespace {

// Every stamp written while this clock is installed equals this moment.
const QDateTime Morning(QDate(2026, 12, 1), QTime(9, 30, 15));

// An account's balance changed, with its history.
void changeBalance(Connection& c, int account, const QString& from, const QString& to) {
    // The balance update and its record share one transaction, so both land or neither does; the
    // record holds table, row key, column, old value, new value, operation and account.
    Transaction t(c);
    c.exec(QStringLiteral("UPDATE Account SET Balance = ? WHERE Account = ?"), {to, account});
    c.history().record({QStringLiteral("Account"), QString::number(account),
                        QStringLiteral("Balance"), from, to, ChangeOp::Update, account});
    t.commit();
}

qint64 historyCount(Connection& c) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM ChangeLog")).toLongLong();
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT
    FixedClock m_clock{Morning};

private slots:
    // Installed before each test and removed after it, pairing init with cleanup.
    void init() { setClock(&m_clock); }
    void cleanup() { setClock(nullptr); }

    void writtenWithTheTransaction_data() { test::addKinds(); }
    void writtenWithTheTransaction() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company, Balance) VALUES (7, 'Acme', "
                              "10)"));
        // The actor's name, role and workstation are written into each later row.
        c.history().setActor(
            {QStringLiteral("ann"), QStringLiteral("Supervisor"), QStringLiteral("desk-3")});
        // never without a transaction
        QVERIFY_THROWS_EXCEPTION(DbError, c.history().record({QStringLiteral("Account")}));

        {
            // While the scope lives, recorded rows carry this command name.
            const History::CommandScope command(QStringLiteral("cmdEditBalance"));
            Transaction t(c);
            c.exec(QStringLiteral("UPDATE Account SET Balance = 20 WHERE Account = 7"));
            // Values of any type are stored as text: 10 as 10, 20.00 kept as written.
            c.history().record({QStringLiteral("Account"), QStringLiteral("7"),
                                QStringLiteral("Balance"), 10, QStringLiteral("20.00"),
                                ChangeOp::Update, 7});
            {
                // a savepoint given up takes its changes with it
                Transaction inner(c);
                c.history().record({QStringLiteral("Notes"),
                                    {},
                                    {},
                                    {},
                                    QStringLiteral("x"),
                                    ChangeOp::Insert,
                                    7});
            }
            {
                // Committing the savepoint keeps its record, but it is still written only when the
                // outer transaction commits.
                Transaction inner(c);
                c.history().record({QStringLiteral("Account"), QStringLiteral("7"),
                                    QStringLiteral("Start"), QVariant(), QDate(2026, 11, 30),
                                    ChangeOp::Update, QStringLiteral("7")});
                inner.commit();
            }
            // Nothing reaches ChangeLog before the outer commit.
            QCOMPARE(historyCount(c), 0); // written with the commit, not before
            t.commit();
        }
        // a transaction given up leaves no history
        {
            // Ending without commit rolls back the update and drops its record.
            Transaction t(c);
            c.exec(QStringLiteral("UPDATE Account SET Balance = 30 WHERE Account = 7"));
            c.history().record({QStringLiteral("Account"), QStringLiteral("7"),
                                QStringLiteral("Balance"), 20, 30, ChangeOp::Update, 7});
        }
        const ResultSet rows = c.query(QStringLiteral(
            "SELECT Stamp, UserName, Role, Workstation, Command, TableName, RowKey, ColumnName, "
            "OldValue, NewValue, Operation, Account, Seq FROM ChangeLog ORDER BY Seq"));
        // Two rows: the balance change and the savepoint's Start change.
        QCOMPARE(rows.rows.size(), size_t(2));
        const QVariantList& first = rows.rows[0];
        QCOMPARE(first[0].toDateTime(), Morning);
        QCOMPARE(first[1].toString(), QStringLiteral("ann"));
        QCOMPARE(first[2].toString(), QStringLiteral("Supervisor"));
        QCOMPARE(first[3].toString(), QStringLiteral("desk-3"));
        QCOMPARE(first[4].toString(), QStringLiteral("cmdEditBalance"));
        QCOMPARE(first[5].toString(), QStringLiteral("Account"));
        QCOMPARE(first[6].toString(), QStringLiteral("7"));
        QCOMPARE(first[7].toString(), QStringLiteral("Balance"));
        QCOMPARE(first[8].toString(), QStringLiteral("10"));
        QCOMPARE(first[9].toString(), QStringLiteral("20.00"));
        QCOMPARE(first[10].toString(), QStringLiteral("update"));
        QCOMPARE(first[11].toLongLong(), 7);
        const QVariantList& second = rows.rows[1];
        QVERIFY(second[8].isNull()); // null kept apart from empty
        // A date is stored in ISO form.
        QCOMPARE(second[9].toString(), QStringLiteral("2026-11-30"));
        QCOMPARE(second[11].toLongLong(), 7); // the account given as text
        // Seq counts within the chain, starting at 1, so the second row is 2.
        QCOMPARE(second[12].toLongLong(), 2);
        const History::Check check = History::verify(c);
        QVERIFY2(check.broken.isEmpty(), qPrintable(check.broken));
        QCOMPARE(check.rows, 2);
        QCOMPARE(check.chains, 1);
    }

    // A list's add, edit and delete leave a change per column written, with
    // the row's key and account; a write refused leaves none.
    void recordsetWrites_data() { test::addKinds(); }
    void recordsetWrites() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company, Balance) VALUES (7, 'Acme', "
                              "10)"));
        // The list reads Account ordered by Account, keyed by Account, with optimistic locking,
        // which refuses an update to a row changed since it was read.
        Recordset list(c,
                       TableQuery{QStringLiteral("Account"),
                                  {QStringLiteral("Account"), QStringLiteral("Company"),
                                   QStringLiteral("Balance"), QStringLiteral("Status")},
                                  {},
                                  {},
                                  QStringLiteral("Account"),
                                  QStringLiteral("Account")},
                       LockType::Optimistic);
        // Two columns changed on account 7 give two update rows; Balance, unchanged, gives none.
        list.setValue(QStringLiteral("Company"), QStringLiteral("Acme Freight"));
        list.setValue(QStringLiteral("Status"), QStringLiteral("HOLD"));
        list.update();
        list.addNew();
        // The new row records an insert for each column given a value; columns left null give
        // none.
        list.setValue(QStringLiteral("Account"), 8);
        list.setValue(QStringLiteral("Company"), QStringLiteral("Bolt"));
        list.update();
        // another workstation changed the row: the edit is refused, no history
        list.moveFirst();
        // Another connection changes the row, so the optimistic update throws and records nothing.
        db.openAnother()->exec(QStringLiteral("UPDATE Account SET Balance = 11 WHERE Account = 7"));
        list.setValue(QStringLiteral("Company"), QStringLiteral("lost"));
        QVERIFY_THROWS_EXCEPTION(DbError, list.update());
        list.moveFirst();
        // The delete records one row per column with a value, taken as the row stands now, so
        // Balance shows the other connection's 11.
        list.deleteCurrent();

        const QStringList rows = test::historyRows(c);
        const QStringList expected = {
            "Account|7|Company|Acme|Acme Freight|update|7",
            "Account|7|Status|-|HOLD|update|7",
            "Account|8|Account|-|8|insert|8",
            "Account|8|Company|-|Bolt|insert|8",
            "Account|7|Account|7|-|delete|7",
            "Account|7|Company|Acme Freight|-|delete|7",
            "Account|7|Balance|11|-|delete|7",
            "Account|7|Status|HOLD|-|delete|7",
        };
        QCOMPARE(rows, expected);
        QVERIFY(History::verify(c).broken.isEmpty());
    }

    // Two workstations writing by turns keep a chain each, and both hold;
    // a connection that writes again later goes on with its own chain.
    void chainsOfTwoWorkstations_data() { test::addKinds(); }
    void chainsOfTwoWorkstations() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO Account (Account, Balance) VALUES (1, 0), (2, 0)"));
        const std::unique_ptr<Connection> other = db.openAnother();
        // Writes alternate between two connections; each keeps its own chain numbered 1 to 5.
        for (int i = 0; i < 5; ++i) {
            changeBalance(c, 1, QString::number(i), QString::number(i + 1));
            changeBalance(*other, 2, QString::number(i), QString::number(i + 1));
        }
        QVERIFY(c.history().chain() != other->history().chain());
        const History::Check check = History::verify(c);
        QVERIFY2(check.broken.isEmpty(), qPrintable(check.broken));
        QCOMPARE(check.rows, 10);
        QCOMPARE(check.chains, 2);
        // The other chain also reaches 5, so Seq counts per chain and not across the table.
        QCOMPARE(c.scalar(QStringLiteral("SELECT max(Seq) FROM ChangeLog WHERE Chain = ?"),
                          {other->history().chain()})
                     .toLongLong(),
                 5);

        // the chains named are walked, and only they
        c.exec(QStringLiteral("UPDATE ChangeLog SET NewValue = 'x' WHERE Chain = ? AND Seq = 2"),
               {other->history().chain()});
        // Walking only this connection's chain skips the tampered row and passes; walking the
        // other's names number 2; an empty list walks nothing and counts 0 rows.
        const History::Check mine = History::verify(c, {c.history().chain()});
        QVERIFY2(mine.broken.isEmpty(), qPrintable(mine.broken));
        QCOMPARE(mine.rows, 5);
        QCOMPARE(mine.chains, 1);
        const History::Check theirs = History::verify(c, {other->history().chain()});
        QVERIFY(theirs.broken.contains(QStringLiteral("(number 2 of the chain %1) was changed")
                                           .arg(other->history().chain())));
        QCOMPARE(History::verify(c, QStringList()).rows, 0);
    }

    // A row edited, taken out of the middle or the end, a whole chain
    // removed: verify() names the first broken link.
    void tamperingIsNamed_data() { test::addKinds(); }
    void tamperingIsNamed() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO Account (Account, Balance) VALUES (1, 0)"));
        // statement tampers with the chain, and named is a phrase verify's message must contain.
        const struct {
            const char* statement; // ? is the ID of the chain's second row
            const char* named;
        } cases[] = {
            {"UPDATE ChangeLog SET NewValue = '9999' WHERE ID = ?", "was changed"},
            {"UPDATE ChangeLog SET UserName = 'mallory' WHERE ID = ?", "was changed"},
            {"DELETE FROM ChangeLog WHERE ID = ?", "is missing"},
            {"DELETE FROM ChangeLog WHERE Seq = 3", "ends at number 2"},
            {"DELETE FROM ChangeLog", "Every row of the chain"},
        };
        for (const auto& tamper : cases) {
            // Both tables are cleared for each case, so a fresh connection starts a new chain of
            // three rows, Seq 1 to 3.
            c.exec(QStringLiteral("DELETE FROM ChangeLog"));
            c.exec(QStringLiteral("DELETE FROM ChangeChain"));
            const std::unique_ptr<Connection> w = db.openAnother(); // a chain of its own
            for (int i = 0; i < 3; ++i)
                changeBalance(*w, 1, QString::number(i), QString::number(i + 1));
            QVERIFY(History::verify(c).broken.isEmpty());
            // Only one chain exists, so Seq = 2 picks a single row.
            const qint64 second =
                c.scalar(QStringLiteral("SELECT ID FROM ChangeLog WHERE Seq = 2")).toLongLong();
            const QString statement = QString::fromLatin1(tamper.statement);
            // The ID is bound only when the statement has a placeholder.
            c.exec(statement, statement.contains(u'?') ? QVariantList{second} : QVariantList{});
            const QString broken = History::verify(c).broken;
            QVERIFY2(broken.contains(QString::fromLatin1(tamper.named)),
                     qPrintable(statement + QStringLiteral(": ") + broken));
            // For an edited row, not a deleted one, the message also names it as row and its ID.
            if (statement.contains(u'?') && !statement.startsWith(QStringLiteral("DELETE")))
                QVERIFY2(broken.contains(QStringLiteral("row %1 ").arg(second)),
                         qPrintable(broken));
        }
    }
};

// No window is needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
