#include "platform/db/Memory.h"

#include <malloc.h>

namespace th {

void keepFreedListMemory() {
    // a million keys and the engine's result for them fit well below this
    constexpr int Keep = 96 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, Keep);
    mallopt(M_MMAP_THRESHOLD, Keep);
}

} // namespace th
