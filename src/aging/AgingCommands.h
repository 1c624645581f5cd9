#pragma once
// The workbench's commands of the aging: the "Aging" button beside
// "Payments" and Reports > "&Aging Report" run the aging pass of the current
// account and show the aging window; the Aging menu holds the pass, its
// invoices-only form and the adjustments browser.

namespace th {

struct Workspace;

void registerAgingCommands(Workspace& ws);

} // namespace th
