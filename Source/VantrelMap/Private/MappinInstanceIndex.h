#pragma once
// Where each pin of the mappin system is: its place in the dense instance array and its record, by identifier.
// An open-addressed table with linear probing over one flat array, so that a look-up is a probe or two into
// contiguous memory (pin identifiers are hashes already and are used as they are). Removal shifts the entries that
// follow back, so no tombstones build up. Game thread, as the mappin system is.
#include "MappinTypes.h"

#include <optional>
#include <utility>
#include <vector>

struct FMappinInstance;

class FMappinInstanceIndex
{
public:
    struct FSlot
    {
        uint32 Slot = 0;
        FMappinInstance* Record = nullptr;
    };

    const FSlot* Find(FMappinInstanceId Id) const
    {
        if (Id.Value == 0)
        {
            return ZeroEntry ? &*ZeroEntry : nullptr;
        }
        const size_t At = FindAt(Id.Value);
        return At == NotFound ? nullptr : &Entries[At].Value;
    }
    FSlot* Find(FMappinInstanceId Id) { return const_cast<FSlot*>(std::as_const(*this).Find(Id)); }

    // Adds or replaces the identifier's entry.
    void Set(FMappinInstanceId Id, const FSlot& Value)
    {
        if (Id.Value == 0)
        {
            ZeroEntry = Value;
            return;
        }
        if ((Count + 1) * 2 > Entries.size())
        {
            Grow();
        }
        size_t At = size_t(Id.Value) & Mask();
        while (Entries[At].Key != 0 && Entries[At].Key != Id.Value)
        {
            At = (At + 1) & Mask();
        }
        Count += Entries[At].Key == 0;
        Entries[At] = FEntry{Id.Value, Value};
    }

    // Answers whether the identifier had an entry.
    bool Erase(FMappinInstanceId Id)
    {
        if (Id.Value == 0)
        {
            const bool bHad = ZeroEntry.has_value();
            ZeroEntry.reset();
            return bHad;
        }
        size_t Hole = FindAt(Id.Value);
        if (Hole == NotFound)
        {
            return false;
        }
        // Each later entry of the run that may not stay beyond the hole moves into it.
        for (size_t Next = (Hole + 1) & Mask(); Entries[Next].Key != 0; Next = (Next + 1) & Mask())
        {
            const size_t Home = size_t(Entries[Next].Key) & Mask();
            const bool bHomeAfterHole = Hole <= Next ? (Hole < Home && Home <= Next) : (Hole < Home || Home <= Next);
            if (!bHomeAfterHole)
            {
                Entries[Hole] = Entries[Next];
                Hole = Next;
            }
        }
        Entries[Hole] = FEntry{};
        --Count;
        return true;
    }

    void Clear()
    {
        Entries.clear();
        Count = 0;
        ZeroEntry.reset();
    }
    size_t Num() const { return Count + (ZeroEntry ? 1 : 0); }

private:
    struct FEntry
    {
        uint64 Key = 0; // 0: free
        FSlot Value;
    };
    static constexpr size_t NotFound = size_t(-1);
    size_t Mask() const { return Entries.size() - 1; }
    size_t FindAt(uint64 Key) const
    {
        if (Entries.empty())
        {
            return NotFound;
        }
        for (size_t At = size_t(Key) & Mask();; At = (At + 1) & Mask())
        {
            if (Entries[At].Key == Key)
            {
                return At;
            }
            if (Entries[At].Key == 0)
            {
                return NotFound;
            }
        }
    }
    void Grow()
    {
        std::vector<FEntry> Old = std::move(Entries);
        Entries.assign(Old.empty() ? 64 : Old.size() * 2, FEntry{});
        Count = 0;
        for (const FEntry& Entry : Old)
        {
            if (Entry.Key != 0)
            {
                Set(FMappinInstanceId{Entry.Key}, Entry.Value);
            }
        }
    }

    std::vector<FEntry> Entries;
    size_t Count = 0;
    std::optional<FSlot> ZeroEntry;
};
