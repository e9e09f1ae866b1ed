/*
 * Checks the game mode on maps loaded for the purpose: player classes, forced quest starts with
 * their fade, the start spot from a save, fast travel markers, combat and pause events, and the
 * answers given to the inventory. The fixtures change settings and install the service doubles
 * before the engine fixture starts, and a test then loads a map with ATestGameModeAsset as its
 * game mode. What the game mode asks of the doubles is read back from the shared DoubleCalls list,
 * which tests clear just before the step they look at. The derived fixtures differ in the map, the
 * fade class or the services that stay real.
 */
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Content/AssetRegistry.h"
#include "QuestSketch.h"
#include "World/QuillstoneWorldSettings.h"
#include "GameFrameworkDoubles.h"
#include "Cinematic/CinematicDialogueEvents.h"
#include "FastTravel/FastTravelMarker.h"
#include "GameFramework/QuillstoneGameModeBase.h"
#include "GameFramework/QuillstoneGameStateBase.h"
#include "Settings/CombatConfig.h"
#include "Settings/QuillstoneSettings.h"
#include "Settings/VantrelCombatSettings.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "UI/QuillstoneHUDBase.h"
#include "UISystem/Widgets/ForcedFadeWidgetInterface.h"
#include "VantrelWorldTags.h"
#include "Framework/DefaultPawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerStart.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "UI/UserWidget.h"

#include <gmock/gmock.h>

namespace
{
class UTestFadeWidget : public UUserWidget, public IForcedFadeWidgetInterface
{
    QS_CLASS(UTestFadeWidget, UUserWidget)
public:
    // Only records the call, so a test can count how often the fade was asked to lift.
    void FadeOut() override { DoubleCalls().push_back("Fade.FadeOut"); }
};

// Adds nothing: its type alone shows that the HUD came from DefaultHUDClass and not from the
// engine's default.
class ATestGameHUD : public AQuillstoneHUDBase
{
    QS_CLASS(ATestGameHUD, AQuillstoneHUDBase)
};

// Empty for the same reason, to be told apart from a plain ADefaultPawn.
class ATestGamePawn : public ADefaultPawn
{
    QS_CLASS(ATestGamePawn, ADefaultPawn)
};

// The game mode as a map's game-mode asset sets it up.
class ATestGameModeAsset : public AQuillstoneGameModeBase
{
    QS_CLASS(ATestGameModeAsset, AQuillstoneGameModeBase)
public:
    ATestGameModeAsset()
    {
        GameStateClass = AQuillstoneGameStateBase::StaticClass();
        // The soft references are made from classes that are already loaded, so they resolve
        // without any content.
        DefaultPlayerCharacterClass = TSoftClassPtr<APawn>(ATestGamePawn::StaticClass());
        DefaultHUDClass = TSoftClassPtr<AHUD>(ATestGameHUD::StaticClass());
    }
};

class GameModeTest : public FEngineTest
{
protected:
    // Virtual so that a derived fixture can name another class; SetUp reads it before the engine
    // starts.
    virtual FString FadeWidgetPath() const { return "/Script/QuillstoneTests.TestFadeWidget"; }
    // No map from the base fixture: the tests load theirs through Load or LoadGameMap, with the
    // options they need.
    FString GetMapUrl() const override { return FString(); }
    void SetUp() override
    {
        // The setting and the doubles have to be in place before the base SetUp, which brings up
        // the engine and with it the services.
        ChangeDefaults<UQuillstoneSettings>()->ForcedFadeWidget = TSoftClassPtr<UUserWidget>(FSoftObjectPath(FadeWidgetPath()));
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // The engine goes down first, while the doubles are still installed, and only then are
        // they taken out.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Options are appended as they are and so must bring their own "?": "?forcemainquest=1" ends
    // up right behind the game option. A failed ASSERT here leaves only this helper and not the
    // test that called it, which is why some tests check their objects again.
    void Load(const FString& Options = FString())
    {
        FString Error;
        ASSERT_TRUE(Loop.LoadMap("/Game/Maps/Empty?game=/Script/QuillstoneTests.TestGameModeAsset" + Options, Error)) << Error;
    }
    AQuillstoneGameModeBase* Mode() const { return World()->GetAuthGameMode<AQuillstoneGameModeBase>(); }
    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    template <typename T>
    T* Service() const
    {
        return World()->GetSubsystem<T>();
    }
    // Counts the map's own starts as well as those spawned later, so tests compare it with a count
    // taken earlier.
    int32 CountPlayerStarts() const
    {
        int32 Count = 0;
        World()->ForEachActor(APlayerStart::StaticClass(), [&](AActor*) { ++Count; });
        return Count;
    }
};

// This sketch and the next add nothing; two distinct types are enough to see which one a forced
// start picked.
class UTestMainQuestSketch : public UQuestSketch
{
    QS_CLASS(UTestMainQuestSketch, UQuestSketch)
};

class UTestChickenSketch : public UQuestSketch
{
    QS_CLASS(UTestChickenSketch, UQuestSketch)
};

// On a map with the game's world settings.
class GameModeOnGameMapTest : public GameModeTest
{
protected:
    void SetUp() override
    {
        UQuillstoneSettings* Settings = ChangeDefaults<UQuillstoneSettings>();
        Settings->DefaultMainQuestSketch = TSoftClassPtr<UQuestSketch>(UTestMainQuestSketch::StaticClass());
        Settings->ChickenTestSketch = TSoftClassPtr<UQuestSketch>(UTestChickenSketch::StaticClass());
        GameModeTest::SetUp();
        // Has to come before LoadGameMap, whose map is in the tests' own content folder. TearDown
        // clears the root again, as the registry is shared with other tests.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
    }
    void TearDown() override
    {
        GameModeTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
    void LoadGameMap(const FString& Options)
    {
        FString Error;
        ASSERT_TRUE(Loop.LoadMap("/Game/Maps/GameMap?game=/Script/QuillstoneTests.TestGameModeAsset" + Options, Error)) << Error;
    }
    // Only for maps loaded through LoadGameMap: it relies on the world settings being the game's
    // own class. Null means that no sketch was forced.
    UClass* Override() const { return Cast<AQuillstoneWorldSettings>(World()->GetWorldSettings())->OverrideQuestClass.Get(); }
};

// Names a fade class that is never loaded, so the soft reference is set but resolves to nothing.
class GameModeWithoutFadeClassTest : public GameModeTest
{
protected:
    FString FadeWidgetPath() const override { return "/Game/UI/WBP_NotLoaded"; }
};
} // namespace

QS_IMPLEMENT_CLASS(UTestMainQuestSketch, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestChickenSketch, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestFadeWidget, "QuillstoneTests", [](auto& C) { C.template Interface<IForcedFadeWidgetInterface>(); })
QS_IMPLEMENT_CLASS(ATestGameHUD, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATestGamePawn, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATestGameModeAsset, "QuillstoneTests")

TEST_F(GameModeTest, PlayersGetThePawnAndHudClassesOfTheSoftReferences)
{
    Load();
    ASSERT_NE(Mode(), nullptr);
    EXPECT_NE(World()->GetGameState<AQuillstoneGameStateBase>(), nullptr);
    EXPECT_NE(PC()->GetPawn<ATestGamePawn>(), nullptr);
    EXPECT_NE(PC()->GetHUD<ATestGameHUD>(), nullptr);
    // The cinematic default is expected to be the same class the player got, so both must follow
    // the one soft reference.
    EXPECT_EQ(Mode()->GetCinematicDefaultPawnClass().Get(), ATestGamePawn::StaticClass());
    EXPECT_TRUE(Mode()->Implements(UInventorySystemGamemodeInterface::StaticClass()));

    // A class that is not loaded gives no HUD and no pawn; a reference to another kind of class none either.
    Mode()->DefaultHUDClass = TSoftClassPtr<AHUD>(FSoftObjectPath("/Game/UI/BP_NotLoaded.BP_NotLoaded_C"));
    // Called again by hand, since the HUD was already made when the map loaded. Here the result is
    // no HUD at all rather than the old one.
    Mode()->InitializeHUDForPlayer(PC());
    EXPECT_EQ(PC()->GetHUD(), nullptr);
    // This class is loaded but is a HUD, so it shows that the kind of class is checked and not
    // just whether it can be found.
    Mode()->DefaultPlayerCharacterClass = TSoftClassPtr<APawn>(FSoftObjectPath("/Script/QuillstoneTests.TestGameHUD"));
    EXPECT_EQ(Mode()->GetDefaultPawnClassForController(PC()), nullptr);
    // Without a controller the answer is the plain DefaultPawnClass, even though the soft
    // reference is still the wrong one set above.
    EXPECT_EQ(Mode()->GetDefaultPawnClassForController(nullptr), Mode()->DefaultPawnClass.Get());
    // Unset: the engine's own HUD class.
    Mode()->DefaultHUDClass.Reset();
    // An unset reference and one that cannot be resolved are different cases: the first gives
    // AHUD, the second, as above, nothing.
    Mode()->InitializeHUDForPlayer(PC());
    ASSERT_NE(PC()->GetHUD(), nullptr);
    EXPECT_EQ(PC()->GetHUD()->GetClass(), AHUD::StaticClass());
}

TEST_F(GameModeTest, ForcedStartsPutUpTheFadeOnlyForTheMainQuestAndTheFirstCinematicLiftsIt)
{
    struct FCase
    {
        const char* Options;
        bool bFade;
    };
    // The option counts by being there, with or without a value. The chicken test alone brings no
    // fade, and together with the main quest it does not hold the fade back.
    for (const FCase& Case : {FCase{"", false}, FCase{"?forcechickentest", false}, FCase{"?forcemainquest?forcechickentest", true},
                              FCase{"?forcemainquest=1", true}})
    {
        Load(Case.Options);
        UUserWidget* Fade = Mode()->GetForcedFadeWidget();
        EXPECT_EQ(Fade != nullptr, Case.bFade) << Case.Options;
        if (!Fade)
        {
            continue;
        }
        EXPECT_TRUE(Fade->IsA<UTestFadeWidget>());
        EXPECT_EQ(Fade->GetOuter(), GameInstance());
        EXPECT_TRUE(Fade->IsInViewport());
        EXPECT_EQ(Fade->GetZOrder(), 1000000);
        // Loading the map may already have made the doubles write lines, so the list is emptied to
        // leave only what the broadcast causes.
        DoubleCalls().clear();
        // The first broadcast calls FadeOut and makes the game mode let go of the widget; the
        // second finds none, so the list stays at one line.
        OnForceFadeOut.Broadcast();
        EXPECT_EQ(DoubleCalls(), (std::vector<FString>{"Fade.FadeOut"})) << Case.Options;
        EXPECT_EQ(Mode()->GetForcedFadeWidget(), nullptr);
        OnForceFadeOut.Broadcast();
        EXPECT_EQ(DoubleCalls().size(), 1u);
    }
    // The game mode of the last map stopped listening when its map ended.
    FString Error;
    // Loaded without the test game mode, so a listener still counted below could only be one left
    // over from the earlier maps.
    ASSERT_TRUE(Loop.LoadMap("/Game/Maps/Empty", Error)) << Error;
    EXPECT_EQ(OnForceFadeOut.Num(), 0);
}

TEST_F(GameModeOnGameMapTest, ForcedStartsOverrideTheMapsQuestSketchTheMainQuestFirst)
{
    struct FCase
    {
        const char* Options;
        UClass* Expected;
        bool bFade;
    };
    // The last case passes both options: the main quest must win for the sketch and for the fade
    // alike. Without options the override stays null.
    const FCase Cases[] = {
        {"", nullptr, false},
        {"?forcechickentest", UTestChickenSketch::StaticClass(), false},
        {"?forcemainquest?forcechickentest", UTestMainQuestSketch::StaticClass(), true},
    };
    for (const FCase& Case : Cases)
    {
        LoadGameMap(Case.Options);
        EXPECT_EQ(Override(), Case.Expected) << Case.Options;
        EXPECT_EQ(Mode()->GetForcedFadeWidget() != nullptr, Case.bFade) << Case.Options;
    }
    // A sketch that is not loaded leaves no override.
    ChangeDefaults<UQuillstoneSettings>()->ChickenTestSketch = TSoftClassPtr<UQuestSketch>(FSoftObjectPath("/Game/Quests/QS_NotLoaded.QS_NotLoaded_C"));
    // The setting is changed between two loads, and the forced start has to use the new value. The
    // null expected here also shows that no override is carried over from the map before.
    LoadGameMap("?forcechickentest");
    EXPECT_EQ(Override(), nullptr);
}

TEST_F(GameModeWithoutFadeClassTest, AForcedMainQuestWithoutALoadedFadeClassCreatesNoWidget)
{
    Load("?forcemainquest");
    EXPECT_EQ(Mode()->GetForcedFadeWidget(), nullptr);
    DoubleCalls().clear();
    // Called directly because there is no widget to lift: it must return quietly, without a line
    // in the list.
    Mode()->FadeOutForcedFadeWidget();
    EXPECT_TRUE(DoubleCalls().empty());
}

TEST_F(GameModeTest, ThePlayerStartsAtTheTransformOfTheSaveBeingLoaded)
{
    Load();
    auto* Save = Cast<UTestSaveSystem>(GetSaveSystem());
    ASSERT_NE(Save, nullptr);
    FString Error;
    // Taken after the map is up, so the starts that belong to the map are already in it.
    const int32 Before = CountPlayerStarts();
    EXPECT_TRUE(Mode()->UpdatePlayerStartSpot(PC(), FString(), Error)); // the map's own start
    EXPECT_EQ(CountPlayerStarts(), Before);

    // From here the save double answers with the transform below; until now it returned false and
    // the map's start was used.
    Save->bLoading = true;
    Save->Location = FVector(500, -200, 80);
    Save->Rotation = FRotator(0, 135, 0);
    // Each call adds a start of its own at the saved place and does not reuse the last one: Before
    // + 1 after the first call, Before + 2 after the second.
    for (int32 Call = 1; Call <= 2; ++Call)
    {
        EXPECT_TRUE(Mode()->UpdatePlayerStartSpot(PC(), FString(), Error));
        EXPECT_EQ(CountPlayerStarts(), Before + Call);
    }
    AActor* Start = PC()->StartSpot.Get();
    ASSERT_NE(Start, nullptr);
    EXPECT_TRUE(Start->GetActorLocation().Equals(FVector(500, -200, 80)));
    EXPECT_NEAR(Start->GetActorRotation().Yaw, 135.0, 1e-6);
    // The controller itself must be moved and turned too, not only given a new StartSpot.
    EXPECT_TRUE(PC()->GetActorLocation().Equals(FVector(500, -200, 80)));
    EXPECT_NEAR(PC()->GetControlRotation().Yaw, 135.0, 1e-6);
}

TEST_F(GameModeTest, FastTravelMarkersAreKeptByTrimmedNameIgnoringCaseAndTheFirstStays)
{
    Load();
    auto* First = World()->SpawnActor<AFastTravelMarker>();
    auto* Second = World()->SpawnActor<AFastTravelMarker>();
    auto* Other = World()->SpawnActor<AFastTravelMarker>();
    // Stored trimmed, as "Chapel North". The next call has the same name but for case and changes
    // nothing, and the two blank names after it are refused, so only this marker and "Bridge" are
    // kept.
    Mode()->RegisterFastTravelMarker("  Chapel North \t", First);
    Mode()->RegisterFastTravelMarker("chapel north", Second);
    Mode()->RegisterFastTravelMarker("   ", Other);
    Mode()->RegisterFastTravelMarker("", Other);
    Mode()->RegisterFastTravelMarker("Bridge", Other);
    EXPECT_EQ(Mode()->GetFastTravelMarker("CHAPEL NORTH"), First);
    EXPECT_EQ(Mode()->GetFastTravelMarker(" Chapel North"), nullptr); // looked up as given
    EXPECT_EQ(Mode()->GetAllFastTravelMarkers(), (std::vector<AFastTravelMarker*>{First, Other}));
    // No call takes the marker out of the game mode; destroying the actor must be enough for the
    // lookup and the list to pass over it.
    First->Destroy();
    EXPECT_EQ(Mode()->GetFastTravelMarker("Chapel North"), nullptr);
    EXPECT_EQ(Mode()->GetAllFastTravelMarkers(), (std::vector<AFastTravelMarker*>{Other}));
    // A marker that is gone no longer holds its name: one streamed in again registers under it.
    Mode()->RegisterFastTravelMarker("Chapel north ", Second);
    EXPECT_EQ(Mode()->GetFastTravelMarker("chapel NORTH"), Second);
    // Second comes before Other although it registered later: a name used again keeps the place it
    // had in the order.
    EXPECT_EQ(Mode()->GetAllFastTravelMarkers(), (std::vector<AFastTravelMarker*>{Second, Other}));
}

TEST_F(GameModeTest, AMarkerRegistersItselfAtBeginPlayUnderItsTrimmedIdentifier)
{
    Load();
    // Spawned deferred so that the identifier is set before FinishSpawning lets the marker begin
    // play, which is when it registers. With a plain SpawnActor it would begin play under an empty
    // name.
    const auto Spawn = [this](const char* Identifier) {
        auto* Marker = World()->SpawnActorDeferred<AFastTravelMarker>(nullptr, FTransform());
        Marker->MarkerIdentifier = Identifier;
        Marker->FinishSpawning(FTransform());
        return Marker;
    };
    AFastTravelMarker* First = Spawn(" Ferry Landing\t");
    // The same name in other letters and a blank one: both markers are spawned, but neither may
    // enter the list.
    Spawn("FERRY LANDING");
    Spawn("  ");
    EXPECT_EQ(Mode()->GetFastTravelMarker("ferry landing"), First);
    EXPECT_EQ(Mode()->GetAllFastTravelMarkers(), std::vector<AFastTravelMarker*>{First});
}

TEST_F(GameModeTest, CombatHoldsNotificationsBackOnceAndOnlyAStartedCombatReleasesThem)
{
    Load();
    auto* Combat = Service<UTestCombat>();
    ASSERT_NE(Combat, nullptr);
    DoubleCalls().clear();
    // An end with no start before it must not pop a blocker that was never pushed.
    Combat->CombatEndedEvent.Broadcast();
    Combat->CombatStartedEvent.Broadcast();
    // The second start and, further down, the second end must have no effect: five broadcasts in
    // all leave one push and one pop.
    Combat->CombatStartedEvent.Broadcast();
    EXPECT_TRUE(Mode()->IsNotificationsBlockedByCombat());
    Combat->CombatEndedEvent.Broadcast();
    Combat->CombatEndedEvent.Broadcast();
    EXPECT_EQ(DoubleCalls(), (std::vector<FString>{"Notifications.Push CombatNotificationBlocker", "Notifications.Pop CombatNotificationBlocker"}));
    EXPECT_FALSE(Mode()->IsNotificationsBlockedByCombat());

    // The bindings go with the map.
    FString Error;
    ASSERT_TRUE(Loop.LoadMap("/Game/Maps/Empty", Error)) << Error;
}

TEST_F(GameModeTest, PauseChangesAreAnnouncedBeforeTheyHappen)
{
    Load();
    std::vector<FString> Heard;
    // Notes the announced state together with the state the world is in at that moment. "pause
    // running" therefore means the news came while the game still ran; after the change it would
    // read "pause paused".
    Mode()->OnPauseStateChanging.AddLambda([&](bool bPaused) { Heard.push_back(QS::Printf("%s %s", bPaused ? "pause" : "unpause", World()->IsPaused() ? "paused" : "running")); });
    EXPECT_TRUE(PC()->SetPause(true));
    EXPECT_TRUE(PC()->SetPause(false));
    EXPECT_EQ(Heard, (std::vector<FString>{"pause running", "unpause paused"}));
}

TEST_F(GameModeTest, PauseChangesReachTheDialogues)
{
    Load();
    auto* Cinematics = Service<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    std::vector<bool> Heard;
    const FDelegateHandle Handle = Cinematics->OnPauseStateChanged.AddLambda([&](bool bPaused) { Heard.push_back(bPaused); });
    EXPECT_TRUE(PC()->SetPause(true));
    EXPECT_TRUE(PC()->SetPause(false));
    // Heard is captured by reference and ends with this test body, while the subsystem lives on
    // until TearDown, so the lambda has to go first.
    Cinematics->OnPauseStateChanged.Remove(Handle);
    EXPECT_EQ(Heard, (std::vector<bool>{true, false}));
}

TEST_F(GameModeTest, TheInventoryQuestionsAnswerFromTheirServicesOrTheirDefaults)
{
    Load();
    // The fixture's doubles leave out character development, so the level and its cap fall back to
    // 1 and 50. The attack speed has no config yet and is 1.
    EXPECT_EQ(Mode()->GetPlayerLevelCap(), 50);
    EXPECT_EQ(Mode()->GetPlayerLevel(), 1);
    EXPECT_FLOAT_EQ(Mode()->GetPlayerWeaponAttackSpeed(EItemWeaponSubtype::Long), 1.0f);
    EXPECT_TRUE(Mode()->IsLootingEnabled());

    auto* Config = NewObject<UCombatConfig>(GameInstance());
    Config->PlayerWeaponAttackSpeeds[EItemWeaponSubtype::Long] = 1.25f;
    // Set after the map was loaded, so the game mode has to look the config up on each question
    // and not keep it from its start. Great has no speed of its own here and stays at 1.
    ChangeDefaults<UVantrelCombatSettings>()->Config = TSoftObjectPtr<UCombatConfig>(Config);
    EXPECT_FLOAT_EQ(Mode()->GetPlayerWeaponAttackSpeed(EItemWeaponSubtype::Long), 1.25f);
    EXPECT_FLOAT_EQ(Mode()->GetPlayerWeaponAttackSpeed(EItemWeaponSubtype::Great), 1.0f);

    auto* Facts = Cast<UFactsDB>(GameInstance()->GetSubsystem<UQuestSystemInterface>()->GetFactsDB());
    // The fact now exists but holds 0, and looting stays on: its value decides, not its presence.
    // The 2 below shows that other values than 1 switch looting off as well.
    Facts->FactSetInt(TAG_Gamestate_Inventory_LootingDisabled, 0);
    EXPECT_TRUE(Mode()->IsLootingEnabled());
    Facts->FactSetInt(TAG_Gamestate_Inventory_LootingDisabled, 2);
    EXPECT_FALSE(Mode()->IsLootingEnabled());
}

class GameModeWithCharacterDevelopmentTest : public GameModeTest
{
protected:
    void SetUp() override
    {
        InstallGameFrameworkDoubles({UCharacterDevelopmentSubsystem::StaticClass()});
        // Skips GameModeTest::SetUp on purpose: it would install the doubles again with nothing
        // kept, and the real character development would be gone. The inherited TearDown still
        // uninstalls them.
        FEngineTest::SetUp();
    }
};

TEST_F(GameModeWithCharacterDevelopmentTest, TheLevelAndItsCapComeFromCharacterDevelopment)
{
    Load();
    auto* Development = GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>();
    ASSERT_NE(Development, nullptr);
    // The record is read, changed in one field and written back whole, so its other values stay as
    // they were.
    FCharDevPersistentData Record = Development->GetPersistentData();
    Record.CurrentLevel = 12;
    Development->SetPersistentData(Record);
    // The cap is a field of the subsystem and not part of the record. Both are set after the load,
    // so the answers 12 and 30 must come from the subsystem at the time of asking, in place of the
    // defaults 1 and 50.
    Development->PlayerLevelCap = 30;
    EXPECT_EQ(Mode()->GetPlayerLevel(), 12);
    EXPECT_EQ(Mode()->GetPlayerLevelCap(), 30);
}
