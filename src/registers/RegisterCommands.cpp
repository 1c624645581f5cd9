#include "registers/RegisterCommands.h"
#include "admin/AdminIds.h"
#include "core/Commands.h"
#include "core/Session.h"
#include "platform/format/Clock.h"
#include "registers/AfrmPlacedAccounts.h"
#include "registers/RegisterIds.h"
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
    const Command* c = ws.commands.find(admin::cmd::AddAccount);
    if (c && !ws.commands.allowed(*c)) {
        ws.commands.run(admin::cmd::AddAccount); // refused, with its message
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
    const QString everyone;
    namespace cmd = registers::cmd;
    r.addItem(cmd::PlacementRegister, groups::ReportsRegisters,
              QStringLiteral("Placement &Register"), everyone, needs::Nothing,
              run(&placementRegister));
    r.addItem(cmd::DailyRecipients, groups::ReportsRegisters,
              QStringLiteral("Daily Report Re&cipients"), everyone, needs::Nothing,
              run(&dailyRecipients));
    r.addItem(cmd::DownloadLog, groups::TrackingLogs, QStringLiteral("&Download Log"), everyone,
              needs::Nothing, run(&downloadLog));
}

} // namespace th
