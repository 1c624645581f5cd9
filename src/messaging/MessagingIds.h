#pragma once
// The ids of the mail commands, and of the contact actions' menu and group.

#include "core/Commands.h"

namespace th::messaging::cmd {
inline constexpr CommandId SendInvoice{"mnuSendInvoice"};
inline constexpr CommandId ContactActions{"mnuContactActions"}; // a menu
inline constexpr GroupId ContactActionItems{"contactActions.items"};
inline constexpr CommandId ContactAction[] = {
    CommandId{"mniContactAction_0"}, CommandId{"mniContactAction_1"},
    CommandId{"mniContactAction_2"}, CommandId{"mniContactAction_3"},
    CommandId{"mniContactAction_4"}};
// Shown nowhere: the aging window's "Compose Letter" runs it.
inline constexpr CommandId ComposeLetter{"ComposeDummyInvoice"};
} // namespace th::messaging::cmd
