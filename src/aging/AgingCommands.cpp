#include "aging/AgingCommands.h"
#include "aging/frmShowAdjustments.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "workbench/Workspace.h"

namespace th {

namespace {

void showAdjustments(Workspace& ws) {
    if (!ws.session.connection)
        return;
    frmShowAdjustments w(*ws.session.connection, ws.window);
    w.exec();
}

} // namespace

void registerAgingCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    const auto run = [&ws](void (*f)(Workspace&)) { return [&ws, f] { f(ws); }; };
    r.addItem(QStringLiteral("mnuAdjustments"), places::Aging, QStringLiteral("A&djustments"),
              roles::Administrator, run(&showAdjustments));
}

} // namespace th
