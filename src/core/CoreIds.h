#pragma once
// The ids of the commands core registers: the administrator's settings windows.

#include "core/Commands.h"

namespace th::core::cmd {
inline constexpr CommandId Options{"mnuOptions"};
inline constexpr CommandId SetRunMode{"mnuSetRunMode"};
inline constexpr CommandId SetDatabaseLocation{"mnuSetDatabaseLocation"};
inline constexpr CommandId Users{"mniUsers"};
inline constexpr CommandId WorkstationSetup{"mnuWorkstationSetup"};
} // namespace th::core::cmd
