#pragma once
// The population's records by stub id, kept in one dense array so that the tick's walks over every record read
// memory in order: a hash finds an id's slot, and a removal moves the last record into the freed slot. Adding a
// record may move the others (references to records do not survive a registration). Game thread only.
#include "Core/CoreTypes.h"

#include <unordered_map>
#include <utility>
#include <vector>

template <typename TRecord>
class TPopulationRegistry
{
public:
    // An id and its record, on a cache line of its own: a walk that reads only the front of each record reads
    // one line per slot.
    struct alignas(64) FSlot
    {
        uint32 first = 0;
        TRecord second;
    };
    using iterator = typename std::vector<FSlot>::iterator;
    using const_iterator = typename std::vector<FSlot>::const_iterator;

    iterator begin() { return Slots.begin(); }
    iterator end() { return Slots.end(); }
    const_iterator begin() const { return Slots.begin(); }
    const_iterator end() const { return Slots.end(); }
    size_t size() const { return Slots.size(); }
    bool empty() const { return Slots.empty(); }
    void reserve(size_t Count)
    {
        Slots.reserve(Count);
        Index.reserve(Count);
    }

    iterator find(uint32 Id)
    {
        const auto Found = Index.find(Id);
        return Found != Index.end() ? Slots.begin() + ptrdiff_t(Found->second) : Slots.end();
    }
    const_iterator find(uint32 Id) const
    {
        const auto Found = Index.find(Id);
        return Found != Index.end() ? Slots.begin() + ptrdiff_t(Found->second) : Slots.end();
    }
    TRecord& at(uint32 Id) { return Slots.at(Index.at(Id)).second; }
    const TRecord& at(uint32 Id) const { return Slots.at(Index.at(Id)).second; }
    // The id's record, a new default one when there is none.
    TRecord& operator[](uint32 Id)
    {
        const auto [Found, bAdded] = Index.try_emplace(Id, uint32(Slots.size()));
        if (bAdded)
        {
            Slots.push_back(FSlot{Id, TRecord()});
        }
        return Slots[Found->second].second;
    }
    void erase(iterator Position)
    {
        const size_t Slot = size_t(Position - Slots.begin());
        Index.erase(Position->first);
        if (Slot + 1 != Slots.size())
        {
            Slots[Slot] = std::move(Slots.back());
            Index[Slots[Slot].first] = uint32(Slot);
        }
        Slots.pop_back();
    }
    void clear()
    {
        Slots.clear();
        Index.clear();
    }

private:
    std::vector<FSlot> Slots;
    std::unordered_map<uint32, uint32> Index;
};
