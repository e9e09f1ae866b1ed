#pragma once
// An allocator for objects made and released again and again (paths, requests, container nodes): a single object's
// storage comes from a free list of its type, kept for the program's life, and goes back there; arrays come from the
// standard allocator. The list takes a few blocks at once when it runs dry and keeps at most 256 free, so a steady
// rate of objects allocates nothing once warm. Any thread (one lock per type).
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace QSFreeListDetail
{
class FBlockList
{
public:
    explicit FBlockList(std::size_t InSize) : Size(InSize) { Free.reserve(MaxFree); }
    // Blocks of the list's own size, whatever the caller asks.
    void* Take(std::size_t = 0)
    {
        std::lock_guard Lock(Mutex);
        if (Free.empty())
        {
            // A few at once: an object released late (a path whose weak references go a search after it) leaves the
            // next ones one waiting.
            for (std::size_t Count = 0; Count < PerRefill; ++Count)
                Free.push_back(::operator new(Size));
        }
        void* Block = Free.back();
        Free.pop_back();
        return Block;
    }
    void Give(void* Block)
    {
        {
            std::lock_guard Lock(Mutex);
            if (Free.size() < MaxFree)
            {
                Free.push_back(Block);
                return;
            }
        }
        ::operator delete(Block);
    }

private:
    static constexpr std::size_t MaxFree = 256;
    static constexpr std::size_t PerRefill = 8;
    const std::size_t Size;
    std::mutex Mutex;
    std::vector<void*> Free;
};
} // namespace QSFreeListDetail

// An allocator whose single objects' storage comes from TBlocks<T>::Blocks() (Take(Size), Give(Block)) and whose arrays
// come from the standard allocator: the shape of every kept-storage allocator, whatever list keeps the blocks.
template <typename T, template <typename> class TBlocks>
struct TSingleBlockAllocator
{
    using value_type = T;
    template <typename U>
    struct rebind
    {
        using other = TSingleBlockAllocator<U, TBlocks>;
    };
    TSingleBlockAllocator() = default;
    template <typename U>
    TSingleBlockAllocator(const TSingleBlockAllocator<U, TBlocks>&) noexcept
    {
    }
    T* allocate(std::size_t Count)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        return Count == 1 ? static_cast<T*>(TBlocks<T>::Blocks().Take(sizeof(T))) : std::allocator<T>().allocate(Count);
    }
    void deallocate(T* Block, std::size_t Count) noexcept
    {
        if (Count == 1)
            TBlocks<T>::Blocks().Give(Block);
        else
            std::allocator<T>().deallocate(Block, Count);
    }
    template <typename U>
    bool operator==(const TSingleBlockAllocator<U, TBlocks>&) const noexcept
    {
        return true;
    }
};

namespace QSFreeListDetail
{
template <typename T>
struct TSharedBlocks
{
    static FBlockList& Blocks()
    {
        // Never destroyed: an object may be released while the program's statics go.
        static FBlockList* List = new FBlockList(sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T));
        return *List;
    }
};
} // namespace QSFreeListDetail

template <typename T>
using TFreeListAllocator = TSingleBlockAllocator<T, QSFreeListDetail::TSharedBlocks>;
