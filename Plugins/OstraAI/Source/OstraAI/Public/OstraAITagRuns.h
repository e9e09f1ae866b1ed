#pragma once
// Values by gameplay tag, each tag's values in the order they were added, each at most once per tag: a logic-tree
// service's values by event tag, an agent's services by the event tags they subscribe to. Such a table holds a few
// tags with a value or two each, so the (tag, value) pairs sit inside the owner, each tag's pairs side by side in
// order: a lookup starts at the first entry of the tag's hash bit and reads the tag's run in place. A mask of the
// listed tags' hash bits answers most lookups of an unlisted tag at once. What a lookup reads comes first (the mask,
// where the pairs are, the start index per bit, then the pairs), so that it touches few cache lines.
//
// A caller whose walk may change the table copies the run first (FSnapshot, inline up to eight, so no allocation).
// Game thread only.
#include "Core/InlineArray.h"
#include "Tags/GameplayTagContainer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

template <typename TValue>
class TOstraAITagRuns
{
    static_assert(std::is_trivially_copyable_v<TValue>, "pairs are moved as bytes");

public:
    using FValue = TValue;
    // A tag's values as a walk that may change the table reads them.
    using FSnapshot = TInlineArray<FValue, 8>;
    struct FEntry
    {
        // The tag's name in one word: the lookup compares one value per entry.
        uint64 Key = 0;
        FValue Value{};
    };
    // A tag's values where they are listed: valid until the next Add, Remove or Reset.
    struct FRun
    {
        const FEntry* Entries = nullptr;
        int32 Num = 0;
        const FValue& operator[](int32 Index) const { return Entries[Index].Value; }
        void AppendTo(FSnapshot& Out) const
        {
            for (int32 Index = 0; Index < Num; ++Index)
            {
                Out.Add(Entries[Index].Value);
            }
        }
        std::vector<FValue> ToVector() const
        {
            std::vector<FValue> Result;
            Result.reserve(size_t(Num));
            for (int32 Index = 0; Index < Num; ++Index)
            {
                Result.push_back(Entries[Index].Value);
            }
            return Result;
        }
        bool Holds(FValue Value) const
        {
            return std::any_of(Entries, Entries + Num, [&Value](const FEntry& Entry) { return Entry.Value == Value; });
        }
    };

    TOstraAITagRuns() = default;
    TOstraAITagRuns(const TOstraAITagRuns& Other) { CopyFrom(Other); }
    ~TOstraAITagRuns() { FreeHeap(); }
    TOstraAITagRuns& operator=(const TOstraAITagRuns& Other)
    {
        if (this != &Other)
        {
            CopyFrom(Other);
        }
        return *this;
    }

    // The tag's values, in the order added.
    FRun FindRun(const FGameplayTag& Tag) const
    {
        const uint64 Key = KeyOf(Tag);
        const uint32 Bit = BitIndexOf(Key);
        if (!(Bits & (uint64(1) << Bit)))
        {
            return {};
        }
        const FEntry* const End = Data + Count;
        // No entry of the tag comes before the first entry of its bit.
        const FEntry* First = Data + FirstOfBit[Bit];
        while (First < End && First->Key != Key)
        {
            ++First;
        }
        if (First == End)
        {
            return {};
        }
        const FEntry* Last = First + 1;
        while (Last < End && Last->Key == Key)
        {
            ++Last;
        }
        return {First, int32(Last - First)};
    }
    // Appends the tag's values to Out, in the order added.
    void Find(const FGameplayTag& Tag, FSnapshot& Out) const { FindRun(Tag).AppendTo(Out); }
    // The tag's values, in the order added.
    std::vector<FValue> GetValues(const FGameplayTag& Tag) const { return FindRun(Tag).ToVector(); }
    bool Contains(const FGameplayTag& Tag) const { return FindRun(Tag).Num > 0; }
    bool IsListed(const FGameplayTag& Tag, FValue Value) const { return FindRun(Tag).Holds(Value); }
    // The listed (tag, value) pairs.
    int32 Num() const { return Count; }
    // Calls Visit (key, run) for each listed tag, in the table's order.
    template <typename FVisit>
    void ForEachRun(FVisit&& Visit) const
    {
        for (int32 First = 0; First < Count;)
        {
            int32 Last = First + 1;
            while (Last < Count && Data[Last].Key == Data[First].Key)
            {
                ++Last;
            }
            Visit(Data[First].Key, FRun{Data + First, Last - First});
            First = Last;
        }
    }

    // Lists the value under the tag, last of the tag's run, unless it is listed there already.
    void Add(const FGameplayTag& Tag, FValue Value)
    {
        if (IsListed(Tag, Value))
        {
            return;
        }
        const uint64 Key = KeyOf(Tag);
        int32 End = Count;
        for (int32 Index = Count; Index > 0; --Index)
        {
            if (Data[Index - 1].Key == Key)
            {
                End = Index;
                break;
            }
        }
        if (Count == Capacity)
        {
            Grow(Capacity * 2);
        }
        std::memmove(static_cast<void*>(Data + End + 1), Data + End, sizeof(FEntry) * size_t(Count - End));
        Data[End] = {Key, Value};
        ++Count;
        Reindex();
    }
    // Takes the value from the tag's list, the others keeping their order; the tag leaves with its last value.
    void Remove(const FGameplayTag& Tag, FValue Value)
    {
        const uint64 Key = KeyOf(Tag);
        int32 Kept = 0;
        for (int32 Index = 0; Index < Count; ++Index)
        {
            if (Data[Index].Key != Key || Data[Index].Value != Value)
            {
                Data[Kept++] = Data[Index];
            }
        }
        Count = Kept;
        Reindex();
    }
    void Reset()
    {
        Count = 0;
        Reindex();
    }

    // The tag's name in one word, and the hash bit of such a word: a caller that tests the tag against a set of its
    // own this way shares the look-up's arithmetic.
    static uint64 KeyOf(const FGameplayTag& Tag)
    {
        const FName Name = Tag.GetTagName();
        return uint64(Name.GetComparisonIndex()) | uint64(uint32(Name.GetNumber())) << 32;
    }
    static uint32 BitIndexOf(uint64 Key) { return uint32((Key * 0x9E3779B97F4A7C15ull) >> 58); }

private:
    void Grow(int32 NewCapacity)
    {
        FEntry* Bigger = new FEntry[size_t(NewCapacity)];
        std::memcpy(static_cast<void*>(Bigger), Data, sizeof(FEntry) * size_t(Count));
        FreeHeap();
        Data = Bigger;
        Capacity = NewCapacity;
    }
    void FreeHeap()
    {
        if (Data != Inline)
        {
            delete[] Data;
        }
    }
    void CopyFrom(const TOstraAITagRuns& Other)
    {
        Count = 0;
        if (Other.Count > Capacity)
        {
            Grow(Other.Count);
        }
        std::memcpy(static_cast<void*>(Data), Other.Data, sizeof(FEntry) * size_t(Other.Count));
        Count = Other.Count;
        Reindex();
    }
    void Reindex()
    {
        Bits = 0;
        std::fill(std::begin(FirstOfBit), std::end(FirstOfBit), uint8(0));
        // Past the last index a byte holds, lookups start at an earlier entry: still right, only longer.
        for (int32 Index = std::min(Count, 256); Index-- > 0;)
        {
            FirstOfBit[BitIndexOf(Data[Index].Key)] = uint8(Index);
        }
        for (int32 Index = 0; Index < Count; ++Index)
        {
            Bits |= uint64(1) << BitIndexOf(Data[Index].Key);
        }
    }

    static constexpr int32 InlineEntries = 16;
    uint64 Bits = 0;
    // The pairs: Inline until they outgrow it, then a block of Capacity entries owned here.
    FEntry* Data = Inline;
    int32 Count = 0;
    int32 Capacity = InlineEntries;
    // Per hash bit, the index of its first entry (0 for a bit of no entry below 256).
    uint8 FirstOfBit[64] = {};
    FEntry Inline[InlineEntries];
};
