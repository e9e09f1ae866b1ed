#include "Core/Memory.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
std::atomic<int32> MemoryTrimCount{0};
}

void FMemory::Trim(bool bTrimThreadCaches)
{
    OnTrim().Broadcast();
#if defined(__GLIBC__)
    // The C library's allocator has no per-thread caches to trim apart from its arenas: one call serves both.
    (void)bTrimThreadCaches;
    malloc_trim(0);
#else
    (void)bTrimThreadCaches;
#endif
    ++MemoryTrimCount;
}

int32 FMemory::GetTrimCount() { return MemoryTrimCount.load(); }

TMulticastDelegate<void()>& FMemory::OnTrim()
{
    static auto* Delegate = new TMulticastDelegate<void()>;
    return *Delegate;
}
