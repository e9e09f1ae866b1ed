/*
 * Stores and restores the progress carried into a new game plus as one sequence: character
 * development, inventory, crafting recipes, attributes, persistency entries and facts. Read must
 * take the parts in the order Write puts them, so a change to one needs the same change in the
 * other. Saves of earlier versions end the reading sooner and leave the remaining parts at their
 * defaults.
 */
#include "NewGamePlus/NewGamePlusCarriedProgress.h"
#include "SaveArchiveBase.h"
#include "SaveVersion.h"
#include "VantrelInventorySettings.h"

namespace NewGamePlusRecords
{
// An int32 count, then per entry the GUID's four words and the int32 value.
bool ReadPersistencyEntries(SaveArchiveBase& Archive, std::map<FGuid, int32>& Out)
{
    int32 Count = 0;
    Archive << Count;
    // An entry is five four-byte values, 20 bytes in all. The count is checked before the loop so
    // that a damaged one is refused early.
    if (Archive.IsError() || !Archive.IsCountPlausible(Count, 20))
    {
        return false;
    }
    // Entries gather in a local map, so Out changes only after a complete read. If a GUID occurs
    // twice, the later value wins.
    std::map<FGuid, int32> Read;
    for (int32 I = 0; I < Count && !Archive.IsError(); ++I)
    {
        FGuid Guid;
        int32 Value = 0;
        Archive << Guid.A << Guid.B << Guid.C << Guid.D << Value;
        Read[Guid] = Value;
    }
    if (Archive.IsError())
    {
        return false;
    }
    Out = std::move(Read);
    return true;
}

FInventoryRecordLimits InventoryLimits()
{
    const UVantrelInventorySettings* Settings = UVantrelInventorySettings::Get();
    return {Settings->LastSpawnedItemsHistoryLength, Settings->LastSpawnedEquippableItemsHistoryLength};
}
} // namespace NewGamePlusRecords

bool FNewGamePlusCarriedProgress::Write(SaveArchiveBase& Archive) const
{
    CharacterDevelopment.Write(Archive);
    if (!WriteInventoryRecord(Archive, Inventory) || !WriteCraftingRecord(Archive, CraftingRecipes) || !Attributes.Write(Archive))
    {
        // A failed write always leaves the archive in error, but an error already set is kept.
        if (!Archive.IsError())
        {
            Archive.SetError("the carried progress cannot be written");
        }
        return false;
    }
    int32 EntryCount = int32(PersistencyEntries.size());
    Archive << EntryCount;
    for (const auto& [Key, Number] : PersistencyEntries)
    {
        // Copied because the streaming operator takes variables it could also read into, and map
        // keys are const.
        FGuid Guid = Key;
        int32 Value = Number;
        Archive << Guid.A << Guid.B << Guid.C << Guid.D << Value;
    }
    int32 FactCount = int32(Facts.size());
    Archive << FactCount;
    for (const auto& [Fact, Number] : Facts)
    {
        FName Name = Fact;
        int32 Value = Number;
        Archive << Name << Value;
    }
    return !Archive.IsError();
}

// On false, parts already read stay filled in, so the caller must not use the object.
bool FNewGamePlusCarriedProgress::Read(SaveArchiveBase& Archive)
{
    const uint16 Version = uint16(Archive.GetSaveVersion());
    *this = FNewGamePlusCarriedProgress();
    if (Version < uint16(ESaveVersion::NewGamePlus))
    {
        return true;
    }
    CharacterDevelopment.Read(Archive, Version);
    if (Archive.IsError())
    {
        return false;
    }
    // Saves from between the two versions carry character development alone here, which still
    // counts as success.
    if (Version < uint16(ESaveVersion::NewGamePlus_IntroTutorialSaveFix))
    {
        return true;
    }
    if (!ReadInventoryRecord(Archive, Version, Inventory, NewGamePlusRecords::InventoryLimits()))
    {
        return false;
    }
    ReadCraftingRecord(Archive, Version, CraftingRecipes);
    if (Archive.IsError() || !Attributes.Read(Archive) || !NewGamePlusRecords::ReadPersistencyEntries(Archive, PersistencyEntries))
    {
        return false;
    }
    int32 FactCount = 0;
    Archive << FactCount;
    if (Archive.IsError() || !Archive.IsCountPlausible(FactCount, 5))
    {
        return false;
    }
    for (int32 I = 0; I < FactCount && !Archive.IsError(); ++I)
    {
        FName Name;
        int32 Value = 0;
        Archive << Name << Value;
        Facts.emplace_back(Name, Value);
    }
    return !Archive.IsError();
}
