#pragma once
// The aging pass.

namespace th::aging {} // namespace th::aging
