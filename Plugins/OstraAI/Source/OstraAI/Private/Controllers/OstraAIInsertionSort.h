#pragma once
// A stable sort that needs no buffer (std::stable_sort takes one from the heap): the controllers sort a fight's
// attackers and the combatants four times a second, lists that are short and mostly in order already.
#include <cstddef>
#include <utility>

namespace OstraAI
{
// Sorts the first Num elements of anything indexable; equal elements keep their order.
template <typename TArray, typename FLess>
void InsertionSort(TArray& Array, size_t Num, FLess&& Less)
{
    for (size_t Next = 1; Next < Num; ++Next)
    {
        auto Value = std::move(Array[Next]);
        size_t Hole = Next;
        for (; Hole > 0 && Less(Value, Array[Hole - 1]); --Hole)
        {
            Array[Hole] = std::move(Array[Hole - 1]);
        }
        Array[Hole] = std::move(Value);
    }
}
} // namespace OstraAI
