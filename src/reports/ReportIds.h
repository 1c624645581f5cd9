/*
 * Command ids of the report and print commands, passed to CommandRegistry::addItem by
 * registerReportCommands; PrintNotes and CollectorPrintNotes are separate ids that run the same
 * action.
 */
#pragma once
// The ids of the report and printing commands.

#include "core/Commands.h"

namespace th::reports::cmd {
inline constexpr CommandId BalanceReport{"mniBalanceReport"};
inline constexpr CommandId DebtorReport{"mniDebtorReport"};
inline constexpr CommandId LastWorked{"mnuLastworked"};
inline constexpr CommandId PageSetup{"mnuPageSetup"};
inline constexpr CommandId Print{"mnuPrint"};
inline constexpr CommandId PrintNotes{"mnuPrintNotes"};
inline constexpr CommandId PrintPreview{"mnuPrintPreview"};
inline constexpr CommandId CollectorPrintNotes{"mnuCollectorPrintNotes"};
} // namespace th::reports::cmd
