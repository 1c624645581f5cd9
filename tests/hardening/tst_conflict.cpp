// Two workstations, two processes, edit the same accounts, notes, recalls,
// batch rows and ledger entries at once (conflict_child). No edit may be lost
// unseen: an edit made on a stale read is refused with the clear message of
// the optimistic check, or it is applied on top; the final rows are those of
// some serial order of the accepted edits. An SQLite file busy with the other
// workstation's write is waited for, never a failure.

#include "platform/db/Database.h"
#include "support/Accounts.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <atomic>

using namespace th;
using namespace th::test;

namespace {

constexpr int EditsPerWorkstation = 500;

// The shared rows every workstation counts up from 0.
void fillShared(Connection& c) {
    fillFiveAccounts(c);
    c.exec(QStringLiteral("INSERT INTO Recall (RecallDate, RecallTime, Collector, Account, Status, "
                          "Task) VALUES (?, ?, 'ABC', 10, 'open', '0')"),
           {QDate(2004, 8, 27), QTime(9, 0)});
    c.exec(QStringLiteral("INSERT INTO APAYQUENDA (account, AirBill, Payment, Page, Adjustment) "
                          "VALUES ('10', 'SHARED', 1, 1, 0)"));
    c.exec(QStringLiteral("INSERT INTO GreenBook (AccountName, CheckNo, CheckAmount, BatchNumber, "
                          "DateReceived) VALUES ('AAA SHARED', '1', 5, '0', ?)"),
           {QDate(2004, 8, 27)});
}

qlonglong count(Connection& c, const QString& sql, const QVariantList& params = {}) {
    return c.scalar(sql, params).toLongLong();
}

// The messages a refused edit may show: the optimistic check's, as the
// account edit window and the ledger's windows word it, and the batch's
// duplicate.
bool expected(const QString& edit, const QStringList& messages) {
    static const QString conflict =
        QStringLiteral("The record could not be (changed|deleted): another user (changed|deleted|"
                       "changed or deleted) it after it was read\\. Nothing was written\\.");
    static const QRegularExpression account(
        QStringLiteral("^(%1|The account was not saved: %1)$").arg(conflict));
    static const QRegularExpression plain(QStringLiteral("^%1$").arg(conflict));
    static const QRegularExpression ledger(
        QStringLiteral("^An Error no: \\d+ was encountered!\nWith Description : %1$")
            .arg(conflict));
    if (messages.isEmpty())
        return false;
    for (const QString& m : messages) {
        const bool ok = edit == u"account"  ? account.match(m).hasMatch()
                        : edit == u"ledger" ? ledger.match(m).hasMatch()
                        : edit == u"batch"  ? m == u"Duplicate Entry" || plain.match(m).hasMatch()
                                            : plain.match(m).hasMatch();
        if (!ok)
            return false;
    }
    // the account edit window shows the reason, then that nothing was saved
    return edit != u"account" || messages.size() == 2;
}

} // namespace

class TestConflict : public QObject {
    Q_OBJECT
private slots:
    void twoWorkstations_data() { addKinds(); }
    void twoWorkstations() {
        TH_OPEN_DB(db);
        fillShared(db.conn());
        useWorkDir(db);
        QFile::remove(db.dir() + QStringLiteral("/go"));

        QProcess children[2];
        for (int i = 0; i < 2; ++i) {
            children[i].setProcessChannelMode(QProcess::SeparateChannels);
            children[i].start(
                QStringLiteral(CONFLICT_CHILD),
                {db.dir(), QString::number(i + 1), QString::number(EditsPerWorkstation)});
            QVERIFY(children[i].waitForStarted());
        }
        writeFile(db.dir() + QStringLiteral("/go"), "go");
        QJsonObject said[2];
        for (int i = 0; i < 2; ++i) {
            QVERIFY(children[i].waitForFinished(200000));
            QVERIFY2(children[i].exitStatus() == QProcess::NormalExit &&
                         children[i].exitCode() == 0,
                     children[i].readAllStandardError().constData());
            said[i] = QJsonDocument::fromJson(children[i].readAllStandardOutput()).object();
            QVERIFY(!said[i].isEmpty());
        }

        // every write either went in or was refused with its message; none
        // failed otherwise (a "database is locked" included)
        int refused = 0;
        for (const QJsonObject& s : said) {
            const QJsonArray unexpected = s[QStringLiteral("unexpected")].toArray();
            QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.first().toString()));
            for (const QJsonValue& r : s[QStringLiteral("refused")].toArray()) {
                const QString edit = r[QStringLiteral("edit")].toString();
                QStringList messages;
                for (const QJsonValue& m : r[QStringLiteral("messages")].toArray())
                    messages << m.toString();
                QVERIFY2(expected(edit, messages),
                         qPrintable(edit + QStringLiteral(": ") + messages.join(u'|')));
                ++refused;
            }
        }
        QVERIFY(refused > 0); // the two did meet on the same rows

        const auto total = [&](const QString& key) {
            return said[0][key].toInt() + said[1][key].toInt();
        };
        Connection& c = db.conn();
        // counters: each stands at the number of accepted edits, as after
        // those edits made one after the other
        for (const QString& account :
             QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}) {
            const int accepted = said[0][QStringLiteral("accounts")][account].toInt() +
                                 said[1][QStringLiteral("accounts")][account].toInt();
            QCOMPARE(c.scalar(QStringLiteral("SELECT Contact FROM Account WHERE Account = ?"),
                              {account.toLongLong()})
                         .toString()
                         .toInt(),
                     accepted);
        }
        QCOMPARE(c.scalar(QStringLiteral("SELECT Task FROM Recall WHERE RecallDate = ? AND "
                                         "RecallTime = ? AND Account = 10"),
                          {QDate(2004, 8, 27), QTime(9, 0)})
                     .toString()
                     .toInt(),
                 total(QStringLiteral("recallEdits")));
        QCOMPARE(c.scalar(QStringLiteral("SELECT Adjustment FROM APAYQUENDA WHERE AirBill = "
                                         "'SHARED'"))
                     .toDouble(),
                 double(total(QStringLiteral("batchEdits"))));
        QCOMPARE(c.scalar(QStringLiteral("SELECT BatchNumber FROM GreenBook WHERE AccountName = "
                                         "'AAA SHARED'"))
                     .toString()
                     .toInt(),
                 total(QStringLiteral("batchNumbers")));

        // appends: every accepted one is there, once
        for (int i = 0; i < 2; ++i) {
            const QString w = QStringLiteral("W%1").arg(i + 1);
            QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM Notes WHERE Note LIKE ?"),
                           {w + QStringLiteral(" - W%")}),
                     said[i][QStringLiteral("notes")].toInt());
            QCOMPARE(
                count(c, QStringLiteral("SELECT count(*) FROM Recall WHERE Collector = ?"), {w}),
                said[i][QStringLiteral("recallsSet")].toInt());
            QCOMPARE(count(c,
                           QStringLiteral("SELECT count(*) FROM GreenBook WHERE AccountName = ?"),
                           {w}),
                     said[i][QStringLiteral("entries")].toInt());
        }
        // a batch row paid by both went in once, for the one told it was added
        QStringList paid;
        for (const QJsonObject& s : said)
            for (const QJsonValue& v : s[QStringLiteral("paid")].toArray())
                paid << v.toString();
        QCOMPARE(paid.removeDuplicates(), 0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM APAYQUENDA WHERE AirBill <> "
                                         "'SHARED'")),
                 qlonglong(paid.size()));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM APAYQUENDA WHERE AirBill <> "
                                         "'SHARED' AND Y = 'Ok'")),
                 qlonglong(paid.size()));
        qInfo("%d edits, %d refused", 2 * EditsPerWorkstation, refused);
    }

    // A write that reads first (the batch's check of an air waybill finds the
    // row, then marks it) while the other workstation writes in between: on
    // the embedded file the other waits for it, and neither is refused with
    // "database is locked".
    void readThenWrite_data() { addKinds(); }
    void readThenWrite() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO APAYQUENDA (AirBill, Payment) VALUES ('A1', 1), "
                              "('A2', 2)"));
        auto other = db.openAnother();
        std::atomic<bool> done = false;
        QString otherError;
        {
            Transaction t(c);
            const QVariant id =
                c.scalar(QStringLiteral("SELECT MIN(ID) FROM APAYQUENDA WHERE AirBill = 'A1'"));
            std::unique_ptr<QThread> writer(QThread::create([&] {
                try {
                    other->exec(QStringLiteral("UPDATE APAYQUENDA SET Y = 'W2' WHERE AirBill = "
                                               "'A2'"));
                } catch (const DbError& e) {
                    otherError = e.message();
                }
                done = true;
            }));
            writer->start();
            // the other workstation's write, given time to go in first if it can
            for (int i = 0; i < 30 && !done; ++i)
                QThread::msleep(10);
            c.exec(QStringLiteral("UPDATE APAYQUENDA SET Y = 'Ok' WHERE ID = ?"), {id});
            t.commit();
            writer->wait();
        }
        QCOMPARE(otherError, QString());
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT Y FROM APAYQUENDA WHERE AirBill = 'A1'")).toString(),
            QStringLiteral("Ok"));
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT Y FROM APAYQUENDA WHERE AirBill = 'A2'")).toString(),
            QStringLiteral("W2"));
    }
};

QTEST_GUILESS_MAIN(TestConflict)
#include "tst_conflict.moc"
