/*
 * Registers the supervisor's account and collector commands in the workspace's CommandRegistry,
 * each bound to the Workspace through the run adapter, and installs ws.newAccountWindow for
 * callers outside the registry. The new-account window opens in two ways: one modal window that is
 * kept as a direct child of the workspace window and reused, and separate non-modal windows that
 * are deleted when closed. After an addition, both ways make the core show the new account.
 */
#include "admin/AdminCommands.h"
#include "admin/AccountAdmin.h"
#include "admin/AdminIds.h"
#include "admin/frmAddAccount.h"
#include "admin/frmAddCollector.h"
#include "admin/frmAssignCollector.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "platform/ui/Prompt.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QTimer>
#include <QWidget>

namespace th {

namespace {

void addAccount(Workspace& ws) {
    openNewAccount(ws);
}

void deleteAccount(Workspace& ws) {
    // The account is deleted only when the user confirms.
    if (prompt().question(QStringLiteral("Delete this account?"), QString(),
                          Prompt::Buttons::OkCancel))
        admin::deleteAccount(ws.core);
}

void addCollector(Workspace& ws) {
    frmAddCollector w(*ws.session.connection, ws.window);
    w.exec();
}

void assignAccounts(Workspace& ws) {
    if (!ws.core.accounts())
        return; // the list could not be opened
    // The result is copied out so the window is destroyed before the assignment runs.
    std::optional<frmAssignCollector::Result> answer;
    {
        frmAssignCollector w(*ws.session.connection, ws.core.accountText(), ws.window);
        w.exec();
        answer = w.result();
    }
    if (!answer)
        return;
    // Account text that is not a whole number ends the command without a message.
    if (const std::optional<qlonglong> account = admin::wholeNumber(answer->account))
        admin::assignCollector(ws.core, answer->collector, *account);
}

// The new-account window is opened from the placement register too, not
// only through the registry: it checks what the command's needs would.
bool mayAddAccount(Workspace& ws) {
    // The same checks as the registry's needs::Connection | needs::NotEditing, plus an open
    // account list.
    return ws.core.accounts() && ws.session.connection && !ws.core.refusedWhileEditing();
}

} // namespace

void openNewAccount(Workspace& ws) {
    if (!mayAddAccount(ws))
        return;
    // kept while only hidden ("&Cancel"), so that what was typed stays
    auto* w = ws.window->findChild<frmAddAccount*>(QString(), Qt::FindDirectChildrenOnly);
    // The reused window is pointed at the session's current connection before each opening.
    if (w)
        w->setConnection(*ws.session.connection);
    else
        w = new frmAddAccount(*ws.session.connection, ws.window);
    // exec shows the window, whose showEvent reloads the account number and lists; "&Cancel",
    // "&Back" and Escape all lead here without an addition.
    if (w->exec() != QDialog::Accepted)
        return; // the workbench stays on its account
    ws.core.showAccount(w->addedAccount(), true);
}

void openNewAccount(Workspace& ws, const admin::AccountEntry& entry, QWidget* beside) {
    if (!mayAddAccount(ws))
        return;
    // Parented to beside, so Qt destroys it along with that window; WA_DeleteOnClose also deletes
    // it once it is closed.
    auto* w = new frmAddAccount(*ws.session.connection, beside);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::NonModal);
    w->prefill(entry);
    // ws.window as the context ends the connection if that window is destroyed; the lambda relies
    // on ws outliving the dialog.
    QObject::connect(w, &QDialog::accepted, ws.window, [&ws, w] {
        // once the window is gone: showing the account lets events run
        const qlonglong added = w->addedAccount();
        // The number is captured by value because the dialog may already be deleted when the timer
        // fires after the accepted signal has returned.
        QTimer::singleShot(0, ws.window, [&ws, added] { ws.core.showAccount(added, true); });
    });
    w->show();
}

void registerAdminCommands(Workspace& ws) {
    ws.newAccountWindow = [&ws](const admin::AccountEntry& entry, QWidget* beside) {
        openNewAccount(ws, entry, beside);
    };
    CommandRegistry& r = ws.commands;
    // Turns a plain function into a callable with no arguments for the registry.
    const auto run = [&ws](void (*f)(Workspace&)) { return [&ws, f] { f(ws); }; };
    const QString supervisor = roles::Supervisor;
    constexpr unsigned list = needs::Connection | needs::NotEditing;
    r.addItem(admin::cmd::NewAccount, groups::BarAccount, QStringLiteral("Ne&w Account"),
              supervisor, list, run(&addAccount));
    r.addItem(admin::cmd::AddCollector, groups::SupervisorCollectors,
              QStringLiteral("Add C&ollector"), supervisor, needs::Connection, run(&addCollector));
    r.addItem(admin::cmd::AssignAccounts, groups::SupervisorCollectors,
              QStringLiteral("A&ssign Accounts"), supervisor, list, run(&assignAccounts));
    r.addItem(admin::cmd::AddAccount, groups::SupervisorAdd, QStringLiteral("&Add Account"),
              supervisor, list, run(&addAccount));
    // Needs a current account instead of only a connection.
    r.addItem(admin::cmd::DeleteAccount, groups::SupervisorDelete,
              QStringLiteral("&Delete Account"), supervisor, needs::Account | needs::NotEditing,
              run(&deleteAccount));
}

} // namespace th
