// The whole registry of the program: every item of the workbench's command
// table stands in its menu in order, every command is complete, and the
// window enables each command exactly while what it needs holds.

#include "core/Commands.h"
#include "core/Roles.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCore.h"

#include <QAction>
#include <QKeySequence>
#include <QPushButton>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

// What each container shows, in this order (others may stand between).
const std::vector<std::pair<QString, QStringList>>& commandTable() {
    // Each entry pairs a container name with command names that must appear in it in this relative
    // order; others may stand between them, so a new command in a menu leaves the test passing,
    // but swapping two listed ones fails it.
    static const std::vector<std::pair<QString, QStringList>> t{
        {"buttons",
         {"cmdSearch", "cmdRecall", "cmdEditRecalls", "cmdPayments", "cmdViewer", "cmdContact"}},
        {"notes", {"cmdZoomNotes", "cmdAddNote"}},
        {"restriction", {"cmdRestrict"}},
        {"menuBar",
         {"mnuFiles", "mnuCollector", "mnuReports", "mnuEnterNewAccount", "mnuSupervisor",
          "mnuBookKeeper", "mnuAdministrator", "mnuTracking", "mnuSecurity", "mnuHelp"}},
        {"mnuFiles", {"mnuPageSetup", "mnuPrint", "mnuPrintNotes", "mnuFileExit"}},
        {"mnuCollector",
         {"mnuChangeCollector", "mnuFilter", "mnuFindCheck", "mnuEditFields",
          "mnuEditCollectorAccount", "mnuCalculator", "mnuSendInvoice", "mnuAddContact",
          "mnuAccountHistory"}},
        {"mnuEditFields",
         {"sbmEditFields_0", "sbmEditFields_1", "sbmEditFields_2", "sbmEditFields_3",
          "sbmEditFields_4"}},
        {"mnuReports", {"mniBalanceReport", "mniDebtorReport", "mnuLastworked"}},
        {"mnuSupervisor",
         {"mnuAddCollector", "mnuAssignAccounts", "mnuAddAccount", "mnuEditAccount",
          "mnuDeleteAccount", "mnuChangeRestriction"}},
        {"mnuBookKeeper", {"mnuLedgerBook", "mnuTransmitPayments"}},
        {"mnuAdministrator",
         {"mnuOptions", "mnuSetRunMode", "mnuSetDatabaseLocation", "mnuFTPDownload",
          "mnuWorkstationSetup", "mnuAging"}},
        {"mnuAging",
         {"mnuAgingRunOptions", "mnuAgingCompile", "mnuAgingAlwaysCompile", "mnuAgingLogFiles"}},
        {"mnuTracking",
         {"mnuTrackingLog_0", "mnuTrackingLog_1", "mnuTrackingLog_2", "mnuTrackingLog_3",
          "mnuTrackingLog_4", "mnuTrackingLog_5"}},
        {"mnuSecurity",
         {"mnuTestingMode", "mnuCollectorMode", "mnuSupervisorMode", "mnuBookKeeperMode",
          "mnuAdministratorMode"}},
        {"mnuHelp", {"mnuHelpContext", "mnuHelpSearch", "mnuHelpAbout"}},
    };
    return t;
}

// Whether the wanted names appear in the list in their order.
bool inOrder(const QStringList& wanted, const QStringList& shown) {
    // Each search starts just past the previous match, so order matters: for wanted {b, a} and
    // shown {a, b}, b is found at 1, then a is sought from 2, gives -1 and the result is false. An
    // empty wanted list is true.
    qsizetype at = 0;
    for (const QString& w : wanted) {
        at = shown.indexOf(w, at);
        if (at < 0)
            return false;
        // Moving past the match keeps one shown entry from answering two wanted names, so a name
        // listed twice must be shown twice.
        ++at;
    }
    return true;
}

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void everyCommandInItsPlace() {
        TestDb db(DbKind::Sqlite);
        useWorkDir(db);
        // The workbench is loaded under the Administrator role before the registry is read.
        Bench b(roles::Administrator);
        QVERIFY(b.load());
        const CommandRegistry& r = b.app.commands();

        for (const auto& [container, wanted] : commandTable()) {
            QStringList shown;
            // Names are collected in the registry's order for the container, and a failure prints
            // the whole shown list.
            for (const Command* c : r.in(container))
                shown << c->name;
            QVERIFY2(inOrder(wanted, shown),
                     qPrintable(container + QStringLiteral(": ") + shown.join(u' ')));
        }

        // The duplicate check runs before separators are skipped, so separators need unique names
        // too.
        QStringList ids, shownNowhere;
        // The leading empty string lets a command with no role pass alongside every name
        // roles::all() gives.
        const QStringList roleNames = QStringList{QString()} + roles::all();
        for (const Command& c : r.all()) {
            QVERIFY2(!ids.contains(c.name), qPrintable(c.name));
            ids << c.name;
            if (c.kind == Command::Kind::Separator)
                continue;
            QVERIFY2(!c.caption.isEmpty() || !c.tip.isEmpty(), qPrintable(c.name));
            QVERIFY2(roleNames.contains(c.role), qPrintable(c.name));
            // An empty place means the command stands in no container.
            if (c.place.isEmpty())
                shownNowhere << c.name;
        }
        // only the letter the aging window composes is run without being shown
        QCOMPARE(shownNowhere, QStringList{"ComposeDummyInvoice"});

        // no two items of one menu share an accelerator
        for (const QString& container : r.containers()) {
            QStringList keys;
            for (const Command* c : r.in(container)) {
                // The mnemonic is the key an & in the caption marks; captions without one give an
                // empty key, which may repeat freely because the check exempts it.
                const QString key = QKeySequence::mnemonic(c->caption).toString();
                QVERIFY2(key.isEmpty() || !keys.contains(key),
                         qPrintable(container + QStringLiteral(": ") + c->caption));
                keys << key;
            }
        }
    }

    // Each menu item and button is enabled exactly while the command's needs
    // hold: an account shown, the account being edited, an empty list.
    void enabledFollowsNeeds() {
        TestDb db(DbKind::Sqlite);
        // One account row, so the list is not empty for the first checks.
        db.conn().exec(QStringLiteral("INSERT INTO Account (Account, Company) VALUES (1, 'A')"));
        useWorkDir(db);
        Bench b(roles::Administrator);
        QVERIFY(b.load());
        const CommandRegistry& r = b.app.commands();
        // holds is a mask of needs true right now. A command must be enabled exactly when it has a
        // handler and none of its need bits lie outside holds: needs Connection|NotEditing against
        // holds Connection|Account leaves NotEditing set, so it must be off.
        const auto check = [&](unsigned holds, const char* when) {
            int looked = 0;
            for (const Command& c : r.all()) {
                // Buttons are looked up among the window's buttons and all other kinds among its
                // actions; commands with no widget, and menus, are skipped.
                QObject* shown = c.kind == Command::Kind::Button
                                     ? static_cast<QObject*>(b.w.button(c.name))
                                     : b.w.action(c.name);
                if (!shown || c.kind == Command::Kind::Menu)
                    continue;
                const bool on = shown->property("enabled").toBool();
                const bool expected = c.handler && (c.needs & ~holds) == 0;
                QVERIFY2(on == expected, qPrintable(QString::fromLatin1(when) + u' ' + c.name));
                ++looked;
            }
            // Guards against the loop passing while checking nothing, as it would if names stopped
            // resolving to widgets.
            QVERIFY(looked > 60);
        };
        check(needs::All, "shown");
        // Editing leaves only Connection and Account holding, so any command that needs anything
        // else must turn off.
        b.w.EnableText();
        check(needs::Connection | needs::Account, "editing");
        // while editing, a command run by id is refused with a beep
        const int beeps = b.prompt.beeps;
        QVERIFY(!r.run(QStringLiteral("mnuFilter")));
        QCOMPARE(b.prompt.beeps, beeps + 1);
        // Cancelling the edit must bring back the enabling seen before editing began.
        b.w.cmdCancelEdit_Click();
        check(needs::All, "after editing");
        db.conn().exec(QStringLiteral("DELETE FROM Account"));
        // With the rows deleted, going back to the whole list leaves it empty, so Account no
        // longer holds.
        b.app.core().ReturnToAll();
        check(needs::Connection | needs::NotEditing, "empty list");
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
