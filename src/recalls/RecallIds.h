#pragma once
// The ids of the recall and contact commands.

#include "core/Commands.h"

namespace th::recalls::cmd {
inline constexpr CommandId SetRecall{"cmdRecall"};
inline constexpr CommandId EditRecalls{"cmdEditRecalls"};
inline constexpr CommandId Contacts{"cmdContact"};
inline constexpr CommandId AddContact{"mnuAddContact"};
} // namespace th::recalls::cmd
