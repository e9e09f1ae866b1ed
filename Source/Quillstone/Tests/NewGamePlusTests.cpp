/*
 * Builds save files in memory, lists them in a save system double and checks what the New Game+
 * subsystem makes of them. The doubles replace the save and quest systems before the engine
 * starts, and an asynchronous read stays queued until a test calls CompleteNextRead, so tests
 * control when a load finishes. The first half covers which saves can be a base, the sanitation
 * that writes this answer into their metadata, the counter and the config. The second half follows
 * the carried progress: SetNewGamePlusSave reads it from a base save, RestoreNewGamePlusProgress
 * applies it to the running game, and the subsystem's own save record keeps it.
 */
#include "EngineTestFixture.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "NewGamePlus/AsyncAction_WaitForNewGamePlusSaveSanitation.h"
#include "NewGamePlus/NewGamePlusCarriedProgress.h"
#include "NewGamePlus/NewGamePlusSaveRecords.h"
#include "AttributeSaveSystem.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "VampireAttributeSet.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/Actor.h"
#include "NewGamePlus/QuillstoneNewGamePlusSubsystem.h"
#include "FactsDB.h"
#include "OstraGameUserSettings.h"
#include "SaveMetadata.h"
#include "VantrelQuestSettings.h"
#include "NewGamePlusConfig.h"
#include "StatsConfig.h"
#include "VantrelStatsSettings.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>

// Facts in a save are stored under this hash and not under their names, so the expected values are
// written out as constants. A changed hash would leave the facts of existing saves impossible to
// find.
TEST(HashFactTag, GivesTheFactsDatabaseKeysFoldingOnlyAsciiCase)
{
    EXPECT_EQ(HashFactName("abc"), 0xC05C9C7Bu);
    EXPECT_EQ(HashFactName("ABC"), 0xC05C9C7Bu);
    EXPECT_EQ(HashFactName("a"), 0x5DBAD7F4u);
    EXPECT_EQ(HashFactName(""), 0u);
    // Letters beyond ASCII are not folded, and each UTF-16 unit feeds two bytes.
    EXPECT_NE(HashFactName("\xC3\xA9"), HashFactName("\xC3\x89"));
    // 0xFF never occurs in valid UTF-8, so this also shows that a malformed byte changes the key
    // and is not dropped.
    EXPECT_NE(HashFactName("a"), HashFactName("a\xFF"));
}

namespace
{
// A listed save: its facts section (none: no section), its New Game+ counter (none: no section), its metadata.
struct FSaveSpec
{
    FString Name;
    // An empty list differs from none: it writes a facts section that holds no facts.
    std::optional<std::vector<std::pair<FString, int32>>> Facts;
    // A counter of 0 writes a section, yet the save still counts as outside a New Game+, just like
    // one without the section.
    std::optional<int32> Counter;
    // When empty, List fills in OldMeta, which lacks the New Game+ answer.
    FString Metadata;
    // With any value but the current one, MakeSave writes just this version and a count of zero.
    uint16 FactsVersion = FFactsSaveRecord::Version;
};

// Writes the header, a Root section holding the optional facts and counter sections, then the
// tables and footer. Output is complete only after WriteTablesAndFooter.
std::vector<uint8> MakeSave(const FSaveSpec& Spec)
{
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
    FSaveWriterImpl Writer(Output, Scratch, NAME_None);
    Writer.WriteHeader();
    {
        // Sections are open for as long as their objects live. The braces around Root therefore
        // close it before the tables and footer are written, and the inner blocks close each child
        // before the next one begins.
        SaveSection Root(Writer, FName("Root"));
        if (Spec.Facts)
        {
            SaveSection Section(Writer, FFactsSaveRecord::SectionName());
            FFactsSaveRecord Record;
            for (const auto& [Name, Value] : *Spec.Facts)
            {
                // The hash is the key, so two names that differ only in ASCII case share one entry
                // and the later value wins.
                Record.Facts[HashFactName(Name)] = Value;
            }
            if (Spec.FactsVersion == FFactsSaveRecord::Version)
            {
                Record.Write(Writer);
            }
            else
            {
                // The facts listed in Spec are left out here; the section holds nothing beyond
                // these two values.
                uint16 Version = Spec.FactsVersion;
                int32 Count = 0;
                Writer << Version << Count;
            }
        }
        if (Spec.Counter)
        {
            SaveSection Section(Writer, NewGamePlusSectionName());
            int32 Counter = *Spec.Counter;
            Writer << Counter;
        }
    }
    Writer.WriteTablesAndFooter();
    return Output;
}

// Counts what it hears: the saves-sanitized event or a wait action's pin.
class USanitationListener : public UObject
{
    QS_CLASS(USanitationListener, UObject)
public:
    void Heard() { ++Count; }
    // Every call makes a new delegate to the same object and function. One listener can thus be
    // bound to several events, and Count then adds up all of their calls.
    TScriptDelegate<void()> Binding() { return TScriptDelegate<void()>::Create(this, FName("Heard"), &USanitationListener::Heard); }
    int32 Count = 0;
};

// Metadata with a save name but no CanBeBaseForNewGamePlus, the state in which sanitation has to
// load the save to find the answer.
FString OldMeta(const FString& Name) { return "{\"Meta\": {\"SaveName\": \"" + Name + "\"}}"; }

class NewGamePlus : public FEngineTest
{
protected:
    // Makes the engine create its user settings as UOstraGameUserSettings, the type that
    // Settings() casts to.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    // A map whose world settings start the game services.
    FString GetMapUrl() const override { return "/Game/Maps/GameMap"; }
    // The content root and the doubles go in before the base SetUp, which brings up the game that
    // uses them. The tag and the quest settings follow once the engine is up.
    void SetUp() override
    {
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        // The first list names the doubles, the second the interfaces they stand in for.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestQuestSystem::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        // The tag's name is also the fact name that the save specs use. Being in
        // TagsAllowingForNewGamePlus, it is the one fact that can make a save suitable in these
        // tests.
        Finished = UGameplayTagsManager::Get().AddTag("Quest.Main.Finished", "", EGameplayTagSourceType::DataTable, FName("NewGamePlusTests"));
        ChangeDefaults<UVantrelQuestSettings>()->TagsAllowingForNewGamePlus = FGameplayTagContainer::CreateFromArray({Finished});
    }
    // Undoes SetUp in reverse, so the doubles stay installed until the engine has gone down.
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FAssetRegistry::Get().ClearContentRoot();
    }
    // Appends to the double's list. The order of the calls matters to the sanitation test, since
    // sanitation begins with the last save listed.
    void List(const FSaveSpec& Spec)
    {
        UTestSaveSystem::FListedSave Save;
        Save.Info = MakeSaveInfo(Spec.Name, Spec.Metadata.empty() ? OldMeta(Spec.Name) : Spec.Metadata);
        Save.Info.Name = Spec.Name;
        Save.Bytes = MakeSave(Spec);
        Saves()->Listed.push_back(std::move(Save));
    }
    UQuillstoneNewGamePlusSubsystem* Service() const { return GameInstance()->GetSubsystem<UQuillstoneNewGamePlusSubsystem>(); }
    UTestSaveSystem* Saves() const { return Cast<UTestSaveSystem>(GetSaveSystem()); }
    UOstraGameUserSettings* Settings() const { return Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings()); }
    // The facts of the running game, held by the quest double; they are separate from the facts
    // inside the listed saves.
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->Facts; }

    FGameplayTag Finished;
};
} // namespace

QS_IMPLEMENT_CLASS(USanitationListener, "QuillstoneTests")

TEST_F(NewGamePlus, ASaveIsSuitableWithAnAllowingFactAboveZeroOutsideANewGamePlus)
{
    using FFacts = std::vector<std::pair<FString, int32>>;
    // The third case finds the fact by its case-folded hash. The fourth has the same fact as the
    // first but a counter of 1, so the counter alone turns it down.
    const FSaveSpec Cases[] = {
        {"first playthrough, finished", FFacts{{"Quest.Main.Finished", 1}}, std::nullopt},
        {"counter 0, finished", FFacts{{"Quest.Main.Finished", 2}}, 0},
        {"finished in another case", FFacts{{"quest.main.FINISHED", 1}}, std::nullopt},
        {"inside a New Game+", FFacts{{"Quest.Main.Finished", 1}}, 1},
        {"not finished", FFacts{{"Quest.Main.Finished", 0}, {"Other", 5}}, std::nullopt},
        {"a negative fact", FFacts{{"Quest.Main.Finished", -1}}, std::nullopt},
        {"no facts section", std::nullopt, std::nullopt},
        {"facts of another layout", FFacts{{"Quest.Main.Finished", 1}}, std::nullopt, "", 2},
    };
    // Matched to Cases by index and read once for each case, so a new case needs its entry here at
    // the same position.
    const bool Expected[] = {true, true, true, false, false, false, false, false};
    for (size_t I = 0; I < std::size(Cases); ++I)
    {
        // Earlier saves stay listed, so each answer also depends on picking the right save by
        // name.
        List(Cases[I]);
        EXPECT_EQ(Service()->IsSaveUltimatelySuitableForNewGamePlus(Cases[I].Name), Expected[I]) << Cases[I].Name;
    }
    EXPECT_FALSE(Service()->IsSaveUltimatelySuitableForNewGamePlus("not listed"));
}

// The section is written by hand to claim 1000000 facts while holding a single key and value. That
// one fact would make the save suitable, so the refusal shows that nothing is taken from a section
// whose count cannot be met.
TEST_F(NewGamePlus, ACountThatDoesNotFitTheSectionIsRefused)
{
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
    FSaveWriterImpl Writer(Output, Scratch, NAME_None);
    Writer.WriteHeader();
    {
        // Section is declared after Root and so is destroyed first, which closes it inside its
        // parent.
        SaveSection Root(Writer, FName("Root"));
        SaveSection Section(Writer, FFactsSaveRecord::SectionName());
        uint16 Version = 1;
        int32 Count = 1000000;
        uint32 Key = HashFactName("Quest.Main.Finished");
        int32 Value = 1;
        Writer << Version << Count << Key << Value;
    }
    Writer.WriteTablesAndFooter();
    Saves()->Listed.push_back({MakeSaveInfo("Huge", OldMeta("Huge")), Output});
    Saves()->Listed.back().Info.Name = "Huge";
    EXPECT_FALSE(Service()->IsSaveUltimatelySuitableForNewGamePlus("Huge"));
}

// Of the five saves only A, B and C need loading. They are listed in the order A, B, C and read as
// C, B, A.
TEST_F(NewGamePlus, SanitationLoadsOnlySavesLackingTheAnswerOneAtATimeLastFirstAndWritesItBack)
{
    using FFacts = std::vector<std::pair<FString, int32>>;
    List({"A", FFacts{{"Quest.Main.Finished", 1}}, std::nullopt});
    // Already has an answer. Even a false one is enough to keep the save from being loaded.
    List({"Known", FFacts{}, std::nullopt, R"({"Meta": {"SaveName": "Known", "CanBeBaseForNewGamePlus": false}})"});
    // Has no Meta object at all, and sanitation passes it over without loading it.
    List({"NoMeta", FFacts{}, std::nullopt, R"({"Other": {}})"});
    List({"B", FFacts{{"Quest.Main.Finished", 0}}, std::nullopt});
    List({"C", std::nullopt, std::nullopt});
    auto* Listener = NewObject<USanitationListener>(GameInstance());
    Service()->SavesSanitizedDelegate.AddUnique(Listener->Binding());
    // Drops whatever was logged before, so the checks below see only what SanitizeSaves causes.
    Saves()->Log.clear();
    Service()->SanitizeSaves();
    // One read is out although three saves need one; the next starts only when this one has
    // completed.
    EXPECT_THAT(Saves()->Log, testing::ElementsAre("read async:C"));
    std::vector<int32> RaisedAfterEachLoad;
    // Each call finishes one read, which queues the next, and returns false when none is left. The
    // body runs three times here, for C, B and A.
    while (Saves()->CompleteNextRead())
    {
        RaisedAfterEachLoad.push_back(Listener->Count);
    }
    // C has no facts section and stays as it was; B and A get the answer.
    EXPECT_THAT(Saves()->Log, testing::ElementsAre("read async:C", "read async:B", "write metadata:B", "read async:A", "write metadata:A"));
    // The event comes once, after the last save, and not after each load.
    EXPECT_THAT(RaisedAfterEachLoad, testing::ElementsAre(0, 0, 1));
    // An assert, because the next lines index both entries.
    ASSERT_EQ(Saves()->WrittenMetadata.size(), 2u);
    // Comparing parsed JSON ignores spacing and key order but still covers the whole object, so
    // the SaveName that was there before must survive the write.
    EXPECT_EQ(FJson::parse(Saves()->WrittenMetadata[0].second), FJson::parse(R"({"Meta": {"SaveName": "B", "CanBeBaseForNewGamePlus": false}})"));
    EXPECT_EQ(FJson::parse(Saves()->WrittenMetadata[1].second), FJson::parse(R"({"Meta": {"SaveName": "A", "CanBeBaseForNewGamePlus": true}})"));
    EXPECT_TRUE(Service()->AreSavesSanitized());
}

// Three wait actions share one listener, so Count is the number of pins fired so far: 0 while the
// first one waits, 2 after the sanitation, 3 after the late one.
TEST_F(NewGamePlus, TheWaitActionFiresOnceTheSanitationHasFinishedAndAtOnceAfterwards)
{
    List({"A", std::vector<std::pair<FString, int32>>{{"Quest.Main.Finished", 1}}, std::nullopt});
    // Makes the read of A fail when it completes, so that the sanitation has to finish without an
    // answer for its only save.
    Saves()->FailingReads = {"A"};
    auto* Listener = NewObject<USanitationListener>(GameInstance());
    auto* WaitOnly = UAsyncAction_WaitForNewGamePlusSaveSanitation::WaitForNewGamePlusSaveSanitation(World(), ENewGamePlusSaveSanitationWaitType::WaitOnly);
    WaitOnly->OnSavesSanitized.AddUnique(Listener->Binding());
    WaitOnly->Activate();
    // WaitOnly starts no sanitation itself, so nothing is being read and the pin stays silent.
    EXPECT_TRUE(Saves()->PendingReads.empty());
    EXPECT_EQ(Listener->Count, 0);
    auto* Update = UAsyncAction_WaitForNewGamePlusSaveSanitation::WaitForNewGamePlusSaveSanitation(World(), ENewGamePlusSaveSanitationWaitType::UpdateAndWait);
    Update->OnSavesSanitized.AddUnique(Listener->Binding());
    Update->Activate();
    // UpdateAndWait has started the sanitation, which reads the one save that lacks the answer.
    ASSERT_EQ(Saves()->PendingReads.size(), 1u);
    // A failed load skips the save: it keeps lacking the answer, and the next sanitation queues it again.
    EXPECT_TRUE(Saves()->CompleteNextRead());
    EXPECT_TRUE(Saves()->WrittenMetadata.empty());
    // Both actions fire from the same sanitation, the one that started it and the one that only
    // waited.
    EXPECT_EQ(Listener->Count, 2);
    // Both actions have taken themselves off the subsystem's event, so a later sanitation cannot
    // fire them again.
    EXPECT_EQ(Service()->SavesSanitizedDelegate.Num(), 0);
    auto* Late = UAsyncAction_WaitForNewGamePlusSaveSanitation::WaitForNewGamePlusSaveSanitation(World(), ENewGamePlusSaveSanitationWaitType::WaitOnly);
    Late->OnSavesSanitized.AddUnique(Listener->Binding());
    Late->Activate();
    // The sanitation is already over, so the pin fires inside Activate with no read to wait for.
    EXPECT_EQ(Listener->Count, 3);
    Service()->SanitizeSaves();
    // Nothing was written for A, so its metadata still lacks the answer and it is read once more.
    EXPECT_EQ(Saves()->PendingReads.size(), 1u);
}

TEST_F(NewGamePlus, BeginOfPlayRaisesAPendingCounterWithTutorialsOffAndOtherwiseStartsAtZero)
{
    // The subsystem has registered itself with the save system by the time the map is up.
    EXPECT_TRUE(Saves()->IsRegistered(Service()));
    EXPECT_FALSE(Service()->IsNewGamePlus());
    // Tutorials are switched on and confirmed first. Otherwise the 0 read back below could be an
    // earlier value and not the work of the begin of play.
    Settings()->SetSetting(EOstraSetting::Game_Interface_Tutorials, 1.0f, EOstraSettingChangeMode::Regular);
    Settings()->ConfirmSettings(false);
    // The counter and the pending flag are what the next begin of play looks at: 1 with the flag
    // set becomes 2, and the flag is cleared.
    Service()->SetNgpCounter(1);
    Service()->bNewGamePlusPending = true;
    ReloadMap();
    EXPECT_EQ(Service()->GetNgpCounter(), 2);
    EXPECT_TRUE(Service()->IsNewGamePlus());
    EXPECT_FALSE(Service()->bNewGamePlusPending);
    // Starts at a value the check would reject, so a read that leaves it untouched cannot pass for
    // tutorials being off.
    float Tutorials = -1.0f;
    EXPECT_TRUE(Settings()->GetSetting(EOstraSetting::Game_Interface_Tutorials, Tutorials));
    EXPECT_EQ(Tutorials, 0.0f);
    EXPECT_FALSE(Settings()->HasUnconfirmedSettings()) << "confirmed, and saved";
    // The subsystem has gone through another begin of play by now and must not be registered
    // twice.
    EXPECT_EQ(Saves()->Registrations(Service()), 1);
    // The flag was used up by the first reload, so this one counts as an ordinary start and the
    // counter falls from 2 to 0.
    ReloadMap();
    EXPECT_EQ(Service()->GetNgpCounter(), 0);
}

TEST_F(NewGamePlus, MetadataCarriesTheCounterAndWhetherTheRunningGameCanBeABase)
{
    FSaveMetadataMap Metadata;
    Service()->SetNgpCounter(2);
    Service()->AddSaveMetadata(Metadata);
    // Both maps are compared as the JSON built from them. The running game has no allowing fact
    // yet, hence the false.
    EXPECT_EQ(BuildSaveMetadataJson(Metadata), BuildSaveMetadataJson([] {
                  FSaveMetadataMap Expected;
                  Expected.Add(ESaveMetadataKey::NewGamePlusCounter, int32(2));
                  Expected.Add(ESaveMetadataKey::CanBeBaseForNewGamePlus, false);
                  return Expected;
              }()));
    // Makes the running game a possible base. The refusal below shows that this alone does not
    // allow a New Game+; a listed save is needed.
    Facts()->FactSetInt(Finished, 1);
    Service()->AddSaveMetadata(Metadata);
    EXPECT_EQ(std::get<bool>(*Metadata.Find(ESaveMetadataKey::CanBeBaseForNewGamePlus)), true);
    // A New Game+ is possible when some listed save says it can be a base.
    EXPECT_FALSE(Service()->CanStartNewGamePlus());
    // This save has no facts section, so the yes can come only from its metadata.
    List({"Base", std::nullopt, std::nullopt, R"({"Meta": {"SaveName": "Base", "CanBeBaseForNewGamePlus": true}})"});
    EXPECT_TRUE(Service()->CanStartNewGamePlus());
}

TEST_F(NewGamePlus, TheCounterRoundTripsFromTheNewGamePlusVersionOn)
{
    for (ESaveVersion Version : SaveTestUtil::AllVersions())
    {
        // The carried character development is always written in today's layout, which the readers of the two
        // versions before the starting level was saved cannot take back; no build writes those versions now.
        if (Version >= ESaveVersion::NewGamePlus && Version < ESaveVersion::SavingCharDevStartingLevel)
        {
            continue;
        }
        // The counter is written as 3 and changed to 7 before reading. Getting 3 back proves that
        // it came from the bytes; 7 proves that a version older than New Game+ leaves the counter
        // alone.
        Service()->SetNgpCounter(3);
        const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*Service(), Version);
        Service()->SetNgpCounter(7);
        ASSERT_TRUE(SaveTestUtil::ReadRecord(*Service(), Bytes)) << int32(Version);
        EXPECT_EQ(Service()->GetNgpCounter(), Version >= ESaveVersion::NewGamePlus ? 3 : 7) << int32(Version);
    }
}

TEST_F(NewGamePlus, TheConfigComesFromTheStatsConfigLoadedOnceAndKept)
{
    // No stats config is set up yet. The null is not remembered, since the same call succeeds
    // further down once there is one.
    EXPECT_EQ(Service()->GetConfig(), nullptr);
    const FString Root = FPaths::Combine(FPaths::ProjectSavedDir(), "NewGamePlusContent");
    std::filesystem::create_directories(Root + "/Stats");
    std::filesystem::create_directories(Root + "/Maps");
    // Only the bosses offset is given, so the other values checked below must come from the class
    // defaults.
    std::ofstream(Root + "/Stats/DA_Stats.json") << R"({"Class": "StatsConfig", "NewGamePlusConfig": {"Class": "NewGamePlusConfig", "BossesLevelOffset": 5}})";
    // Replaces the content root chosen in SetUp, so /Game paths now lead into this folder.
    // TearDown clears it as usual.
    FAssetRegistry::Get().SetContentRoot(Root);
    ChangeDefaults<UVantrelStatsSettings>()->StatsConfig = TSoftObjectPtr<UStatsConfig>(FSoftObjectPath("/Game/Stats/DA_Stats.DA_Stats"));
    const UNewGamePlusConfig* Config = Service()->GetConfig();
    ASSERT_NE(Config, nullptr);
    EXPECT_EQ(Config->BossesLevelOffset, 5);
    // The class defaults of the rest.
    EXPECT_EQ(Config->RegionsLevelOffset, 3);
    EXPECT_EQ(Config->VendorCurrencyMultiplier, 2.0f);
    EXPECT_EQ(Service()->GetBossesLevelOffset(), 5);
    // Two calls give the same object, so the asset is not loaded anew each time.
    EXPECT_EQ(GetDefault<UVantrelStatsSettings>()->GetStatsConfig(), GetDefault<UVantrelStatsSettings>()->GetStatsConfig());
    // Being in the root set keeps the garbage collector from destroying the config while it is
    // kept.
    EXPECT_TRUE(GetDefault<UVantrelStatsSettings>()->GetStatsConfig()->HasAnyFlags(EObjectFlags::RootSet));
    // Regions level: the player's level plus the offset.
    EXPECT_EQ(Service()->GetRegionsLevel(), 1 + 3);
}

// --- the carried progress ---

namespace
{
// A base save: each record given is written in its owner's section.
struct FBaseSave
{
    std::optional<int32> Counter;
    std::optional<FCharDevPersistentData> Development;
    std::optional<FAttributesSaveBlock> Attributes;
    std::optional<std::vector<std::pair<FString, int32>>> Facts;
    // Cuts the character development record short.
    bool bDamagedDevelopment = false;
};

// The section names must be the ones the owning systems use, because a record is found by its
// section. A member without a value writes no section at all.
std::vector<uint8> MakeBaseSave(const FBaseSave& Spec)
{
    return SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& Writer) {
        if (Spec.Counter)
        {
            SaveSection Section(Writer, NewGamePlusSectionName());
            int32 Counter = *Spec.Counter;
            Writer << Counter;
        }
        if (Spec.Development)
        {
            SaveSection Section(Writer, FName("CharacterDevelopmentSubsystem"));
            if (Spec.bDamagedDevelopment)
            {
                // Ends the section after the level, so a reader that expects the rest of the
                // record runs out of data.
                int32 Level = Spec.Development->CurrentLevel;
                Writer << Level;
            }
            else
            {
                Spec.Development->Write(Writer);
            }
        }
        if (Spec.Attributes)
        {
            SaveSection Section(Writer, FName("AttributeSaveSystem"));
            Spec.Attributes->Write(Writer);
        }
        if (Spec.Facts)
        {
            SaveSection Section(Writer, FFactsSaveRecord::SectionName());
            FFactsSaveRecord Record;
            for (const auto& [Name, Value] : *Spec.Facts)
            {
                Record.Facts[HashFactName(Name)] = Value;
            }
            Record.Write(Writer);
        }
    });
}

// The 40 XP is deliberately not zero: the restore test expects it to be dropped while the level,
// 12 there, and the 3 trait points are kept.
FCharDevPersistentData Developed(int32 Level, const char* Trait)
{
    FCharDevPersistentData Data;
    Data.CurrentLevel = Level;
    Data.CurrentXP = 40;
    Data.TraitPoints = 3;
    Data.TraitLevels.Add(FName(Trait), 2);
    return Data;
}

// A minimal player whose ability system holds the attribute set with the mutation level and
// charge, so that restored attributes have somewhere to go.
class ANewGamePlusTestPlayer : public AActor
{
    QS_CLASS(ANewGamePlusTestPlayer, AActor)
public:
    ANewGamePlusTestPlayer()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UVampireAttributeSet>("VampireAttributeSet"));
    }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ANewGamePlusTestPlayer, "QuillstoneTests")

class NewGamePlusCarry : public NewGamePlus
{
protected:
    // Like List, but with the fuller records of FBaseSave and always with OldMeta as metadata.
    void ListBase(const FString& Name, const FBaseSave& Spec)
    {
        UTestSaveSystem::FListedSave Save;
        Save.Info = MakeSaveInfo(Name, OldMeta(Name));
        Save.Info.Name = Name;
        Save.Bytes = MakeBaseSave(Spec);
        Saves()->Listed.push_back(std::move(Save));
    }
    UCharacterDevelopmentSubsystem* Development() const { return GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>(); }
};

TEST_F(NewGamePlusCarry, TheBaseSaveIsReadAfreshAndOnlyAWholeCleanReadIsTaken)
{
    FAttributesSaveBlock Attributes;
    // The type and its value are matched by position in the two lists: mutation level, 3.
    Attributes.Records.push_back({1, {int32(ESavedAttributeType::MutationLevel)}, {3.0f}});
    // One fact is carried and is spelled in another case; the other is not carried and must be
    // missing from the result.
    ListBase("First", {0, Developed(12, "Zeal"), Attributes, std::vector<std::pair<FString, int32>>{{"fact.chardev.NECROSPEAKSFINISHED", 2}, {"Quest.Main.Finished", 1}}});
    ListBase("NoDevelopment", {std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    // Its counter of 5 is intact and comes before the damaged record, so a reader that stored
    // values as it went along would leave a trace.
    ListBase("Damaged", {5, Developed(30, "Other"), std::nullopt, std::nullopt, true});

    Service()->SetNewGamePlusSave("First");
    EXPECT_TRUE(Service()->bNewGamePlusPending);
    // Choosing the base only marks the New Game+ as pending. Raising the counter is left to the
    // next begin of play.
    EXPECT_EQ(Service()->GetNgpCounter(), 0);
    EXPECT_EQ(Service()->GetCarriedProgress().CharacterDevelopment, Developed(12, "Zeal"));
    EXPECT_EQ(Service()->GetCarriedProgress().Attributes.Records, Attributes.Records);
    // Only the carried facts, found by name whatever its case.
    EXPECT_THAT(Service()->GetCarriedProgress().Facts, testing::ElementsAre(std::pair{FName("Fact.CharDev.NecrospeaksFinished"), 2}));

    // A damaged save and one that does not open change nothing at all.
    Service()->bNewGamePlusPending = false;
    // The counter must still be 0 and not the 5 of Damaged, and the development must still be that
    // of First: values are taken over only after the whole read has succeeded.
    for (const char* Save : {"Damaged", "Missing"})
    {
        Service()->SetNewGamePlusSave(Save);
        EXPECT_FALSE(Service()->bNewGamePlusPending) << Save;
        EXPECT_EQ(Service()->GetNgpCounter(), 0) << Save;
        EXPECT_EQ(Service()->GetCarriedProgress().CharacterDevelopment, Developed(12, "Zeal")) << Save;
    }
    // A second base keeps nothing of the first.
    Service()->SetNewGamePlusSave("NoDevelopment");
    // A save without any of these sections is accepted, unlike a damaged one. Its progress is
    // simply empty, and that replaces what First had left.
    EXPECT_TRUE(Service()->bNewGamePlusPending);
    EXPECT_EQ(Service()->GetCarriedProgress().CharacterDevelopment, FCharDevPersistentData());
    EXPECT_THAT(Service()->GetCarriedProgress().Facts, testing::IsEmpty());
    EXPECT_THAT(Service()->GetCarriedProgress().Attributes.Records, testing::IsEmpty());
}

TEST_F(NewGamePlusCarry, RestoringStartsFromTheCarriedLevelWithTheCarriedMutationAndFacts)
{
    FAttributesSaveBlock Attributes;
    Attributes.Records.push_back({1, {int32(ESavedAttributeType::MutationLevel)}, {3.0f}});
    ListBase("Base", {0, Developed(12, "Zeal"), Attributes, std::vector<std::pair<FString, int32>>{{"Fact.CharDev.AstralCommunionsFinished", 4}}});
    Service()->SetNewGamePlusSave("Base");
    auto* Player = World()->SpawnActor<ANewGamePlusTestPlayer>();
    // The carried attributes are applied to this ability system, so it has to be set before the
    // restore.
    Development()->SetPlayerAbilitySystemComponent(Player->AbilitySystem);
    // The base carries no charge, so a 9 left standing after the restore would show that the old
    // value had survived.
    Player->AbilitySystem->SetNumericAttributeBase(UVampireAttributeSet::GetMutationChargedAttribute(), 9.0f);

    Service()->RestoreNewGamePlusProgress(); // not yet a New Game+ run
    // The base with level 12 is already chosen, but with the counter at 0 the restore does
    // nothing.
    EXPECT_EQ(Development()->GetCurrentLevel(), 1);

    Service()->SetNgpCounter(1);
    Service()->RestoreNewGamePlusProgress();
    EXPECT_EQ(Development()->GetCurrentLevel(), 12);
    // The carried level also becomes the starting level, so the run counts as having begun at 12.
    EXPECT_EQ(Development()->GetPersistentData().StartingLevel, 12);
    EXPECT_EQ(Development()->GetCurrentXP(), 0);
    EXPECT_EQ(Development()->GetTraitPointAmount(), 3);
    EXPECT_EQ(Player->AbilitySystem->GetNumericAttributeBase(UVampireAttributeSet::GetMutationLevelAttribute()), 3.0f);
    EXPECT_EQ(Player->AbilitySystem->GetNumericAttributeBase(UVampireAttributeSet::GetMutationChargedAttribute()), 0.0f); // none carried
    // The fact is found in the running game under its tag, with the value 4 from the base.
    EXPECT_EQ(Facts()->FactGetInt(FGameplayTag::RequestGameplayTag(FName("Fact.CharDev.AstralCommunionsFinished"))), 4);
    // The carried copies stay for the run's own saves.
    EXPECT_EQ(Service()->GetCarriedProgress().CharacterDevelopment.CurrentLevel, 12);
}

TEST_F(NewGamePlusCarry, TheRecordKeepsTheCarriedProgressByItsVersions)
{
    FAttributesSaveBlock Attributes;
    Attributes.Records.push_back({1, {int32(ESavedAttributeType::MutationCharged)}, {2.0f}});
    ListBase("Base", {0, Developed(7, "Zeal"), Attributes, std::vector<std::pair<FString, int32>>{{"Fact.CharDev.NecrospeaksFinished", 1}}});
    Service()->SetNewGamePlusSave("Base");
    // Set after the base has been chosen, so that the base's own counter of 0 cannot take its
    // place.
    Service()->SetNgpCounter(2);
    // What comes back depends on the version: nothing before NewGamePlus, the counter and the
    // development from there on, and the attributes and facts as well from
    // NewGamePlus_IntroTutorialSaveFix on.
    for (ESaveVersion Version : {ESaveVersion::Current, ESaveVersion::SavingCharDevStartingLevel, ESaveVersion(136)})
    {
        const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*Service(), Version);
        Service()->bNewGamePlusPending = false;
        // Clears the state between writing and reading, so whatever is found afterwards was read
        // from the bytes.
        Service()->OnBeginPlay(); // no New Game+ pending: counter 0 and nothing carried
        ASSERT_TRUE(SaveTestUtil::ReadRecord(*Service(), Bytes)) << int32(Version);
        const FNewGamePlusCarriedProgress& Read = Service()->GetCarriedProgress();
        const bool bAll = Version >= ESaveVersion::NewGamePlus_IntroTutorialSaveFix;
        EXPECT_EQ(Service()->GetNgpCounter(), Version >= ESaveVersion::NewGamePlus ? 2 : 0) << int32(Version);
        EXPECT_EQ(Read.CharacterDevelopment, Version >= ESaveVersion::NewGamePlus ? Developed(7, "Zeal") : FCharDevPersistentData()) << int32(Version);
        EXPECT_EQ(Read.Attributes.Records.size(), bAll ? 1u : 0u) << int32(Version);
        EXPECT_EQ(Read.Facts.size(), bAll ? 1u : 0u) << int32(Version);
        // Put everything back for the next version.
        Service()->SetNewGamePlusSave("Base");
        Service()->SetNgpCounter(2);
    }
    // A record cut short is refused and leaves what was held.
    std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave([](FSaveWriterImpl& Writer) {
        // A counter of 9 and a level of 3, then the section ends in the middle of the development
        // record. The counter must stay at 2 even though the 9 itself could be read.
        SaveSection Section(Writer, NewGamePlusSectionName());
        int32 Counter = 9, Level = 3;
        Writer << Counter << Level;
    });
    EXPECT_FALSE(SaveTestUtil::ReadRecord(*Service(), Bytes));
    EXPECT_EQ(Service()->GetNgpCounter(), 2);
    EXPECT_EQ(Service()->GetCarriedProgress().CharacterDevelopment, Developed(7, "Zeal"));
}
