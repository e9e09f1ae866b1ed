#pragma once
// Values by gameplay tag, each tag's values in the order they were added, each at most once per tag: a logic-tree
// service's values by event tag, an agent's services by the event tags they subscribe to. Such a table holds a few
// tags with a value or two each, so the (tag, value) pairs sit in two parallel arrays inside the owner, each tag's
// values side by side in order: a lookup starts at the first entry of the tag's hash bit and reads the tag's run in
// place. A mask of the listed tags' hash bits answers most lookups of an unlisted tag at once.
//
// A caller whose walk may change the table copies the run first (FSnapshot, inline up to eight, so no allocation).
// Game thread only.
#include "Core/InlineArray.h"
#include "Tags/GameplayTagContainer.h"

#include <algorithm>
#include <vector>

template <typename TValue>
class TOstraAITagRuns
{
public:
    using FValue = TValue;
    // A tag's values as a walk that may change the table reads them.
    using FSnapshot = TInlineArray<FValue, 8>;
    // A tag's values where they are listed: valid until the next Add, Remove or Reset.
    struct FRun
    {
        const FValue* Values = nullptr;
        int32 Num = 0;
    };

    // The tag's values, in the order added.
    FRun FindRun(const FGameplayTag& Tag) const
    {
        const uint64 Key = KeyOf(Tag);
        const uint32 Bit = BitIndexOf(Key);
        if (!(Bits & (uint64(1) << Bit)))
        {
            return {};
        }
        const uint64* Keys = this->Keys.GetData();
        const int32 Count = this->Keys.Num();
        // No entry of the tag comes before the first entry of its bit.
        int32 First = FirstOfBit[Bit];
        while (First < Count && Keys[First] != Key)
        {
            ++First;
        }
        int32 Last = First;
        while (Last < Count && Keys[Last] == Key)
        {
            ++Last;
        }
        return {Values.GetData() + First, Last - First};
    }
    // Appends the tag's values to Out, in the order added.
    void Find(const FGameplayTag& Tag, FSnapshot& Out) const
    {
        const FRun Run = FindRun(Tag);
        for (int32 Index = 0; Index < Run.Num; ++Index)
        {
            Out.Add(Run.Values[Index]);
        }
    }
    // The tag's values, in the order added.
    std::vector<FValue> GetValues(const FGameplayTag& Tag) const
    {
        const FRun Run = FindRun(Tag);
        return std::vector<FValue>(Run.Values, Run.Values + Run.Num);
    }
    bool Contains(const FGameplayTag& Tag) const { return FindRun(Tag).Num > 0; }
    bool IsListed(const FGameplayTag& Tag, FValue Value) const
    {
        const FRun Run = FindRun(Tag);
        return std::find(Run.Values, Run.Values + Run.Num, Value) != Run.Values + Run.Num;
    }
    // The listed (tag, value) pairs.
    int32 Num() const { return Keys.Num(); }

    // Lists the value under the tag, last of the tag's run, unless it is listed there already.
    void Add(const FGameplayTag& Tag, FValue Value)
    {
        if (IsListed(Tag, Value))
        {
            return;
        }
        const uint64 Key = KeyOf(Tag);
        const int32 Count = Keys.Num();
        int32 End = Count;
        for (int32 Index = Count; Index > 0; --Index)
        {
            if (Keys[Index - 1] == Key)
            {
                End = Index;
                break;
            }
        }
        Keys.Add(Key);
        Values.Add(Value);
        for (int32 Index = Count; Index > End; --Index)
        {
            Keys[Index] = Keys[Index - 1];
            Values[Index] = Values[Index - 1];
        }
        Keys[End] = Key;
        Values[End] = Value;
        Reindex();
    }
    // Takes the value from the tag's list, the others keeping their order; the tag leaves with its last value.
    void Remove(const FGameplayTag& Tag, FValue Value)
    {
        const uint64 Key = KeyOf(Tag);
        int32 Kept = 0;
        for (int32 Index = 0; Index < Keys.Num(); ++Index)
        {
            if (Keys[Index] != Key || Values[Index] != Value)
            {
                Keys[Kept] = Keys[Index];
                Values[Kept] = Values[Index];
                ++Kept;
            }
        }
        Keys.RemoveLast(Keys.Num() - Kept);
        Values.RemoveLast(Values.Num() - Kept);
        Reindex();
    }
    void Reset()
    {
        Keys.RemoveLast(Keys.Num());
        Values.RemoveLast(Values.Num());
        Reindex();
    }

private:
    // The tag's name in one word: the lookup compares one value per entry.
    static uint64 KeyOf(const FGameplayTag& Tag)
    {
        const FName Name = Tag.GetTagName();
        return uint64(Name.GetComparisonIndex()) | uint64(uint32(Name.GetNumber())) << 32;
    }
    static uint32 BitIndexOf(uint64 Key) { return uint32((Key * 0x9E3779B97F4A7C15ull) >> 58); }
    void Reindex()
    {
        Bits = 0;
        std::fill(std::begin(FirstOfBit), std::end(FirstOfBit), uint8(0));
        // Past the last index a byte holds, lookups start at an earlier entry: still right, only longer.
        for (int32 Index = std::min(Keys.Num(), 256); Index-- > 0;)
        {
            FirstOfBit[BitIndexOf(Keys[Index])] = uint8(Index);
        }
        for (int32 Index = 0; Index < Keys.Num(); ++Index)
        {
            Bits |= uint64(1) << BitIndexOf(Keys[Index]);
        }
    }

    static constexpr int32 InlineEntries = 16;
    TInlineArray<uint64, InlineEntries> Keys;
    TInlineArray<FValue, InlineEntries> Values;
    uint64 Bits = 0;
    // Per hash bit, the index of its first entry (0 for a bit of no entry below 256).
    uint8 FirstOfBit[64] = {};
};
