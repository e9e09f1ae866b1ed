#pragma once
// The population's records by stub id, each split in two halves kept in two dense arrays of the same order: the
// hot half that the tick's walks over every record read, beside its id on one cache line, and the cold half that
// only the spawn pass and the lookups read. A hash finds an id's slot, and a removal moves the last record into the
// freed slot. Adding a record may move the others (references to records do not survive a registration). Game
// thread only.
#include "Core/CoreTypes.h"
#include "Core/Log.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

template <typename TRecord, typename TCold>
class TPopulationRegistry
{
public:
    // An id and the hot half of its record, on a cache line of its own: a walk reads one line per slot.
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
        Colds.reserve(Count);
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
    TCold& ColdAt(uint32 Id) { return Colds.at(Index.at(Id)); }
    const TCold& ColdAt(uint32 Id) const { return Colds.at(Index.at(Id)); }
    // The cold half of a record this registry holds (a reference that find, at or a walk gave).
    TCold& ColdOf(const TRecord& Record) { return Colds[SlotOf(Record)]; }
    const TCold& ColdOf(const TRecord& Record) const { return Colds[SlotOf(Record)]; }
    // The id's record, new default halves when there is none.
    TRecord& operator[](uint32 Id)
    {
        const auto [Found, bAdded] = Index.try_emplace(Id, uint32(Slots.size()));
        if (bAdded)
        {
            Slots.push_back(FSlot{Id, TRecord()});
            Colds.emplace_back();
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
            Colds[Slot] = std::move(Colds.back());
            Index[Slots[Slot].first] = uint32(Slot);
        }
        Slots.pop_back();
        Colds.pop_back();
    }
    void clear()
    {
        Slots.clear();
        Colds.clear();
        Index.clear();
    }

private:
    size_t SlotOf(const TRecord& Record) const
    {
        const uintptr_t First = Slots.empty() ? 0 : reinterpret_cast<uintptr_t>(&Slots.front().second);
        const size_t Slot = size_t(reinterpret_cast<uintptr_t>(&Record) - First) / sizeof(FSlot);
        QS_CHECKF(Slot < Slots.size() && &Slots[Slot].second == &Record, "a population record outside its registry");
        return Slot;
    }

    std::vector<FSlot> Slots;
    std::vector<TCold> Colds;
    std::unordered_map<uint32, uint32> Index;
};
