#include "heap_tuning.h"

#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepHeapWarmForLargeLists()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    // Freed memory stays for the next list instead of going back to the system.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    // Large blocks (a list's array of 250,000 records) come from that same heap, not from
    // mmap calls that are handed back on free; 32 MiB is glibc's highest setting.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}
