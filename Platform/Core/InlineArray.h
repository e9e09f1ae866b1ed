#pragma once
// An array that keeps its first N elements inside itself and allocates only beyond them, then holds them all in one
// block. For small lists and stacks of plain values (handles, pointers, weak references) that are usually short. The
// data pointer is kept, so an element is one load away; nothing may keep an element's address across an Add.
#include "Core/CoreTypes.h"

#include <algorithm>
#include <concepts>
#include <cstring>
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
    ~TInlineArray() { FreeBlock(); }

    int32 Num() const { return int32(Count); }
    bool IsEmpty() const { return Count == 0; }
    int32 Max() const { return int32(Capacity); }
    // Whether the elements live outside the array (more were added than fit inside).
    bool HasAllocation() const { return Data != InlineData(); }

    T* GetData() { return Data; }
    const T* GetData() const { return Data; }
    T* begin() { return Data; }
    T* end() { return Data + Count; }
    const T* begin() const { return Data; }
    const T* end() const { return Data + Count; }
    // Any integer index, used as it is: a caller counting in size_t pays no conversion.
    template <std::integral TIndex>
    T& operator[](TIndex Index)
    {
        return Data[Index];
    }
    template <std::integral TIndex>
    const T& operator[](TIndex Index) const
    {
        return Data[Index];
    }
    // The element added last; the array holds one.
    T& Last() { return Data[size_t(Count) - 1]; }
    const T& Last() const { return Data[size_t(Count) - 1]; }

    void Add(const T& Item)
    {
        if (Count == Capacity)
        {
            Grow(Capacity * 2);
        }
        Data[Count++] = Item;
    }
    // Removes the last element and answers it; the array holds one.
    T Pop() { return Data[--Count]; }
    // Removes the element at Index, keeping the others' order.
    void RemoveAt(int32 Index)
    {
        std::memmove(static_cast<void*>(Data + Index), Data + Index + 1, sizeof(T) * size_t(Num() - Index - 1));
        --Count;
    }
    // Removes the elements and keeps the room.
    void Reset() { Count = 0; }
    // Removes the first Num elements (at most all), keeping the others' order.
    void RemoveFirst(int32 Removed)
    {
        Removed = std::clamp(Removed, 0, Num());
        std::memmove(static_cast<void*>(Data), Data + Removed, sizeof(T) * size_t(Num() - Removed));
        Count -= uint32(Removed);
    }
    // Removes the last Num elements (at most all).
    void RemoveLast(int32 Removed) { Count -= uint32(std::clamp(Removed, 0, Num())); }
    // Removes the elements and gives back any allocation.
    void Empty()
    {
        FreeBlock();
        Data = InlineData();
        Capacity = N;
        Count = 0;
    }

private:
    T* InlineData() { return reinterpret_cast<T*>(Inline); }
    const T* InlineData() const { return reinterpret_cast<const T*>(Inline); }
    void FreeBlock()
    {
        if (HasAllocation())
        {
            delete[] Data;
        }
    }
    void Grow(uint32 NewCapacity)
    {
        T* Bigger = new T[NewCapacity];
        std::memcpy(static_cast<void*>(Bigger), Data, sizeof(T) * size_t(Count));
        FreeBlock();
        Data = Bigger;
        Capacity = NewCapacity;
    }
    void CopyFrom(const TInlineArray& Other)
    {
        if (Other.Count > Capacity)
        {
            Grow(Other.Count);
        }
        std::memcpy(static_cast<void*>(Data), Other.Data, sizeof(T) * size_t(Other.Count));
        Count = Other.Count;
    }
    void MoveFrom(TInlineArray& Other)
    {
        if (Other.HasAllocation())
        {
            Data = Other.Data;
            Capacity = Other.Capacity;
            Other.Data = Other.InlineData();
        }
        else
        {
            std::memcpy(static_cast<void*>(Inline), Other.Inline, sizeof(T) * size_t(Other.Count));
        }
        Count = Other.Count;
        Other.Empty();
    }

    // The count and the data pointer first, so that a look at the last element reads one line with them. Unsigned,
    // so that an index made from the count needs no widening.
    uint32 Count = 0;
    uint32 Capacity = N;
    T* Data = InlineData();
    alignas(T) unsigned char Inline[sizeof(T) * size_t(N)];
};
