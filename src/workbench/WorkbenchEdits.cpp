// The workbench's field edits, cash restriction, accounts and collectors.

#include "workbench/TALLYHAWK.h"

namespace th {

void TALLYHAWK::sbmEditFields_Click(int) {}
void TALLYHAWK::cmdRestrict_Click() {}
void TALLYHAWK::mnuAddAccount_Click() {}
void TALLYHAWK::mnuEditAccount_Click() {}
void TALLYHAWK::mnuDeleteAccount_Click() {}
void TALLYHAWK::mnuAddCollector_Click() {}
void TALLYHAWK::mnuAssignAccounts_Click() {}

} // namespace th
