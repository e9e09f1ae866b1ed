#pragma once
// Memory for the objects of a class made and destroyed in a steady stream (one per action, say): the block of a
// destroyed object is kept, up to a bound, for the next object of that class, so the stream allocates nothing once
// warm. Only memory comes back, never an identity: an object gives up its slot (so its weak pointers and delegate
// owners turn null for good) before its block is kept, and the next object takes a slot and serial of its own.
// Objects of a subclass of another size use the heap. Any thread.
//
//   class UMyAction : public UObject
//   {
//       QS_CLASS(UMyAction, UObject)
//       QS_RECYCLED_OBJECT_MEMORY(64)
//   };
#include "Core/CoreTypes.h"
#include "Core/SpinLock.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QS_RECYCLED_MEMORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QS_RECYCLED_MEMORY_ASAN 1
#endif
#endif
#if defined(QS_RECYCLED_MEMORY_ASAN)
#include <sanitizer/asan_interface.h>
#endif

// A bounded stack of freed blocks of one size, kept for the next allocation of that size. A kept block stays out of
// bounds for the address sanitizer, so a use of what it held is still caught. Any thread.
class FRecycledBlocks
{
public:
    FRecycledBlocks(size_t InBlockSize, size_t InMaxKept) : BlockSize(InBlockSize), MaxKept(InMaxKept) {}
    QS_NONCOPYABLE(FRecycledBlocks)

    size_t GetBlockSize() const { return BlockSize; }
    // A kept block, or null when there is none.
    void* Take()
    {
        std::scoped_lock Lock(Guard);
        if (Kept.empty())
        {
            return nullptr;
        }
        void* Block = Kept.back();
        Kept.pop_back();
        Unpoison(Block);
        return Block;
    }
    // False when the stack is full: the caller frees the block.
    bool Keep(void* Block)
    {
        std::scoped_lock Lock(Guard);
        if (Kept.size() >= MaxKept)
        {
            return false;
        }
        Kept.reserve(MaxKept);
        Poison(Block);
        Kept.push_back(Block);
        return true;
    }

private:
    void Poison([[maybe_unused]] void* Block) const
    {
#if defined(QS_RECYCLED_MEMORY_ASAN)
        ASAN_POISON_MEMORY_REGION(Block, BlockSize);
#endif
    }
    void Unpoison([[maybe_unused]] void* Block) const
    {
#if defined(QS_RECYCLED_MEMORY_ASAN)
        ASAN_UNPOISON_MEMORY_REGION(Block, BlockSize);
#endif
    }

    const size_t BlockSize;
    const size_t MaxKept;
    FSpinLock Guard{4000};
    std::vector<void*> Kept;
};

// The memory of one class's objects: blocks of the class's size are kept, others come from the heap.
class FRecycledObjectMemory
{
public:
    FRecycledObjectMemory(size_t InBlockSize, size_t InMaxKept) : Blocks(InBlockSize, InMaxKept) {}

    void* Allocate(size_t Size)
    {
        if (Size == Blocks.GetBlockSize())
        {
            if (void* Block = Blocks.Take())
            {
                return Block;
            }
        }
        return ::operator new(Size);
    }
    void Free(void* Block, size_t Size)
    {
        if (!Block || (Size == Blocks.GetBlockSize() && Blocks.Keep(Block)))
        {
            return;
        }
        // Plain, not sized: not every compiler the trees use declares the sized form.
        ::operator delete(Block);
    }

private:
    FRecycledBlocks Blocks;
};

// In the body of a class, after QS_CLASS: its objects' memory comes from a store of the class keeping up to MaxKept
// blocks. The store is never destroyed (an object may be freed while the program's statics go).
#define QS_RECYCLED_OBJECT_MEMORY(MaxKept)                                                                                \
public:                                                                                                                \
    static void* operator new(size_t Size) { return RecycledObjectMemory().Allocate(Size); }                           \
    static void operator delete(void* Block, size_t Size) { RecycledObjectMemory().Free(Block, Size); }                \
                                                                                                                       \
private:                                                                                                               \
    static FRecycledObjectMemory& RecycledObjectMemory()                                                               \
    {                                                                                                                  \
        static_assert(alignof(ThisClass) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the store hands out plainly aligned blocks"); \
        static FRecycledObjectMemory& Memory = *new FRecycledObjectMemory(sizeof(ThisClass), MaxKept);                 \
        return Memory;                                                                                                 \
    }                                                                                                                  \
                                                                                                                       \
public:
