#pragma once
// The workbench's commands: its menus in their order with a place for every
// command of every subsystem (shown disabled until the subsystem registers
// it), and the workbench's own commands: notes, search, list choices, field
// edits, the account edit, the restriction, modes, help and exit.

namespace th {

class TALLYHAWK;
struct Workspace;

void registerWorkbenchCommands(Workspace& ws, TALLYHAWK& view);

} // namespace th
