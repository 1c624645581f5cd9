// The workbench's filters, sort orders and search.

#include "workbench/TALLYHAWK.h"

namespace th {

void TALLYHAWK::mnuFilter_Click() {}
void TALLYHAWK::mnuChangeCollector_Click() {}
void TALLYHAWK::mniPortfolio_Click() {}
void TALLYHAWK::cmdSearch_Click() {}

} // namespace th
