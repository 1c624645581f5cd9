#pragma once
// The ids of the client exchange's commands.

#include "core/Commands.h"

namespace th::exchange::cmd {
inline constexpr CommandId TransmitPayments{"mnuTransmitPayments"};
inline constexpr CommandId FtpDownload{"mnuFTPDownload"};
} // namespace th::exchange::cmd
