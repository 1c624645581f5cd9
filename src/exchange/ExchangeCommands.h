#pragma once
// The workbench's commands of the client file exchange: "&FTP Download "
// (Administrator: the download window) and "&Transmit Payments" (BookKeeper:
// the payment batch file to the client's site).

namespace th {

struct Workspace;

void registerExchangeCommands(Workspace& ws);

} // namespace th
