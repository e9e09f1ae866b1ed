/*
 * Keeps save slots in list order with a lookup by lower-case name. The vector owns the entries and
 * the map points into them, so both must change together.
 */
#include "SaveList.h"
#include "Core/StringUtils.h"

#include <algorithm>

FString FSaveList::KeyOf(std::string_view SlotName) { return QS::ToLower(SlotName); }

FUISaveInfo* FSaveList::Find(std::string_view SlotName)
{
    const auto It = ByName.find(KeyOf(SlotName));
    return It == ByName.end() ? nullptr : It->second;
}

const FUISaveInfo* FSaveList::Find(std::string_view SlotName) const { return const_cast<FSaveList*>(this)->Find(SlotName); }

FUISaveInfo& FSaveList::Add(FUISaveInfo Info)
{
    // The old and new names have the same key, so the map needs no update.
    if (FUISaveInfo* Existing = Find(Info.Name))
    {
        *Existing = std::move(Info);
        return *Existing;
    }
    // Made before Info is moved from, as the move takes the name along.
    FString Key = KeyOf(Info.Name);
    Entries.push_back(std::make_unique<FUISaveInfo>(std::move(Info)));
    FUISaveInfo& Entry = *Entries.back();
    ByName.emplace(std::move(Key), &Entry);
    return Entry;
}

bool FSaveList::Remove(std::string_view SlotName)
{
    const auto It = ByName.find(KeyOf(SlotName));
    if (It == ByName.end())
    {
        return false;
    }
    const FUISaveInfo* Entry = It->second;
    ByName.erase(It);
    // Closes the gap without disturbing the order of the other entries.
    std::erase_if(Entries, [Entry](const std::unique_ptr<FUISaveInfo>& Candidate) { return Candidate.get() == Entry; });
    return true;
}

void FSaveList::Empty()
{
    Entries.clear();
    ByName.clear();
}

void FSaveList::Reserve(size_t Count)
{
    Entries.reserve(Count);
    ByName.reserve(Count);
}

// With "Quick0" and "quick1" listed, the prefix "Quick" gives "Quick2", because the lookup ignores
// case.
FString MakeFreeSlotName(std::string_view Prefix, int32 Limit, const FSaveList& NamesInUse)
{
    for (int32 I = 0; I < Limit; ++I)
    {
        FString Candidate = FString(Prefix) + std::to_string(I);
        if (!NamesInUse.Contains(Candidate))
        {
            return Candidate;
        }
    }
    return FString(Prefix) + "0";
}
