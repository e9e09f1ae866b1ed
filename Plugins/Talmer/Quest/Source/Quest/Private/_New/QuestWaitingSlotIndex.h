#pragma once

#include "_New/QuestRuntimeTypes.h"

#include <vector>

// The waiting slot of each waiting node's key: an open-addressed table (linear probing, at most a quarter full,
// removal by shifting back) so that a look-up reads one or two neighbouring entries. Every node that passes on at
// once asks it for a key it does not hold, so a miss must be as cheap as a hit. The quest system's path registry
// uses one too, keyed by each instance's own key (node id -1).
class FQuestWaitingSlotIndex
{
public:
    // The slot, or -1.
    int32 Find(const FQuestNodeKey& Key) const
    {
        if (Entries.empty())
        {
            return -1;
        }
        for (size_t Index = Home(Key);; Index = (Index + 1) & Mask)
        {
            const FEntry& Entry = Entries[Index];
            if (Entry.Slot < 0)
            {
                return -1;
            }
            if (Entry.Key == Key)
            {
                return Entry.Slot;
            }
        }
    }
    // Adds the key, or moves it to the slot.
    void Set(const FQuestNodeKey& Key, int32 Slot) { Insert(Key, Slot, true); }
    // Adds the key; a key already held keeps its slot.
    void Add(const FQuestNodeKey& Key, int32 Slot) { Insert(Key, Slot, false); }
    void Erase(const FQuestNodeKey& Key);
    void Clear();
    int32 Num() const { return Count; }

private:
    struct FEntry
    {
        FQuestNodeKey Key;
        // -1: empty. Slots are never negative.
        int32 Slot = -1;
    };
    size_t Home(const FQuestNodeKey& Key) const
    {
        // The top bits of a multiplied hash: no division, and the low bits of the ids spread.
        return size_t((uint64(std::hash<FQuestNodeKey>()(Key)) * 0x9E3779B97F4A7C15ull) >> Shift) & Mask;
    }
    void Insert(const FQuestNodeKey& Key, int32 Slot, bool bAssign);
    void Rehash(size_t NewCapacity);

    std::vector<FEntry> Entries;
    size_t Mask = 0;
    int Shift = 64;
    int32 Count = 0;
};
