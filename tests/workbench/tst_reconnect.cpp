// The workbench when the database server restarts under it: the command
// that meets the lost connection says so and keeps what was typed; the next
// command connects again and writes it.

#include "admin/AccountAdmin.h"
#include "app/Application.h"
#include "core/Roles.h"
#include "support/Cluster.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCore.h"

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

using namespace th;
using namespace th::test;

namespace {

// Accounts 1, 2 and 3 are numbered by their row position, so the account number on screen also
// gives the recordset position.
void addThreeAccounts(Connection& c) {
    for (int i = 1; i <= 3; ++i)
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company) VALUES (?, ?)"),
               {i, QStringLiteral("Company %1").arg(i)});
}

} // namespace

// m_cluster owns the database server that these tests stop and start under the running workbench.
class TestReconnect : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
    std::unique_ptr<Cluster> m_cluster;

private slots:
    // When no server can be set up, the whole case is skipped, unless TALLYHAWK_REQUIRE_PG is set;
    // in that case it fails instead.
    void initTestCase() {
        m_cluster = std::make_unique<Cluster>();
        if (!m_cluster->ok()) {
            if (qEnvironmentVariableIsSet("TALLYHAWK_REQUIRE_PG"))
                QFAIL(qPrintable(m_cluster->skipReason()));
            QSKIP(qPrintable(m_cluster->skipReason()));
        }
    }
    void cleanupTestCase() { m_cluster.reset(); }
    // If a test fails between stop() and start(), the server is left stopped; restarting it here
    // keeps later tests from all failing.
    void cleanup() {
        QDir::setCurrent(m_home);
        if (!m_cluster->running()) // a failed test left it stopped
            QVERIFY2(m_cluster->start(), qPrintable(m_cluster->lastError()));
    }

    // path chooses the command that meets the lost connection. An empty column means nothing typed
    // needs to reach the database.
    void keepsWhatWasTyped_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("column"); // where the typed text is stored
        QTest::newRow("a move, nothing typed") << "plain"
                                               << "";
        QTest::newRow("notes for the agency, then a move") << "move"
                                                           << "QXNotes";
        QTest::newRow("address edit window") << "edit"
                                             << "ADDRESS1";
        QTest::newRow("edit on the workbench, then save") << "save"
                                                          << "ADDRESS1";
        // a list choice keeps the open list, and what was typed, until it can be read
        QTest::newRow("a sort, nothing typed") << "sort"
                                               << "";
        QTest::newRow("notes for the agency, then a sort") << "sort typed"
                                                           << "QXNotes";
    }
    void keepsWhatWasTyped() {
        QFETCH(QString, path);
        QFETCH(QString, column);
        TestDb db(m_cluster->text());
        QVERIFY2(db.ok(), qPrintable(db.skipReason()));
        addThreeAccounts(db.conn());
        useWorkDir(db);
        RecordingPrompt prompt;
        Application app;
        TALLYHAWK& w = *app.workbench();
        app.setLogin(QStringLiteral("Pat"), roles::Collector);
        QVERIFY(app.Form_Load());

        // The agency paths type into the message note and the other typing paths use txtFields[2];
        // "plain" and "sort" type nothing, so typed is empty for them.
        const bool sort = path.startsWith(u"sort");
        const bool agency = path == u"move" || path == u"sort typed";
        const QString typed = path == u"plain" || path == u"sort"
                                  ? QString()
                                  : QStringLiteral("call back on Tuesday");
        auto shown = [&] {
            return agency ? w.txtMessageNote->toPlainText() : w.txtFields[2]->text();
        };
        if (agency)
            w.txtMessageNote->setPlainText(typed);
        // The save path enters collector editing and types before the server stops, so only the
        // save itself meets the lost connection.
        if (path == u"save") {
            w.action(QStringLiteral("mnuEditCollectorAccount"))->trigger();
            w.txtFields[2]->setText(typed);
        }

        QVERIFY2(m_cluster->stop(), qPrintable(m_cluster->lastError()));
        // On the edit path the dialog's first box receives the text and Update is clicked; the
        // stored value is checked later in ADDRESS1.
        if (path == u"edit") {
            whenModal([&](QWidget* dlg) {
                dlg->findChild<QLineEdit*>(QStringLiteral("txtFields_0"))->setText(typed);
                dlg->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
            });
            w.action(QStringLiteral("sbmEditFields_3"))->trigger();
        } else if (path == u"save") {
            w.cmdSave_Click();
        } else if (sort) {
            w.core().NumericSort();
        } else {
            w.cmdNext_Click();
        }
        // Exactly one message, and it names the lost connection.
        QCOMPARE(prompt.messages.size(), size_t(1));
        QVERIFY2(prompt.last().startsWith(QStringLiteral(
                     "The connection to the database server was lost. The next command "
                     "connects again.")),
                 qPrintable(prompt.last()));
        // Nothing moved: still on row 1, account 1, with the typed text still on screen. The Save
        // button stays visible only on the save path, which is still editing.
        QCOMPARE(w.adoPrimaryRS()->absolutePosition(), 1);
        QCOMPARE(w.txtFields[0]->text(), QStringLiteral("1"));
        QCOMPARE(shown(), typed);
        QCOMPARE(w.cmdSave->isVisibleTo(&w), path == u"save"); // still editing
        QCOMPARE(w.StatusBar1[1]->text(), QStringLiteral("ALL"));

        // The same kind of command is issued again (a move for the edit path) and must reconnect
        // without raising a second message.
        QVERIFY2(m_cluster->start(), qPrintable(m_cluster->lastError()));
        if (path == u"save")
            w.cmdSave_Click();
        else if (sort)
            w.core().NumericSort();
        else
            w.cmdNext_Click();
        QCOMPARE(prompt.texts().size(), 1);
        // The value is read through a separate connection so the check does not rely on the
        // workbench's own session.
        if (!column.isEmpty()) {
            const auto other = db.openAnother();
            QCOMPARE(
                other
                    ->scalar(QStringLiteral("SELECT %1 FROM Account WHERE Account = 1").arg(column))
                    .toString(),
                typed);
        }
        // Save and sort leave the position at row 1, while a move goes to row 2, which shows
        // account 2.
        const int position = path == u"save" || sort ? 1 : 2;
        QCOMPARE(w.adoPrimaryRS()->absolutePosition(), position);
        QCOMPARE(w.txtFields[0]->text(), QString::number(position));
    }

    // With the server away, a list that cannot be read again after an add or
    // an assignment stays as it was, and so do the notes beside it; a note
    // that cannot be stored says so.
    void rereadFailsTogether_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("an account added") << "add";
        QTest::newRow("a collector assigned") << "assign";
    }
    // Account 1 starts with one note reading "one" that the failed reread must not clear.
    void rereadFailsTogether() {
        QFETCH(QString, path);
        TestDb db(m_cluster->text());
        QVERIFY2(db.ok(), qPrintable(db.skipReason()));
        addThreeAccounts(db.conn());
        db.conn().exec(QStringLiteral("INSERT INTO Notes VALUES (1, ?, 'Active Account', 'one')"),
                       {QDateTime(QDate(2004, 8, 1), QTime(9, 0))});
        useWorkDir(db);
        RecordingPrompt prompt;
        Application app;
        TALLYHAWK& w = *app.workbench();
        app.setLogin(QStringLiteral("Pat"), roles::Collector);
        QVERIFY(app.Form_Load());
        WorkbenchCore& core = app.core();
        QCOMPARE(core.notes()->rowCount(), 1);

        // Both paths need a reread of the list while the server is down: adding shows account 3,
        // and assigning sets collector "ABC" on account 1.
        QVERIFY2(m_cluster->stop(), qPrintable(m_cluster->lastError()));
        if (path == u"add")
            core.showAccount(3, false);
        else
            admin::assignCollector(core, QStringLiteral("ABC"), 1);
        // After the single message, the workbench and core both still show account 1, with its one
        // note unchanged.
        QCOMPARE(prompt.messages.size(), size_t(1));
        QCOMPARE(w.txtFields[0]->text(), QStringLiteral("1"));
        QCOMPARE(core.accountText(), QStringLiteral("1"));
        QCOMPARE(core.notes()->rowCount(), 1);
        QCOMPARE(core.notes()->text(0, 2), QStringLiteral("one"));

        // A note added while the server is down must produce a second message rather than vanish.
        core.AddNoteToGrid(QStringLiteral("Active Account"), QStringLiteral("lost?"));
        QCOMPARE(prompt.messages.size(), size_t(2)); // never silent
        QVERIFY2(m_cluster->start(), qPrintable(m_cluster->lastError()));
    }

    // The edit window is filled from the row as it is now: a row that cannot
    // be read while the server is away gives the message and no window, so
    // empty boxes are never written over the account afterwards.
    void editWindowNeedsTheRow() {
        // 5000 accounts make the list long enough that cached rows can be evicted.
        TestDb db(m_cluster->text());
        QVERIFY2(db.ok(), qPrintable(db.skipReason()));
        db.conn().exec(QStringLiteral("INSERT INTO Account (Account, Company, ADDRESS1) "
                                      "SELECT g, 'Company ' || g, 'Street ' || g "
                                      "FROM generate_series(1, 5000) AS g"));
        useWorkDir(db);
        RecordingPrompt prompt;
        Application app;
        TALLYHAWK& w = *app.workbench();
        app.setLogin(QStringLiteral("Pat"), roles::Collector);
        QVERIFY(app.Form_Load());
        QCOMPARE(w.txtFields[0]->text(), QStringLiteral("1"));
        // a long look down the list: the rows kept in memory no longer hold
        // the current one
        const Recordset& rs = *w.adoPrimaryRS();
        // A read every 64 rows, about 78 in all, walks the cache away from row 1.
        for (int p = 64; p < rs.recordCount(); p += 64)
            rs.valueAt(p, 0);

        QVERIFY2(m_cluster->stop(), qPrintable(m_cluster->lastError()));
        bool opened = false;
        {
            // If any dialog opens, it is recorded and rejected at once; the braces end this
            // handler's lifetime right after the trigger.
            const OnModal cancel([&](QWidget* dlg) {
                opened = true;
                static_cast<QDialog*>(dlg)->reject();
            });
            w.action(QStringLiteral("sbmEditFields_3"))->trigger();
        }
        QVERIFY(!opened);
        QCOMPARE(prompt.messages.size(), size_t(1));
        QVERIFY2(prompt.last().startsWith(
                     QStringLiteral("The connection to the database server was lost.")),
                 qPrintable(prompt.last()));

        // After restart, a separate connection confirms account 1 was not overwritten with empty
        // boxes.
        QVERIFY2(m_cluster->start(), qPrintable(m_cluster->lastError()));
        const auto other = db.openAnother();
        QCOMPARE(other->scalar(QStringLiteral("SELECT Company FROM Account WHERE Account = 1"))
                     .toString(),
                 QStringLiteral("Company 1"));
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
