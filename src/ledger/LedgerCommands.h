#pragma once
// The workbench's commands of the check ledger: BookKeeper > "&Ledger Book"
// and Collector > "Find &Check".

namespace th {

struct Workspace;

void registerLedgerCommands(Workspace& ws);

} // namespace th
