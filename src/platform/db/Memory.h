#pragma once

namespace th {

// Keeps the memory of a freed large list for the next one: reopening the
// account list frees and takes some tens of megabytes each time, and giving
// them back to the system only to fault them in again costs more than the
// list itself. Called once at the start of the program.
void keepFreedListMemory();

} // namespace th
