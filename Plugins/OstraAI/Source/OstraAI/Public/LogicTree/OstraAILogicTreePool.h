#pragma once
// Storage for the shared objects the runtime makes on every push and step (frames and complex nodes). A block that
// its last owner releases goes onto its thread's free list for its type and comes out again for the next object of
// that type, so a steady tree pushes and pops without going to the heap. The object itself is destroyed and made anew
// as usual: only the memory is kept. Each thread keeps its own lists, at most MaxKept blocks of a type, freed when
// the thread ends; a block released after that (by a static destroyed at exit) goes straight back to the heap.
#include "Core/FreeListAllocator.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace OstraAILogicTreePool
{
namespace Detail
{
// One thread's free blocks of one type, linked through their first bytes. Trivially destructible, so it can be read
// while the thread's other storage is torn down; FDrain empties it.
struct FBlockList
{
    static constexpr std::size_t MaxKept = 1024;

    struct FFreeBlock
    {
        FFreeBlock* Next;
    };
    FFreeBlock* Head = nullptr;
    std::size_t Count = 0;
    bool bClosed = false;
    bool bDrainRegistered = false;

    void* Take(std::size_t Size);
    void Give(void* Block);
    // Frees every kept block; later releases go to the heap.
    void Close();
};

// Closes its list when the thread ends.
struct FDrain
{
    FBlockList* List = nullptr;
    ~FDrain()
    {
        if (List)
        {
            List->Close();
        }
    }
};
} // namespace Detail

namespace Detail
{
template <typename T>
struct TThreadBlocks
{
    static FBlockList& Blocks()
    {
        static_assert(sizeof(T) >= sizeof(FBlockList::FFreeBlock));
        static thread_local constinit FBlockList List;
        if (!List.bDrainRegistered)
        {
            List.bDrainRegistered = true;
            static thread_local FDrain Drain;
            Drain.List = &List;
        }
        return List;
    }
};
} // namespace Detail

// An allocator for std::allocate_shared whose single blocks come from the calling thread's free list of the block's
// type; arrays go to the heap.
template <typename T>
using TAllocator = TSingleBlockAllocator<T, Detail::TThreadBlocks>;

// std::make_shared with the pooled storage.
template <typename T, typename... TArgs>
std::shared_ptr<T> MakeShared(TArgs&&... Args)
{
    return std::allocate_shared<T>(TAllocator<T>(), std::forward<TArgs>(Args)...);
}
} // namespace OstraAILogicTreePool
