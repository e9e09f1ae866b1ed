// Writes a few real saves into a directory, and copies of one with each of the damaged save counters: the starting
// corpus of the save reader's fuzz target.
//   SaveReaderFuzzSeeds <corpus directory>
#include "AI/Transport/QuillstoneTransportGroupPS.h"
#include "ActorIdCounters.h"
#include "CharDevPersistentData.h"
#include "CommunitySaveRecords.h"
#include "Chapels/ChapelRecord.h"
#include "Cinematic/UsedChoices.h"
#include "Core/Log.h"
#include "DamagedSaveCounters.h"
#include "SaveGame/Compression.h"
#include "SaveWorldInfo.h"
#include "SaveWriterImpl.h"
#include "SaveGame/SaveGameSystem.h"
#include "NewGamePlus/NewGamePlusSaveRecords.h"
#include "PlaythroughSettings/VantrelPlaythoughSettingsSubsystem.h"
#include "Regions/RegionsSubsystem.h"
#include "SavedAbilityRecords.h"
#include "InventoryPersistentData.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Tags/GameplayTagsManager.h"
#include "OstraFoliageChunk.h"
#include "OstraInputMappingSave.h"
#include "OstraSettingsSave.h"
#include "SaveGame/SaveGameStatics.h"
#include "FlowSaveGame.h"
#include "Nodes/FlowNode_Counter.h"
#include "Object/SavedProperties.h"
#include "JournalSaveRecord.h"
#include "Glossary/GlossarySaveRecord.h"
#include "AudioMusicSaveRecord.h"
#include "MappinSystemSaveRecord.h"
#include "OpenWorld/OpenWorldJournalSaveRecord.h"
#include "UISystem/Notifications/NotificationSaveRecord.h"
#include "Subsystem/OstraAudioPersistencySaveRecord.h"
#include "_New/QuestSystemSaveRecord.h"
#include "QuestHelperSaveRecord.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
// A seed whose records of one reader hold a value the game cannot have written, each refused as the record is read.
enum class ESeedDamage
{
    // WriteSeed's default, with none of the bad values below swapped in.
    None,
    // A community entry's stub id of 2^31 - 1, whose stub name number would overflow.
    CommunityStubId,
    // An area's packed entries holding the player's stub id.
    PackedStubId,
    // A transport member of no type, and a place beyond the world.
    TransportMember,
    // An aggression reset whose end passes the world clock's int32.
    AggressionReset,
};

// Builds one save in memory: the header first, then Root with the sections nested in it, then the
// tables and footer. Format names the compression, and an empty name leaves the save uncompressed.
// Savables sets how many class names the world info lists, while the sections written stay the
// same for any count. Damage swaps bad values into one section and leaves the others as they are
// with None, so a refusal can be traced to a single reader.
std::vector<uint8> WriteSeed(FName Format, ESaveVersion Version, int32 Savables, ESeedDamage Damage = ESeedDamage::None)
{
    std::vector<uint8> Output;
    // Output and Scratch are declared before the writer that is handed them, so both are still
    // alive when it is destroyed.
    std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
    FSaveWriterImpl Writer(Output, Scratch, Format, Version);
    Writer.WriteHeader();
    {
        // A SaveSection lasts as long as the braces around it, so nested blocks give nested
        // sections. Root has to end before WriteTablesAndFooter runs, which is why the whole body
        // of the save sits in this block.
        SaveSection Root(Writer, "Root");
        FSaveWorldInfo Info;
        Info.World = FSoftObjectPath("/Game/Maps/Town.Town");
        Info.PlayerLocation = FVector(100, 200, 300);
        // The first name is PersistencySystemImpl and the later ones are Values with the loop
        // index as their number: a Savables of 3 lists PersistencySystemImpl, Values with 1 and
        // Values with 2.
        for (int32 I = 0; I < Savables; ++I)
            Info.SavableClassNames.push_back(I == 0 ? FName("PersistencySystemImpl") : FName(std::string_view("Values"), I));
        // The world info and the build number go straight into Root, ahead of the nested sections,
        // so a reader has to take them in this order.
        Info.Write(Writer);
        int32 BuildNumber = 271441;
        Writer << BuildNumber;
        {
            SaveSection Savable(Writer, "PersistencySystemImpl");
            // An integer, a string, a name and an array follow each other here, and the section
            // nested below writes the same name again, so one save holds a repeated name.
            int32 Number = 7;
            FString Text = "state";
            FName Name("DoorPS");
            std::vector<int32> Numbers = {1, 2, 3};
            Writer << Number << Text << Name << Numbers;
            // Inner shares its block with Savable and is declared after it, so it is destroyed
            // first and ends while Savable is still open.
            SaveSection Inner(Writer, "Names");
            Writer << Name;
        }
        // The progression records that the game's readers take from the same save.
        {
            SaveSection Regions(Writer, "RegionsSubsystem");
            FRegionsSaveRecord{{0, 4, 9}, 1}.Write(Writer);
        }
        {
            SaveSection Settings(Writer, "VantrelPlaythoughSettingsSubsystem");
            FPlaythroughSettingsRecord Record;
            Record.LowestDifficultyUsed = 2;
            Record.Settings[EOstraSetting::Game_Difficulty_Combat] = 2.0f;
            Record.bControlsLegendVisible = true;
            Record.Write(Writer);
        }
        {
            SaveSection Facts(Writer, FFactsSaveRecord::SectionName());
            FFactsSaveRecord Record;
            // The first key is above 2147483647 and the second value is negative, so the seed
            // covers both an unsigned key with its top bit set and a signed value below zero.
            Record.Facts = {{0xC05C9C7Bu, 1}, {7u, -2}};
            Record.Write(Writer);
        }
        {
            SaveSection Choices(Writer, "CinematicSubsystem");
            // The second entry, 42, has an empty list, so the seed also covers a count of zero
            // between two reads.
            UsedChoices::Write(Writer, {{0x1122334455667788ull, {7u, 9u}}, {42ull, {}}});
        }
        {
            SaveSection Effects(Writer, "VantrelAbilitySubsystem");
            FPersistentEffectsSaveBlock Block;
            Block.Names = {FName("GE_Blessing")};
            // The start time is 90,000 milliseconds, that is 90 seconds.
            Block.Records = {{1, {0}, {FEffectStartTime::FromMilliseconds(90'000)}}};
            Block.Write(Writer);
        }
        {
            SaveSection Attributes(Writer, "AttributeSaveSystem");
            FAttributesSaveBlock Block;
            // The two inner lists run in parallel: 1 goes with 80 and 2 goes with 250, so they
            // must keep the same length.
            Block.Records = {{1, {1, 2}, {80.0f, 250.0f}}};
            Block.Write(Writer);
        }
        {
            SaveSection Inventory(Writer, "InventorySubsystem");
            FInventoryPersistentData Record;
            Record.LootSeed = 77;
            // The item id has to exist before a handle can be made from it. The storage, its
            // loadout and the shop below all reuse this one handle, so they agree on the item.
            const FItemHandle Sword = Record.FindOrAddHandle(Record.FindOrAddItemId(FName("Sword")), 3);
            // State is a reference, so filling it in changes the storage held by Record and needs
            // no copy back.
            FInventoryStorageState& State = Record.FindOrAddStorage(41);
            // Handles and quantities pair up by index: the first slot holds the sword with a
            // quantity of 2, and the second holds handle -1 with a quantity of 0. A slot added to
            // one list needs its partner in the other.
            State.ItemHandles = {Sword, -1};
            State.ItemQuantities = {2, 0};
            State.Loadouts = {{{EEquipmentSlotType::Weapon}, {Sword}}};
            Record.ShopKeys = {FName("Merchant.Smith")};
            Record.ShopStates = {{1, 12, 3, 50, {Sword}, {1}, {}, {}}};
            // The cache is filled under the same key, 41, as the storage, and after the loadouts
            // are set, so both hold equal loadouts.
            Record.LoadoutCache[41] = State.Loadouts;
            WriteInventoryRecord(Writer, Record);
        }
        {
            SaveSection Development(Writer, "CharacterDevelopmentSubsystem");
            FCharDevPersistentData Record;
            Record.CurrentLevel = 3;
            Record.TraitLevels.Add(FName("Trait.Strength"), 2);
            Record.Write(Writer);
        }
        {
            SaveSection Journal(Writer, "Journal");
            FJournalSaveRecord Record;
            FJournalQuestRecord Quest{1, true, {HashObjectiveId(FGuid(1, 2, 3, 4)), 7}, {5, 6}, {2, 0}, {1, 0}, FName("/Game/Quests/Q_DemoErrand.Q_DemoErrand"), 0};
            Record.OpenedQuests = {Quest};
            // OpenedQuests already holds its own copy of Quest, so this change reaches just the
            // copy that goes into FinishedQuests. Moving it above that assignment would give both
            // lists the same state.
            Quest.State = 2;
            Record.FinishedQuests = {Quest};
            // The 32 digits at the end are the four words of FGuid(1, 2, 3, 4) in hexadecimal,
            // eight digits each. They match the objective tracked under the same key on the next
            // line and have to change together with it.
            Record.TrackedQuests[1] = "Q_DemoErrand00000001000000020000000300000004";
            Record.TrackedObjectives[1] = FGuid(1, 2, 3, 4);
            Record.Write(Writer);
        }
        {
            SaveSection Quests(Writer, "QuestSystemImpl");
            FQuestSystemSaveRecord Record;
            // The second name is empty, so the reader also meets a sketch entry with no path to
            // load.
            Record.SketchNames = {"/Game/Quests/QS_Demo.QS_Demo_C", ""};
            FQuestFullPath Path;
            Path.Add(0);
            Record.FullPaths = {Path};
            // The hash is computed from the path elements and not typed in, so it stays in step
            // with Path. The waiting input below uses the same expression and the same 9, and
            // therefore names the same node as the first entry here. The second entry keeps its
            // default values.
            Record.WaitingNodes = {{{HashQuestPath(Path.Elements, 1), 9}, 0}, {}};
            Record.WaitingNodeInputs = {{{HashQuestPath(Path.Elements, 1), 9}, 0}};
            Record.WakeUpsAtInput = {{0, -1}};
            Record.WakeUpsAtOutput = {{1, 0, 2}};
            Record.Write(Writer);
        }
        {
            SaveSection Helper(Writer, "QuestHelperImpl");
            FQuestHelperSaveRecord Record;
            // The records below share this hash and differ in the number beside it, 3 to 8, so no
            // two of them have the same key.
            const uint64 Hash = 0x0123456789ABCDEFull;
            Record.AndNodes = {{{Hash, 3}, 1, false}};
            Record.OrNodes = {{{Hash, 4}, 1}};
            Record.ClosedGates = {{Hash, 5}};
            Record.InspectionCancellable = {{Hash, 6}};
            Record.LogicalConditions = {{{Hash, 7, 0}, true}};
            Record.CinematicDialogues = {{{Hash, 8}, FGuid(1, 2, 3, 4), FGuid(5, 6, 7, 8)}};
            Record.Write(Writer);
        }
        {
            // The section name comes from the class itself, so it follows a rename of the class,
            // unlike the sections named by a literal.
            SaveSection AI(Writer, UOstraAISubsystem::StaticClass()->GetFName());
            // The reactions' situation filters come first, as the AI service writes them.
            UGameplayTagsManager& TagsManager = UGameplayTagsManager::Get();
            // The two tags are registered here as they are added, so the container is filled
            // without relying on a tag table having been loaded.
            FGameplayTagContainer Situations;
            Situations.AddTag(TagsManager.AddTag("OstraAI.Situation.HostileDetected", "", EGameplayTagSourceType::Native, FName("SaveReaderSeeds")));
            Situations.AddTag(TagsManager.AddTag("OstraAI.Situation.StubIsNear", "", EGameplayTagSourceType::Native, FName("SaveReaderSeeds")));
            UOstraAIReactionsController* Reactions = NewObject<UOstraAIReactionsController>();
            Reactions->SetStubSituationFilter(3, EOstraAISituationsFilterMode::Block, Situations);
            // BlockAll is paired with an empty container, while stub 3 above names its two
            // situations, so the seed has a filter with tags and one without.
            Reactions->SetStubSituationFilter(5, EOstraAISituationsFilterMode::BlockAll, FGameplayTagContainer());
            Reactions->WritePersistentState(Writer);
            // The controller was created just to write its state. Once that is done it is marked
            // as garbage, and it must not be used after this line.
            Reactions->MarkAsGarbage();
            UOstraAIFactionsController* Factions = NewObject<UOstraAIFactionsController>();
            Factions->FactionPairAttitudes[FFactionPair{TAG_OstraAI_Faction, TAG_OstraAI_Faction_Player}] = EOstraAIAttitude::Hostile;
            Factions->StubFactions[3] = TAG_OstraAI_Faction_Player;
            // The key is built by the controller's own PairKey, so the record is stored under the
            // key the controller uses for stubs 3 and 1.
            Factions->StubPairAttitudes[UOstraAIFactionsController::PairKey(3, 1)] = EOstraAIAttitude::Hostile;
            // The first two numbers add up to the end of the reset. Undamaged they give 10 + 1 =
            // 11; damaged they give 2147483647 + 1 = 2147483648, one more than an int32 can hold.
            Factions->AggressionResetData[3] = {Damage == ESeedDamage::AggressionReset ? 2147483647 : 10, 1, EOstraAIAttitude::Friendly};
            Factions->WritePersistentState(Writer);
            Factions->MarkAsGarbage();
        }
        // The population's records: the id counters, the communities with an area's packed entries, a transport group.
        {
            SaveSection Ids(Writer, "ActorIdSystemImpl");
            FActorIdCounters Counters{40, 21};
            Counters.Serialize(Writer);
        }
        {
            SaveSection Communities(Writer, "CommunitySystemImpl");
            FCommunityEntry Smith;
            Smith.RespawnId = 2;
            // The damage replaces the first id, 41, before PackAreaEntries runs below, so the bad
            // id ends up inside the packed bytes and shows once they are unpacked.
            Smith.StubIds = {Damage == ESeedDamage::PackedStubId ? ActorStubIds::Player : 41u, 43u};
            Smith.FreeStubIds = {45};
            FCommunityEntry Baker;
            FCommunitySaveRecord Record;
            Record.AppliedHour = 9;
            // Smith is packed with ids filled in and Baker with default values, so the packed
            // bytes hold a full entry next to a bare one. The pointers need both entries to be
            // alive during the call.
            Record.Areas = {{{1, 2, 3, 4}, PackAreaEntries({&Smith, &Baker}), {43}}};
            FCommunitySavedEntry Guard{FName("Guard"), false, 0, {ECommunityEntrySaveFlag::Stubs, ECommunityEntrySaveFlag::RespawnAndMissing}, 5, {{0, 1}}, {7}, {9, 11}};
            // This has to happen before Guard is copied into Tables below, or the save would keep
            // the good id. Index 1 also needs Guard to have at least two stub ids.
            if (Damage == ESeedDamage::CommunityStubId)
                Guard.StubIds[1] = 2147483647u;
            // Ghost gives a name and one flag and leaves the other fields at their defaults, so
            // the reader meets an entry with empty lists right after a full one.
            Record.Tables = {{"/Game/Data/DT_DemoCommunity.DT_DemoCommunity", {Guard, FCommunitySavedEntry{FName("Ghost"), true}}}};
            Record.Write(Writer);
        }
        {
            SaveSection Group(Writer, "QuillstoneTransportGroupPS");
            FQuillstoneTransportGroupPS Record;
            Record.GroupPosition = FVector(100, 0, 10);
            // The column has to exist before it is filled in by index on the lines below.
            Record.Columns.resize(1);
            Record.Columns[0].Position = FVector(100, 0, 10);
            // The turn lies 200 units further along X than the column's position, 300 against 100,
            // with Y and Z unchanged.
            Record.Columns[0].Turns = {FVector(300, 0, 10)};
            // The first member stays whole in both cases, so the reader takes one good member
            // before it reaches the damaged one. There, 7 replaces 1 and an X of 1e20 replaces the
            // default position; since both faults sit in one member, the seed cannot show which of
            // them was refused first.
            Record.Members = {{0, 0, EOstraFormationPawnState::Active, 0.5f, FVector(90, 10, 10), FRotator(0, 90, 0), 2, {}},
                              {0, Damage == ESeedDamage::TransportMember ? 7 : 1, EOstraFormationPawnState::Dead, 0.0f,
                               Damage == ESeedDamage::TransportMember ? FVector(1e20, 0, 0) : FVector(), FRotator(), 0, {}}};
            Record.bSpawned = true;
            SerializeTransportGroupPS(Record, Writer);
        }
        {
            SaveSection Chapels(Writer, "ChapelSystem");
            FChapelSaveRecord Record;
            Record.GlobalChapelState = EChapelState::Disabled;
            Record.ChapelStates = {{FGuid(1, 2, 3, 4), true, false, true, true}};
            ChapelRecord::Write(Writer, Record);
        }
        {
            SaveSection Glossary(Writer, "GlossarySubsystem");
            FGlossarySaveRecord Record;
            Record.UnlockedEntries = {FName("Glossary.Beasts.Ghoul")};
            Record.ViewedReadables = {FName("RD_Letter")};
            // The viewed entries are copied from the unlocked ones, and the readables below the
            // other way round, so nothing in this record is viewed without being unlocked.
            Record.ViewedEntries = Record.UnlockedEntries;
            Record.UnlockedReadables = Record.ViewedReadables;
            Record.Write(Writer);
        }
        {
            // The hub's tabs by name: a tab locked and blocked, a repeated one, and a name of no tag.
            SaveSection Hub(Writer, "HUBManagerSubystem");
            // Tabs is taken by value because the elements of an initializer list are const, and
            // the inner loop needs names it can bind to a plain FName reference.
            for (std::vector<FName> Tabs : {std::vector<FName>{FName("UI.Menu.HUB"), FName("UI.Menu.HUB")}, std::vector<FName>{FName("UI.Menu.HUB"), FName("UI.Menu.Gone")}})
            {
                // The length goes in front of the names, so a reader knows how many to take before
                // the next list starts. Both lists here have two.
                int32 Count = int32(Tabs.size());
                Writer << Count;
                for (FName& Tab : Tabs)
                {
                    Writer << Tab;
                }
            }
        }
        {
            SaveSection Music(Writer, "AudioMusicSubsystem");
            FAudioMusicSaveRecord{{FName("Music.Explicit.Combat")}, FName("Music.Macro.Night")}.Write(Writer);
        }
        {
            SaveSection Mappins(Writer, "MappinSystemImpl");
            FMappinSystemSaveRecord Record;
            Record.QuestStartStates = {{FGuid(1, 2, 3, 4), 2}};
            Record.QuestMappinSwitches = {{FGuid(5, 6, 7, 8), false}};
            Record.UserMappin = FMappinInstanceId{0x155d4ee0d08f0271ull};
            Record.UserLocation = FVector(100, 200, 0);
            Record.TrackedMappin = FMappinInstanceId{0x7f1ba05d62dad54cull};
            Record.CurrentFilterIndex = 1;
            Record.FilteredTypes = {EMappinType::Village};
            Record.FilteredStates = {EMappinState::Unknown};
            Record.PreviouslySeen = {FMappinInstanceId{42}};
            Record.Write(Writer);
        }
        {
            SaveSection Journal(Writer, "OpenWorldJournalImpl");
            FOpenWorldJournalSaveRecord{{{FGuid(9, 8, 7, 6), EMappinState::Completed}, {FGuid(1, 1, 1, 1), EMappinState::Unknown}}}.Write(Writer);
        }
        {
            SaveSection Notifications(Writer, "NotificationSubsystem");
            FNotificationSaveRecord{true}.Serialize(Writer);
        }
        {
            SaveSection Persistency(Writer, "OstraAudioPersistencySubsystem");
            FOstraAudioPersistencySaveRecord Record;
            // 0x90000001 is above 2147483647, so the id is kept whole only if it is read as
            // unsigned.
            Record.States = {{"/Game/Audio/States/Weather_Storm.Weather_Storm", 0x9000'0001u, 7}};
            Record.Events = {{"/Game/Audio/Events/Play_Bell.Play_Bell", 42, 1001}};
            Record.Write(Writer);
        }
        {
            SaveSection NewGamePlus(Writer, NewGamePlusSectionName());
            // The section holds this one bare int32, with no record type around it.
            int32 Counter = 1;
            Writer << Counter;
        }
        // The records the clock and the world state write of themselves, as fresh services hold them.
        for (UObject* Service : {NewObject<UObject>(nullptr, UClass::FindClass("TimeSystemImpl")), NewObject<UObject>(nullptr, UClass::FindClass("WorldStateSystemImpl"))})
        {
            // Both services are created from a class looked up by name, so no declaration of
            // theirs is needed here, and the section takes its name from the object that was made.
            // A class that does not implement ISaveGameInterface would leave its section empty.
            SaveSection Section(Writer, Service->GetClass()->GetFName());
            if (auto* Savable = Cast<ISaveGameInterface>(Service))
            {
                Savable->Save(Writer);
            }
        }
        // This is the last section of Root and needs no braces: it is destroyed just before Root
        // at the end of the block. Anything written below it would land inside Values.
        SaveSection Values(Writer, "Values");
        FString Short = "short";
        Writer.SerializeShortString(Short);
    }
    // Root and its nested sections have ended by now, so the tables and the footer follow the body
    // and can cover all that was written.
    Writer.WriteTablesAndFooter();
    // A writer error gives an empty vector, so no caller receives a half-written save as if it
    // were whole.
    return Writer.IsError() ? std::vector<uint8>() : Output;
}
} // namespace

// Returns 2 for a wrong argument count, 1 when a counter row finds no section to damage, and 0 at
// the end. The numbered saves share Count, so file names follow from the order of the loops: 0 to
// 11 are whole saves, then comes one per counter row, then four with damaged records. A file of
// the same name is overwritten, while other files in the directory stay.
int main(int Argc, char** Argv)
{
    if (Argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", Argv[0]);
        return 2;
    }
    const std::filesystem::path Directory(Argv[1]);
    // A directory that already exists is no error here, and missing parents are created too.
    std::filesystem::create_directories(Directory);
    int32 Count = 0;
    for (FName Format : {FName(), NAME_Zlib, NAME_Gzip, NAME_LZ4})
    {
        for (ESaveVersion Version : {ESaveVersion::Initial, ESaveVersion::SavingReducedWorldGridRangeState, ESaveVersion::Current})
        {
            // Count goes up once per save and there are three versions per format, so 1 + Count %
            // 3 ties the number of savables to the version: Initial gets 1, the middle version 2
            // and Current 3, with all four formats.
            const std::vector<uint8> Seed = WriteSeed(Format, Version, 1 + Count % 3);
            // Count is raised here, after WriteSeed has used it. Binary mode keeps the bytes as
            // they are on platforms that translate line ends.
            std::ofstream File(Directory / ("seed-" + std::to_string(Count++) + ".sav"), std::ios::binary);
            File.write(reinterpret_cast<const char*>(Seed.data()), std::streamsize(Seed.size()));
        }
    }
    // Uncompressed saves each holding one counter the game cannot reach.
    const std::vector<uint8> Whole = WriteSeed(FName(), ESaveVersion::Current, 1);
    for (const FDamagedSaveCounter& Row : DamagedSaveCounters())
    {
        // A fresh copy for each row keeps the damage of one row out of the next file.
        std::vector<uint8> Damaged = Whole;
        // Apply reports false when the save lacks the row's section. A section that
        // DamagedSaveCounters names therefore has to be written by WriteSeed, or the run stops
        // here with the earlier files already on disk.
        if (!Row.Apply(Damaged))
        {
            std::fprintf(stderr, "%s: no section %s to damage\n", Argv[0], Row.Section);
            return 1;
        }
        std::ofstream File(Directory / ("seed-" + std::to_string(Count++) + ".sav"), std::ios::binary);
        File.write(reinterpret_cast<const char*>(Damaged.data()), std::streamsize(Damaged.size()));
    }
    // Saves each holding one reader's records damaged to a value it refuses.
    for (const ESeedDamage Damage : {ESeedDamage::CommunityStubId, ESeedDamage::PackedStubId, ESeedDamage::TransportMember, ESeedDamage::AggressionReset})
    {
        // This damage goes in while the records are written, not into finished bytes. A new
        // ESeedDamage value needs both a branch in WriteSeed and a place in the list above.
        const std::vector<uint8> Damaged = WriteSeed(FName(), ESaveVersion::Current, 1, Damage);
        std::ofstream File(Directory / ("seed-" + std::to_string(Count++) + ".sav"), std::ios::binary);
        File.write(reinterpret_cast<const char*>(Damaged.data()), std::streamsize(Damaged.size()));
    }
    const std::vector<uint8> Journal = MakeWholeSaveJournal("Slot");
    std::ofstream File(Directory / "seed-journal.journal", std::ios::binary);
    File.write(reinterpret_cast<const char*>(Journal.data()), std::streamsize(Journal.size()));
    // A settings save, as the "OstraSettings" slot holds it: a few values, one scale the post-load step corrects.
    {
        auto* Settings = FSaveGameStatics::CreateSaveGameObject<UOstraSettingsSave>();
        Settings->SavedDataVersion = Settings->GetLatestDataVersion();
        // The scale of 0.3 is the value that gets corrected after loading. The -1 at the end adds
        // a negative number to the set.
        Settings->SavedSettings = {{"Audio_Volume_Master", 40.0f}, {"game_userinterface_scale", 0.3f}, {"Video_Display_FPS", 144.0f},
                                   {"Video_Upscaler_Technology", -1.0f}};
        std::vector<uint8> Bytes;
        FSaveGameStatics::SaveGameToMemory(Settings, Bytes);
        std::ofstream SettingsFile(Directory / "seed-settings.sav", std::ios::binary);
        SettingsFile.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
    // Node-graph saves, as the "FlowSave" slot holds them, of the fuzz entry's graph (node 5 is a counter of goal 3):
    // one restored whole, and ones whose restore is refused for a node of no node, a sum at the goal and a node saved
    // twice.
    {
        auto* Counter = NewObject<UFlowNode_Counter>();
        Counter->ActivationState = EFlowNodeState::Active;
        // Takes a snapshot of the one shared counter: it sets the sum, then serializes the node's
        // saved properties into a new record. Later calls change the counter but not the records
        // already returned, and all of them carry the Active state set above. Guid fills the last
        // word of the node's id.
        const auto CounterRecord = [&](int32 Sum, uint32 Guid) {
            Counter->CurrentSum = Sum;
            FFlowNodeSaveData Record{FGuid(0, 0, 0, Guid), {}};
            FSavedProperties::Write(*Counter, Record.NodeData);
            return Record;
        };
        // With a goal of 3, the four lists are: a sum of 2 on node 5, which can be restored; node
        // 0x99, which the graph does not have; a sum of 3, already at the goal; and node 5 twice.
        // The order matters, as the index becomes the number in the file name.
        const std::vector<std::vector<FFlowNodeSaveData>> Records = {
            {CounterRecord(2, 5)}, {CounterRecord(1, 0x99)}, {CounterRecord(3, 5)}, {CounterRecord(1, 5), CounterRecord(1, 5)}};
        for (size_t Index = 0; Index < Records.size(); ++Index)
        {
            auto* Flow = NewObject<UFlowSaveGame>();
            Flow->FlowInstances = {{"", "FA_FuzzFlow_0", {}, Records[Index]}};
            std::vector<uint8> Bytes;
            FSaveGameStatics::SaveGameToMemory(Flow, Bytes);
            std::ofstream FlowFile(Directory / ("seed-flow-" + std::to_string(Index) + ".sav"), std::ios::binary);
            FlowFile.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
        }
    }
    // An input save, as the "OstraInput" slot holds it: a remap, an emptied key and a mapping of no key.
    {
        auto* Bindings = FSaveGameStatics::CreateSaveGameObject<UOstraInputMappingSave>();
        Bindings->SavedKeyboardBindings = {{"IA_Interact", EKeys::F}, {"IA_Block", FKey()}, {"IA_Focus", FKey("NoSuchKey")}};
        std::vector<uint8> Bytes;
        FSaveGameStatics::SaveGameToMemory(Bindings, Bytes);
        std::ofstream BindingsFile(Directory / "seed-input.sav", std::ios::binary);
        BindingsFile.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
    // A foliage chunk file of each version, a few instances in two cells.
    for (const bool bWithThresholds : {false, true})
    {
        FOstraFoliageChunkData Chunk;
        Chunk.Key = {-3, 5};
        Chunk.Bounds = {{0, 0, 0}, {3200, 3200, 100}, true};
        // The first two positions lie near one corner and the third past the middle of the 3200
        // wide bounds, which spreads them over two cells. Types, Extents and DensityThresholds
        // below run parallel to this list, so an added instance needs a value in all four.
        Chunk.Positions = {{10, 10, 0}, {20, 30, 1}, {1700, 1700, 2}};
        // 131 does not fit a signed byte, and 65535 below is the largest 16-bit value, so a reader
        // using signed types would get both wrong.
        Chunk.Types = {1, 131, 4};
        Chunk.Extents = {10, 200, 65535};
        Chunk.DensityThresholds = {-1.0f, 0.5f, 0.25f};
        // The cells are built from the instance lists, so this comes after they are filled and
        // before the chunk is written.
        OstraFoliageChunk::BuildCells(Chunk);
        // The thresholds are set in both passes, and this flag alone decides which version is
        // written: false goes to seed-foliage-1.bin and true to seed-foliage-2.bin.
        const std::vector<uint8> Bytes = OstraFoliageChunk::Write(Chunk, bWithThresholds);
        std::ofstream ChunkFile(Directory / ("seed-foliage-" + std::to_string(bWithThresholds ? 2 : 1) + ".bin"), std::ios::binary);
        ChunkFile.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
    return 0;
}
