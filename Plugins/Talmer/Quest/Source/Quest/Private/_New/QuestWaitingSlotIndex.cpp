/*
 * Changes an open-addressed hash table. Insert and Erase walk from a key's home entry, wrapping
 * with Mask, until they meet the key or an empty entry, so the capacity must stay a power of two
 * with free entries left. Rehash feeds the old entries back through Insert.
 */
#include "_New/QuestWaitingSlotIndex.h"

#include <bit>

void FQuestWaitingSlotIndex::Insert(const FQuestNodeKey& Key, int32 Slot, bool bAssign)
{
    // Checked before probing, so even a held key can trigger growth: at 64 entries, Count 16 gives
    // 68 > 64.
    if (size_t(Count + 1) * 4 > Entries.size())
    {
        Rehash(Entries.empty() ? 64 : Entries.size() * 2);
    }
    for (size_t Index = Home(Key);; Index = (Index + 1) & Mask)
    {
        FEntry& Entry = Entries[Index];
        if (Entry.Slot < 0)
        {
            Entry = {Key, Slot};
            ++Count;
            return;
        }
        if (Entry.Key == Key)
        {
            if (bAssign)
            {
                Entry.Slot = Slot;
            }
            return;
        }
    }
}

void FQuestWaitingSlotIndex::Erase(const FQuestNodeKey& Key)
{
    if (Entries.empty())
    {
        return;
    }
    size_t Hole = Home(Key);
    for (;; Hole = (Hole + 1) & Mask)
    {
        if (Entries[Hole].Slot < 0)
        {
            return;
        }
        if (Entries[Hole].Key == Key)
        {
            break;
        }
    }
    // Shift back every later entry of the run whose home does not lie between the hole and itself, so that no
    // look-up meets an empty entry before its key.
    for (size_t Next = (Hole + 1) & Mask; Entries[Next].Slot >= 0; Next = (Next + 1) & Mask)
    {
        const size_t NextHome = Home(Entries[Next].Key);
        // The second case is a wrapped run: with hole 62 and Next 1, home 63 stays but home 62
        // moves.
        const bool bStays = Hole <= Next ? (Hole < NextHome && NextHome <= Next) : (Hole < NextHome || NextHome <= Next);
        if (!bStays)
        {
            Entries[Hole] = Entries[Next];
            Hole = Next;
        }
    }
    Entries[Hole] = FEntry{};
    --Count;
}

void FQuestWaitingSlotIndex::Clear()
{
    std::fill(Entries.begin(), Entries.end(), FEntry{});
    Count = 0;
}

void FQuestWaitingSlotIndex::Rehash(size_t NewCapacity)
{
    std::vector<FEntry> Old = std::move(Entries);
    Entries.assign(NewCapacity, FEntry{});
    Mask = NewCapacity - 1;
    Shift = 64 - std::countr_zero(NewCapacity);
    // Insert counts each entry again, and needs the new Mask and Shift already set.
    Count = 0;
    for (const FEntry& Entry : Old)
    {
        if (Entry.Slot >= 0)
        {
            Insert(Entry.Key, Entry.Slot, false);
        }
    }
}
