/*
 * Replaces the global allocation operators so that each attempt to get memory raises a per-thread
 * and a process-wide counter. The throwing operators go through a retry loop, while the nothrow
 * ones call the shared allocator directly and hand its null to the caller. Deletes leave the
 * counters alone, so the totals tell how many attempts were made, not how much memory is live.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Every replaceable form of the global operator new and delete: the plain ones count and go to malloc, the aligned
// ones to aligned_alloc, and every delete to free, so that the sanitizers still see each allocation matched.
namespace
{
// Both counters are constant-initialised, so allocations made by static initialisers before main
// already find them ready.
thread_local uint64_t GAllocationsOfThread = 0;
std::atomic<uint64_t> GAllocationsOfAllThreads{0};

// Counts before it allocates, so a failed attempt counts too. The plain operators pass an
// alignment of 0. Returns null on failure.
void* CountedAllocation(std::size_t Size, std::size_t Alignment) noexcept
{
    ++GAllocationsOfThread;
    // Relaxed is enough: only the sum matters, and no other data is published through it.
    GAllocationsOfAllThreads.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the callers would take for a failure.
    if (Size == 0)
        Size = 1;
    // malloc already meets these alignments, 0 included. Above them the size is rounded up: 100
    // bytes at alignment 64 ask for (100 + 63) / 64 * 64 = 128.
    if (Alignment <= alignof(std::max_align_t))
        return std::malloc(Size);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
}

void* CountedAllocationOrThrow(std::size_t Size, std::size_t Alignment)
{
    // Ends when memory is found, when the handler throws, or with bad_alloc when no handler is
    // installed. Each round counts again, so one new can add more than one.
    while (true)
    {
        if (void* Memory = CountedAllocation(Size, Alignment))
            return Memory;
        // Read afresh each round, since a handler may install another or remove itself.
        std::new_handler Handler = std::get_new_handler();
        if (!Handler)
            throw std::bad_alloc();
        Handler();
    }
}
} // namespace

uint64_t QSAllocationCounter::ThisThread() { return GAllocationsOfThread; }
uint64_t QSAllocationCounter::AllThreads() { return GAllocationsOfAllThreads.load(std::memory_order_relaxed); }

void* operator new(std::size_t Size) { return CountedAllocationOrThrow(Size, 0); }
void* operator new[](std::size_t Size) { return CountedAllocationOrThrow(Size, 0); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return CountedAllocation(Size, 0); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return CountedAllocation(Size, 0); }
void* operator new(std::size_t Size, std::align_val_t Alignment) { return CountedAllocationOrThrow(Size, std::size_t(Alignment)); }
void* operator new[](std::size_t Size, std::align_val_t Alignment) { return CountedAllocationOrThrow(Size, std::size_t(Alignment)); }
void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return CountedAllocation(Size, std::size_t(Alignment));
}
void* operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return CountedAllocation(Size, std::size_t(Alignment));
}

// free takes null and the memory of both malloc and aligned_alloc, so every form can ignore its
// size and alignment.
void operator delete(void* Memory) noexcept { std::free(Memory); }
void operator delete[](void* Memory) noexcept { std::free(Memory); }
void operator delete(void* Memory, std::size_t) noexcept { std::free(Memory); }
void operator delete[](void* Memory, std::size_t) noexcept { std::free(Memory); }
void operator delete(void* Memory, const std::nothrow_t&) noexcept { std::free(Memory); }
void operator delete[](void* Memory, const std::nothrow_t&) noexcept { std::free(Memory); }
void operator delete(void* Memory, std::align_val_t) noexcept { std::free(Memory); }
void operator delete[](void* Memory, std::align_val_t) noexcept { std::free(Memory); }
void operator delete(void* Memory, std::size_t, std::align_val_t) noexcept { std::free(Memory); }
void operator delete[](void* Memory, std::size_t, std::align_val_t) noexcept { std::free(Memory); }
void operator delete(void* Memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(Memory); }
void operator delete[](void* Memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(Memory); }
