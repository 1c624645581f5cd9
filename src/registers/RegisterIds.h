#pragma once
// The ids of the registers' commands and of the Tracking menu's "&Download Log".

#include "core/Commands.h"

namespace th::registers::cmd {
inline constexpr CommandId PlacementRegister{"mniPlacementRegister"};
inline constexpr CommandId DailyRecipients{"mniDailyRecipients"};
// the first of the Tracking menu's logs; the history's logs follow it
inline constexpr CommandId DownloadLog{"mnuTrackingLog_0"};
} // namespace th::registers::cmd
