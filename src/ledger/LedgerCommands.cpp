/*
 * Registers the ledger's two workbench commands, each opening its dialog modally on the session's
 * connection. "&Ledger Book" needs the BookKeeper role and a connection; "Find &Check" passes no
 * role and needs only a connection. Both handlers capture the workspace by reference.
 */
#include "ledger/LedgerCommands.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "ledger/LedgerIds.h"
#include "ledger/frmFindCheck.h"
#include "ledger/frmLedger.h"
#include "workbench/Workspace.h"

namespace th {

namespace {

void showLedger(Workspace& ws) {
    // The dialog opens on the session's connection with the main window as its parent.
    frmLedger w(*ws.session.connection, ws.window);
    if (w.loaded()) // a ledger that could not be read has been reported
        w.exec();
}

void findCheck(Workspace& ws) {
    frmFindCheck w(*ws.session.connection, ws.window);
    w.exec();
}

} // namespace

void registerLedgerCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    r.addItem(ledger::cmd::LedgerBook, groups::BookKeeperLedger, QStringLiteral("&Ledger Book"),
              roles::BookKeeper, needs::Connection, [&ws] { showLedger(ws); });
    r.addItem(ledger::cmd::FindCheck, groups::CollectorChecks, QStringLiteral("Find &Check"),
              QString(), needs::Connection, [&ws] { findCheck(ws); });
}

} // namespace th
