/*
 * Adds the history's commands to the workspace's command registry: one opens the account history
 * for the workbench's current account, and one for each entry of history::Logs opens that tracking
 * log as a modal dialog. The account history window is parented to the workspace window, so
 * findChild locates it again and a second use reuses it rather than opening another.
 */
#include "history/HistoryCommands.h"

#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "history/HistoryIds.h"
#include "history/frmAccountHistory.h"
#include "history/frmTrackingLog.h"
#include "platform/ui/Prompt.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

namespace th {

namespace {

// The account history stays open beside the workbench (one at a time) and
// follows it to each account it shows.
void showAccountHistory(Workspace& ws) {
    // The command needs an account, but none may be current when it runs.
    const std::optional<qlonglong> account = ws.core.account();
    if (!account)
        return;
    // An open window moves to the current account only when it differs, then comes to the front.
    if (auto* w = ws.window->findChild<frmAccountHistory*>()) {
        if (w->account() != *account)
            w->setAccount(*account);
        w->show();
        w->raise();
        w->activateWindow();
        return;
    }
    auto* w =
        new frmAccountHistory(ws.core.connection(), ws.session.currentRole, *account, ws.window);
    w->setWindowFlag(Qt::Window);
    // Deleted on close, so the next use finds no child and builds a fresh window; the connection
    // below goes with it.
    w->setAttribute(Qt::WA_DeleteOnClose);
    // another account, or new values of the same one written with their history
    QObject::connect(&ws.core, &WorkbenchCore::accountChanged, w, [&ws, w] {
        const std::optional<qlonglong> now = ws.core.account();
        if (!now)
            return;
        if (*now != w->account())
            w->setAccount(*now);
        else
            w->reload();
    });
    w->show();
}

void showLog(Workspace& ws, history::Log log) {
    frmTrackingLog w(ws.core.connection(), log, ws.window);
    w.exec();
}

} // namespace

void registerHistoryCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    r.addItem(history::cmd::AccountHistory, groups::CollectorHistory,
              QStringLiteral("Account &History"), roles::Collector,
              needs::Connection | needs::Account, [&ws] { showAccountHistory(ws); });
    // i indexes both history::Logs and cmd::TrackingLog, which must keep the same order and count.
    for (int i = 0; i < int(std::size(history::Logs)); ++i) {
        const history::Log log = history::Logs[i];
        r.addItem(history::cmd::TrackingLog[i], groups::TrackingLogs, history::caption(log),
                  QString(), needs::Connection, [&ws, log] { showLog(ws, log); });
    }
}

} // namespace th
