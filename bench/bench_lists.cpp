// Sorts, filters and searches of the account list against the raw engine.

#include "bench/BenchSupport.h"
#include "workbench/TALLYHAWK.h"

namespace th::bench {

void benchLists(TALLYHAWK&, Raw&, int, std::vector<Figure>&) {}

} // namespace th::bench
