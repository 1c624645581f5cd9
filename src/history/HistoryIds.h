#pragma once
// The ids of the history's commands: "Account &History" in the "&Collector"
// menu and the Tracking menu's logs after "&Download Log".

#include "core/Commands.h"

namespace th::history::cmd {
inline constexpr CommandId AccountHistory{"mnuAccountHistory"};
// in the order of history::Logs
inline constexpr CommandId TrackingLog[] = {
    CommandId{"mnuTrackingLog_1"}, CommandId{"mnuTrackingLog_2"}, CommandId{"mnuTrackingLog_3"},
    CommandId{"mnuTrackingLog_4"}, CommandId{"mnuTrackingLog_5"}};
} // namespace th::history::cmd
