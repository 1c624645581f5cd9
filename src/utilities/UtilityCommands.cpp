#include "utilities/UtilityCommands.h"
#include "core/Commands.h"
#include "utilities/About.h"
#include "utilities/frmAbout.h"
#include "utilities/frmCalculator.h"
#include "workbench/Workspace.h"

namespace th {

void registerUtilityCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    r.addItem(QStringLiteral("mnuCalculator"), places::Collector, QStringLiteral("&Calculator"),
              QString(), [&ws] {
                  frmCalculator calculator(ws.window);
                  calculator.exec();
              });
    r.addItem(QStringLiteral("mnuHelpAbout"), places::Help, QStringLiteral("&About"), QString(),
              [&ws] {
                  frmAbout about(aboutLines(ws.session), ws.window);
                  about.exec();
              });
}

} // namespace th
