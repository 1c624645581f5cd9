#pragma once
// The workbench's commands of the client's invoices and payments: "Invoices"
// (the invoice viewer), "Payments" (the paid history), "Account &Invoice
// List" and, in the BookKeeper menu, "&Payment Screen".

namespace th {

struct Workspace;

void registerPaymentCommands(Workspace& ws);

} // namespace th
