#pragma once
// The conversion of the downloaded files.

namespace th::exchange {} // namespace th::exchange
