#pragma once
// The account and collector commands of the supervisor: "&Add Collector",
// "&Assign Accounts", "&Add Account" and "&New Account", "&Delete Account".

namespace th {

struct Workspace;

void registerAdminCommands(Workspace& ws);

} // namespace th
