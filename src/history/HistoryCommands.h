#pragma once
// The history's commands: "Account &History" in the "&Collector" menu and
// the logs of the "&Tracking" menu after "&Download Log".

namespace th {

struct Workspace;

void registerHistoryCommands(Workspace& ws);

} // namespace th
