#pragma once
// The ids of the invoice and payment commands.

#include "core/Commands.h"

namespace th::payments::cmd {
inline constexpr CommandId Viewer{"cmdViewer"};
inline constexpr CommandId PaidHistory{"cmdPayments"};
inline constexpr CommandId InvoiceList{"mniInvoiceList"};
inline constexpr CommandId PaymentScreen{"mniPaymentScreen"};
} // namespace th::payments::cmd
