#pragma once
// The ids of the account and collector administration commands.

#include "core/Commands.h"

namespace th::admin::cmd {
inline constexpr CommandId NewAccount{"mnuEnterNewAccount"};
inline constexpr CommandId AddCollector{"mnuAddCollector"};
inline constexpr CommandId AssignAccounts{"mnuAssignAccounts"};
inline constexpr CommandId AddAccount{"mnuAddAccount"};
inline constexpr CommandId DeleteAccount{"mnuDeleteAccount"};
} // namespace th::admin::cmd
