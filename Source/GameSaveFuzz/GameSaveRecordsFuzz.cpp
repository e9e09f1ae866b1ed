// The game records' readers, run by the save reader's fuzz entry over whatever save it opened: each reads its
// section the way the game loads it (the regions, the inventories, the playthrough settings, the facts and New Game+
// counter that the New Game+ checks read, the persistent effects, the saved attributes, the character development and
// its quick slots, the crafting record, the barber record, the inventory's quick slots, the older quick-slot block, the New Game+
// record with its carried progress, the picked-up lootables, the loot bags, speaking with the dead, the chapels, the glossary's name lists, the hub's locked and blocked tabs, the actor ids and stub records, the communities (with the areas' packed entries) and their respawns, a formation's pawn positions, a transport's state and the transports waiting to be enabled, the quest helper's records, the AI's controller blocks, the music's states and the audio persistency's), and the facts database's, the game clock's and the world state's records, read by
// the services themselves.
#include "ActorIdCounters.h"
#include "AudioMusicSaveRecord.h"
#include "MappinSystemSaveRecord.h"
#include "OpenWorld/OpenWorldJournalSaveRecord.h"
#include "UISystem/Notifications/NotificationSaveRecord.h"
#include "Subsystem/OstraAudioPersistencySaveRecord.h"
#include "AI/Transport/QuillstoneTransportActorPS.h"
#include "AI/Transport/QuillstoneTransportGroupPS.h"
#include "ActorStubPS.h"
#include "CommunitySaveRecords.h"
#include "Appearance/BarberSubsystem.h"
#include "SaveGameInterface.h"
#include "CharDevPersistentData.h"
#include "Cinematic/UsedChoices.h"
#include "FactsDB.h"
#include "Crafting/CraftingSubsystem.h"
#include "InventoryPersistentData.h"
#include "JournalSaveRecord.h"
#include "Glossary/GlossarySaveRecord.h"
#include "UISystem/HUBSaveRecord.h"
#include "_New/QuestSystemSaveRecord.h"
#include "QuestHelperSaveRecord.h"
#include "LootBags/LootBagRecord.h"
#include "Chapels/ChapelRecord.h"
#include "Harvestables/HarvestedLocationsRecord.h"
#include "Necrospeak/NecrospeakRecord.h"
#include "Pickups/LootableRecord.h"
#include "NewGamePlus/NewGamePlusCarriedProgress.h"
#include "OstraFormationGroup_PawnDataPS.h"
#include "OstraAIControllers.h"
#include "OstraAISubsystem.h"
#include "NewGamePlus/NewGamePlusSaveRecords.h"
#include "PlaythroughSettings/VantrelPlaythoughSettingsSubsystem.h"
#include "Regions/RegionsSubsystem.h"
#include "SaveArchiveBase.h"
#include "SavedAbilityRecords.h"
#include "Crafting/CraftingSubsystem.h"
#include "Quickslots/InventoryQuickslotSubsystem.h"
#include "Quickslots/QuickslotSubsystem.h"

namespace
{
// Reads a fresh record of the section with Read, when the save has that section.
template <typename TRecord, typename TRead>
void ReadSection(SaveArchiveBase& Reader, const char* Name, TRead&& Read)
{
    SaveSection Section(Reader, FName(Name));
    TRecord Record;
    if (Section)
    {
        Read(Record);
    }
}

// A fresh service of the class loads its section, when the save has it, and is let go.
template <typename TService>
void ReadServiceSection(SaveArchiveBase& Reader)
{
    SaveSection Section(Reader, TService::StaticClass()->GetFName());
    if (Section)
    {
        TService* Service = NewObject<TService>();
        Service->Load(Reader);
        Service->MarkAsGarbage();
    }
}

// The same for a service whose implementation its module keeps private: its class found by name.
void ReadServiceSection(SaveArchiveBase& Reader, std::string_view ClassName)
{
    UClass* Class = UClass::FindClass(ClassName);
    if (!Class)
    {
        return;
    }
    SaveSection Section(Reader, Class->GetFName());
    if (Section)
    {
        UObject* Service = NewObject<UObject>(nullptr, Class);
        if (auto* Savable = Cast<ISaveGameInterface>(Service))
        {
            Savable->Load(Reader);
        }
        Service->MarkAsGarbage();
    }
}
} // namespace

extern "C" void QSFuzzGameSaveRecords(SaveArchiveBase& Reader)
{
    const uint16 Version = uint16(Reader.GetSaveVersion());
    ReadSection<FRegionsSaveRecord>(Reader, "RegionsSubsystem", [&](auto& Record) { Record.Read(Reader); });
    ReadSection<FPlaythroughSettingsRecord>(Reader, "VantrelPlaythoughSettingsSubsystem", [&](auto& Record) { Record.Read(Reader); });
    ReadSection<FPersistentEffectsSaveBlock>(Reader, "VantrelAbilitySubsystem", [&](auto& Record) { Record.Read(Reader); });
    ReadSection<FAttributesSaveBlock>(Reader, "AttributeSaveSystem", [&](auto& Record) { Record.Read(Reader); });
    ReadSection<FInventoryPersistentData>(Reader, "InventorySubsystem",
                                          [&](auto& Record) { ReadInventoryRecord(Reader, Version, Record, FInventoryRecordLimits()); });
    ReadSection<FCharDevPersistentData>(Reader, "CharacterDevelopmentSubsystem", [&](auto& Record) { Record.Read(Reader, Version); });
    ReadSection<std::vector<FQuickslotPreset>>(Reader, "CharacterDevelopmentQuickslotSubsystem",
                                               [&](auto& Presets) { ReadQuickslotPresets(Reader, Version, Presets); });
    ReadSection<FCraftingPersistentData>(Reader, "CraftingSubsystem", [&](auto& Record) { ReadCraftingRecord(Reader, Version, Record); });
    ReadSection<int32>(Reader, "BarberSubsystem", [&](auto&) { ReadBarberRecord(Reader, Version); });
    ReadSection<FInventoryQuickslotRecord>(Reader, "InventoryQuickslotSubsystem", [&](auto& Record) { ReadInventoryQuickslots(Reader, Record); });
    ReadSection<int32>(Reader, "QuickslotSubsystem", [&](auto&) { SkipQuickslotBlock(Reader); });
    ReadSection<FNewGamePlusCarriedProgress>(Reader, "QuillstoneNewGamePlusSubsystem", [&](auto& Record) {
        int32 Counter = 0;
        Reader << Counter;
        Record.Read(Reader);
    });
    if (Version >= uint16(ESaveVersion::SavingLootables))
    {
        ReadSection<std::vector<FPickedLootableRecord>>(Reader, "LootableSubsystem", [&](auto& Records) { LootableRecord::Read(Reader, Records); });
    }
    if (Version >= uint16(ESaveVersion::SavingNecrospeakState))
    {
        ReadSection<FNecrospeakSaveRecord>(Reader, "NecrospeakSubsystem", [&](auto& Record) { NecrospeakRecord::Read(Reader, Record); });
    }
    if (Version >= uint16(ESaveVersion::SavingChapelStates))
    {
        ReadSection<FChapelSaveRecord>(Reader, "ChapelSystem", [&](auto& Record) { ChapelRecord::Read(Reader, Record); });
    }
    if (Version >= uint16(ESaveVersion::SavingLootBags))
    {
        ReadSection<std::vector<FLootBagRecord>>(Reader, "LootBagSubsystem", [&](auto& Slots) { LootBagRecord::Read(Reader, Slots); });
    }
    if (Version >= uint16(ESaveVersion::SavingHarvestables))
    {
        ReadSection<std::unordered_set<FHarvestedLocation>>(Reader, "HarvestableSubsystem",
                                                            [&](auto& Locations) { HarvestedLocationsRecord::Read(Reader, Locations); });
    }
    ReadSection<FActorIdCounters>(Reader, "ActorIdSystemImpl", [&](auto& Record) { Record.Serialize(Reader); });
    ReadSection<FActorStubPS>(Reader, "ActorStubPS", [&](auto& Record) { SerializeActorStubPS(Record, Reader); });
    ReadSection<FCommunitySaveRecord>(Reader, "CommunitySystemImpl", [&](auto& Record) {
        // An area reads its packed entries back when it starts.
        if (Record.Read(Reader))
        {
            std::vector<FPackedAreaEntry> Packed;
            for (const FCommunitySavedArea& Area : Record.Areas)
            {
                UnpackAreaEntries(Area.PackedData, Packed);
            }
        }
    });
    ReadSection<FCommunityRespawnSaveRecord>(Reader, "CommunityRespawnServiceImpl", [&](auto& Record) {
        if (Record.Read(Reader))
        {
            Record.Settle();
        }
    });
    // The transports will keep their formations' records under their own section; the record's reader is the same.
    ReadSection<FOstraFormationGroup_PawnDataPS>(Reader, "OstraFormationGroup_PawnDataPS", [&](auto& Record) { Record.Serialize(Reader); });
    ReadSection<FQuillstoneTransportActorPS>(Reader, "QuillstoneTransportActorPS", [&](auto& Record) { SerializeTransportActorPS(Record, Reader); });
    ReadSection<FQuillstoneTransportGroupPS>(Reader, "QuillstoneTransportGroupPS", [&](auto& Record) { SerializeTransportGroupPS(Record, Reader); });
    if (Version >= uint16(ESaveVersion::SavingTransportEnabledInfo))
    {
        ReadSection<FPendingEnabledTransports>(Reader, "QuillstoneTransportSubsystem",
                                               [&](auto& Pending) { SerializePendingEnabledTransports(Pending, Reader); });
    }
    ReadSection<std::vector<FUsedChoiceRecord>>(Reader, "CinematicSubsystem", [&](auto& Records) { UsedChoices::Read(Reader, Records); });
    ReadSection<FJournalSaveRecord>(Reader, "Journal", [&](auto& Record) { Record.Read(Reader); });
    ReadSection<FQuestSystemSaveRecord>(Reader, "QuestSystemImpl", [&](auto& Record) {
        if (Record.Read(Reader))
        {
            (void)Record.FindUnresolved();
        }
    });
    ReadSection<FQuestHelperSaveRecord>(Reader, "QuestHelperImpl", [&](auto& Record) { Record.Read(Reader); });
    ReadSection<FGlossarySaveRecord>(Reader, "GlossarySubsystem", [&](auto& Record) { Record.Read(Reader); });
    ReadSection<FHUBSaveRecord>(Reader, "HUBManagerSubystem", [&](auto& Record) { Record.Read(Reader); });
    ReadSection<FAudioMusicSaveRecord>(Reader, "AudioMusicSubsystem", [&](auto& Record) { Record.Read(Reader); });
    ReadSection<FMappinSystemSaveRecord>(Reader, "MappinSystemImpl", [&](auto& Record) { Record.Read(Reader); });
    ReadSection<FOpenWorldJournalSaveRecord>(Reader, "OpenWorldJournalImpl", [&](auto& Record) { Record.Read(Reader); });
    ReadSection<FNotificationSaveRecord>(Reader, "NotificationSubsystem", [&](auto& Record) { Record.Serialize(Reader); });
    ReadSection<FOstraAudioPersistencySaveRecord>(Reader, "OstraAudioPersistencySubsystem", [&](auto& Record) { Record.Read(Reader); });
    if (SaveSection Section(Reader, UOstraAISubsystem::StaticClass()->GetFName()); Section)
    {
        // The AI service's section holds its controllers' blocks, read as its load reads them.
        UOstraAIReactionsController* Reactions = NewObject<UOstraAIReactionsController>();
        UOstraAIFactionsController* Factions = NewObject<UOstraAIFactionsController>();
        Reactions->ReadPersistentState(Reader);
        Factions->ReadPersistentState(Reader);
        Reactions->MarkAsGarbage();
        Factions->MarkAsGarbage();
    }
    FFactsSaveRecord Facts;
    ReadFactsSection(Reader, Facts);
    ReadNewGamePlusCounter(Reader);
    // The services whose record is their own state: a fresh one of each reads its section.
    ReadServiceSection<UFactsDB>(Reader);
    ReadServiceSection(Reader, "TimeSystemImpl");
    ReadServiceSection(Reader, "WorldStateSystemImpl");
    CollectGarbage();
}
