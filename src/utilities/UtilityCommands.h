#pragma once
// The utilities' commands: the calculator under "&Collector", the About
// window under "&Help".

namespace th {

struct Workspace;

void registerUtilityCommands(Workspace& ws);

} // namespace th
