#pragma once
// The account and collector commands of the supervisor: "&Add Collector",
// "&Assign Accounts", "&Add Account" and "Ne&w Account", "&Delete Account".

namespace th {

struct Workspace;
namespace admin {
struct AccountEntry;
}

void registerAdminCommands(Workspace& ws);

// Opens the new-account window as "&Add Account" does, with the entry in its
// boxes when one is given; after an addition the workbench shows the new
// account.
void openNewAccount(Workspace& ws, const admin::AccountEntry* entry = nullptr);

} // namespace th
