#pragma once
// The statements of the check ledger.

namespace th::ledger {} // namespace th::ledger
