#pragma once
// A logic-tree service's triggers by event tag, each tag's in subscription order. A dispatch of a tag of several
// triggers walks a copy of them, so that a trigger registering or unregistering triggers while it fires changes the
// next event's list, not this one's; a single trigger is called from the run itself, since nothing of the list is
// read after it.
//
// Most tags have one trigger. Those sit in a front of eight cache lines, each holding the tags of its hash: the line
// to read follows from the tag alone, so an event's look-up does not wait for another read to learn where to look.
// Tags of several triggers, and those a full line has no room for, are found in the runs behind the front; their line
// says so. Game thread only.
#include "OstraAITagRuns.h"

struct FOstraAILogicNode_Trigger_EventBased;

class FOstraAITriggersByEvent
{
public:
    using FValue = const FOstraAILogicNode_Trigger_EventBased*;
    using FRuns = TOstraAITagRuns<FValue>;
    using FSnapshot = FRuns::FSnapshot;
    using FRun = FRuns::FRun;

    // The tag's triggers, in subscription order: valid until the next Add, Remove or Reset.
    FRun FindRun(const FGameplayTag& Tag) const
    {
        const uint64 Key = KeyOf(Tag);
        const FLine& Line = Front[LineOf(Key)];
        for (const FEntry& Entry : Line.Entries)
        {
            if (Entry.Key == Key)
            {
                return {&Entry, 1};
            }
        }
        return Line.bMoreInRuns ? Runs.FindRun(Tag) : FRun{};
    }
    // Appends the tag's triggers to Out, in subscription order.
    void Find(const FGameplayTag& Tag, FSnapshot& Out) const { FindRun(Tag).AppendTo(Out); }
    std::vector<FValue> GetValues(const FGameplayTag& Tag) const { return FindRun(Tag).ToVector(); }
    bool Contains(const FGameplayTag& Tag) const { return FindRun(Tag).Num > 0; }
    bool IsListed(const FGameplayTag& Tag, FValue Value) const { return FindRun(Tag).Holds(Value); }
    // The listed (tag, trigger) pairs.
    int32 Num() const { return Runs.Num(); }

    // Lists the trigger under the tag, last of the tag's list, unless it is listed there already.
    void Add(const FGameplayTag& Tag, FValue Value)
    {
        Runs.Add(Tag, Value);
        RebuildFront();
    }
    // Takes the trigger from the tag's list, the others keeping their order.
    void Remove(const FGameplayTag& Tag, FValue Value)
    {
        Runs.Remove(Tag, Value);
        RebuildFront();
    }
    void Reset()
    {
        Runs.Reset();
        RebuildFront();
    }

    // The runs' key and hash bit of a tag, for a caller that tests the tag against a set of its own.
    static uint64 KeyOf(const FGameplayTag& Tag) { return FRuns::KeyOf(Tag); }
    static uint32 BitIndexOf(uint64 Key) { return FRuns::BitIndexOf(Key); }

private:
    using FEntry = FRuns::FEntry;
    static constexpr int32 NumLines = 8;
    static constexpr int32 EntriesPerLine = 3;
    // No tag's key: comparison index and number all ones.
    static constexpr uint64 NoKey = ~uint64(0);
    struct alignas(64) FLine
    {
        FEntry Entries[EntriesPerLine] = {{NoKey, nullptr}, {NoKey, nullptr}, {NoKey, nullptr}};
        // A tag of this line's hash is listed in the runs only.
        bool bMoreInRuns = false;
    };
    // The line of a key: the three bits above the runs' six, so that the two hashes do not cluster together.
    static uint32 LineOf(uint64 Key) { return uint32((Key * 0x9E3779B97F4A7C15ull) >> 55) & (NumLines - 1); }
    // Fills the front from the runs: each tag of one trigger in its line while the line has room.
    void RebuildFront();

    FLine Front[NumLines];
    FRuns Runs;
};
