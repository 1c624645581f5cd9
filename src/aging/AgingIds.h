/*
 * The command ids of the aging workbench, one constant for each button or menu item.
 */
#pragma once
// The ids of the aging commands.

#include "core/Commands.h"

namespace th::aging::cmd {
inline constexpr CommandId Aging{"cmdAging"};
inline constexpr CommandId AgingReport{"mniAgingReport"};
inline constexpr CommandId RunAging{"mnuRunAging"};
inline constexpr CommandId InvoiceAging{"mnuShowAging"};
inline constexpr CommandId Adjustments{"mnuAdjustments"};
// These four ids belong to the Aging options menu items, which are registered without a handler.
inline constexpr CommandId RunOptions{"mnuAgingRunOptions"};
inline constexpr CommandId Compile{"mnuAgingCompile"};
inline constexpr CommandId AlwaysCompile{"mnuAgingAlwaysCompile"};
inline constexpr CommandId LogFiles{"mnuAgingLogFiles"};
} // namespace th::aging::cmd
