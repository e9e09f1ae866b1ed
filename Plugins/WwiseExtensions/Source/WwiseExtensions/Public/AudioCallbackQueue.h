#pragma once
// The queue that carries the sound engine's callback records from its thread to the game thread: one producer at a
// time (the callback thread, under the audio module's lock) and one consumer (the game thread's end of frame). It is
// a chain of fixed blocks; a block the consumer has emptied goes back to the producer through a free list, so a
// queue that has grown to its steady size allocates nothing. Neither side waits for the other.
#include "Core/CoreTypes.h"

#include <array>
#include <atomic>
#include <type_traits>

template <typename T, size_t BlockSize = 256>
class TAudioCallbackQueue
{
    static_assert(std::is_trivially_copyable_v<T>, "records are copied across threads as they are");

public:
    TAudioCallbackQueue()
    {
        FBlock* First = new FBlock();
        Head = First;
        Tail = First;
    }
    ~TAudioCallbackQueue()
    {
        for (FBlock* Block = Head; Block;)
        {
            FBlock* Next = Block->Next.load(std::memory_order_relaxed);
            delete Block;
            Block = Next;
        }
        for (FBlock* Block = Free.load(std::memory_order_relaxed); Block;)
        {
            FBlock* Next = Block->NextFree;
            delete Block;
            Block = Next;
        }
    }
    TAudioCallbackQueue(const TAudioCallbackQueue&) = delete;
    TAudioCallbackQueue& operator=(const TAudioCallbackQueue&) = delete;

    // Producer side.
    void Push(const T& Item)
    {
        size_t Written = Tail->Written.load(std::memory_order_relaxed);
        if (Written == BlockSize)
        {
            FBlock* Next = TakeFreeBlock();
            Tail->Next.store(Next, std::memory_order_release);
            Tail = Next;
            Written = 0;
        }
        Tail->Items[Written] = Item;
        Tail->Written.store(Written + 1, std::memory_order_release);
    }

    // Consumer side: takes the oldest record; false when there is none.
    bool Pop(T& OutItem)
    {
        for (;;)
        {
            const size_t Written = Head->Written.load(std::memory_order_acquire);
            if (HeadRead < Written)
            {
                OutItem = Head->Items[HeadRead++];
                return true;
            }
            FBlock* Next = HeadRead == BlockSize ? Head->Next.load(std::memory_order_acquire) : nullptr;
            if (!Next)
            {
                return false;
            }
            FBlock* Done = Head;
            Head = Next;
            HeadRead = 0;
            GiveFreeBlock(Done);
        }
    }

private:
    struct FBlock
    {
        std::array<T, BlockSize> Items;
        std::atomic<size_t> Written{0};
        std::atomic<FBlock*> Next{nullptr};
        FBlock* NextFree = nullptr;
    };
    // Only the producer takes and only the consumer gives, so a taken block cannot come back between the read and
    // the exchange: the stack needs no guard against reuse.
    FBlock* TakeFreeBlock()
    {
        FBlock* Block = Free.load(std::memory_order_acquire);
        while (Block && !Free.compare_exchange_weak(Block, Block->NextFree, std::memory_order_acquire, std::memory_order_acquire))
        {
        }
        if (!Block)
        {
            return new FBlock();
        }
        Block->Written.store(0, std::memory_order_relaxed);
        Block->Next.store(nullptr, std::memory_order_relaxed);
        return Block;
    }
    void GiveFreeBlock(FBlock* Block)
    {
        FBlock* Top = Free.load(std::memory_order_relaxed);
        do
        {
            Block->NextFree = Top;
        } while (!Free.compare_exchange_weak(Top, Block, std::memory_order_release, std::memory_order_relaxed));
    }

    // The consumer's.
    FBlock* Head = nullptr;
    size_t HeadRead = 0;
    // The producer's.
    FBlock* Tail = nullptr;
    std::atomic<FBlock*> Free{nullptr};
};
