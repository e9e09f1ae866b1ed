// The bundled game (the repository's Config/ and Content/, its default map) with its real save system on a save
// directory of its own: saves and loads through every savable the game registers.
#include "UISystem/HUBManagerSubystem.h"
#include "UISystem/VantrelHUBSettings.h"
#include "UISystem/Widgets/QSHUBWidgetBase.h"
#include "UISystem/Widgets/HubPageHolder.h"
#include "UI/DemoCharacterPage.h"
#include "UI/DemoInventoryScreens.h"
#include "UI/DemoMainMenuScreens.h"
#include "UI/ListView.h"
#include "UISystem/SaveLoad/SaveUIObject.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "UI/CommonUI/CommonActivatableWidgetContainerBase.h"
#include "UI/TiledInventoryView.h"
#include "InventoryComponent.h"
#include "QuillstoneInventoryProvider.h"
#include "Quickslots/InventoryQuickslotSubsystem.h"
#include "TraitAsset.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "CharacterBaseAttributeSet.h"
#include "PersistencySystemInterface.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Camera/OstraCameraComponent.h"
#include "Cinematic/CinematicCharacter.h"
#include "Components/OVAudioComponent.h"
#include "GlobalAudioComponent.h"
#include "MovieScene/MovieSceneAkAudioEventPlayback.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Core/StringUtils.h"
#include "Input/ScriptedInput.h"
#include "Core/ScriptDelegate.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "Quest.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "UISystem/Dialogue/DialogueUIManager.h"
#include "UISystem/UIManagerSubsystem.h"
#include "Framework/LocalPlayer.h"
#include "Content/ContentLoader.h"
#include "DamagedSaveCounters.h"
#include "Content/AssetRegistry.h"
#include "FactsDB.h"
#include "Journal.h"
#include "QuestHelperInterface.h"
#include "QuestSystemInterface.h"
#include "_New/QuestSystemSaveRecord.h"
#include "Core/ConsoleManager.h"
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/BoxComponent.h"
#include "Framework/CollisionProfile.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreaming.h"
#include "World/CityAreaVolume.h"
#include "Object/Class.h"
#include "OstraGameUserSettings.h"
#include "PlaythroughSettings/VantrelPlaythoughSettingsSubsystem.h"
#include "SaveGame/SaveGameSystem.h"
#include "SaveGameInterface.h"
#include "SaveReaderImpl.h"
#include "SaveSystemInterface.h"
#include "SaveWorldInfo.h"
#include "SaveWriterImpl.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Subsystems/CombatSubsystem.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string_view>

namespace
{
float BundledSettingOf(const UOstraGameUserSettings& Settings, EOstraSetting Setting)
{
    float Value = 0.0f;
    Settings.GetSetting(Setting, Value);
    return Value;
}

int32 BundledIntegerSettingOf(const UOstraGameUserSettings& Settings, EOstraSetting Setting)
{
    int32 Value = 0;
    Settings.GetSettingAsInt(Setting, Value);
    return Value;
}

class FBundledGameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SavedProjectDir = FPaths::ProjectDir();
        SavedSavedDir = FPaths::ProjectSavedDir();
        SaveRoot = FPaths::Combine(SavedSavedDir, FString("BundledGame_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(SaveRoot);
        FPaths::SetProjectSavedDir(SaveRoot);
        FPaths::SetProjectDir(FPaths::SourceRoot());
        ReloadConfiguration();
        FAssetRegistry::Get().SetContentRoot(FPaths::ProjectContentDir());
        UGameplayTagsManager::Get().AddTagsFromConfig();
        FString Error;
        ASSERT_TRUE(Loop.Init("", Error)) << Error;
        ASSERT_TRUE(Loop.LoadMap("", Error)) << Error;
        ASSERT_TRUE(TickUntil([this] { return !Saves()->IsSavingLocked(); })) << "saving stays locked";
    }
    void TearDown() override
    {
        GetSaveGameSystem()->WaitForAsyncOperations();
        Loop.Exit();
        GetSaveGameSystem()->WaitForAsyncOperations();
        FPaths::SetProjectDir(SavedProjectDir);
        FPaths::SetProjectSavedDir(SavedSavedDir);
        FAssetRegistry::Get().ClearContentRoot();
        ReloadConfiguration();
        std::filesystem::remove_all(SaveRoot);
    }
    static void ReloadConfiguration()
    {
        FConfigCache::Get().Reset();
        for (UClass* Class : UClass::GetAllClasses())
        {
            if (Class->HasAnyClassFlags(EClassFlags::Config) && Class->HasDefaultObject())
            {
                Class->GetDefaultObject()->ReloadConfig();
            }
        }
        // What the collision settings resolved from the files read before goes with them.
        UCollisionProfile::Reload();
    }

    USaveSystemInterface* Saves() const { return GetSaveSystem(); }
    UWorld* World() const { return Loop.GetEngine()->GetGameWorld(); }
    APawn* Pawn() const
    {
        const APlayerController* Controller = World() ? World()->GetFirstPlayerController() : nullptr;
        return Controller ? Controller->GetPawn() : nullptr;
    }
    // One frame, after the file work handed out so far.
    void Frame()
    {
        GetSaveGameSystem()->WaitForAsyncOperations();
        Loop.Tick();
    }
    template <typename F>
    bool TickUntil(F&& Done, int32 MaxFrames = 1200)
    {
        for (int32 I = 0; I < MaxFrames && !Done(); ++I)
        {
            Frame();
        }
        return Done();
    }
    // Saves into the slot and runs until the save has ended.
    void Save(const FString& Slot)
    {
        ASSERT_TRUE(TickUntil([this] { return !Saves()->IsSavingLocked(); }));
        if (Saves()->SaveToSlot(Slot))
        {
            ASSERT_TRUE(TickUntil([this] {
                const ESaveLockReason Reason = Saves()->GetSaveLockReason();
                return Reason != ESaveLockReason::NoIdleSaveGameStage && Reason != ESaveLockReason::TakingScreenshot;
            }));
        }
        Frame();
    }
    // Loads the bytes and runs until the load has ended; answers whether it succeeded ("Game LOADED!").
    bool LoadBytes(const std::vector<uint8>& Bytes)
    {
        FLogCapture Capture;
        Saves()->LoadGameFromBytes(Bytes);
        EXPECT_TRUE(TickUntil([this] { return !Saves()->IsLoadingGame(); }));
        Frame();
        return Capture.Contains("Game LOADED!");
    }
    // The savables the game registers, in registration order, as a save names them.
    std::vector<ISaveGameInterface*> RegisteredSavables()
    {
        Save("Registered");
        auto Bytes = std::make_shared<std::vector<uint8>>();
        std::vector<uint8> Scratch;
        const auto Reader = Saves()->OpenSaveForReading("Registered", Bytes, Scratch);
        FSaveWorldInfo Info;
        EXPECT_TRUE(Reader && Info.Read(*Reader));
        std::vector<ISaveGameInterface*> Found;
        for (FName Name : Info.SavableClassNames)
        {
            ISaveGameInterface* Savable = FindSavable(Name);
            EXPECT_NE(Savable, nullptr) << Name.ToString();
            if (Savable)
                Found.push_back(Savable);
        }
        return Found;
    }
    ISaveGameInterface* FindSavable(FName ClassName) const
    {
        for (const FSubsystemCollectionBase* Collection : {Loop.GetEngine()->GameInstance->GetSubsystemCollection(), World()->GetSubsystemCollection()})
        {
            for (USubsystem* Service : Collection->GetSubsystems())
            {
                if (Service->GetClass()->GetFName() == ClassName)
                    return Cast<ISaveGameInterface>(Service);
            }
        }
        // The facts database and the journal are the quest system's objects, not services of their own.
        const UQuestSystemInterface* Quests = Loop.GetEngine()->GameInstance->GetSubsystem<UQuestSystemInterface>();
        UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
        if (Facts && Facts->GetClass()->GetFName() == ClassName)
            return Facts;
        UJournal* Journal = Quests ? Quests->GetJournal() : nullptr;
        return Journal && Journal->GetClass()->GetFName() == ClassName ? Journal : nullptr;
    }
    static FName SectionOf(const ISaveGameInterface* Savable) { return Savable->_getUObject()->GetClass()->GetFName(); }
    // The registered savables with the first version that carries each one's section.
    std::vector<std::pair<FName, ESaveVersion>> SavablesWithFirstVersions()
    {
        std::vector<std::pair<FName, ESaveVersion>> Savables;
        for (const ISaveGameInterface* Savable : RegisteredSavables())
        {
            Savables.emplace_back(SectionOf(Savable), Savable->GetFirstSaveVersion());
        }
        return Savables;
    }
    // A save of an older build, by hand: the sections of the savables that the version has (those whose first
    // version it reaches), but for Omitted, each an empty record as every version writes one (its counts and
    // values zero, but for the levels and starting levels of the character development and of New Game+'s carried
    // progress, which are 1 at the least).
    // Sections named in Filled hold what their writer writes instead.
    std::vector<uint8> WriteOldSave(const std::vector<std::pair<FName, ESaveVersion>>& Savables, ESaveVersion Version, FName Omitted,
                                    const std::map<FName, std::function<void(FSaveWriterImpl&)>>& Filled = {})
    {
        std::vector<uint8> Bytes;
        std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
        FSaveWriterImpl Writer(Bytes, Scratch, FName(), Version);
        Writer.WriteHeader();
        {
            SaveSection Root(Writer, "Root");
            FSaveWorldInfo Info;
            Info.World = FSoftObjectPath(World());
            for (const auto& [Name, First] : Savables)
            {
                if (First <= Version && Name != Omitted)
                    Info.SavableClassNames.push_back(Name);
            }
            Info.PlayerLocation = Pawn()->GetActorLocation();
            Info.Write(Writer);
            int32 Build = 1;
            Writer << Build;
            for (FName Name : Info.SavableClassNames)
            {
                SaveSection Section(Writer, Name);
                if (const auto Fill = Filled.find(Name); Fill != Filled.end())
                {
                    Fill->second(Writer);
                    continue;
                }
                std::vector<uint8> Empty(1024, 0);
                if (Name == FName("CharacterDevelopmentSubsystem"))
                    Empty[0] = Empty[4] = 1;
                if (Name == FName("QuillstoneNewGamePlusSubsystem"))
                    Empty[4] = Empty[8] = 1; // after the counter
                if (Name == FName("ActorIdSystemImpl"))
                    Empty[0] = Empty[4] = 2; // the id counters start at 2
                Writer.Serialize(Empty.data(), int64(Empty.size()));
            }
        }
        Writer.WriteTablesAndFooter();
        EXPECT_FALSE(Writer.IsError()) << Writer.GetErrorText();
        return Bytes;
    }
    // The bytes of the slot's file (none when it is not there).
    static std::vector<uint8> SlotFile(const FString& Slot, const char* Extension)
    {
        std::vector<uint8> Bytes;
        FFileHelper::LoadFileToBytes(Bytes, FPaths::Combine(FPaths::SaveGameDir(), Slot + Extension));
        return Bytes;
    }
    // Saves into the slot without compression, so that the reader's positions are the file's offsets; answers the
    // slot's data file.
    std::vector<uint8> SaveUncompressed(const FString& Slot)
    {
        IConsoleVariable* Compression = FConsoleManager::Get().FindVariable("ov.save.compression");
        const FString Before = Compression->GetString();
        Compression->Set("0", EConsoleSetBy::Console);
        Save(Slot);
        Compression->Set(Before, EConsoleSetBy::Console);
        return SlotFile(Slot, ".sav");
    }
    UOstraGameUserSettings* UserSettings() const { return Cast<UOstraGameUserSettings>(Loop.GetEngine()->GetGameUserSettings()); }

    FEngineLoop Loop;
    FString SavedProjectDir;
    FString SavedSavedDir;
    FString SaveRoot;
};
} // namespace

TEST_F(FBundledGameTest, ASaveOlderThanASavablesSectionLoadsWithoutItAndANewerOneWithoutItDoesNot)
{
    // Every savable the game registers, with the first version whose saves carry its section.
    struct FRow
    {
        const char* Section;
        ESaveVersion First;
        // The load reads the savable's section: it registers before the save's last awaited savable does. The
        // one that registers later is read only when the save names it (the load then waits for it).
        bool bRead = true;
    };
    const FRow Rows[] = {
        {"PersistencySystemImpl", ESaveVersion::Initial},
        {"ActorIdSystemImpl", ESaveVersion::Initial},
        {"ActorStubSystemImpl", ESaveVersion::Initial},
        {"CommunitySystemImpl", ESaveVersion::SavingCommunities},
        {"CommunityRespawnServiceImpl", ESaveVersion::SavingRespawnService},
        {"FactsDB", ESaveVersion::SavingFactsDB},
        {"Journal", ESaveVersion::SavingJournal},
        {"QuestSystemImpl", ESaveVersion::SavingQuestSystem},
        {"QuestHelperImpl", ESaveVersion::SavingQuestHelper},
        // Its section is empty: a save of any version without it loads.
        {"QuestJournalImpl", SectionNotRequired, false},
        // Saves from before its record lack it: they load with the map's pins state as it is.
        {"MappinSystemImpl", SectionNotRequired, false},
        {"OpenWorldJournalImpl", SectionNotRequired, false},
        // Saves from before the hub kept its tabs lack it: they load with both lists empty.
        {"HUBManagerSubystem", SectionNotRequired, false},
        // Saves from before it lack it: they load with region-entered notices on.
        {"NotificationSubsystem", SectionNotRequired, false},
        // Saves from before the glossary was registered lack it: they load with the glossary empty.
        {"GlossarySubsystem", SectionNotRequired, false},
        {"TimeSystemImpl", ESaveVersion::Initial},
        {"GameTimeSystemImpl", ESaveVersion::Initial},
        {"WorldStateSystemImpl", ESaveVersion::SavingWorldStateSystem},
        {"InventorySubsystem", ESaveVersion::SavingInventory},
        {"CharacterDevelopmentSubsystem", ESaveVersion::SavingCharacterDevelopment},
        {"CraftingSubsystem", ESaveVersion::SavingCraftingRecipes},
        {"RegionsSubsystem", ESaveVersion::ChangedRegionLevelStructure},
        {"RealTimeSystemImpl", ESaveVersion::SavingRealTimeSystem},
        {"VantrelAbilitySubsystem", ESaveVersion::SavingPersistentGamplayEffects},
        {"AttributeSaveSystem", ESaveVersion::SavingAttributes},
        {"QuickslotSubsystem", ESaveVersion::SavingQuickslots},
        {"CharacterDevelopmentQuickslotSubsystem", ESaveVersion::SavingCharDevQuickslots},
        {"VantrelPlaythoughSettingsSubsystem", ESaveVersion::SavingDifficultySettings},
        {"InventoryQuickslotSubsystem", ESaveVersion::SavingInventoryQuickslotLoadouts},
        {"QuillstoneNewGamePlusSubsystem", ESaveVersion::NewGamePlus},
        {"BarberSubsystem", ESaveVersion::SavingBarberHairStyles},
        {"LootableSubsystem", ESaveVersion::SavingLootables},
        {"LootBagSubsystem", ESaveVersion::SavingLootBags},
        {"NecrospeakSubsystem", ESaveVersion::SavingNecrospeakState},
        {"HarvestableSubsystem", ESaveVersion::SavingHarvestables},
        {"ChapelSystem", ESaveVersion::SavingChapelStates},
        {"CinematicSubsystem", ESaveVersion::SavingCinematicDialogueChoices},
        {"OstraAISubsystem", ESaveVersion::SavingAIReactionFilters},
        {"QuillstoneTransportSubsystem", ESaveVersion::SavingTransportEnabledInfo},
        {"AudioMusicSubsystem", ESaveVersion::AudioMusicStateSaves, false},
        {"OstraAudioPersistencySubsystem", ESaveVersion::AudioPersistencySaves},
    };
    std::vector<std::pair<FName, ESaveVersion>> Savables;
    for (const ISaveGameInterface* Savable : RegisteredSavables())
    {
        const FName Section = SectionOf(Savable);
        const auto Row = std::find_if(std::begin(Rows), std::end(Rows), [&](const FRow& R) { return Section == FName(R.Section); });
        ASSERT_NE(Row, std::end(Rows)) << Section.ToString() << " has no row: give it the first version that carries its section";
        EXPECT_EQ(Savable->GetFirstSaveVersion(), Row->First) << Section.ToString();
        Savables.emplace_back(Section, Savable->GetFirstSaveVersion());
    }
    for (const FRow& Row : Rows)
    {
        EXPECT_TRUE(std::any_of(Savables.begin(), Savables.end(), [&](const auto& S) { return S.first == FName(Row.Section); })) << Row.Section;
        std::vector<std::pair<ESaveVersion, bool>> Loads = {{ESaveVersion::Current, !Row.bRead}};
        if (Row.First > ESaveVersion::Initial)
        {
            Loads.emplace_back(ESaveVersion(uint16(Row.First) - 1), true);
        }
        for (const auto& [Version, bLoads] : Loads)
        {
            const FString Where = FString(Row.Section) + " missing from a save of version " + StaticEnum<ESaveVersion>()->GetNameStringByValue(int64(Version));
            FLogCapture Capture;
            EXPECT_EQ(LoadBytes(WriteOldSave(Savables, Version, FName(Row.Section))), bLoads) << Where;
            EXPECT_EQ(Capture.Contains(FString(Row.Section) + " could not read its state"), !bLoads) << Where;
        }
    }

    // The barber's, the one of the older saves that players have: a version-121 save without it loads, and the
    // barber reads nothing; from its version on, its absence fails the load.
    FLogCapture Capture;
    EXPECT_TRUE(LoadBytes(WriteOldSave(Savables, ESaveVersion(121), FName("BarberSubsystem"))));
    EXPECT_FALSE(Capture.Contains("Barber record read"));
    EXPECT_FALSE(LoadBytes(WriteOldSave(Savables, ESaveVersion::SavingBarberHairStyles, FName("BarberSubsystem"))));
    EXPECT_TRUE(Capture.Contains("BarberSubsystem could not read its state"));
}

TEST_F(FBundledGameTest, TheBundledHubKnowsItsFourTabsWithTheirPagesAndAGameSavedWithALockedTabLoadsItBack)
{
    UHUBManagerSubystem* Hub = Loop.GetEngine()->GameInstance->GetSubsystem<UHUBManagerSubystem>();
    ASSERT_NE(Hub, nullptr);
    std::vector<FHubTabRow> Tabs;
    Hub->GetRegisteredHubTabs(Tabs);
    ASSERT_EQ(Tabs.size(), 4u);
    for (const FHubTabRow& Tab : Tabs)
    {
        EXPECT_NE(Tab.WidgetClass.Get(), nullptr) << Tab.TabTag.ToString();
    }
    EXPECT_NE(GetDefault<UVantrelHUBSettings>()->DefaultHUBWidgetClass.LoadSynchronous(), nullptr);

    const FGameplayTag Map = FGameplayTag::RequestGameplayTag(FName("UI.Menu.HUB.Map"));
    Hub->BP_SetTabLocked(Map, false, true);
    Save("HubTabs");
    Hub->BP_SetTabLocked(Map, true, true);
    ASSERT_TRUE(Saves()->LoadGame("HubTabs"));
    ASSERT_TRUE(TickUntil([this] { return !Saves()->IsLoadingGame(); }));
    Frame();
    Hub = Loop.GetEngine()->GameInstance->GetSubsystem<UHUBManagerSubystem>();
    EXPECT_EQ(Hub->GetLockedTabs(), std::vector<FGameplayTag>{Map});
    EXPECT_TRUE(Hub->GetBlockedTabs().empty());
}

TEST_F(FBundledGameTest, APlayerStandingAtNaNIsNotSavedOverAGoodSlot)
{
    FLogCapture Capture;
    Save("S1");
    ASSERT_TRUE(Capture.Contains("Game SAVED as S1!"));
    const std::vector<uint8> Data = SlotFile("S1", ".sav");
    const std::vector<uint8> Meta = SlotFile("S1", ".meta");
    const std::vector<uint8> Png = SlotFile("S1", ".png");
    ASSERT_FALSE(Data.empty());

    ASSERT_TRUE(TickUntil([this] { return !Saves()->IsSavingLocked(); }));
    const FVector Standing = Pawn()->GetActorLocation();
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    for (const FVector& Place : {FVector(NaN, 0, 100), FVector(0, std::numeric_limits<double>::infinity(), 100)})
    {
        Pawn()->GetRootComponent()->SetWorldLocation(Place);
        Capture.Clear();
        EXPECT_FALSE(Saves()->SaveToSlot("S1"));
        // Nothing else of the frame sees the place.
        Pawn()->GetRootComponent()->SetWorldLocation(Standing);
        EXPECT_TRUE(Capture.Contains("is not finite")) << Place;
        EXPECT_TRUE(Capture.Contains("Game NOT SAVED as S1!")) << Place;
        EXPECT_FALSE(Capture.Contains("Game SAVED as S1!")) << Place;
        Frame();
        EXPECT_EQ(SlotFile("S1", ".sav"), Data);
        EXPECT_EQ(SlotFile("S1", ".meta"), Meta);
        EXPECT_EQ(SlotFile("S1", ".png"), Png);
    }
    Capture.Clear();
    ASSERT_TRUE(Saves()->LoadGame("S1"));
    ASSERT_TRUE(TickUntil([this] { return !Saves()->IsLoadingGame(); }));
    Frame();
    EXPECT_TRUE(Capture.Contains("Game LOADED!"));
}

TEST_F(FBundledGameTest, ASaveMadeInAnOpenTownLoadsWithItsReducedLoadingRanges)
{
    // The loading ranges are the process's: the test starts from the configured ones and leaves them so, whatever
    // ran before it and however it ends.
    struct FConfiguredLoadingRanges
    {
        static void Restore()
        {
            FWorldPartitionStreaming::ResetLoadingRangeOverride("VeryCloseRange");
            FWorldPartitionStreaming::ResetLoadingRangeOverride("CloseRange");
        }
        FConfiguredLoadingRanges() { Restore(); }
        ~FConfiguredLoadingRanges() { Restore(); }
    } Configured;
    const auto Ranges = [] {
        return std::pair(FWorldPartitionStreaming::GetLoadingRangeOverride("VeryCloseRange"), FWorldPartitionStreaming::GetLoadingRangeOverride("CloseRange"));
    };
    const std::pair<std::optional<int32>, std::optional<int32>> Reduced(3400, 6600);
    // Twice, the second time in a new engine session of the same process: nothing one session worked out may reach
    // the next, and each load puts the player back where he was saved.
    for (const char* Session : {"first session", "second session"})
    {
        SCOPED_TRACE(Session);
        if (std::string_view(Session) == "second session")
        {
            TearDown();
            SetUp();
        }
        // The demo map's open town, "DemoSquareTown", around (3200, 0).
        const FVector Standing = Pawn()->GetActorLocation();
        const FVector Town(3200.0, 0.0, Standing.Z);
        Pawn()->SetActorLocation(Town);
        ASSERT_EQ(Ranges(), Reduced) << "entering the town reduces the ranges";

        FLogCapture Capture;
        Save("Town");
        ASSERT_TRUE(Capture.Contains("Game SAVED as Town!"));
        {
            auto Bytes = std::make_shared<std::vector<uint8>>();
            std::vector<uint8> Scratch;
            const auto Reader = Saves()->OpenSaveForReading("Town", Bytes, Scratch);
            FSaveWorldInfo Info;
            ASSERT_TRUE(Reader && Info.Read(*Reader));
            EXPECT_TRUE(Info.bReducedGridRange);
        }
        Pawn()->SetActorLocation(Standing);
        ASSERT_EQ(Ranges(), std::pair(std::optional<int32>(), std::optional<int32>())) << "leaving gives them back";

        Capture.Clear();
        ASSERT_TRUE(Saves()->LoadGame("Town"));
        ASSERT_TRUE(TickUntil([&] { return Ranges() == Reduced || !Saves()->IsLoadingGame(); }));
        EXPECT_EQ(Ranges(), Reduced) << "the save restores the ranges it recorded";
        ASSERT_TRUE(TickUntil([this] { return !Saves()->IsLoadingGame(); }));
        Frame();
        ASSERT_TRUE(Capture.Contains("Game LOADED!"));
        // The town applies its ranges again to the player it encloses, who stands where he was saved (above the
        // town's floor, so falling towards it).
        const FVector Loaded = Pawn()->GetActorLocation();
        EXPECT_NEAR(Loaded.X, Town.X, 1.0);
        EXPECT_NEAR(Loaded.Y, Town.Y, 1.0);
        EXPECT_LE(Loaded.Z, Town.Z + 1.0);
        EXPECT_EQ(Ranges(), Reduced) << "after the load, standing at " << Loaded;
    }
}

TEST_F(FBundledGameTest, APlacedPawnWithAGuidKeepsItsPlaceAndHealthUnderItsGuidsIdThroughASave)
{
    const auto Placed = [this](const char* Name) {
        APawn* Found = nullptr;
        World()->ForEachActor(APawn::StaticClass(), [&](AActor* Actor) {
            Found = Actor->GetName() == Name ? Cast<APawn>(Actor) : Found;
        });
        return Found;
    };
    const auto StubOf = [](const APawn* Pawn) {
        const auto* Component = Pawn ? Pawn->FindComponentByClass<UActorStubComponent>() : nullptr;
        return Component ? Component->GetStub() : nullptr;
    };
    const auto Health = [](APawn* Pawn) {
        UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn);
        return Abilities ? Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) : -1.0f;
    };
    // The demo map gives its quest's three pawns GUIDs.
    for (const char* Name : {"DemoGuard", "DemoHumanoidNPC", "DemoQuestPawn"})
    {
        APawn* Pawn = Placed(Name);
        ASSERT_NE(Pawn, nullptr) << Name;
        const UActorStub* Stub = StubOf(Pawn);
        ASSERT_NE(Stub, nullptr) << Name;
        const auto* Persistency = World()->GetSubsystem<UPersistencySystemInterface>();
        EXPECT_EQ(int32(Stub->Id), Persistency->GetIdForActor(Pawn)) << Name << " is under its GUID's id";
        EXPECT_EQ(Stub->Id % 2, 1u) << Name << "'s id is one the save keeps";
        EXPECT_NE(Stub->PersistentRecord, nullptr) << Name;
        EXPECT_EQ(Stub->GetPawn(), Pawn) << Name;
    }
    for (const char* Name : {"DemoGuard", "DemoQuestPawn"})
    {
        EXPECT_NE(StubOf(Placed(Name))->Id, StubOf(Placed("DemoHumanoidNPC"))->Id) << Name;
    }

    APawn* Guard = Placed("DemoGuard");
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Guard);
    ASSERT_NE(Abilities, nullptr);
    const FVector Kept = Guard->GetActorLocation() + FVector(250.0, -150.0, 0.0);
    Guard->SetActorLocation(Kept);
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 37.0f);
    FLogCapture Capture;
    Save("Placed");
    ASSERT_TRUE(Capture.Contains("Game SAVED as Placed!"));
    Guard->SetActorLocation(Kept + FVector(900.0, 0.0, 0.0));
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 150.0f);

    ASSERT_TRUE(Saves()->LoadGame("Placed"));
    ASSERT_TRUE(TickUntil([this] { return !Saves()->IsLoadingGame(); }));
    Frame();
    ASSERT_TRUE(Capture.Contains("Game LOADED!"));
    APawn* Loaded = Placed("DemoGuard");
    ASSERT_NE(Loaded, nullptr);
    EXPECT_NEAR(Loaded->GetActorLocation().X, Kept.X, 1.0) << "back at the saved place, not at the map's";
    EXPECT_NEAR(Loaded->GetActorLocation().Y, Kept.Y, 1.0);
    EXPECT_FLOAT_EQ(Health(Loaded), 37.0f);
}

TEST_F(FBundledGameTest, SavingIsRefusedWhileACinematicDialogueIsActiveAndTheDialogueIsNamedAsTheBlocker)
{
    auto* Asset = FContentLoader::LoadObject<UCinematicDialogue>(FSoftObjectPath("/Game/Dialogues/DLG_DemoGreeting"));
    ASSERT_NE(Asset, nullptr);
    UCinematicSubsystem* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    FDialoguePlaybackParams Params;
    Params.Participants = {Pawn()};
    UCinematicDialogue* Instance = Asset->CreateDialogueInstance(Params);
    ASSERT_NE(Instance, nullptr);
    Instance->StartDialogue(Params);
    ASSERT_EQ(Cinematics->GetActiveDialogue(), Instance);
    EXPECT_EQ(Saves()->GetSaveLockReason(), ESaveLockReason::LockedSavable);
    {
        FLogCapture Capture;
        EXPECT_FALSE(Saves()->SaveToSlot("S1"));
        EXPECT_FALSE(Saves()->TryAutosave("Quest", "Gate", false, EQuestAutosaveType::Default));
        EXPECT_TRUE(Capture.Contains("because of: [LockedSavable]\nSaveable: [CinematicSubsystem]"));
        EXPECT_FALSE(Capture.Contains("Game SAVED as S1!"));
    }
    Instance->StopDialogue(true);
    EXPECT_EQ(Cinematics->GetActiveDialogue(), nullptr);
    EXPECT_TRUE(TickUntil([this] { return !Saves()->IsSavingLocked(); }));
}

TEST_F(FBundledGameTest, TheGreetingsStartSoundAndAVoiceLineStillReachTheSoundEngineThroughTheVoiceManager)
{
    FAkAudioDevice& Device = *FAkAudioDevice::Get();
    auto* Asset = FContentLoader::LoadObject<UCinematicDialogue>(FSoftObjectPath("/Game/Dialogues/DLG_DemoGreeting"));
    ASSERT_NE(Asset, nullptr);
    auto* Start = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName("Play_TestGreetingStart"));
    FDialoguePlaybackParams Params;
    Params.Participants = {Pawn()};
    UCinematicDialogue* Instance = Asset->CreateDialogueInstance(Params);
    ASSERT_NE(Instance, nullptr);
    Instance->DefaultDialogueStartAkEvent = Start;
    Instance->StartDialogue(Params);
    UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(World());
    // The global emitter also plays the game's fades as the loading screen comes and goes.
    const auto PostedOnGlobal = [&] {
        std::vector<const UAkAudioEvent*> Posted = Device.GetEventsPostedOn(Global);
        std::erase_if(Posted, [](const UAkAudioEvent* Event) { return Event && Event->GetName().starts_with("Play_Fade_"); });
        return Posted;
    };
    EXPECT_TRUE(TickUntil([&] { return !PostedOnGlobal().empty(); }, 240)) << "the graph begins";
    EXPECT_EQ(PostedOnGlobal(), std::vector<const UAkAudioEvent*>{Start}) << "once, on the global emitter";
    Instance->StopDialogue(true);

    // A voice line with its media, as the voice track posts it on a speaker's voice-over emitter.
    UOVAudioComponent* Voice = nullptr;
    World()->ForEachActor(ACinematicCharacter::StaticClass(), [&Voice](AActor* Actor) {
        Voice = Voice ? Voice : static_cast<ACinematicCharacter*>(Actor)->GetVoiceoverAudioComponent();
    });
    ASSERT_NE(Voice, nullptr);
    auto* Line = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName("Play_TestVoiceLine"));
    Line->MaximumDuration = 1.0f;
    static uint8 Media[8] = {};
    FMovieSceneAkAudioEventPlaybackRecord Record(nullptr);
    const AkPlayingID ID = Record.Post(Line, Voice, AK_EndOfEvent | AK_Duration, {AkExternalSourceInfo{0x084A85C6u, 4, Media, sizeof(Media)}});
    EXPECT_NE(ID, AK_INVALID_PLAYING_ID);
    EXPECT_TRUE(Record.Tracker->IsPlaying());
    const FAkAudioDevice::FPost& Posted = Device.GetPosts().back();
    EXPECT_EQ(Posted.Event, Line);
    EXPECT_EQ(Posted.Component.Get(), Voice);
    ASSERT_EQ(Posted.ExternalSources.size(), 1u);
    EXPECT_EQ(Posted.ExternalSources[0].uiMemorySize, 8u);
    EXPECT_TRUE(TickUntil([&Record] { return !Record.Tracker->IsPlaying(); }, 120)) << "its end reaches the tracker";
}

TEST_F(FBundledGameTest, DamagedSettingsOfASaveAreRefusedOrClampedAsTheyAreReadAndReachNoCast)
{
    // The saved settings as the record stores them: the lowest difficulty used (a byte), then four bytes a field.
    UOstraGameUserSettings* Settings = UserSettings();
    ASSERT_NE(Settings, nullptr);
    const auto Set = [Settings](EOstraSetting Setting, float Value) {
        Settings->SetSetting(Setting, Value, EOstraSettingChangeMode::Regular);
        Settings->ConfirmSettings(false);
    };
    Set(EOstraSetting::Game_Difficulty_Combat, 2.0f);
    Set(EOstraSetting::Game_Difficulty_CombatAction, 3.0f);
    Set(EOstraSetting::Game_Interface_ExplorationCameraDistance, 1.0f);
    Set(EOstraSetting::Game_Interface_CombatCameraDistance, 2.0f);
    const std::vector<uint8> Saved = SaveUncompressed("Settings");
    const size_t RecordAt = FDamagedSaveCounter::SectionAt(Saved, "VantrelPlaythoughSettingsSubsystem");
    ASSERT_NE(RecordAt, 0u);
    const auto FieldAt = [&](EOstraSetting Setting) {
        const auto& Fields = FPlaythroughSettingsRecord::Fields();
        const auto It = std::find_if(Fields.begin(), Fields.end(), [&](const auto& Field) { return Field.Setting == Setting; });
        return size_t(RecordAt) + 1 + 4 * size_t(It - Fields.begin());
    };
    float Stored = 0.0f;
    std::memcpy(&Stored, &Saved[FieldAt(EOstraSetting::Game_Difficulty_CombatAction)], 4);
    ASSERT_EQ(Stored, 3.0f) << "the record is where the reader found it";

    struct FField
    {
        EOstraSetting Setting;
        float Min;
        float Max;
        float Held; // the value the settings hold when the damaged save is loaded
    };
    const FField Fields[] = {
        {EOstraSetting::Game_Difficulty_Combat, 0.0f, 4.0f, 1.0f},
        {EOstraSetting::Game_Difficulty_CombatAction, 0.0f, 4.0f, 1.0f},
        {EOstraSetting::Game_Interface_ExplorationCameraDistance, 0.0f, 1.0f, 0.0f},
        {EOstraSetting::Game_Interface_CombatCameraDistance, 0.0f, 2.0f, 1.0f},
    };
    const float Inf = std::numeric_limits<float>::infinity();
    for (const FField& Field : Fields)
    {
        const FString Name = StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Field.Setting));
        struct FCase
        {
            float Damaged;
            bool bRefused;
            float Read;
        };
        const FCase Cases[] = {
            {std::numeric_limits<float>::quiet_NaN(), true, Field.Held},
            {Inf, true, Field.Held},
            {-Inf, true, Field.Held},
            {1e38f, false, Field.Max},
            {-1e38f, false, Field.Min},
            {-1.7e38f, false, Field.Min},
            {Field.Max + 1.0f, false, Field.Max},
            {Field.Max + 0.25f, false, Field.Max},
            {Field.Min - 1.0f, false, Field.Min},
            {Field.Max, false, Field.Max},
        };
        for (const FCase& Case : Cases)
        {
            const FString Where = QS::Printf("%s stored as %g", Name.c_str(), double(Case.Damaged));
            Set(Field.Setting, Field.Held);
            std::vector<uint8> Damaged = Saved;
            std::memcpy(&Damaged[FieldAt(Field.Setting)], &Case.Damaged, 4);
            FLogCapture Capture;
            ASSERT_TRUE(LoadBytes(Damaged)) << Where;
            const bool bWarned = Capture.Contains("UVantrelPlaythoughSettingsSubsystem::LoadPlaythroughSettings: " + Name);
            EXPECT_EQ(bWarned, Case.Damaged != Field.Max) << Where;
            EXPECT_EQ(Capture.Contains(Case.bRefused ? "is not a value the setting can hold: refused" : "clamped to"), bWarned) << Where;
            EXPECT_EQ(BundledSettingOf(*Settings, Field.Setting), Case.Read) << Where;
            // The readers of the setting hold what the settings hold.
            const UCombatSubsystem* Combat = World()->GetSubsystem<UCombatSubsystem>();
            const UOstraCameraComponent* Camera = Pawn()->FindComponentByClass<UOstraCameraComponent>();
            ASSERT_TRUE(Combat && Camera);
            EXPECT_EQ(int32(Combat->RPGDifficultyLevel), BundledIntegerSettingOf(*Settings, EOstraSetting::Game_Difficulty_Combat)) << Where;
            EXPECT_EQ(int32(Combat->ActionDifficultyLevel), BundledIntegerSettingOf(*Settings, EOstraSetting::Game_Difficulty_CombatAction)) << Where;
            EXPECT_EQ(Camera->ExplorationCameraModeIndex, BundledIntegerSettingOf(*Settings, EOstraSetting::Game_Interface_ExplorationCameraDistance)) << Where;
            EXPECT_EQ(Camera->CombatCameraModeIndex, BundledIntegerSettingOf(*Settings, EOstraSetting::Game_Interface_CombatCameraDistance)) << Where;
        }
    }

    // A lowest difficulty used beyond the difficulties reads as none.
    std::vector<uint8> Damaged = Saved;
    Damaged[size_t(RecordAt)] = 200;
    FLogCapture Capture;
    ASSERT_TRUE(LoadBytes(Damaged));
    EXPECT_TRUE(Capture.Contains("lowest difficulty used 200 is beyond the difficulties: read as none"));
}

namespace
{
// The warnings and errors captured, a line each.
FString ErrorsOf(const FLogCapture& Capture)
{
    FString Text;
    for (const FLogLine& Line : Capture.GetLines())
        if (Line.Verbosity <= ELogVerbosity::Warning)
            Text += Line.Message + "\n";
    return Text;
}
} // namespace

TEST_F(FBundledGameTest, ASaveHoldingACounterTheGameCannotReachIsRefusedAsItIsReadAndTheSlotStaysAsItWas)
{
    UCharacterDevelopmentSubsystem* Development = Loop.GetEngine()->GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>();
    ASSERT_NE(Development, nullptr);
    const std::vector<uint8> Saved = SaveUncompressed("Counters");
    ASSERT_FALSE(Saved.empty());
    const FString Path = FPaths::Combine(FPaths::SaveGameDir(), FString("Counters.sav"));
    const auto LoadSlot = [&](const std::vector<uint8>& Bytes) {
        EXPECT_TRUE(FFileHelper::SaveStringToFile(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()), Path));
        const std::vector<uint8> Meta = SlotFile("Counters", ".meta");
        const std::vector<uint8> Png = SlotFile("Counters", ".png");
        EXPECT_TRUE(TickUntil([this] { return !Saves()->IsSavingLocked(); }));
        EXPECT_TRUE(Saves()->LoadGame("Counters"));
        EXPECT_TRUE(TickUntil([this] { return !Saves()->IsLoadingGame(); }));
        Frame();
        EXPECT_EQ(SlotFile("Counters", ".sav"), Bytes);
        EXPECT_EQ(SlotFile("Counters", ".meta"), Meta);
        EXPECT_EQ(SlotFile("Counters", ".png"), Png);
    };
    ASSERT_EQ(Development->GetCurrentLevel(), 1);

    for (const FDamagedSaveCounter& Row : DamagedSaveCounters())
    {
        std::vector<uint8> Damaged = Saved;
        ASSERT_TRUE(Row.Apply(Damaged)) << Row.What;
        FLogCapture Capture;
        LoadSlot(Damaged);
        EXPECT_FALSE(Capture.Contains("Game LOADED!")) << Row.What;
        // One line gives the reason, the save system's naming the section.
        const std::vector<FLogLine> Lines = Capture.GetLines();
        const auto WithReason = std::ranges::find_if(Lines, [&](const FLogLine& Line) { return Line.Message.find(Row.Reason) != FString::npos; });
        ASSERT_NE(WithReason, Lines.end()) << Row.What << "\n" << ErrorsOf(Capture);
        EXPECT_NE(WithReason->Message.find(FString(Row.Section) + " could not read its state"), FString::npos) << WithReason->Message;
        EXPECT_EQ(Capture.Count(Row.Reason), 1) << Row.What << "\n" << ErrorsOf(Capture);
        EXPECT_EQ(Development->GetCurrentLevel(), 1) << Row.What;
    }

    // What the game can reach loads: experience below zero at level 1, the cap, the highest starting level.
    const int32 Cap = int32(Development->PlayerLevelCap);
    ASSERT_GT(Cap, 1);
    const std::vector<std::vector<FDamagedSaveCounter::FPatch>> Reachable = {{{8, 4, -40}}, {{0, 4, Cap}}, {{4, 4, Cap}}};
    for (const auto& Patches : Reachable)
    {
        std::vector<uint8> Edited = Saved;
        ASSERT_TRUE((FDamagedSaveCounter{"", "CharacterDevelopmentSubsystem", false, Patches, ""}.Apply(Edited)));
        FLogCapture Capture;
        LoadSlot(Edited);
        EXPECT_TRUE(Capture.Contains("Game LOADED!")) << Patches[0].Offset;
    }
    EXPECT_EQ(Development->GetPersistentData().StartingLevel, Cap);
}

TEST_F(FBundledGameTest, AnOldSavesHelperRecordsAreKeyedByTheWaitingNodesThatTheQuestSystemsSectionJustLoaded)
{
    // Version 12 keyed the helper's records by node id alone; the quest system's section, read first, gives the
    // paths its nodes wait under.
    FQuestFullPath Path;
    Path.Add(0);
    Path.Add(4242);
    const uint64 PathHash = HashQuestPath(Path.Elements, Path.Count);
    FQuestSystemSaveRecord Quests;
    Quests.SketchNames = {""};
    Quests.FullPaths = {Path};
    Quests.WaitingNodes = {{{PathHash, 777}, 0}};
    const auto Le = [](std::vector<uint8>& Bytes, uint64 Value, int32 Size) {
        for (int32 I = 0; I < Size; ++I)
            Bytes.push_back(uint8(Value >> (8 * I)));
    };
    std::vector<uint8> Helper;
    // AND: node 777 (waiting) and 778 (waiting nowhere), each id, mask, fired byte, three padding bytes.
    Le(Helper, 2, 2);
    Le(Helper, 777, 8), Le(Helper, 0x5, 4), Le(Helper, 1, 1), Le(Helper, 0, 3);
    Le(Helper, 778, 8), Le(Helper, 0x3, 4), Le(Helper, 0, 1), Le(Helper, 0, 3);
    // OR: none. Closed gates: node 777.
    Le(Helper, 0, 2);
    Le(Helper, 1, 2);
    Le(Helper, 777, 8);
    const std::map<FName, std::function<void(FSaveWriterImpl&)>> Filled = {
        {FName("QuestSystemImpl"), [&](FSaveWriterImpl& Writer) { EXPECT_TRUE(Quests.Write(Writer)); }},
        {FName("QuestHelperImpl"), [&](FSaveWriterImpl& Writer) { Writer.SerializeBytes(Helper.data(), int64(Helper.size())); }},
    };
    ASSERT_TRUE(LoadBytes(WriteOldSave(SavablesWithFirstVersions(), ESaveVersion(12), NAME_None, Filled)));

    auto* Records = Loop.GetEngine()->GameInstance->GetSubsystem<UQuestHelperInterface>();
    ASSERT_NE(Records, nullptr);
    EXPECT_TRUE(Records->DoesClosedGateNodeIdExist({PathHash, 777}));
    const FAndNodeSaveData And = Records->GetAndNodeSaveData({PathHash, 777});
    EXPECT_EQ(And.InputMask, 0x5u);
    EXPECT_TRUE(And.bFired);
}

// --- the demo errand's dialogue with the villager ---------------------------------------------------------------

namespace
{
// The bundled game at the errand's dialogue: the gate counted as passed, the villager's choice shown on the player's
// dialogue screen; choices are then pressed through the player's own input.
class FBundledErrandTest : public FBundledGameTest
{
protected:
    // The bundled lines' sequences are the English ones, whatever voice an earlier test left chosen.
    void SetUp() override
    {
        SavedVoiceLanguage = UCinematicSettings::Get()->CurrentVoiceLanguage;
        UCinematicSettings::Get()->CurrentVoiceLanguage = FName("en");
        FBundledGameTest::SetUp();
    }
    void TearDown() override
    {
        FBundledGameTest::TearDown();
        UCinematicSettings::Get()->CurrentVoiceLanguage = SavedVoiceLanguage;
    }
    UGameInstance* Game() const { return Loop.GetEngine()->GameInstance; }
    UQuestSystemInterface* Quests() const { return Game()->GetSubsystem<UQuestSystemInterface>(); }
    static FGameplayTag Tag(const char* Name) { return UGameplayTagsManager::Get().RequestGameplayTag(FName(Name), false); }
    UCinematicNode_Choice* ShownChoice() const
    {
        const ULocalPlayer* Player = Game()->GetFirstGamePlayer();
        const auto* UI = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
        const UCinematicDialogueWidget* Screen = UI && UI->DialogueUIManager ? UI->DialogueUIManager->ActiveDialogueWidget : nullptr;
        return Screen ? Screen->DisplayedChoice : nullptr;
    }
    const UQuest* FinishedErrand() const
    {
        for (const auto& [Key, Quest] : Quests()->GetJournal()->FinishedQuests.GetEntries())
        {
            if (Quest && Quest->QuestAssetPtr && Quest->QuestAssetPtr->GetName() == "Q_DemoErrand")
            {
                return Quest;
            }
        }
        return nullptr;
    }
    // Walks the errand to its second objective (the gate's fact) and on until the villager's choice is shown.
    void ReachTheChoice()
    {
        ASSERT_TRUE(TickUntil([this] { return Quests()->GetJournal()->OpenedQuests.Num() == 1; })) << "the errand never began";
        Quests()->GetFactsDB()->FactSetInt(Tag("Demo.Quest.GatePassed"), 1);
        ASSERT_TRUE(TickUntil([this] { return ShownChoice() != nullptr; })) << "the villager's choice is never shown";
    }
    // The choice inputs pressed one after another, a few frames apart, through the player's enhanced input.
    void Press(std::initializer_list<int32> Choices)
    {
        FString Script;
        int32 Frame = 0;
        for (const int32 Choice : Choices)
        {
            Script += QS::Printf("%d /Game/Input/IA_DialogueChoice%d true\n%d /Game/Input/IA_DialogueChoice%d false\n", Frame, Choice, Frame + 2, Choice);
            Frame += 10;
        }
        FString Error;
        ASSERT_TRUE(Input.Parse(Script, Loop.FixedDeltaSeconds, Error)) << Error;
        Input.Start(*Game()->GetFirstGamePlayer());
    }
    FScriptedInput Input;
    FName SavedVoiceLanguage;
};

struct FErrandEnding
{
    int32 Choice;
    EQuestState State;
    int32 ReportedFact;
};

class FBundledErrandEndings : public FBundledErrandTest, public testing::WithParamInterface<FErrandEnding>
{
};

// The first shown line reports the gate: its fact node sets the fact the errand's pause reads, and the errand ends in
// success. The second turns the errand down: it fails, with no fact. The third
// input first carries no shown line (the night watch's line is held back by its fact): nothing is taken and the
// choice stays.
TEST_P(FBundledErrandEndings, TheLineTakenAtTheVillagersChoiceEndsTheErrandItsWay)
{
    ReachTheChoice();
    FLogCapture Capture;
    Press({3});
    ASSERT_TRUE(TickUntil([&] { return Capture.Contains("No choice line is shown for IA_DialogueChoice3: nothing taken"); }, 30));
    ASSERT_NE(ShownChoice(), nullptr) << "the dialogue must go on at its choice";
    Press({GetParam().Choice});
    ASSERT_TRUE(TickUntil([this] { return FinishedErrand() != nullptr; })) << "the errand never ends";
    EXPECT_EQ(FinishedErrand()->State, GetParam().State);
    EXPECT_EQ(Quests()->GetFactsDB()->FactGetInt(Tag("Demo.Quest.Reported")), GetParam().ReportedFact);
    EXPECT_EQ(Quests()->GetJournal()->OpenedQuests.Num(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Choices, FBundledErrandEndings,
                         testing::Values(FErrandEnding{1, EQuestState::EQS_Success, 1}, FErrandEnding{2, EQuestState::EQS_Failure, 0}));

// Reported with the square's waystone already unlocked (as a player who walked on to it does), the errand does not
// end at the villager: its last step, telling the smith, waits for the player at his forge, and only there the errand
// ends, paying the experience of a level.
TEST_F(FBundledErrandTest, AReportAfterTheWaystoneIsUnlockedEndsTheErrandOnlyAtTheSmithsForgeWithALevel)
{
    ReachTheChoice();
    Quests()->GetFactsDB()->FactSetInt(Tag("Demo.Quest.WaystoneUnlocked"), 1);
    const auto* Development = Game()->GetSubsystem<UCharacterDevelopmentSubsystem>();
    ASSERT_NE(Development, nullptr);
    const int32 LevelBefore = Development->GetCurrentLevel();
    Press({1});
    const auto TellTheSmith = [this] {
        for (const auto& [Key, Quest] : Quests()->GetJournal()->OpenedQuests.GetEntries())
        {
            for (const FObjective& Objective : Quest->Objectives)
            {
                if (Objective.Text.ToString() == "Tell the smith at his forge" && Objective.State == EObjectiveState::EOS_Active)
                {
                    return true;
                }
            }
        }
        return false;
    };
    ASSERT_TRUE(TickUntil(TellTheSmith)) << "the errand's last step never begins";
    for (int32 I = 0; I < 30; ++I)
    {
        Frame();
    }
    EXPECT_EQ(FinishedErrand(), nullptr) << "the errand must wait for the player at the forge";
    ASSERT_NE(Pawn(), nullptr);
    Pawn()->SetActorLocation(FVector(2550.0, -750.0, -92.0));
    ASSERT_TRUE(TickUntil([this] { return FinishedErrand() != nullptr; })) << "the errand never ends at the forge";
    EXPECT_EQ(FinishedErrand()->State, EQuestState::EQS_Success);
    EXPECT_EQ(Development->GetCurrentLevel(), LevelBefore + 1);
}

// Counts the journal's quest ends (a script event, heard by name).
class UErrandEndCounter : public UObject
{
    QS_CLASS(UErrandEndCounter, UObject)
public:
    void OnQuestEnded(UQuest*, bool) { ++Ended; }
    int32 Ended = 0;
};
} // namespace

QS_IMPLEMENT_CLASS(UErrandEndCounter, "QuillstoneTests")

namespace
{
// A save made while the villager's choice is shown: the loaded errand plays its dialogue again from the stored line
// (the one the quest helper's record names) and ends once.
TEST_F(FBundledErrandTest, AnErrandSavedAtTheVillagersChoiceResumesItsDialogueAndEndsOnce)
{
    ReachTheChoice();
    Save("Errand");
    ASSERT_TRUE(Saves()->LoadGame("Errand"));
    ASSERT_TRUE(TickUntil([this] { return !Saves()->IsLoadingGame(); }));
    UCinematicSubsystem* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    std::vector<FGuid> Lines;
    Cinematics->OnGameplayDialogueStarted.AddLambda([&Lines](UCinematicDialogue* Dialogue) {
        Dialogue->OnLineStarted.AddLambda([&Lines](const FGuid& Line) { Lines.push_back(Line); });
    });
    ASSERT_TRUE(TickUntil([this] { return ShownChoice() != nullptr; })) << "the loaded errand's dialogue never reaches its choice";
    EXPECT_EQ(Lines, std::vector<FGuid>{FGuid(0, 0, 0, 0xE0101)}) << "the dialogue resumes at the villager's stored line";
    auto* Ends = NewObject<UErrandEndCounter>(World());
    Quests()->GetJournal()->OnQuestEnded.AddUnique(
        TScriptDelegate<void(UQuest*, bool)>::Create(Ends, FName("OnQuestEnded"), &UErrandEndCounter::OnQuestEnded));
    Press({1});
    ASSERT_TRUE(TickUntil([this] { return FinishedErrand() != nullptr; }));
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        this->Frame();
    }
    EXPECT_EQ(FinishedErrand()->State, EQuestState::EQS_Success);
    EXPECT_EQ(Ends->Ended, 1);
    EXPECT_EQ(Quests()->GetJournal()->FinishedQuests.Num(), 1u);
}
} // namespace

// --- a damaged quest system's section ---------------------------------------------------------------------------

namespace
{
// Where each field of the quest system's section lies in an uncompressed save of the bundled game.
struct FQuestSectionLayout
{
    FQuestSystemSaveRecord Record;
    size_t Names = 0;
    size_t Paths = 0; // the first element
    size_t Waiting = 0;
    size_t Inputs = 0;
    size_t WakeUpsAtInput = 0;
    size_t WakeUpsAtOutput = 0;

    bool Read(const std::vector<uint8>& Save)
    {
        const size_t At = FDamagedSaveCounter::SectionAt(Save, "QuestSystemImpl");
        std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
        FSaveReaderImpl Reader(std::make_shared<const std::vector<uint8>>(Save), Scratch);
        if (At == 0 || !Reader.Open() || !Reader.OpenSection("Root") || !Reader.OpenSection("QuestSystemImpl") || !Record.Read(Reader))
            return false;
        const auto Int16At = [&](size_t Offset) { return size_t(Save[Offset]) | size_t(Save[Offset + 1]) << 8; };
        Names = At + 2;
        size_t Flat = 0;
        for (const FQuestFullPath& Path : Record.FullPaths)
            Flat += size_t(Path.Count) + 1;
        Paths = Names + Int16At(At) + 4;
        Waiting = Paths + 8 * Flat + 2;
        Inputs = Waiting + 24 * Record.WaitingNodes.size() + 2;
        WakeUpsAtInput = Inputs + 24 * Record.WaitingNodeInputs.size() + 2;
        WakeUpsAtOutput = WakeUpsAtInput + 8 * Record.WakeUpsAtInput.size() + 2;
        return true;
    }
};

struct FQuestSectionDamage
{
    const char* What;
    std::function<bool(const FQuestSectionLayout&, std::vector<uint8>&)> Apply;
    const char* Reason;
};


template <typename T>
void WriteAt(std::vector<uint8>& Bytes, size_t Offset, T Value)
{
    std::memcpy(&Bytes[Offset], &Value, sizeof(T));
}
} // namespace

TEST_F(FBundledErrandTest, ADamagedQuestSystemSectionIsRefusedNamingItsFieldAndTheSlotAndTheRunningErrandStayAsTheyWere)
{
    ASSERT_TRUE(TickUntil([this] { return Quests()->GetJournal()->OpenedQuests.Num() == 1; }));
    const std::vector<uint8> Saved = SaveUncompressed("Quests");
    FQuestSectionLayout Layout;
    ASSERT_TRUE(Layout.Read(Saved));
    ASSERT_FALSE(Layout.Record.WaitingNodes.empty()) << "the errand waits somewhere";
    ASSERT_FALSE(Layout.Record.SketchNames.empty());

    const FQuestSectionDamage Rows[] = {
        {"a waiting node's id naming no node",
         [](const auto& L, auto& B) { return WriteAt<int64>(B, L.Waiting + 8, 987654321), true; }, "waiting nodes: node 987654321 names no quest node of /Game/Quests/QS_Demo.QS_Demo_C"},
        {"a waiting node's path naming no path",
         [](const auto& L, auto& B) { return WriteAt<uint64>(B, L.Waiting, 0x1234567812345678ull), true; }, "waiting nodes: path hash 0x1234567812345678"},
        {"a waiting node's input beyond its node's inputs",
         [](const auto& L, auto& B) { return WriteAt<int32>(B, L.Waiting + 16, 1000), true; }, "waiting nodes: input 1000 of node"},
        {"a waiting node's input below zero",
         [](const auto& L, auto& B) { return WriteAt<int32>(B, L.Waiting + 16, -7), true; }, "waiting nodes: input -7 of node"},
        {"a sketch name naming no sketch",
         [](const auto& L, auto& B) { return B[L.Names + 1] = 0x01, true; }, "sketch names: \"/\\x01ame/Quests/QS_Demo.QS_Demo_C\" is no object path"},
        {"a full path through an instance the sketch lacks",
         [](const auto& L, auto& B) { return L.Record.FullPaths[0].Count > 0 && (WriteAt<int64>(B, L.Paths, 4096), true); }, "full paths: top-level id 4096 names no started sketch"},
    };
    const FString Path = FPaths::Combine(FPaths::SaveGameDir(), FString("Quests.sav"));
    for (const FQuestSectionDamage& Row : Rows)
    {
        std::vector<uint8> Damaged = Saved;
        ASSERT_TRUE(Row.Apply(Layout, Damaged)) << Row.What;
        ASSERT_TRUE(FFileHelper::SaveStringToFile(std::string_view(reinterpret_cast<const char*>(Damaged.data()), Damaged.size()), Path));
        FLogCapture Capture;
        ASSERT_TRUE(Saves()->LoadGame("Quests")) << Row.What;
        ASSERT_TRUE(TickUntil([this] { return !Saves()->IsLoadingGame(); })) << Row.What;
        for (int32 Frame = 0; Frame < 120; ++Frame)
            this->Frame();
        EXPECT_FALSE(Capture.Contains("Game LOADED!")) << Row.What;
        // One line gives the reason, naming the section; the outcome line follows it.
        const std::vector<FLogLine> Lines = Capture.GetLines();
        const auto WithReason = std::ranges::find_if(Lines, [&](const FLogLine& Line) { return Line.Message.find(Row.Reason) != FString::npos; });
        ASSERT_NE(WithReason, Lines.end()) << Row.What << "\n" << ErrorsOf(Capture);
        EXPECT_NE(WithReason->Message.find("Loading failed: QuestSystemImpl could not read its state"), FString::npos) << WithReason->Message;
        EXPECT_EQ(Capture.Count(Row.Reason), 1) << Row.What << "\n" << ErrorsOf(Capture);
        EXPECT_EQ(Capture.Count("LOADING ERROR!"), 1) << Row.What;
        EXPECT_EQ(SlotFile("Quests", ".sav"), Damaged) << Row.What;
        EXPECT_EQ(Quests()->GetJournal()->OpenedQuests.Num(), 1u) << Row.What;
    }

    // A sketch that is no longer in the game is no damage: its id keeps an empty placeholder and its nodes rest.
    std::vector<uint8> Renamed = Saved;
    Renamed[Layout.Names + 1] = 'X';
    ASSERT_TRUE(FFileHelper::SaveStringToFile(std::string_view(reinterpret_cast<const char*>(Renamed.data()), Renamed.size()), Path));
    FLogCapture Capture;
    ASSERT_TRUE(Saves()->LoadGame("Quests"));
    ASSERT_TRUE(TickUntil([this] { return !Saves()->IsLoadingGame(); }));
    for (int32 Frame = 0; Frame < 120; ++Frame)
        this->Frame();
    EXPECT_TRUE(Capture.Contains("Game LOADED!")) << ErrorsOf(Capture);
    EXPECT_TRUE(Capture.Contains("/Xame/Quests/QS_Demo.QS_Demo_C is no quest sketch class; its sketch stays empty"));
}

namespace
{
// A damaged copy of a slot, named by its damage.
struct FQuestSlotDamage
{
    FString What;
    std::vector<uint8> Save;
    // Written whole, its other sections empty: a refusal of it follows sections the load already applied.
    bool bRepacked = false;
};

// The bytes of a section of the save's root (none when it has no such section).
std::vector<uint8> BundledSectionBytes(const std::vector<uint8>& Save, const char* Section)
{
    std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
    FSaveReaderImpl Reader(std::make_shared<const std::vector<uint8>>(Save), Scratch);
    std::vector<uint8> Bytes;
    if (Reader.Open() && Reader.OpenSection("Root") && Reader.OpenSection(Section))
    {
        Bytes.resize(size_t(Reader.RemainingSectionBytes()));
        Reader.Serialize(Bytes.data(), int64(Bytes.size()));
    }
    return Bytes;
}

// A facts section's facts as pairs of key and value in key order: the section lists them in its map's order.
std::vector<std::pair<uint32, int32>> BundledFactsOf(const std::vector<uint8>& Section)
{
    std::vector<std::pair<uint32, int32>> Facts;
    for (size_t At = 6; At + 8 <= Section.size(); At += 8)
    {
        std::pair<uint32, int32> Fact;
        std::memcpy(&Fact.first, &Section[At], 4);
        std::memcpy(&Fact.second, &Section[At + 4], 4);
        Facts.push_back(Fact);
    }
    std::ranges::sort(Facts);
    return Facts;
}
} // namespace

// A slot saved while the errand waits, its quest system's section damaged many ways: several bytes at once at every
// field of it (the largest, the smallest and the all-ones value of 4 and 8 bytes), and the record re-packed whole with
// fields that still parse but contradict each other. Each loads or is refused, and a loaded one runs on; none
// crashes, and the running errand survives every refusal of a damaged copy of its own slot.
TEST_F(FBundledErrandTest, AQuestSectionDamagedManyWaysLoadsOrIsRefusedAndTheGameRunsOn)
{
    ASSERT_TRUE(TickUntil([this] { return Quests()->GetJournal()->OpenedQuests.Num() == 1; }));
    const std::vector<uint8> Saved = SaveUncompressed("Quests");
    FQuestSectionLayout Layout;
    ASSERT_TRUE(Layout.Read(Saved));
    const size_t SectionAt = FDamagedSaveCounter::SectionAt(Saved, "QuestSystemImpl");
    const size_t SectionEnd = Layout.WakeUpsAtOutput + 12 * Layout.Record.WakeUpsAtOutput.size() + 2;
    ASSERT_LT(SectionEnd, Saved.size());

    std::vector<FQuestSlotDamage> Damages;
    // Field starts of the section: the counts and each record's fields.
    std::vector<size_t> Fields = {SectionAt, Layout.Names, Layout.Paths - 4, Layout.Paths, Layout.Waiting - 2, Layout.Inputs - 2,
                                  Layout.WakeUpsAtInput - 2, Layout.WakeUpsAtOutput - 2};
    for (size_t At = Layout.Waiting; At < Layout.WakeUpsAtInput - 2; At += 8)
        Fields.push_back(At);
    for (size_t At = Layout.WakeUpsAtInput; At < SectionEnd; At += 4)
        Fields.push_back(At);
    const uint64 Patterns[] = {~0ull, 0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull};
    for (const size_t At : Fields)
    {
        for (const size_t Size : {size_t(4), size_t(8)})
        {
            for (const uint64 Pattern : Patterns)
            {
                if (At + Size > Saved.size())
                    continue;
                std::vector<uint8> Damaged = Saved;
                // The pattern's top bytes, so that the largest and the smallest values fill the field as they read.
                for (size_t Byte = 0; Byte < Size; ++Byte)
                    Damaged[At + Byte] = uint8(Pattern >> (8 * (8 - Size + Byte)));
                Damages.push_back({QS::Printf("%zu bytes of %016llx at %zu", Size, (unsigned long long)Pattern, At - SectionAt), std::move(Damaged)});
            }
        }
    }

    // Re-packed: the record edited and written whole into a save of the current build.
    const auto Repacked = [&](const char* What, const std::function<void(FQuestSystemSaveRecord&)>& Edit) {
        FQuestSystemSaveRecord Record = Layout.Record;
        Edit(Record);
        const std::map<FName, std::function<void(FSaveWriterImpl&)>> Filled = {
            {FName("QuestSystemImpl"), [&](FSaveWriterImpl& Writer) { EXPECT_TRUE(Record.Write(Writer)) << What; }}};
        Damages.push_back({What, WriteOldSave(SavablesWithFirstVersions(), ESaveVersion::Current, NAME_None, Filled), true});
    };
    ASSERT_FALSE(Layout.Record.WaitingNodes.empty());
    Repacked("the record as saved", [](auto&) {});
    Repacked("a waiting node twice", [](auto& R) { R.WaitingNodes.push_back(R.WaitingNodes[0]); });
    Repacked("a waiting node's input recorded twice", [](auto& R) {
        R.WaitingNodeInputs.push_back(R.WaitingNodes[0]);
        R.WaitingNodeInputs.push_back(R.WaitingNodes[0]);
    });
    Repacked("wake-ups at every waiting slot's input and output, twice", [](auto& R) {
        for (int32 Slot = 0; Slot < int32(R.WaitingNodes.size()); ++Slot)
            for (int32 Twice = 0; Twice < 2; ++Twice)
            {
                R.WakeUpsAtInput.push_back({Slot, R.WaitingNodes[size_t(Slot)].InputIndex});
                R.WakeUpsAtOutput.push_back({Slot, 0, uint8(255)});
            }
    });
    Repacked("a wake-up at an output far beyond the node's", [](auto& R) { R.WakeUpsAtOutput.push_back({0, 1 << 30, 2}); });
    Repacked("a full path of sixteen elements", [](auto& R) {
        FQuestFullPath Deep = R.FullPaths[0];
        while (Deep.Add(Deep.Last() + 1))
        {
        }
        R.FullPaths.push_back(Deep);
    });
    Repacked("every path saved twice", [](auto& R) {
        const auto Paths = R.FullPaths;
        R.FullPaths.insert(R.FullPaths.end(), Paths.begin(), Paths.end());
    });
    Repacked("a thousand terminated sketches before the started one", [](auto& R) { R.SketchNames.insert(R.SketchNames.begin(), 1000, FString()); });
    Repacked("no sketch at all", [](auto& R) { R.SketchNames.clear(); });
    Repacked("the flags set", [](auto& R) { R.bLastSaveIgnoredLock = R.bLastSaveWasDebug = true; });

    // What a refusal must leave as it was, though the sections before the quest system's were applied first.
    const char* const Kept[] = {"Journal", "FactsDB", "QuestSystemImpl"};
    int32 RefusedRepacked = 0;
    for (const FQuestSlotDamage& Damage : Damages)
    {
        SCOPED_TRACE(Damage.What);
        std::vector<std::vector<uint8>> Before;
        std::vector<uint8> Reference;
        if (Damage.bRepacked)
        {
            Reference = SaveUncompressed("Before");
            for (const char* Section : Kept)
                Before.push_back(BundledSectionBytes(Reference, Section));
        }
        FLogCapture Capture;
        const bool bLoaded = LoadBytes(Damage.Save);
        for (int32 Frame = 0; Frame < 20; ++Frame)
            this->Frame();
        if (!bLoaded)
        {
            EXPECT_EQ(Quests()->GetJournal()->OpenedQuests.Num(), 1u) << "a refusal keeps the running errand\n" << ErrorsOf(Capture);
            if (Damage.bRepacked)
            {
                ++RefusedRepacked;
                const std::vector<uint8> After = SaveUncompressed("After");
                // The refused load entered its level afresh, which counts some facts up: the facts are those that
                // loading the game as it was gives.
                ASSERT_TRUE(LoadBytes(Reference)) << ErrorsOf(Capture);
                for (int32 Frame = 0; Frame < 20; ++Frame)
                    this->Frame();
                const std::vector<uint8> Reloaded = SaveUncompressed("Reloaded");
                for (size_t Index = 0; Index < std::size(Kept); ++Index)
                {
                    const std::vector<uint8> Now = BundledSectionBytes(After, Kept[Index]);
                    EXPECT_FALSE(Before[Index].empty()) << Kept[Index];
                    if (FString(Kept[Index]) == "FactsDB")
                        EXPECT_EQ(BundledFactsOf(Now), BundledFactsOf(BundledSectionBytes(Reloaded, Kept[Index]))) << "the facts are as they were";
                    else
                        EXPECT_EQ(Now, Before[Index]) << Kept[Index] << " is as it was";
                }
            }
        }
        if (Quests()->GetJournal()->OpenedQuests.Num() != 1)
        {
            // A loaded slot, or a refused re-packed one, replaced the errand: the next case starts from it again.
            ASSERT_TRUE(LoadBytes(Saved)) << ErrorsOf(Capture);
            ASSERT_TRUE(TickUntil([this] { return Quests()->GetJournal()->OpenedQuests.Num() == 1; }));
        }
    }
    EXPECT_GT(RefusedRepacked, 0) << "some re-packed record contradicts itself";
}

namespace
{
// The hub's pages of the bundled game, as a player reaches them: the hub opened on a tab and the page's actions given
// by their keys.
class FBundledHubPageTest : public FBundledGameTest
{
protected:
    UGameInstance* Game() const { return Loop.GetEngine()->GameInstance; }
    UUserWidget* OpenHubOn(const char* TabName)
    {
        const FGameplayTag Tab = UGameplayTagsManager::Get().RequestGameplayTag(FName(TabName), false);
        auto* Hub = Game()->GetSubsystem<UHUBManagerSubystem>();
        EXPECT_TRUE(Tab.IsValid() && Hub) << TabName;
        if (!Tab.IsValid() || !Hub)
        {
            return nullptr;
        }
        UHUBManagerSubystem::LaunchHUB(World(), Tab);
        EXPECT_TRUE(TickUntil([&] { return Hub->IsTabActive(Tab); }, 60)) << TabName << " never opens";
        const UHubPageHolder* Holder = Hub->GetSpawnedTabWidget(Tab);
        return Holder ? Holder->GetTargetWidget() : nullptr;
    }
    // Presses the key and lets it go two frames later, then plays a few frames more.
    void PressKey(const char* Key)
    {
        FString Error;
        ASSERT_TRUE(Input.Parse(QS::Printf("0 %s press\n2 %s release\n", Key, Key), Loop.FixedDeltaSeconds, Error)) << Error;
        Input.Start(*Game()->GetFirstGamePlayer());
        for (int32 I = 0; I < 6; ++I)
            Frame();
    }
    float StaminaRestoration() const
    {
        const auto* Holder = Cast<IAbilitySystemInterface>(Pawn());
        const UAbilitySystemComponent* Abilities = Holder ? Holder->GetAbilitySystemComponent() : nullptr;
        return Abilities ? Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetStaminaRestorationMultiplierAttribute()) : -1.0f;
    }
    UInventoryComponent* PlayerInventory() const
    {
        const auto* Provider = Cast<IQuillstoneInventoryProvider>(Pawn());
        return Provider ? Provider->GetInventoryComponentInterface() : nullptr;
    }
    FScriptedInput Input;
};

// On the inventory page the next-item key walks the grid's tiles to an item; the equip key equips it (and the grid
// withholds it), the quick-slot key opens the binding screen only for an item a quick slot takes, and a slot's key
// there moves it into that slot, out of the slot that held it.
TEST_F(FBundledHubPageTest, TheInventoryPagesKeysEquipTheSelectedItemAndBindItToAQuickSlot)
{
    UInventoryComponent* Inventory = PlayerInventory();
    ASSERT_NE(Inventory, nullptr);
    auto* Quickslots = World()->GetSubsystem<UInventoryQuickslotSubsystem>();
    ASSERT_NE(Quickslots, nullptr);
    // The player's sword, taken off so that the grid offers it, and his healing potions, the one item of the grid a quick
    // slot takes.
    const FItemHandle Sword = Inventory->GetEquippedItem(EEquipmentSlotType::Weapon, -1, false);
    ASSERT_NE(Sword, InvalidItemHandle);
    Inventory->UnequipItem(EEquipmentSlotType::Weapon, false);
    ASSERT_EQ(Inventory->GetEquippedItem(EEquipmentSlotType::Weapon, -1, false), InvalidItemHandle);
    auto* Page = Cast<UDemoHubInventoryPage>(OpenHubOn("UI.Menu.HUB.Inventory"));
    ASSERT_NE(Page, nullptr);
    for (int32 Frames = 0; Frames < 3; ++Frames)
        Frame();
    ASSERT_GT(DemoInventoryScreens::CountItemTiles(*Page->Grid), 1);
    FItemHandle Potion = InvalidItemHandle;
    for (const UInventoryUIListItem* Tile : Page->Grid->GetDisplayedItemList())
    {
        if (Tile && Tile->Type == EInventoryListItemType::Item && Quickslots->CanSetItemInQuickslot(Tile->ItemHandle, -1))
            Potion = Tile->ItemHandle;
    }
    ASSERT_NE(Potion, InvalidItemHandle);
    Quickslots->SetItemInSlot(EQuickslot::Left, Potion, -1);
    const auto SelectByKeys = [&](FItemHandle Wanted) {
        for (int32 Presses = 0; Presses < 8 && Page->GetSelectedItem() != Wanted; ++Presses)
            PressKey(Presses == 0 ? "Up" : "Down");
        return Page->GetSelectedItem() == Wanted;
    };
    const auto Tiles = [&] { return DemoInventoryScreens::CountItemTiles(*Page->Grid); };

    ASSERT_TRUE(SelectByKeys(Sword));
    // A sword takes no quick slot: no binding screen, and the slot keys change nothing.
    PressKey("Y");
    PressKey("Right");
    EXPECT_EQ(Quickslots->GetItemInSlot(EQuickslot::Right), InvalidItemHandle);
    const int32 TilesBefore = Tiles();
    PressKey("G");
    EXPECT_EQ(Inventory->GetEquippedItem(EEquipmentSlotType::Weapon, -1, false), Sword);
    for (int32 Frames = 0; Frames < 3; ++Frames)
        Frame();
    EXPECT_EQ(Tiles(), TilesBefore - 1) << "an equipped item is not offered in the grid";

    ASSERT_TRUE(SelectByKeys(Potion));
    PressKey("Y");
    PressKey("Right");
    EXPECT_EQ(Quickslots->GetItemInSlot(EQuickslot::Right), Potion);
    EXPECT_EQ(Quickslots->GetItemInSlot(EQuickslot::Left), InvalidItemHandle) << "an item sits in one slot";
    // The screen has closed: the next slot key is not its.
    PressKey("Left");
    EXPECT_EQ(Quickslots->GetItemInSlot(EQuickslot::Left), InvalidItemHandle);
}

// The character page offers the bundled trait's first level; its buy key buys it only with a point to pay, and the
// trait's effect then speeds up the player's stamina. Bought, the page offers a level the trait does not have, and a
// second press buys nothing and spends nothing.
TEST_F(FBundledHubPageTest, TheCharacterPagesBuyKeySpendsAPointOnTheOfferedTraitLevelOnlyWhileOneIsLeft)
{
    auto* Development = Game()->GetSubsystem<UCharacterDevelopmentSubsystem>();
    ASSERT_NE(Development, nullptr);
    ASSERT_TRUE(TickUntil([&] { return Development->GetTrait(FName("Demo_SecondWind")) != nullptr; })) << "the bundled trait never loads";
    auto* Page = Cast<UDemoHubCharacterPage>(OpenHubOn("UI.Menu.HUB.Character"));
    ASSERT_NE(Page, nullptr);
    UTraitAsset* Trait = Page->GetSelectedTrait();
    ASSERT_NE(Trait, nullptr);
    EXPECT_EQ(Trait->Skill_ID, FName("Demo_SecondWind"));
    Development->SetTraitPointsAmount(0);
    const float RestorationBefore = StaminaRestoration();
    std::vector<std::pair<int32, bool>> Answers;
    DemoCharacterPage::OnBuyAnswered.AddWeakLambda(Page, [&Answers](const UDemoHubCharacterPage&, const UTraitAsset&, int32 Level, bool bBought) {
        Answers.emplace_back(Level, bBought);
    });

    EXPECT_EQ(Page->DescribeOffer(), "Second Wind level 1 of 1, costs 1; not enough trait points, 0 points");
    PressKey("B");
    EXPECT_EQ(Development->GetTraitLevel(Trait), 0);

    Development->ReceiveTraitPoints(1);
    PressKey("B");
    EXPECT_EQ(Development->GetTraitLevel(Trait), 1);
    EXPECT_EQ(Development->GetTraitPointAmount(), 0);
    EXPECT_FLOAT_EQ(StaminaRestoration(), RestorationBefore + 0.25f);
    EXPECT_EQ(Page->DescribeOffer(), "Second Wind level 2 of 1, costs 0; no such level, 0 points");

    Development->ReceiveTraitPoints(1);
    PressKey("B");
    EXPECT_EQ(Development->GetTraitLevel(Trait), 1);
    EXPECT_EQ(Development->GetTraitPointAmount(), 1) << "nothing is paid for a level the trait does not have";
    EXPECT_FLOAT_EQ(StaminaRestoration(), RestorationBefore + 0.25f);
    EXPECT_THAT(Answers, testing::ElementsAre(std::pair{1, false}, std::pair{1, true}, std::pair{2, false}));
}
// A slot listed as an old manual save whose data is no save: the pause menu's load window offers it last, and chosen
// there its load is refused with the save system's message; the game plays on in the same world, nothing is loaded, and
// the slot and the good save stay listed as they were.
TEST_F(FBundledHubPageTest, ADamagedSlotChosenInThePauseMenusLoadWindowIsRefusedAndThePlayGoesOn)
{
    Save("Good");
    const std::filesystem::path Dir(FPaths::SaveGameDir());
    std::ofstream(Dir / "DamagedSave.sav") << "not a save: the file was cut short\n";
    std::ofstream(Dir / "DamagedSave.meta") << R"({"Meta": {"SaveName": "DamagedSave", "Date": "2020.01.01-00.00.00", "Type": 0}})";
    Saves()->TriggerSaveListUpdate();
    ASSERT_TRUE(TickUntil([this] { return !Saves()->IsUpdatingSaveList(); }));

    UUIFrontend* Frontend = UUIFrontend::GetFrontend(World());
    ASSERT_NE(Frontend, nullptr);
    Frontend->ShowPauseMenu();
    for (int32 Frames = 0; Frames < 6; ++Frames)
        Frame();
    PressKey("L");
    const UCommonActivatableWidgetContainerBase* Menu = Frontend->GetLayer(TAG_UI_Layer_Menu);
    auto* Window = Menu ? Cast<UDemoSaveWindow>(Menu->GetActiveWidget()) : nullptr;
    ASSERT_NE(Window, nullptr) << "L on the pause menu opens no load window";
    EXPECT_EQ(Window->ActiveType, ESaveLoadWindowType::Load);
    const auto Listed = [&] {
        std::vector<FString> Names;
        for (const USaveUIObject* Entry : Window->GetShownEntries())
            Names.push_back(Entry ? Entry->SaveInfo.Name : FString("?"));
        return Names;
    };
    const std::vector<FString> Before = Listed();
    ASSERT_GE(Before.size(), 2u);
    EXPECT_EQ(Before.front(), "Good");
    EXPECT_EQ(Before.back(), "DamagedSave");
    // The selection walks to the last entry and stays there.
    for (size_t Presses = 0; Presses <= Before.size(); ++Presses)
        PressKey("Down");
    const auto* Selected = Cast<USaveUIObject>(Window->SaveListView->GetSelectedItem());
    ASSERT_NE(Selected, nullptr);
    EXPECT_EQ(Selected->SaveInfo.Name, "DamagedSave");

    UWorld* const Playing = World();
    const FVector Place = Pawn()->GetActorLocation();
    FLogCapture Capture;
    PressKey("Enter");
    ASSERT_TRUE(TickUntil([this] { return !Saves()->IsLoadingGame(); }, 120));
    for (int32 Frames = 0; Frames < 30; ++Frames)
        Frame();
    EXPECT_TRUE(Capture.Contains("Game RESTORE ERROR!"));
    EXPECT_FALSE(Capture.Contains("Game LOADING..."));
    EXPECT_EQ(World(), Playing) << "a refused load travels nowhere";
    ASSERT_NE(Pawn(), nullptr);
    EXPECT_LT(FVector::Dist(Pawn()->GetActorLocation(), Place), 1.0) << "the player stays where he stood";
    EXPECT_TRUE(std::filesystem::exists(Dir / "DamagedSave.sav"));
    // The good save still loads.
    ASSERT_TRUE(Saves()->LoadGame("Good"));
}
} // namespace
