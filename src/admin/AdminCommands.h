#pragma once
// The account and collector commands of the supervisor: "&Add Collector",
// "&Assign Accounts", "&Add Account" and "Ne&w Account", "&Delete Account".

class QWidget;

namespace th {

struct Workspace;
namespace admin {
struct AccountEntry;
}

void registerAdminCommands(Workspace& ws);

// Opens the new-account window as "&Add Account" does; after an addition the
// workbench shows the new account.
void openNewAccount(Workspace& ws);
// Opens a new-account window of its own with the entry in its boxes, not
// modal, beside the window it is opened from (and closed with it). The
// window of "&Add Account", and what was typed there, is not touched.
void openNewAccount(Workspace& ws, const admin::AccountEntry& entry, QWidget* beside);

} // namespace th
