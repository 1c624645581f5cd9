#pragma once
// The statements of the adjustments browser.

namespace th::aging {} // namespace th::aging
