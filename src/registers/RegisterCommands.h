#pragma once
// The commands of the registers: "Daily Report Re&cipients" and "Placement
// &Register" in the "&Reports" menu, "&Download Log" in the "&Tracking" menu.

namespace th {

struct Workspace;

void registerRegisterCommands(Workspace& ws);

} // namespace th
