#include "admin/AdminCommands.h"
#include "admin/AccountAdmin.h"
#include "admin/frmAddAccount.h"
#include "admin/frmAddCollector.h"
#include "admin/frmAssignCollector.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "platform/Prompt.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QWidget>

namespace th {

namespace {

void addAccount(Workspace& ws) {
    openNewAccount(ws);
}

void deleteAccount(Workspace& ws) {
    Recordset* rs = ws.core.accounts();
    if (!rs || !rs->hasCurrent() || ws.core.refusedWhileEditing())
        return;
    if (prompt().question(QStringLiteral("Delete this account?"), QString(),
                          Prompt::Buttons::OkCancel))
        ws.core.deleteAccount();
}

void addCollector(Workspace& ws) {
    if (!ws.session.connection)
        return;
    frmAddCollector w(*ws.session.connection, ws.window);
    w.exec();
}

void assignAccounts(Workspace& ws) {
    if (!ws.core.accounts() || !ws.session.connection || ws.core.refusedWhileEditing())
        return;
    DialogResult answer;
    {
        frmAssignCollector w(*ws.session.connection, ws.core.accountText(), ws.window);
        w.exec();
        answer = w.answer();
    }
    if (!answer.is(keywords::AssignCollector))
        return;
    if (const std::optional<qlonglong> account = admin::wholeNumber(answer.value(1)))
        ws.core.assignCollector(answer.value(0), *account);
}

} // namespace

void openNewAccount(Workspace& ws, const admin::AccountEntry* entry) {
    if (!ws.core.accounts() || !ws.session.connection || ws.core.refusedWhileEditing())
        return;
    // kept while only hidden ("&Cancel"), so that what was typed stays
    auto* w = ws.window->findChild<frmAddAccount*>();
    if (w)
        w->setConnection(*ws.session.connection);
    else
        w = new frmAddAccount(*ws.session.connection, ws.window);
    if (entry)
        w->prefill(*entry);
    if (w->exec() != QDialog::Accepted)
        return; // the workbench stays on its account
    ws.core.showAccount(w->addedAccount(), true);
}

void registerAdminCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    const auto run = [&ws](void (*f)(Workspace&)) { return [&ws, f] { f(ws); }; };
    r.addItem(QStringLiteral("mnuNewAccount"), QString(), QStringLiteral("Ne&w Account"),
              roles::Supervisor, run(&addAccount));
    r.addItem(QStringLiteral("mnuAddCollector"), QString(), QStringLiteral("&Add Collector"),
              roles::Supervisor, run(&addCollector));
    r.addItem(QStringLiteral("mnuAssignAccounts"), QString(), QStringLiteral("&Assign Accounts"),
              roles::Supervisor, run(&assignAccounts));
    r.addItem(QStringLiteral("mnuAddAccount"), QString(), QStringLiteral("&Add Account"),
              roles::Supervisor, run(&addAccount));
    r.addItem(QStringLiteral("mnuDeleteAccount"), QString(), QStringLiteral("&Delete Account"),
              roles::Supervisor, run(&deleteAccount));
}

} // namespace th
