#pragma once
// A logic-tree service's triggers by event tag: the triggers an event of a tag asks, in subscription order, each at
// most once per tag. A service listens to a few tags with a trigger or two each, so the (tag, trigger) pairs sit in
// one array inside the service, in subscription order, and a lookup scans it: no hash, no chain of nodes, no list to
// reach through a pointer.
//
// A dispatch walks a copy of its tag's triggers (inline up to eight, so no allocation), so that a trigger registering
// or unregistering triggers while it fires changes the next event's list, not this one's. Game thread only.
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

    // Appends the tag's triggers to Out, in subscription order.
    void Find(const FGameplayTag& Tag, FSnapshot& Out) const
    {
        for (const FEntry& Entry : Entries)
        {
            if (Entry.Tag == Tag)
            {
                Out.Add(Entry.Trigger);
            }
        }
    }
    // The tag's triggers, in subscription order.
    std::vector<FTrigger> GetTriggers(const FGameplayTag& Tag) const
    {
        std::vector<FTrigger> Out;
        for (const FEntry& Entry : Entries)
        {
            if (Entry.Tag == Tag)
            {
                Out.push_back(Entry.Trigger);
            }
        }
        return Out;
    }
    bool Contains(const FGameplayTag& Tag) const
    {
        return std::any_of(Entries.begin(), Entries.end(), [&Tag](const FEntry& Entry) { return Entry.Tag == Tag; });
    }
    bool IsListed(const FGameplayTag& Tag, FTrigger Trigger) const
    {
        return std::any_of(Entries.begin(), Entries.end(), [&](const FEntry& Entry) { return Entry.Tag == Tag && Entry.Trigger == Trigger; });
    }
    // The listed (tag, trigger) pairs.
    int32 Num() const { return Entries.Num(); }

    // Lists the trigger under the tag, last, unless it is listed there already.
    void Add(const FGameplayTag& Tag, FTrigger Trigger)
    {
        if (!IsListed(Tag, Trigger))
        {
            Entries.Add({Tag, Trigger});
        }
    }
    // Takes the trigger from the tag's list, the others keeping their order; the tag leaves with its last trigger.
    void Remove(const FGameplayTag& Tag, FTrigger Trigger)
    {
        if (!IsListed(Tag, Trigger))
        {
            return;
        }
        TInlineArray<FEntry, InlineEntries> Kept;
        for (const FEntry& Entry : Entries)
        {
            if (Entry.Tag != Tag || Entry.Trigger != Trigger)
            {
                Kept.Add(Entry);
            }
        }
        Entries = std::move(Kept);
    }

private:
    struct FEntry
    {
        FGameplayTag Tag;
        FTrigger Trigger;
    };
    static constexpr int32 InlineEntries = 16;
    TInlineArray<FEntry, InlineEntries> Entries;
};
