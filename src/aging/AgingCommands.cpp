#include "aging/AgingCommands.h"
#include "aging/AgingPass.h"
#include "aging/frmShowAdjustments.h"
#include "aging/frmShowAging.h"
#include "core/AccountFields.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QCoreApplication>

namespace th {

namespace {

// The mail window's command that logs on and composes the letter of
// Dummy.txt, once the mail subsystem has registered it.
const QString ComposeLetterCommand = QStringLiteral("ComposeDummyInvoice");

// The aging pass of the current account, then the aging window over its
// tables. A failure of the pass shows the database's message and opens no
// window.
void runAging(Workspace& ws, aging::Pass pass) {
    const std::optional<qlonglong> account = ws.core.account();
    if (!ws.session.connection || !account) {
        prompt().beep();
        return;
    }
    Connection& c = *ws.session.connection;
    try {
        BusyCursor busy;
        aging::PassHooks hooks;
        hooks.between = [] { QCoreApplication::processEvents(); };
        hooks.pause = [](double seconds) { clock().delay(seconds); };
        aging::runPass(c, *account, clock().today(), pass, hooks);
    } catch (const DbError& e) {
        prompt().message(e.message(), QStringLiteral("Invoice Aging"), Prompt::Icon::Critical);
        return;
    }
    frmShowAging w(c, ws.window);
    w.setAccount(ws.core.text(Field::Account), ws.core.text(Field::Company));
    if (const Command* compose = ws.commands.find(ComposeLetterCommand);
        compose && compose->handler)
        w.composeLetter = [&ws] { ws.commands.run(ComposeLetterCommand); };
    w.exec();
}

void showAdjustments(Workspace& ws) {
    if (!ws.session.connection)
        return;
    frmShowAdjustments w(*ws.session.connection, ws.window);
    w.exec();
}

} // namespace

void registerAgingCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    const QString none;
    const auto full = [&ws] { runAging(ws, aging::Pass::Full); };
    r.addButton(QStringLiteral("cmdAging"), places::Buttons, QStringLiteral("Aging"), none, full);
    r.addItem(QStringLiteral("mniAgingReport"), places::Reports, QStringLiteral("&Aging Report"),
              none, full);
    r.addSeparator(places::Aging);
    r.addItem(QStringLiteral("mnuRunAging"), places::Aging, QStringLiteral("&Run Aging"),
              roles::Administrator, full);
    r.addItem(QStringLiteral("mnuShowAging"), places::Aging,
              QStringLiteral("&Invoice Aging (invoices only)"), roles::Administrator,
              [&ws] { runAging(ws, aging::Pass::InvoicesOnly); });
    r.addItem(QStringLiteral("mnuAdjustments"), places::Aging, QStringLiteral("A&djustments"),
              roles::Administrator, [&ws] { showAdjustments(ws); });
}

} // namespace th
