#pragma once
// An array that keeps its first N elements inside itself and allocates only beyond them. For small lists of
// plain values (handles, pointers, weak references) that are usually short.
#include "Core/CoreTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

template <typename T, int32 N>
class TInlineArray
{
    static_assert(N > 0);
    static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>, "elements are moved as bytes");

public:
    TInlineArray() {}
    TInlineArray(const TInlineArray& Other) { CopyFrom(Other); }
    TInlineArray& operator=(const TInlineArray& Other)
    {
        if (this != &Other)
        {
            Reset();
            CopyFrom(Other);
        }
        return *this;
    }
    TInlineArray(TInlineArray&& Other) noexcept { MoveFrom(Other); }
    TInlineArray& operator=(TInlineArray&& Other) noexcept
    {
        if (this != &Other)
        {
            Empty();
            MoveFrom(Other);
        }
        return *this;
    }

    int32 Num() const { return Count; }
    bool IsEmpty() const { return Count == 0; }
    int32 Max() const { return Capacity; }
    // Whether the elements live outside the array (more were added than fit inside).
    bool HasAllocation() const { return Heap != nullptr; }

    T* GetData() { return Heap ? Heap.get() : reinterpret_cast<T*>(Inline); }
    const T* GetData() const { return Heap ? Heap.get() : reinterpret_cast<const T*>(Inline); }
    T* begin() { return GetData(); }
    T* end() { return GetData() + Count; }
    const T* begin() const { return GetData(); }
    const T* end() const { return GetData() + Count; }
    T& operator[](int32 Index) { return GetData()[Index]; }
    const T& operator[](int32 Index) const { return GetData()[Index]; }

    void Add(const T& Item)
    {
        if (Count == Capacity)
        {
            Grow(Capacity * 2);
        }
        GetData()[Count++] = Item;
    }
    // Removes the elements and keeps the room.
    void Reset() { Count = 0; }
    // Removes the first Num elements (at most all), keeping the others' order.
    void RemoveFirst(int32 Num)
    {
        Num = std::min(Num, Count);
        std::memmove(static_cast<void*>(GetData()), GetData() + Num, sizeof(T) * size_t(Count - Num));
        Count -= Num;
    }
    // Removes the last Num elements (at most all).
    void RemoveLast(int32 Num) { Count -= std::min(Num, Count); }
    // Removes the elements and gives back any allocation.
    void Empty()
    {
        Heap.reset();
        Capacity = N;
        Count = 0;
    }

private:
    void Grow(int32 NewCapacity)
    {
        std::unique_ptr<T[]> Bigger(new T[size_t(NewCapacity)]);
        std::memcpy(static_cast<void*>(Bigger.get()), GetData(), sizeof(T) * size_t(Count));
        Heap = std::move(Bigger);
        Capacity = NewCapacity;
    }
    void CopyFrom(const TInlineArray& Other)
    {
        if (Other.Count > Capacity)
        {
            Grow(Other.Count);
        }
        std::memcpy(static_cast<void*>(GetData()), Other.GetData(), sizeof(T) * size_t(Other.Count));
        Count = Other.Count;
    }
    void MoveFrom(TInlineArray& Other)
    {
        if (Other.Heap)
        {
            Heap = std::move(Other.Heap);
            Capacity = Other.Capacity;
        }
        else
        {
            std::memcpy(static_cast<void*>(Inline), Other.Inline, sizeof(T) * size_t(Other.Count));
        }
        Count = Other.Count;
        Other.Empty();
    }

    alignas(T) unsigned char Inline[sizeof(T) * size_t(N)];
    std::unique_ptr<T[]> Heap;
    int32 Count = 0;
    int32 Capacity = N;
};
