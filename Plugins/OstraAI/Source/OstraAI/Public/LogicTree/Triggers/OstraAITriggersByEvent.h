#pragma once
// A logic-tree service's triggers by event tag: the triggers an event of a tag asks, in subscription order, each at
// most once per tag. A service listens to a few tags with a trigger or two each, so the (tag, trigger) pairs sit in
// two parallel arrays inside the service, each tag's triggers side by side in subscription order: a lookup starts at
// the first entry of the tag's hash bit and reads the tag's run in place. A mask of the listed tags' hash bits
// answers most events of an unlisted tag at once.
//
// A dispatch of a tag of several triggers walks a copy of them (inline up to eight, so no allocation), so that a
// trigger registering or unregistering triggers while it fires changes the next event's list, not this one's; a
// single trigger is called from the run itself, since nothing of the list is read after it. Game thread only.
#include "Core/InlineArray.h"
#include "Tags/GameplayTagContainer.h"

#include <algorithm>
#include <vector>

struct FOstraAILogicNode_Trigger_EventBased;

class FOstraAITriggersByEvent
{
public:
    using FTrigger = const FOstraAILogicNode_Trigger_EventBased*;
    // The triggers a dispatch walks.
    using FSnapshot = TInlineArray<FTrigger, 8>;
    // A tag's triggers where they are listed: valid until the next Add or Remove.
    struct FRun
    {
        const FTrigger* Triggers = nullptr;
        int32 Num = 0;
    };

    // The tag's triggers, in subscription order.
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
        return {Triggers.GetData() + First, Last - First};
    }
    // Appends the tag's triggers to Out, in subscription order.
    void Find(const FGameplayTag& Tag, FSnapshot& Out) const
    {
        const FRun Run = FindRun(Tag);
        for (int32 Index = 0; Index < Run.Num; ++Index)
        {
            Out.Add(Run.Triggers[Index]);
        }
    }
    // The tag's triggers, in subscription order.
    std::vector<FTrigger> GetTriggers(const FGameplayTag& Tag) const
    {
        const FRun Run = FindRun(Tag);
        return std::vector<FTrigger>(Run.Triggers, Run.Triggers + Run.Num);
    }
    bool Contains(const FGameplayTag& Tag) const { return FindRun(Tag).Num > 0; }
    bool IsListed(const FGameplayTag& Tag, FTrigger Trigger) const
    {
        const FRun Run = FindRun(Tag);
        return std::find(Run.Triggers, Run.Triggers + Run.Num, Trigger) != Run.Triggers + Run.Num;
    }
    // The listed (tag, trigger) pairs.
    int32 Num() const { return Keys.Num(); }

    // Lists the trigger under the tag, last of the tag's run, unless it is listed there already.
    void Add(const FGameplayTag& Tag, FTrigger Trigger)
    {
        if (IsListed(Tag, Trigger))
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
        Triggers.Add(Trigger);
        for (int32 Index = Count; Index > End; --Index)
        {
            Keys[Index] = Keys[Index - 1];
            Triggers[Index] = Triggers[Index - 1];
        }
        Keys[End] = Key;
        Triggers[End] = Trigger;
        Reindex();
    }
    // Takes the trigger from the tag's list, the others keeping their order; the tag leaves with its last trigger.
    void Remove(const FGameplayTag& Tag, FTrigger Trigger)
    {
        const uint64 Key = KeyOf(Tag);
        int32 Kept = 0;
        for (int32 Index = 0; Index < Keys.Num(); ++Index)
        {
            if (Keys[Index] != Key || Triggers[Index] != Trigger)
            {
                Keys[Kept] = Keys[Index];
                Triggers[Kept] = Triggers[Index];
                ++Kept;
            }
        }
        Keys.RemoveLast(Keys.Num() - Kept);
        Triggers.RemoveLast(Triggers.Num() - Kept);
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
    TInlineArray<FTrigger, InlineEntries> Triggers;
    uint64 Bits = 0;
    // Per hash bit, the index of its first entry (0 for a bit of no entry below 256).
    uint8 FirstOfBit[64] = {};
};
