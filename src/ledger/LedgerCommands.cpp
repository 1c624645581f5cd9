#include "ledger/LedgerCommands.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "ledger/frmFindCheck.h"
#include "ledger/frmLedger.h"
#include "workbench/Workspace.h"

namespace th {

namespace {

void showLedger(Workspace& ws) {
    if (!ws.session.connection)
        return;
    frmLedger w(*ws.session.connection, ws.window);
    if (w.loaded()) // a ledger that could not be read has been reported
        w.exec();
}

void findCheck(Workspace& ws) {
    if (!ws.session.connection)
        return;
    frmFindCheck w(*ws.session.connection, ws.window);
    w.exec();
}

} // namespace

void registerLedgerCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    r.addItem(QStringLiteral("mnuLedgerBook"), places::BookKeeper, QStringLiteral("&Ledger Book"),
              roles::BookKeeper, [&ws] { showLedger(ws); });
    r.addItem(QStringLiteral("mnuFindCheck"), places::Collector, QStringLiteral("Find &Check"),
              QString(), [&ws] { findCheck(ws); });
}

} // namespace th
