/*
 * Tests the world state service: its change reports, its effect on loaded actors and layers, its
 * keys, and what its save record holds at each version. The fixture starts the clock and the
 * service by hand and replaces the save and population systems with doubles. Changes go in through
 * the service's setters and are read back from its getters, from the doubles or from the spawned
 * actors. Calling OnEndPlay and then OnBeginPlay empties the service, which the record tests use
 * so that what they find afterwards comes from the bytes they read.
 */
#include "EngineTestFixture.h"
#include "GameSystem/QuillstoneStreamingActor.h"
#include "GameSystem/QuillstoneStreamingManager.h"
#include "GameSystem/WorldStateSystemBlueprintLibrary.h"
#include "GameSystem/WorldStateSystemImpl.h"
#include "PopulationDoubles.h"
#include "SaveSystemDouble.h"
#include "TimeSystem/TimeSystemImpl.h"
#include "Framework/DataLayerManager.h"
#include "Framework/MaterialParameterCollection.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/WorldPartitionStreaming.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Object/ClassRegistration.h"

#include <functional>
#include <limits>

namespace
{

// A component that notes every state handed to it, in order. A repeated or misdirected call shows
// up as an extra entry.
class UTestFocusable : public UActorComponent, public IWorldStateFocusable
{
    QS_CLASS(UTestFocusable, UActorComponent)
public:
    void SetFocusableState(uint8 State) override { States.push_back(State); }
    std::vector<uint8> States;
};

// An empty object; the weather tests need only its identity and its path.
class UTestWeatherPreset : public UObject
{
    QS_CLASS(UTestWeatherPreset, UObject)
};

// Fixture that gives the tests a running world state service, a clock and a population double. The
// three pointers are looked up after the engine has started and are not owned here.
class WorldStateTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the base SetUp, so that the doubles are there when the subsystems are
        // looked up below.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestPopulation::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UPopulationSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        State = GameInstance()->GetSubsystem<UWorldStateSystemImpl>();
        Clock = GameInstance()->GetSubsystem<UTimeSystemImpl>();
        Population = World()->GetSubsystem<UTestPopulation>();
        // Begin play is called by hand. From then until its OnEndPlay the service passes the
        // clock's day phases on to the population.
        Clock->OnBeginPlay();
        State->OnBeginPlay();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Spawns an actor under a fixed name, so that tests can address it by path. In the map Empty,
    // "Lamp" becomes /Game/Maps/Empty.Empty:PersistentLevel.Lamp.
    AActor* SpawnNamed(const char* Name)
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        AActor* Actor = World()->SpawnActor(AActor::StaticClass(), FTransform(), Params);
        // The root is built and attached by hand; the visibility test reads the result from it.
        auto* Root = NewObject<USceneComponent>(Actor);
        Actor->AddOwnedComponent(Root);
        Actor->SetRootComponent(Root);
        return Actor;
    }

    UWorldStateSystemImpl* State = nullptr;
    UTimeSystemImpl* Clock = nullptr;
    UTestPopulation* Population = nullptr;
};

// Two different fixed ids. ActorGuid also serves as an area that was not set.
const FGuid AreaGuid(1, 2, 3, 4);
const FGuid ActorGuid(5, 6, 7, 8);
} // namespace

// The interface is registered along with the class. The word template is needed because C has a
// deduced type in this generic lambda.
QS_IMPLEMENT_CLASS(UTestFocusable, "VantrelSystemTests", [](auto& C) { C.template Interface<IWorldStateFocusable>(); })
QS_IMPLEMENT_CLASS(UTestWeatherPreset, "VantrelSystemTests")

TEST_F(WorldStateTest, SettingTheSameValueTwiceReportsNoChangeAndAppliesNothing)
{
    // A setter answers whether the stored value changed. The second call repeats the first, so it
    // returns false and the population double hears of two changes, not three.
    EXPECT_TRUE(State->SetPopulationAreaEnabled(AreaGuid, false));
    EXPECT_FALSE(State->SetPopulationAreaEnabled(AreaGuid, false));
    EXPECT_TRUE(State->SetPopulationAreaEnabled(AreaGuid, true));
    EXPECT_EQ(Population->Areas, (std::vector<std::pair<FGuid, bool>>{{AreaGuid, false}, {AreaGuid, true}}));
    bool bEnabled = false;
    EXPECT_TRUE(State->GetPopulationAreaEnabled(AreaGuid, bEnabled));
    EXPECT_TRUE(bEnabled);
    // An id without an entry is reported by the return value, which keeps "not set" apart from
    // "set to false".
    EXPECT_FALSE(State->GetPopulationAreaEnabled(ActorGuid, bEnabled));

    EXPECT_TRUE(State->SetDataLayerState("Chapel_Ruined", 2));
    // Layer names are compared without regard to letter case, so this finds the entry made above
    // instead of adding a second one.
    EXPECT_FALSE(State->SetDataLayerState("chapel_ruined", 2));
    EXPECT_EQ(State->DataLayerStates.size(), 1u);
    EXPECT_TRUE(State->SetOneLinerOverride(77, true));
    EXPECT_FALSE(State->SetOneLinerOverride(77, true));
    EXPECT_TRUE(State->SetOneLinerOverride(77, false));
    bool bOneLiner = true;
    EXPECT_TRUE(State->GetOneLinerOverride(77, bOneLiner));
    EXPECT_FALSE(bOneLiner);
    // Id and state share one number, the state in the lowest bit: 77 switched off is 77 * 2 + 0 =
    // 154. The list has one element because switching off replaced the earlier entry.
    EXPECT_EQ(State->OneLinerOverrides, std::vector<uint32>{154});
}

TEST_F(WorldStateTest, PathsThatDifferOnlyInLetterCaseShareTheirState)
{
    EXPECT_EQ(UWorldStateSystemImpl::PathCrc("/Game/Maps/City.City:PersistentLevel.Door_1"),
              UWorldStateSystemImpl::PathCrc("/GAME/maps/city.city:persistentlevel.door_1"));
    EXPECT_NE(UWorldStateSystemImpl::PathCrc("Door_1"), UWorldStateSystemImpl::PathCrc("Door_2"));
    EXPECT_EQ(UWorldStateSystemImpl::PathCrc(""), 0u);
    // The comparisons above would hold for many checksums that ignore case; a fixed result also
    // pins the exact calculation.
    EXPECT_EQ(UWorldStateSystemImpl::PathCrc("Door_1"), 0xB81CB159u);
    State->SetFocusableStateByName("/Game/Maps/City.Door", 3);
    uint8 Highlight = 0;
    // Set, read and removed under three spellings of one path, so each of these calls has to fold
    // the case in the same way.
    EXPECT_TRUE(State->GetFocusableStateByName("/game/maps/CITY.door", Highlight));
    EXPECT_EQ(Highlight, 3);
    EXPECT_TRUE(State->RemoveFocusableStateByName("/GAME/MAPS/CITY.DOOR"));
    EXPECT_FALSE(State->GetFocusableStateByName("/Game/Maps/City.Door", Highlight));
    State->SetActorRemoved("/Game/Maps/City.Barrel", true);
    EXPECT_TRUE(State->IsActorRemoved("/game/maps/city.barrel"));
    EXPECT_FALSE(State->IsActorRemoved("/Game/Maps/City.Crate"));
}

TEST_F(WorldStateTest, PathChecksumsFeedEachUtf16CodeUnitOfThePath)
{
    // Values worked out from the checksum's definition over the paths' UTF-16 code units: "é" is 0x00E9
    // (two UTF-8 bytes), "ß" is 0x00DF, "😀" is the surrogate pair D83D DE00. Only a to z are upper-cased.
    const std::pair<const char*, uint32> Cases[] = {
        {"/Game/Café.Café:Door", 0x5E935147u},
        {"/Game/Maps/Straße.Straße:Tor", 0xFB51C5A9u},
        {"/Game/\xF0\x9F\x98\x80.X", 0xDFADE7B5u},
    };
    for (const auto& [Path, Expected] : Cases)
    {
        EXPECT_EQ(UWorldStateSystemImpl::PathCrc(Path), Expected) << Path;
    }
    // The ASCII letters are in upper case but é is unchanged, so the sum equals that of the first
    // path in the table.
    EXPECT_EQ(UWorldStateSystemImpl::PathCrc("/GAME/CAFé.cAFé:DOOR"), 0x5E935147u);
    // É is the code unit 0x00C9 and not 0x00E9. Letters outside a to z are not folded, so this is
    // a different path.
    EXPECT_NE(UWorldStateSystemImpl::PathCrc("/Game/CafÉ.CafÉ:Door"), 0x5E935147u);
}

TEST_F(WorldStateTest, ChangesApplyAtOnceToWhatIsLoaded)
{
    UDataLayerManager* Layers = World()->GetSubsystem<UDataLayerManager>();
    ASSERT_NE(Layers, nullptr);
    // The layer has to exist before its state is set for the change to show at once.
    Layers->AddDataLayerInstance("Chapel_Ruined");
    EXPECT_TRUE(State->SetDataLayerState("CHAPEL_RUINED", uint8(EDataLayerRuntimeState::Activated)));
    EXPECT_EQ(Layers->GetDataLayerRuntimeState("Chapel_Ruined"), EDataLayerRuntimeState::Activated);
    // True although no such layer is loaded, because the answer is about the stored value. The
    // next line checks that storing does not create the layer.
    EXPECT_TRUE(State->SetDataLayerState("Not_Loaded", uint8(EDataLayerRuntimeState::Loaded))); // stored for later
    EXPECT_FALSE(Layers->HasDataLayerInstance("Not_Loaded"));

    AActor* Lamp = SpawnNamed("Lamp");
    EXPECT_TRUE(State->SetActorVisibility("/Game/Maps/Empty.Empty:PersistentLevel.Lamp", false));
    EXPECT_FALSE(Lamp->GetRootComponent()->IsVisible());
    EXPECT_TRUE(State->SetActorVisibility("/Game/Maps/Elsewhere.Unloaded", true)); // stored for later

    AActor* Chest = SpawnNamed("Chest");
    // The id is what SetFocusableStateById searches for, so it is assigned before any state is
    // set.
    Chest->PersistentActorGuid = ActorGuid;
    // Two focusable components on one actor: both must be told, not just the first one found.
    auto* First = Cast<UTestFocusable>(Chest->AddComponentByClass(UTestFocusable::StaticClass()));
    auto* Second = Cast<UTestFocusable>(Chest->AddComponentByClass(UTestFocusable::StaticClass()));
    AActor* Crate = SpawnNamed("Crate");
    // An actor with another id and a component of the same kind, to show that the change goes to
    // the matching actor alone.
    Crate->PersistentActorGuid = FGuid(7, 7, 7, 7);
    auto* Other = Cast<UTestFocusable>(Crate->AddComponentByClass(UTestFocusable::StaticClass()));
    ASSERT_TRUE(First && Second && Other);
    EXPECT_TRUE(State->SetFocusableStateById(ActorGuid, 4));
    EXPECT_EQ(First->States, std::vector<uint8>{4});
    EXPECT_EQ(Second->States, std::vector<uint8>{4});
    EXPECT_TRUE(Other->States.empty());
    EXPECT_FALSE(State->SetFocusableStateById(ActorGuid, 4)) << "the same type again is handed to nobody";
    EXPECT_TRUE(State->SetFocusableStateById(ActorGuid, 6));
    EXPECT_EQ(First->States, (std::vector<uint8>{4, 6}));
    EXPECT_TRUE(State->SetFocusableStateById(FGuid(), 2)) << "stored, but no spawned actor of the zero GUID is told";
    EXPECT_TRUE(Other->States.empty());

    AActor* Barrel = SpawnNamed("Barrel");
    // The bare name is enough to find a loaded actor; the lamp above was addressed by its full
    // path.
    State->SetActorRemoved("Barrel", true);
    EXPECT_TRUE(Barrel->IsHidden());
}

TEST_F(WorldStateTest, EveryNewDayPhaseReachesThePopulation)
{
    Clock->AddTimeInternal(12 * GameTime::MsPerHour, false, true);
    Clock->AddTimeInternal(12 * GameTime::MsPerHour, false, true);
    // Half a day leads to phase 2 and the next half back to phase 1, one report for each change.
    EXPECT_EQ(Population->Phases, (std::vector<uint8>{2, 1}));
    State->OnEndPlay();
    // The clock goes on after the service has ended. A binding left behind would add a third
    // phase.
    Clock->AddTimeInternal(12 * GameTime::MsPerHour, false, true);
    EXPECT_EQ(Population->Phases.size(), 2u);
}

TEST_F(WorldStateTest, PlayTimeDoesNotAdvanceWhilePausedAndTheMetadataHoldsWholeSeconds)
{
    // The sum is 2.5 seconds before the pause and 2 after it. The range of 4.0 plus or minus 1.1
    // allows for coarse counting, while the 10 paused seconds would land far outside it.
    Loop.TickSeconds(2.5);
    const float Before = State->GetPlayTime();
    EXPECT_GT(Before, 1.0f);
    ASSERT_TRUE(World()->GetFirstPlayerController()->SetPause(true));
    Loop.TickSeconds(10.0);
    World()->GetFirstPlayerController()->SetPause(false);
    Loop.TickSeconds(2.0);
    EXPECT_NEAR(State->GetPlayTime(), 4.0f, 1.1f);
    FSaveMetadataMap Metadata;
    State->AddSaveMetadata(Metadata);
    // The conversion to int32 cuts off the fraction, so 4.5 seconds are listed as 4.
    EXPECT_EQ(std::get<int32>(*Metadata.Find(ESaveMetadataKey::PlayTime)), int32(State->GetPlayTime()));
    EXPECT_FALSE(State->IsSaveLocked());
}

TEST_F(WorldStateTest, WeatherIsKeptByItsPlaceInTheObjectTable)
{
    auto* Storm = NewObject<UTestWeatherPreset>(GameInstance(), UTestWeatherPreset::StaticClass(), FName("Storm"));
    int32 Heard = 0;
    // Adds 10 for a change from a quest and 1 for any other, so the total of 11 checked below
    // means one of each.
    State->AddOnWeatherChanged(FOnWeatherChanged::CreateLambda([&Heard](UObject*, float, float, float, bool bFromQuest) { Heard += bFromQuest ? 10 : 1; }));
    // Takes the first place in the table, so that the storm gets the second and its index differs
    // from 0.
    State->RegisterObject(FSoftObjectPath("/Game/Appearance/Hat.Hat"));
    State->ChangeWeather(Storm, 2.0f, 100.0f, 300.0f, FName("Quest"), true);
    // The index counts from 0 and the ids from 1: the storm is at index 1 and has the id 2. Id 0
    // is left to mean no object.
    EXPECT_EQ(State->GetWeatherIndex(), 1);
    EXPECT_EQ(State->GetObjectById(2), FSoftObjectPath(Storm));
    EXPECT_TRUE(State->WasWeatherSetFromQuestNode());
    State->BP_ChangeWeather(nullptr, 1.0f, 0.0f, 0.0f, FName("Script"));
    // No preset is stored as -1, which no place in the table can have.
    EXPECT_EQ(State->GetWeatherIndex(), -1);
    EXPECT_EQ(Heard, 11);
    EXPECT_EQ(State->GetObjectById(0), FSoftObjectPath());
    // An id past the end answers with an empty path, just as id 0 does.
    EXPECT_EQ(State->GetObjectById(3), FSoftObjectPath());
}

TEST_F(WorldStateTest, StreamingSourcesAreFoundNearTheirPlace)
{
    const FGuid Source = State->CreateStreamingSource(FVector(1000, 0, 0));
    ASSERT_TRUE(Source.IsValid());
    // This point is about 70.7 units from the source and still finds it. The one tested two lines
    // below is just over 100 units away and does not.
    EXPECT_EQ(State->GetStreamingStatusNear(FVector(1050, 50, 0)).SourceGuid, Source);
    EXPECT_EQ(State->GetStreamingStatusNear(FVector(1050, 50, 0)).Status, EStreamingProbeStatus::Ready);
    EXPECT_EQ(State->GetStreamingStatusNear(FVector(1100, 1, 0)).Status, EStreamingProbeStatus::None);
    // An unknown source counts as ready, so code that waits for one that is gone does not wait for
    // ever.
    EXPECT_TRUE(State->IsStreamingSourceReady(FGuid(9, 9, 9, 9)));
    // Its actor stands there and streams the world in around it from its begin play.
    AQuillstoneStreamingActor* Actor = State->GetStreamingManager()->AddressableStreamingSources.at(Source).StreamingActor.Get();
    ASSERT_NE(Actor, nullptr);
    EXPECT_EQ(Actor->GetActorLocation(), FVector(1000, 0, 0));
    EXPECT_TRUE(FWorldPartitionStreaming::IsStreamingSourceProviderRegistered(World(), Actor->StreamingSource));
    EXPECT_TRUE(Actor->StreamingSource->IsStreamingSourceEnabled());
    EXPECT_TRUE(State->DestroyStreamingSource(Source));
    // The first call removed the entry, so the second has nothing to destroy and says so.
    EXPECT_FALSE(State->DestroyStreamingSource(Source));
}

namespace
{
// The same fixture with a save version as parameter; the test below runs once for each version in
// the list at the instantiation.
class WorldStateRecordTest : public WorldStateTest, public testing::WithParamInterface<ESaveVersion>
{
};
using SaveTestUtil::AtLeast;
} // namespace

TEST_P(WorldStateRecordTest, RoundTripsEveryStoreTheVersionHolds)
{
    const ESaveVersion V = GetParam();
    auto* Storm = NewObject<UTestWeatherPreset>(GameInstance(), UTestWeatherPreset::StaticClass(), FName("Storm"));
    // Each store gets an entry, so that a version which leaves one out is told apart from one that
    // holds it.
    State->SetDataLayerState("Layer", 2);
    State->SetActorVisibility("Lamp", false);
    State->SetPopulationAreaEnabled(AreaGuid, false);
    State->SaveActorOnSplineLocation(ActorGuid, 3, 0.5f);
    State->SetFocusableStateById(ActorGuid, 4);
    State->SetFocusableStateByName("Door", 5);
    State->SetActorRemoved("Barrel", true);
    State->CreateStreamingSource(FVector(10, 20, 30));
    State->SetOneLinerOverride(12, true);
    State->ChangeWeather(Storm, 2.0f, 100.0f, 300.0f, FName("Quest"), true);
    Loop.TickSeconds(1.5);
    // Read right before writing with no tick between, so the restored time can be compared
    // exactly.
    const float PlayTime = State->GetPlayTime();
    const auto Bytes = SaveTestUtil::WriteRecord(*State, V);
    ASSERT_FALSE(Bytes.empty());

    // Empties the service. Without this the values set above would still be there and pass for
    // restored ones.
    State->OnEndPlay();
    State->OnBeginPlay();
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*State, Bytes));
    // Layers and visibilities have no version gate: every version must bring them back. The checks
    // after them expect an entry from the gate of their store on, and none before it.
    EXPECT_EQ(State->DataLayerStates.size(), 1u);
    EXPECT_EQ(State->ActorVisibilities, (std::vector<std::pair<FString, bool>>{{"Lamp", false}}));
    bool bEnabled = true;
    EXPECT_EQ(State->GetPopulationAreaEnabled(AreaGuid, bEnabled), AtLeast(V, ESaveVersion::SavingPopulationAreaState));
    int32 Point = 0;
    float Alpha = 0.0f;
    EXPECT_EQ(State->LoadActorOnSplineLocation(ActorGuid, Point, Alpha), AtLeast(V, ESaveVersion::SavingSplineActorPosition));
    uint8 Focus = 0;
    EXPECT_EQ(State->GetFocusableStateById(ActorGuid, Focus), AtLeast(V, ESaveVersion::SavingFocusableHighlightType));
    // Saved as "Door" and asked for as "DOOR", so ignoring case must survive saving and loading.
    EXPECT_EQ(State->GetFocusableStateByName("DOOR", Focus), AtLeast(V, ESaveVersion::SavingFocusableDelayedHighlightType));
    EXPECT_EQ(State->IsActorRemoved("Barrel"), AtLeast(V, ESaveVersion::SavingRemovedActors));
    EXPECT_EQ(State->GetStreamingManager()->AddressableStreamingSources.size(), AtLeast(V, ESaveVersion::SavingStreamingActors) ? 1u : 0u);
    bool bOneLiner = false;
    EXPECT_EQ(State->GetOneLinerOverride(12, bOneLiner), AtLeast(V, ESaveVersion::SavingStubsWithOneLinerStateOverride));
    EXPECT_EQ(State->ObjectTable.size(), AtLeast(V, ESaveVersion::SavingAppearance) ? 1u : 0u);
    // The preset needs two gates because the weather refers to a place in the object table. With
    // the weather but no table there is nothing to look up, while the fog height below needs the
    // weather gate alone.
    const bool bWeather = AtLeast(V, ESaveVersion::SavingWeatherInWorldStateSystem) && AtLeast(V, ESaveVersion::SavingAppearance);
    EXPECT_EQ(State->GetWeatherPreset(), bWeather ? Storm : nullptr);
    EXPECT_EQ(State->GetFogTargetHeight(), AtLeast(V, ESaveVersion::SavingWeatherInWorldStateSystem) ? 300.0f : 0.0f);
    EXPECT_EQ(State->WasWeatherSetFromQuestNode(), AtLeast(V, ESaveVersion::SavingWeatherChangeOrigin));
    EXPECT_EQ(State->GetPlayTime(), AtLeast(V, ESaveVersion::SavingPlayTime) ? PlayTime : 0.0f);
}

// The suffix has to be unique and made of letters, digits or underscores, which is why it is built
// from the version's number, as in V3.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, WorldStateRecordTest, testing::ValuesIn(SaveTestUtil::AllVersions()),
                         [](const testing::TestParamInfo<ESaveVersion>& Info) { return QS::Printf("V%d", int(Info.param)); });

TEST_F(WorldStateTest, NegativeAndOversizedCountsAreRefused)
{
    // A negative count, and one that announces a million entries although no data follows it.
    for (const int32 Count : {-1, 1000000})
    {
        // Writes a record that consists of nothing but the count. It is read by the real service,
        // so the refusal comes from the service's own loading.
        class FHostile : public ISaveGameInterface
        {
        public:
            explicit FHostile(int32 InCount) : Count(InCount) {}
            // Returns the service's default object, so the record is written in the name of the
            // service's class and not of this one.
            UObject* _getUObject() const override { return UWorldStateSystemImpl::StaticClass()->GetDefaultObject(); }
            ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::Initial; }
            bool Save(SaveArchiveBase& Ar) override
            {
                Ar << Count;
                return true;
            }
            bool Load(SaveArchiveBase&) override { return false; }
            int32 Count;
        } Hostile(Count);
        EXPECT_FALSE(SaveTestUtil::ReadRecord(*State, SaveTestUtil::WriteRecord(Hostile))) << Count;
        // The refused count must not leave entries behind in the first place a reader would see
        // them.
        EXPECT_TRUE(State->DataLayerStates.empty());
    }
}

TEST_F(WorldStateTest, ARecordPlacingSomethingAtANonFiniteNumberIsRefused)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // Each entry puts one non-finite number into an otherwise empty service through an ordinary
    // setter, so a refusal can be traced to that one value.
    const std::pair<const char*, std::function<void(UWorldStateSystemImpl&)>> Cases[] = {
        {"spline alpha", [&](UWorldStateSystemImpl& S) { S.SaveActorOnSplineLocation(ActorGuid, 2, NaN); }},
        {"fog minimum height", [&](UWorldStateSystemImpl& S) { S.ChangeWeather(nullptr, 1.0f, NaN, 10.0f, FName("Quest"), true); }},
        {"fog target height",
         [&](UWorldStateSystemImpl& S) { S.ChangeWeather(nullptr, 1.0f, 0.0f, -std::numeric_limits<float>::infinity(), FName("Quest"), true); }},
        {"streaming source", [&](UWorldStateSystemImpl& S) { S.CreateStreamingSource(FVector(1.0, NaN, 0.0)); }},
    };
    for (const auto& [What, Damage] : Cases)
    {
        // Clears what the previous case put in; otherwise its number would be written again and
        // hide a missing check for this one.
        State->OnEndPlay();
        State->OnBeginPlay();
        Damage(*State);
        const auto Bytes = SaveTestUtil::WriteRecord(*State);
        // Emptied once more, so the record is read into a fresh service and not over the values it
        // was made from.
        State->OnEndPlay();
        State->OnBeginPlay();
        EXPECT_FALSE(SaveTestUtil::ReadRecord(*State, Bytes)) << What;
    }
}

TEST_F(WorldStateTest, TheScriptLibraryReachesTheServiceOrAnswersNothing)
{
    State->ChangeWeather(nullptr, 1.0f, 50.0f, 80.0f, FName("Quest"), true);
    // The library finds the service from a context object. A world works here and the service
    // itself further down; without a context it answers 0 or false.
    EXPECT_EQ(UWorldStateSystemBlueprintLibrary::GetFogTargetHeight(World()), 80.0f);
    EXPECT_TRUE(UWorldStateSystemBlueprintLibrary::WasWeatherSetFromQuestNode(World()));
    EXPECT_EQ(UWorldStateSystemBlueprintLibrary::GetFogMinHeight(nullptr), 0.0f);
    UWorldStateSystemBlueprintLibrary::SaveActorOnSplineLocation(State, ActorGuid, 4, 0.25f);
    int32 Point = 0;
    // Starts at a value other than the expected 0.25, so a call that wrote nothing would be
    // noticed.
    float Alpha = 1.0f;
    EXPECT_TRUE(UWorldStateSystemBlueprintLibrary::LoadActorOnSplineLocation(State, ActorGuid, Point, Alpha));
    EXPECT_EQ(Point, 4);
    EXPECT_EQ(Alpha, 0.25f);
    EXPECT_FALSE(UWorldStateSystemBlueprintLibrary::LoadActorOnSplineLocation(nullptr, ActorGuid, Point, Alpha));
    // On failure the outputs are overwritten too, with -1 and 0. They held 4 and 0.25 from the
    // call before, so stale values would show.
    EXPECT_EQ(Point, -1);
    EXPECT_EQ(Alpha, 0.0f);
}

TEST_F(WorldStateTest, TheSnowLineGoesIntoTheWorldsCommonParameters)
{
    auto* Common = NewObject<UMaterialParameterCollection>(GameInstance());
    Common->ScalarParameters[FName("SnowHeightMIN")] = 23000.0f;
    State->CommonMPC = Common;
    // Nothing has been set yet, so the level comes from the collection.
    EXPECT_EQ(State->GetSnowMinLevel(), 23000.0f);
    State->SetSnowMinLevel(15000.0f, FName("Quest"));
    EXPECT_EQ(State->GetSnowMinLevel(), 15000.0f);
    // Read through the world, which is where materials drawn in it take the value from.
    EXPECT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(World(), Common, FName("SnowHeightMIN")), 15000.0f);
    // Takes the collection away, so the last check can only be answered from the service's own
    // value.
    State->CommonMPC = nullptr;
    State->SetSnowMinLevel(1.0f, FName("Quest")); // without the kit's content only the value is kept
    EXPECT_EQ(State->GetSnowMinLevel(), 1.0f);
}
