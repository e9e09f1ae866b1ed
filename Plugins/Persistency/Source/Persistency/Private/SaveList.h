#pragma once
// The listed save slots: records by slot name (compared without case), kept in the order they were listed.
// Entries have stable addresses until they are removed; replacing an entry keeps its place.
#include "SaveSystemTypes.h"

#include <memory>
#include <unordered_map>
#include <vector>

class FSaveList
{
public:
    FUISaveInfo* Find(std::string_view SlotName);
    const FUISaveInfo* Find(std::string_view SlotName) const;
    bool Contains(std::string_view SlotName) const { return Find(SlotName) != nullptr; }
    // Adds the record, or replaces the entry of the same name in place; answers the entry.
    FUISaveInfo& Add(FUISaveInfo Info);
    bool Remove(std::string_view SlotName);
    void Empty();
    void Reserve(size_t Count);
    int32 Num() const { return int32(Entries.size()); }

    // Entries in list order.
    auto begin() const { return Entries.begin(); }
    auto end() const { return Entries.end(); }

private:
    static FString KeyOf(std::string_view SlotName);

    std::vector<std::unique_ptr<FUISaveInfo>> Entries;
    std::unordered_map<FString, FUISaveInfo*> ByName;
};

// The first of Prefix0, Prefix1, ... below Limit that no listed slot has; Prefix0 when all are taken or Limit
// is below 1.
FString MakeFreeSlotName(std::string_view Prefix, int32 Limit, const FSaveList& NamesInUse);
