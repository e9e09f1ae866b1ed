#pragma once
// An array that keeps its first N elements inside itself and only goes to the heap beyond them, and a map from
// pointers built on it (insertion order, linear search: the maps of a frame hold a handful of entries). The frame
// stack and the frames' instance-data maps use them so that the common push needs no allocation of its own.
#include "Core/CoreTypes.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

template <typename T, size_t N>
class TOstraAIInlineArray
{
public:
    size_t Num() const { return Count; }
    bool IsEmpty() const { return Count == 0; }
    // Whether an element lives on the heap (more than N were held at once).
    bool UsesHeap() const { return !Overflow.empty(); }

    T& operator[](size_t Index) { return Index < N ? Inline[Index] : Overflow[Index - N]; }
    const T& operator[](size_t Index) const { return Index < N ? Inline[Index] : Overflow[Index - N]; }
    T& Last() { return (*this)[Count - 1]; }
    const T& Last() const { return (*this)[Count - 1]; }

    T& Add(T Value)
    {
        if (Count < N)
        {
            Inline[Count] = std::move(Value);
            return Inline[Count++];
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
    void Pop()
    {
        if (Count > N)
        {
            Overflow.pop_back();
        }
        else
        {
            Inline[Count - 1] = T();
        }
        --Count;
    }
    void Empty()
    {
        while (Count > 0)
        {
            Pop();
        }
    }

    template <typename TArray, typename TValue>
    struct TIterator
    {
        TArray* Array;
        size_t Index;
        TValue& operator*() const { return (*Array)[Index]; }
        TValue* operator->() const { return &(*Array)[Index]; }
        TIterator& operator++()
        {
            ++Index;
            return *this;
        }
        bool operator!=(const TIterator& Other) const { return Index != Other.Index; }
    };
    TIterator<TOstraAIInlineArray, T> begin() { return {this, 0}; }
    TIterator<TOstraAIInlineArray, T> end() { return {this, Count}; }
    TIterator<const TOstraAIInlineArray, const T> begin() const { return {this, 0}; }
    TIterator<const TOstraAIInlineArray, const T> end() const { return {this, Count}; }

private:
    std::array<T, N> Inline{};
    std::vector<T> Overflow;
    size_t Count = 0;
};

template <typename K, typename V, size_t N>
class TOstraAIInlineMap
{
public:
    using FPair = std::pair<K, V>;

    size_t Num() const { return Pairs.Num(); }
    bool IsEmpty() const { return Pairs.IsEmpty(); }
    bool UsesHeap() const { return Pairs.UsesHeap(); }

    V* Find(const K& Key)
    {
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
        return Pairs.Add(FPair(Key, std::move(Value))).second;
    }
    bool Remove(const K& Key)
    {
        for (size_t I = 0; I < Pairs.Num(); ++I)
        {
            if (Pairs[I].first == Key)
            {
                Pairs.RemoveAt(I);
                return true;
            }
        }
        return false;
    }
    void Empty() { Pairs.Empty(); }
    FPair& At(size_t Index) { return Pairs[Index]; }

    auto begin() { return Pairs.begin(); }
    auto end() { return Pairs.end(); }
    auto begin() const { return Pairs.begin(); }
    auto end() const { return Pairs.end(); }

private:
    TOstraAIInlineArray<FPair, N> Pairs;
};
