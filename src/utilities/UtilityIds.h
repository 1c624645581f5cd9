#pragma once
// The ids of the desk tools' and the help's commands.

#include "core/Commands.h"

namespace th::utilities::cmd {
inline constexpr CommandId Calculator{"mnuCalculator"};
inline constexpr CommandId Document{"mniDocument"};
inline constexpr CommandId WebBrowser{"mniWebBrowser"};
inline constexpr CommandId HelpContext{"mnuHelpContext"};
inline constexpr CommandId HelpSearch{"mnuHelpSearch"};
inline constexpr CommandId About{"mnuHelpAbout"};
} // namespace th::utilities::cmd
