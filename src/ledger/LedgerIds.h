#pragma once
// The ids of the ledger commands.

#include "core/Commands.h"

namespace th::ledger::cmd {
inline constexpr CommandId LedgerBook{"mnuLedgerBook"};
inline constexpr CommandId FindCheck{"mnuFindCheck"};
} // namespace th::ledger::cmd
