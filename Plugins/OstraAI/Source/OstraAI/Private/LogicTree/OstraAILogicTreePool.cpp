/*
 * Keeps released memory blocks for reuse in a list linked through the blocks themselves, so a
 * block must be big enough for FFreeBlock and one list must serve a single size.
 */
#include "LogicTree/OstraAILogicTreePool.h"

namespace OstraAILogicTreePool::Detail
{
void* FBlockList::Take(std::size_t Size)
{
    if (FFreeBlock* Block = Head)
    {
        Head = Block->Next;
        --Count;
        return Block;
    }
    return ::operator new(Size);
}

void FBlockList::Give(void* Block)
{
    // After Close, blocks still handed back go straight to the heap.
    if (bClosed || Count >= MaxKept)
    {
        ::operator delete(Block);
        return;
    }
    Head = ::new (Block) FFreeBlock{Head};
    ++Count;
}

void FBlockList::Close()
{
    bClosed = true;
    while (FFreeBlock* Block = Head)
    {
        Head = Block->Next;
        ::operator delete(Block);
    }
    Count = 0;
}
} // namespace OstraAILogicTreePool::Detail
