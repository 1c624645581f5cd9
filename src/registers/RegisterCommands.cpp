#include "registers/RegisterCommands.h"
#include "core/Commands.h"
#include "core/Session.h"
#include "platform/Clock.h"
#include "registers/AfrmPlacedAccounts.h"
#include "registers/Registers.h"
#include "registers/frmDaily.h"
#include "registers/frmDownloadLogs.h"
#include "workbench/Workspace.h"

namespace th {

namespace {

void dailyRecipients(Workspace& ws) {
    frmDaily w(ws.session.workDir, ws.window);
    w.exec();
}

// A new account from a placement is the supervisor's "&Add Account": the
// role that may not add accounts is told so, as the command tells it.
void newAccountFrom(Workspace& ws, const admin::AccountEntry& e, QWidget* beside) {
    const QString add = QStringLiteral("mnuAddAccount");
    const Command* c = ws.commands.find(add);
    if (c && !ws.commands.allowed(*c)) {
        ws.commands.run(add); // refused, with its message
        return;
    }
    if (ws.newAccountWindow)
        ws.newAccountWindow(e, beside);
}

void placementRegister(Workspace& ws) {
    AfrmPlacedAccounts* shown = nullptr;
    AfrmPlacedAccounts w(
        registers::registerFile(ws.session.workDir),
        [&ws, &shown](const admin::AccountEntry& e) { newAccountFrom(ws, e, shown); }, ws.window);
    shown = &w;
    if (!w.connection())
        return; // refused with its message: a register that is not there is not shown empty
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    w.exec();
}

void downloadLog(Workspace& ws) {
    frmDownloadLogs w(ws.session.workDir, clock().today(), ws.window);
    w.exec();
}

} // namespace

void registerRegisterCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    const auto run = [&ws](void (*f)(Workspace&)) { return [&ws, f] { f(ws); }; };
    r.addItem(QStringLiteral("mniPlacementRegister"), places::Reports,
              QStringLiteral("Placement &Register"), QString(), run(&placementRegister));
    r.addItem(QStringLiteral("mniDailyRecipients"), places::Reports,
              QStringLiteral("Daily Report Re&cipients"), QString(), run(&dailyRecipients));
    // the other logs of the menu stay as the workbench holds them: disabled
    r.addItem(QStringLiteral("mnuTrackingLog_0"), places::Tracking, QStringLiteral("&Download Log"),
              QString(), run(&downloadLog));
}

} // namespace th
