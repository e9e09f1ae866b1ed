#pragma once
// An array that keeps its first N elements inside itself and only goes to the heap beyond them, for elements that are
// not plain bytes, and a map from pointers built on it (insertion order; a linear search while it holds a handful of
// entries, as a frame's maps do, an index once it grows). The frames' instance-data maps use them so that the common
// push needs no allocation of its own.
#include "Core/CoreTypes.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

template <typename T, size_t N>
class TOstraAIInlineArray
{
public:
    TOstraAIInlineArray() = default;
    TOstraAIInlineArray(const TOstraAIInlineArray& Other)
    {
        for (const T& Value : Other)
        {
            Add(Value);
        }
    }
    TOstraAIInlineArray(TOstraAIInlineArray&& Other) noexcept(std::is_nothrow_move_constructible_v<T>)
    {
        for (T& Value : Other)
        {
            Add(std::move(Value));
        }
        Other.Empty();
    }
    TOstraAIInlineArray& operator=(const TOstraAIInlineArray& Other)
    {
        if (this != &Other)
        {
            Empty();
            for (const T& Value : Other)
            {
                Add(Value);
            }
        }
        return *this;
    }
    TOstraAIInlineArray& operator=(TOstraAIInlineArray&& Other) noexcept(std::is_nothrow_move_constructible_v<T>)
    {
        if (this != &Other)
        {
            Empty();
            for (T& Value : Other)
            {
                Add(std::move(Value));
            }
            Other.Empty();
        }
        return *this;
    }
    ~TOstraAIInlineArray() { Empty(); }

    size_t Num() const { return Count; }
    bool IsEmpty() const { return Count == 0; }
    // Whether an element lives on the heap (more than N were held at once).
    bool UsesHeap() const { return !Overflow.empty(); }

    T& operator[](size_t Index) { return Index < N ? InlineAt(Index) : Overflow[Index - N]; }
    const T& operator[](size_t Index) const { return Index < N ? InlineAt(Index) : Overflow[Index - N]; }
    T& Last() { return (*this)[Count - 1]; }
    const T& Last() const { return (*this)[Count - 1]; }

    template <typename... TArgs>
    T& Emplace(TArgs&&... Args)
    {
        if (Count < N)
        {
            T* Slot = ::new (static_cast<void*>(&InlineAt(Count))) T(std::forward<TArgs>(Args)...);
            ++Count;
            return *Slot;
        }
        Overflow.emplace_back(std::forward<TArgs>(Args)...);
        ++Count;
        return Overflow.back();
    }
    T& Add(T Value)
    {
        if (Count < N)
        {
            T* Slot = ::new (static_cast<void*>(&InlineAt(Count))) T(std::move(Value));
            ++Count;
            return *Slot;
        }
        Overflow.push_back(std::move(Value));
        ++Count;
        return Overflow.back();
    }
    // Keeps the order of the others.
    void RemoveAt(size_t Index)
    {
        for (size_t I = Index; I + 1 < Count; ++I)
        {
            (*this)[I] = std::move((*this)[I + 1]);
        }
        Pop();
    }
    // The element leaves the array before it is destroyed, so whatever its destruction runs sees the array without it.
    void Pop()
    {
        if (Count > N)
        {
            [[maybe_unused]] T Removed = std::move(Overflow.back());
            Overflow.pop_back();
            --Count;
            return;
        }
        [[maybe_unused]] T Removed = std::move(InlineAt(Count - 1));
        InlineAt(Count - 1).~T();
        --Count;
    }
    void Empty()
    {
        while (Count > 0)
        {
            Pop();
        }
    }
    // Destroys the last element where it is: for an element whose destruction looks at nothing else.
    void DropLast()
    {
        if (Count > N)
        {
            Overflow.pop_back();
        }
        else
        {
            InlineAt(Count - 1).~T();
        }
        --Count;
    }

    template <typename TArray, typename TValue>
    struct TIterator
    {
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<TValue>;
        using difference_type = std::ptrdiff_t;
        using pointer = TValue*;
        using reference = TValue&;

        TArray* Array;
        size_t Index;
        TValue& operator*() const { return (*Array)[Index]; }
        TValue* operator->() const { return &(*Array)[Index]; }
        TIterator& operator++()
        {
            ++Index;
            return *this;
        }
        TIterator operator++(int)
        {
            TIterator Before = *this;
            ++Index;
            return Before;
        }
        bool operator==(const TIterator& Other) const { return Index == Other.Index; }
        bool operator!=(const TIterator& Other) const { return Index != Other.Index; }
    };
    TIterator<TOstraAIInlineArray, T> begin() { return {this, 0}; }
    TIterator<TOstraAIInlineArray, T> end() { return {this, Count}; }
    TIterator<const TOstraAIInlineArray, const T> begin() const { return {this, 0}; }
    TIterator<const TOstraAIInlineArray, const T> end() const { return {this, Count}; }

private:
    // The inline room is raw storage: only the elements held are constructed, so an array that holds few is cheap to
    // make and to destroy.
    T& InlineAt(size_t Index) { return *std::launder(reinterpret_cast<T*>(Inline + Index * sizeof(T))); }
    const T& InlineAt(size_t Index) const { return *std::launder(reinterpret_cast<const T*>(Inline + Index * sizeof(T))); }

    // The count right before the room, so that a look at the count and the first elements reads one cache line; the
    // overflow, read only past the room, comes last.
    size_t Count = 0;
    alignas(T) std::byte Inline[N * sizeof(T)];
    std::vector<T> Overflow;
};

template <typename K, typename V, size_t N>
class TOstraAIInlineMap
{
public:
    using FPair = std::pair<K, V>;
    // From this many entries on (the query storage keeps one for every node a search visits) Find goes through an
    // index of the keys instead of walking the pairs.
    // A map whose inline room is larger is searched linearly while it fits there, so that it never allocates the index.
    static constexpr size_t IndexedFrom = N < 16 ? 16 : N + 1;

    TOstraAIInlineMap() = default;
    TOstraAIInlineMap(const TOstraAIInlineMap& Other) : Pairs(Other.Pairs) {}
    TOstraAIInlineMap(TOstraAIInlineMap&& Other) noexcept : Pairs(std::move(Other.Pairs)) { Other.KeyIndex.reset(); }
    TOstraAIInlineMap& operator=(const TOstraAIInlineMap& Other)
    {
        Pairs = Other.Pairs;
        KeyIndex.reset();
        return *this;
    }
    TOstraAIInlineMap& operator=(TOstraAIInlineMap&& Other) noexcept
    {
        Pairs = std::move(Other.Pairs);
        KeyIndex.reset();
        Other.KeyIndex.reset();
        return *this;
    }

    size_t Num() const { return Pairs.Num(); }
    bool IsEmpty() const { return Pairs.IsEmpty(); }
    bool UsesHeap() const { return Pairs.UsesHeap(); }

    V* Find(const K& Key)
    {
        if (Pairs.Num() >= IndexedFrom)
        {
            const auto& Keys = GetIndex();
            const auto Found = Keys.find(Key);
            return Found == Keys.end() ? nullptr : &Pairs[Found->second].second;
        }
        for (FPair& Pair : Pairs)
        {
            if (Pair.first == Key)
            {
                return &Pair.second;
            }
        }
        return nullptr;
    }
    const V* Find(const K& Key) const { return const_cast<TOstraAIInlineMap*>(this)->Find(Key); }
    V& Add(const K& Key, V Value = V())
    {
        if (V* Existing = Find(Key))
        {
            *Existing = std::move(Value);
            return *Existing;
        }
        V& Added = Pairs.Add(FPair(Key, std::move(Value))).second;
        if (KeyIndex)
        {
            KeyIndex->emplace(Key, Pairs.Num() - 1);
        }
        return Added;
    }
    // Add for a key that is not in the map: the value is made in place, from Args.
    template <typename... TArgs>
    V& AddAbsent(const K& Key, TArgs&&... Args)
    {
        V& Added = Pairs.Emplace(std::piecewise_construct, std::forward_as_tuple(Key), std::forward_as_tuple(std::forward<TArgs>(Args)...)).second;
        if (KeyIndex)
        {
            KeyIndex->emplace(Key, Pairs.Num() - 1);
        }
        return Added;
    }
    bool Remove(const K& Key)
    {
        for (size_t I = 0; I < Pairs.Num(); ++I)
        {
            if (Pairs[I].first == Key)
            {
                // The entries after it move down: the index is made again when next needed.
                KeyIndex.reset();
                Pairs.RemoveAt(I);
                return true;
            }
        }
        return false;
    }
    void Empty()
    {
        KeyIndex.reset();
        Pairs.Empty();
    }
    // Removes the entry added last, destroyed where it is (DropLast); the index, when there is one, forgets it.
    void DropLast()
    {
        if (KeyIndex)
        {
            KeyIndex->erase(Pairs.Last().first);
        }
        Pairs.DropLast();
    }
    FPair& At(size_t Index) { return Pairs[Index]; }

    auto begin() { return Pairs.begin(); }
    auto end() { return Pairs.end(); }
    auto begin() const { return Pairs.begin(); }
    auto end() const { return Pairs.end(); }

private:
    const std::unordered_map<K, size_t>& GetIndex()
    {
        if (!KeyIndex)
        {
            KeyIndex = std::make_unique<std::unordered_map<K, size_t>>();
            for (size_t I = 0; I < Pairs.Num(); ++I)
            {
                KeyIndex->emplace(Pairs[I].first, I);
            }
        }
        return *KeyIndex;
    }

    // Position of each key, made once the map is large; null while it is small or after a removal. In front, beside
    // the count, so that emptying a small map reads one line.
    std::unique_ptr<std::unordered_map<K, size_t>> KeyIndex;
    TOstraAIInlineArray<FPair, N> Pairs;
};
