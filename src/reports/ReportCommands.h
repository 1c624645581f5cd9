#pragma once
// The commands of the "&Reports" menu that show the collector reports, and
// the printing commands of "&Files" (page set-up, the workbench's image, the
// notes report printed and previewed) and of "&Collector" ("Print&Notes").

namespace th {

struct Workspace;

void registerReportCommands(Workspace& ws);

} // namespace th
