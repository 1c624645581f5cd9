#pragma once
// The ids of the registers' commands and of the Tracking menu's logs.

#include "core/Commands.h"

namespace th::registers::cmd {
inline constexpr CommandId PlacementRegister{"mniPlacementRegister"};
inline constexpr CommandId DailyRecipients{"mniDailyRecipients"};
// "&Download Log", then the logs whose work is still to be built
inline constexpr CommandId TrackingLog[] = {
    CommandId{"mnuTrackingLog_0"}, CommandId{"mnuTrackingLog_1"}, CommandId{"mnuTrackingLog_2"},
    CommandId{"mnuTrackingLog_3"}, CommandId{"mnuTrackingLog_4"}, CommandId{"mnuTrackingLog_5"}};
} // namespace th::registers::cmd
