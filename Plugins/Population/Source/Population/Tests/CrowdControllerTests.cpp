// The crowd subsystem, its controller's stub records and states, its cells, its path-query owners and the modifier
// volumes, frame by frame on a test world with the population's shared doubles.
#include "ActorStubDoubles.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CollisionSceneDouble.h"
#include "Actors/PopulationArea.h"
#include "Content/Curves.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Core/Tasks.h"
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdModifierVolume.h"
#include "Crowd/OstraCrowdSubsystem.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/MeshComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"
#include "SpatialTestLayers.h"

#include <gmock/gmock.h>

#include <optional>

// The game's side played by the test: it records the tags and answers the pawn's AI readiness; it reaches the
// records it has to set up.
class UCrowdTestController : public UOstraCrowdController
{
    QS_CLASS(UCrowdTestController, UOstraCrowdController)
public:
    // Additions are noted as the tag and its level, removals with a leading minus, in one list, so
    // that a test can check their order. The stub itself is not noted.
    void SetCrowdTag(UActorStub& Stub, uint8 Level, FName Tag) override { Tags.push_back(Tag.ToString() + QS::Printf(" %u", Level)); }
    void RemoveCrowdTag(UActorStub& Stub, FName Tag) override { Tags.push_back("-" + Tag.ToString()); }
    // Counted so that a test can tell how often the pawn initialisation asked, even while the
    // answer is still no.
    bool IsPawnInitReady(UActorStub& Stub) override
    {
        ++InitReadyQueries;
        return bPawnInitReady;
    }
    bool IsCloseProximityDialogueEnabled() override { return bDialogue; }
    bool IsCrowdActive() override { return bActive; }
    // Returns every road whatever the query asks for, so leaving out the ones beyond reach is up
    // to the controller. The count shows how often it relocated.
    bool QueryRoadSegments(const FOstraCrowdRoadQuery& Query, std::vector<int64>& OutSegments) override
    {
        ++RoadQueries;
        for (const auto& [Key, Road] : Roads)
            OutSegments.push_back(Key);
        return !Roads.empty();
    }
    // Puts the key together again from its halves: the graph id in the upper 32 bits, the segment
    // index in the lower. Road 5 is therefore graph 0, segment 5. An unknown key throws.
    void GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FVector& OutStart, FVector& OutEnd, float& OutWidth) override
    {
        const FRoad& Road = Roads.at(int64((uint64(GraphId) << 32) | SegmentIndex));
        OutStart = Road.Start;
        OutEnd = Road.End;
        OutWidth = Road.Width;
    }
    struct FRoad
    {
        FVector Start, End;
        float Width = 0.0f;
    };
    std::map<int64, FRoad> Roads;
    int32 RoadQueries = 0;
    // For registered stubs only, as a missing key throws; tests that expect no record use
    // FindRecord instead.
    FOstraCrowdStubRecord& Record(const UActorStub* Stub) { return *StubToRecord.at(Stub); }
    FOstraCrowdSettings& MutableSettings() { return Settings; }
    // Goes through the controller's own SetState instead of writing the field, so that whatever
    // belongs to a change of state happens too.
    void Enter(const UActorStub* Stub, EOstraCrowdStubState State) { SetState(Record(Stub), State); }
    std::vector<FOstraCrowdStubRecord*>& Records() { return AllRecords; }
    // Lets a test replace the list of candidates, to offer the assignment exactly the cells it
    // wants.
    std::vector<FOstraCrowdCell*>& MutableCandidates() { return Candidates; }

    std::vector<FString> Tags;
    int32 InitReadyQueries = 0;
    // The default keeps a pawn in InitPawn, which gives a test the time to look at that state
    // before it answers yes.
    bool bPawnInitReady = false;
    bool bDialogue = false;
    bool bActive = true;
};
QS_IMPLEMENT_CLASS(UCrowdTestController, "PopulationTests")

// The weather as the crowd reads it.
class UCrowdTestRain : public UObject, public IOstraCrowdRainSource
{
    QS_CLASS(UCrowdTestRain, UObject)
public:
    // The source counts as valid throughout; a test varies the intensity alone.
    bool IsRainSourceValid() const override { return true; }
    float GetRainIntensity() const override { return Intensity; }
    float Intensity = 0.0f;
};
QS_IMPLEMENT_CLASS(UCrowdTestRain, "PopulationTests")

// An extension whose name makes its NPCs a threat.
class UCrowdTorchExtension : public UPopulationExtension
{
    QS_CLASS(UCrowdTorchExtension, UPopulationExtension)
};
QS_IMPLEMENT_CLASS(UCrowdTorchExtension, "PopulationTests")

namespace
{
IConsoleVariable* CrowdCVar(std::string_view Name) { return FConsoleManager::Get().FindVariable(Name); }

// Set-up goes in a fixed order: the service doubles, the engine, the console variables, then the
// world through StartCrowd. A test may call StartCrowd more than once; each call loads a new world
// and looks up the pointers again.
class FCrowdTest : public FEngineTest
{
protected:
    // The class path is read from the member during the engine's set-up, so a derived fixture has
    // to change it in its constructor.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/Population.OstraCrowdSubsystem]\nCrowdControllerClass=" + ControllerClassPath + "\n"}};
    }
    // With no map named here the loading is left to StartCrowd, which has to set the crowd's
    // switch first.
    FString GetMapUrl() const override { return FString(); }
    void SetUp() override
    {
        // The first list holds the doubles and the second the services they stand for, in the same
        // order. They are installed before the engine comes up, so that its worlds make the
        // doubles.
        FServiceDoubles::Install({UTestPopulation::StaticClass(), UTestCommunity::StaticClass(), UTestActorStubSystem::StaticClass(),
                                  UTestVisibility::StaticClass()},
                                 {UPopulationSystemInterface::StaticClass(), UCommunitySystemInterface::StaticClass(),
                                  UActorStubSystemInterface::StaticClass(), UOstraVisibilitySubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // Taken down in reverse: the engine with its worlds first, then the doubles those worlds
        // used. The console variables outlive a test and are reset last, so that no value reaches
        // the next one.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        for (IConsoleVariable* Variable : Touched)
            Variable->ResetToDefault();
    }
    // Remembers the variable for the reset in TearDown. One that is set twice is listed twice, and
    // the second reset changes nothing.
    void SetCVar(std::string_view Name, std::string_view Value)
    {
        IConsoleVariable* Variable = CrowdCVar(Name);
        ASSERT_TRUE(Variable && Variable->Set(Value, EConsoleSetBy::Console)) << Name;
        Touched.push_back(Variable);
    }
    // Starts the world with the crowd switched on; the player stands at the origin looking along +X.
    void StartCrowd(const char* Switch = "1")
    {
        // The switch is set before the map loads, because the controller is made, or not, with the
        // world.
        SetCVar("ov.ai.Crowd.Enable", Switch);
        FString Error;
        ASSERT_TRUE(Loop.LoadMap("/Game/Maps/Empty", Error)) << Error;
        Crowd = World()->GetSubsystem<UOstraCrowdSubsystem>();
        ASSERT_NE(Crowd, nullptr);
        Population = World()->GetSubsystem<UTestPopulation>();
        Community = World()->GetSubsystem<UTestCommunity>();
        Stubs = World()->GetSubsystem<UTestActorStubSystem>();
        Visibility = World()->GetSubsystem<UTestVisibility>();
        // Null when the crowd runs a controller of another class, as in the fallback test. The
        // check below therefore asks the subsystem and not this pointer.
        Controller = Cast<UCrowdTestController>(Crowd->CrowdController);
        // Without a controller the player and the area are not made; a test with the switch off
        // must not use them.
        if (!Crowd->CrowdController)
            return;
        Crowd->CrowdController->Initialize(nullptr, nullptr, nullptr);
        Player = NewObject<UTestActorStub>(World());
        static_cast<UActorStub*>(Player)->Flags = EActorStubFlag::Ready;
        Player->Location = FVector(0, 0, 72);
        Stubs->PlayerStub = Player;
        Area = World()->SpawnActor<ATestPopulationArea>();
        // The area's shape: 20000 across, about the origin.
        auto* Shape = NewObject<UBoxComponent>(Area);
        Shape->SetBoxExtent(FVector(10000, 10000, 1000));
        Area->SetRootComponent(Shape);
        Area->InnerCollisionComponent = Shape;
        // Equal bounds take the chance out of the draw: the entry's day quantity is 2, so two
        // placed stubs fill it.
        Entry.CrowdDefaultDayQuantityMin = 2;
        Entry.CrowdDefaultDayQuantityMax = 2;
    }
    // A ready crowd stub of the test's entry, standing at the location (ready as the stub itself says: the double's
    // own Flags are its population record's).
    UTestActorStub* MakeCrowdStub(const FVector& Location, bool bCrowdRow = true)
    {
        auto* Stub = NewObject<UTestActorStub>(World());
        static_cast<UActorStub*>(Stub)->Flags = EActorStubFlag::Ready;
        Stub->Location = Location;
        Stub->bHasCommunityRow = true;
        SetUpOnePhaseRow(Stub->CommunityRow, bCrowdRow ? ECommunityBehavior::Crowd : ECommunityBehavior::Default);
        // All stubs made here share one entry and one area, so their registrations add up in the
        // same two contexts.
        Stub->CreatingEntry = &Entry;
        Stub->CreatingArea = Area;
        return Stub;
    }
    // Registers a stub and places it in the level-0 cell under the location (one spawn position there).
    UTestActorStub* PlaceCrowdStub(const FVector& Location)
    {
        UTestActorStub* Stub = MakeCrowdStub(Location);
        EXPECT_TRUE(Crowd->RegisterCrowdStub(Stub));
        // The source names no road segment. A test whose cell must survive the cleanup makes a
        // road cell there first, and GetOrCreateCell then finds that one.
        FOstraCrowdCellSource Source;
        Source.Position = Location;
        Source.bSpawnPosition = true;
        const FIntPoint Coords = Controller->GetGrid().Levels[0].GetCoords(Location);
        FOstraCrowdCell* Cell = Controller->GetOrCreateCell(Coords, Source);
        // The placement takes the record from Pending to WaitForAssignment and asks for its pawn.
        EXPECT_TRUE(Cell && Controller->PlaceRecordInCell(Controller->Record(Stub), *Cell));
        return Stub;
    }
    // The stub's assignment is known and leads along +X.
    static void Assign(UTestActorStub* Stub, UCrowdTestController* Controller)
    {
        Stub->bAssignmentResolved = true;
        Stub->bHasAssignmentLocation = true;
        Stub->AssignmentLocation = Stub->Location + FVector(500, 0, 0);
        Controller->Record(Stub).FirstPathDirection = FVector(1, 0, 0);
        Controller->Record(Stub).bFirstPathDirectionValid = true;
    }
    // The pawn is linked but not moved to the stub; a test that depends on where the pawn stands
    // sets its location itself.
    APawn* GivePawn(UTestActorStub* Stub)
    {
        APawn* Pawn = World()->SpawnActor<APawn>();
        Stub->Pawn = Pawn;
        return Pawn;
    }
    float Now() const { return float(World()->GetTimeSeconds()); }

    FString ControllerClassPath = "/Script/PopulationTests.CrowdTestController";
    std::vector<IConsoleVariable*> Touched;
    UOstraCrowdSubsystem* Crowd = nullptr;
    UCrowdTestController* Controller = nullptr;
    UTestPopulation* Population = nullptr;
    UTestCommunity* Community = nullptr;
    UTestActorStubSystem* Stubs = nullptr;
    UTestVisibility* Visibility = nullptr;
    UTestActorStub* Player = nullptr;
    ATestPopulationArea* Area = nullptr;
    // The controller keys its entry contexts by this object's address. As a member of the fixture
    // it outlives the world, which goes in TearDown.
    FPopulationAreaEntry Entry;
};

class FCrowdFallbackTest : public FCrowdTest
{
protected:
    // Set in the constructor because the configuration is read during SetUp. The named class
    // exists but is no crowd controller.
    FCrowdFallbackTest() { ControllerClassPath = "/Script/Engine.Actor"; }
};
} // namespace

// --- subsystem ---

TEST_F(FCrowdTest, OnlyTheSwitchAtOneMakesAControllerAndWithoutOneNoStubRegisters)
{
    StartCrowd("2");
    EXPECT_FALSE(Crowd->HasController());
    EXPECT_EQ(Crowd->CrowdController, nullptr);
    EXPECT_FALSE(Crowd->RegisterCrowdStub(NewObject<UTestActorStub>(World())));
    EXPECT_TRUE(Crowd->DoesSupportWorldType(EWorldType::Editor));
    EXPECT_TRUE(Crowd->DoesSupportWorldType(EWorldType::PIE));
    EXPECT_FALSE(Crowd->DoesSupportWorldType(EWorldType::EditorPreview));

    StartCrowd("1");
    ASSERT_NE(Controller, nullptr);
    EXPECT_TRUE(Crowd->HasController());
    // Differs from an accepted stub in one respect, its single phase has the Default behaviour,
    // and that is enough to be refused.
    EXPECT_FALSE(Crowd->RegisterCrowdStub(MakeCrowdStub(FVector(1000, 0, 0), false))) << "not made for a crowd entry";
    EXPECT_FALSE(Crowd->RegisterCrowdStub(nullptr));
    UTestActorStub* Stub = MakeCrowdStub(FVector(1000, 0, 0));
    EXPECT_TRUE(Crowd->RegisterCrowdStub(Stub)) << "a configuration that names no class still hands the stub over";
    ASSERT_NE(Controller->FindRecord(Stub), nullptr);
    EXPECT_EQ(Controller->FindRecord(Stub)->SpawnData, nullptr);
    EXPECT_EQ(Controller->FindRecord(Stub)->Entry, &Entry);
    EXPECT_TRUE(Stub->StateFlags.IsEmpty()) << "a taken stub is not marked as the population's";
    // With an extension class in the row, the record's SpawnData is that class's default object;
    // without one it is null and the stub is taken all the same.
    UTestActorStub* Torch = MakeCrowdStub(FVector(1000, 0, 0));
    Torch->CommunityRow.PopulationExtensionConfig.GetMutablePtr<FPopulationExtensionConfig>()->ExtensionClass = UCrowdTorchExtension::StaticClass();
    EXPECT_TRUE(Crowd->RegisterCrowdStub(Torch));
    EXPECT_EQ(Controller->FindRecord(Torch)->SpawnData, UCrowdTorchExtension::StaticClass()->GetDefaultObject());
}

// Goes through the subsystem's pointer, since the fixture's own is null for a controller that is
// not the test's class.
TEST_F(FCrowdFallbackTest, AConfiguredClassThatIsNoControllerFallsBackToTheCrowdsOwn)
{
    StartCrowd();
    ASSERT_NE(Crowd->CrowdController, nullptr);
    EXPECT_EQ(Crowd->CrowdController->GetClass(), UOstraCrowdController::StaticClass());
    EXPECT_TRUE(Crowd->CrowdController->GetClass()->ImplementsInterface(UOstraCrowdControllerInterface::StaticClass()));
}

// Taking 33 owners exhausts the first 32 and adds one step of 16, hence 48 in the pool with 33 in
// use.
TEST_F(FCrowdTest, ThePathQueryOwnerPoolStartsWith32GrowsBy16AndFreesAnOwnerOnce)
{
    StartCrowd();
    EXPECT_EQ(Controller->GetPathQueryOwnerPool().Num(), 32);
    std::vector<UOstraCrowdPathFindingQueryOwnerWithContext*> InFlight;
    for (int32 Index = 0; Index < 33; ++Index)
        InFlight.push_back(Controller->AcquirePathQueryOwner());
    EXPECT_EQ(Controller->GetPathQueryOwnerPool().Num(), 48);
    EXPECT_EQ(Controller->GetPathQueryOwnerPool().NumInUse(), 33);
    // A set of 33 shows that no owner was handed out twice while in flight.
    EXPECT_EQ(std::set<UOstraCrowdPathFindingQueryOwnerWithContext*>(InFlight.begin(), InFlight.end()).size(), 33u);

    UOstraCrowdPathFindingQueryOwnerWithContext* Owner = InFlight.back();
    EXPECT_EQ(Owner->GetOuter(), Controller);
    Owner->Owner = Controller;
    Owner->ContextObject = Area;
    Owner->RequestType = EOstraCrowdPathFindingRequestType::CrowdPath;
    // Released twice on purpose: the number in use goes from 33 to 32 and must not drop to 31.
    Controller->ReleasePathQueryOwner(Owner);
    Controller->ReleasePathQueryOwner(Owner);
    EXPECT_EQ(Controller->GetPathQueryOwnerPool().NumInUse(), 32);
    // A released owner gives up its references and its request type, so the next request does not
    // start with those of the last.
    EXPECT_EQ(Owner->Owner, nullptr);
    EXPECT_EQ(Owner->ContextObject.Get(), nullptr);
    EXPECT_EQ(Owner->RequestType, EOstraCrowdPathFindingRequestType::None);
    EXPECT_EQ(Controller->AcquirePathQueryOwner(), Owner) << "the freed owner is taken again";
}

// Covers the draw by itself and then through a volume, whose context exists while the volume is in
// play and goes when it is destroyed.
TEST_F(FCrowdTest, AVolumesQuantitiesAreDrawnBetweenItsBoundsAndAgainOnceEmpty)
{
    StartCrowd();
    EXPECT_EQ(DrawOstraCrowdQuantity(3, 3), 3);
    // Bounds the wrong way round give the lower one: (5, 2) yields 5, and so does the volume's
    // night quantity below.
    EXPECT_EQ(DrawOstraCrowdQuantity(5, 2), 5);
    // The seed makes the 200 draws repeatable. They must hit 1, 2 and 3 and nothing else, which
    // shows that both bounds are included.
    FMath::SRand(7);
    std::set<int32> Drawn;
    for (int32 Index = 0; Index < 200; ++Index)
        Drawn.insert(DrawOstraCrowdQuantity(1, 3));
    EXPECT_EQ(Drawn, (std::set<int32>{1, 2, 3}));

    auto* Volume = World()->SpawnActor<AOstraCrowdModifierVolume>();
    ASSERT_NE(Volume, nullptr);
    FOstraCrowdModifierVolumeContext* Context = Controller->FindModifierVolumeContext(Volume);
    ASSERT_NE(Context, nullptr) << "an enabled volume in play has a context";
    EXPECT_TRUE(Context->Flags.IsEmpty());
    Volume->DayQuantityMin = 3;
    Volume->DayQuantityMax = 3;
    Volume->NightQuantityMin = 5;
    Volume->NightQuantityMax = 2;
    UOstraCrowdController::DrawModifierVolumeQuantities(*Context);
    EXPECT_EQ(Context->DayQuantity, 3);
    EXPECT_EQ(Context->NightQuantity, 5);
    EXPECT_EQ(Context->Flags, EOstraCrowdVolumeState::QuantitiesDrawn);
    Volume->Destroy();
    // After the destruction the pointer serves as a lookup key alone.
    EXPECT_EQ(Controller->FindModifierVolumeContext(Volume), nullptr);
}

// --- records and states ---

TEST_F(FCrowdTest, ARegisteredStubIsTaggedNearOrFarGivesUpItsPlaceAndWaits)
{
    StartCrowd();
    Controller->Tick(0.0f);
    // The player stands at (0, 0, 72), so the stubs are 1400 and 1600 away. The limit between tag
    // level 0 and level 3 lies between the two.
    UTestActorStub* Near = MakeCrowdStub(FVector(1400, 0, 72));
    UTestActorStub* Far = MakeCrowdStub(FVector(0, 1600, 72));
    ASSERT_TRUE(Crowd->RegisterCrowdStub(Near));
    ASSERT_TRUE(Crowd->RegisterCrowdStub(Far));
    EXPECT_THAT(Controller->Tags, testing::ElementsAre("Crowd 0", "Crowd 3"));
    EXPECT_EQ(Near->AssignmentReleases, 1);
    EXPECT_FALSE(Near->IsPlacementValid());
    EXPECT_EQ(Controller->FindRecord(Near)->State, EOstraCrowdStubState::Pending);
    EXPECT_EQ(Controller->GetPendingRecords().size(), 2u);
    const FOstraCrowdEntryContext* EntryContext = Controller->FindEntryContext(&Entry);
    ASSERT_NE(EntryContext, nullptr);
    // Both stubs name the same entry and area, so each context counts 2, while the quantity was
    // drawn for the entry once.
    EXPECT_EQ(EntryContext->RegisteredStubs, 2);
    EXPECT_EQ(EntryContext->DayQuantity, 2);
    EXPECT_EQ(Controller->FindAreaContext(Area)->RegisteredStubs, 2);
}

// The quantity is worked out when the first stub of an entry registers and is then kept, so a
// later change of the multiplier reaches new entries alone.
TEST_F(FCrowdTest, TheAutomaticQuantityAppliesToEntriesRegisteredAfterIt)
{
    StartCrowd();
    Entry.Quantity = 10;
    Entry.CrowdDefaultNightQuantityMin = Entry.CrowdDefaultNightQuantityMax = 0;
    // Ten stubs times 0.25 is 2.5, which comes out as 2. The night bounds of 0 stay in force
    // because the night multiplier is not set.
    SetCVar("ov.ai.Crowd.AutoQuantity.Day.Mul", "0.25");
    ASSERT_TRUE(Crowd->RegisterCrowdStub(MakeCrowdStub(FVector(1000, 0, 72))));
    EXPECT_EQ(Controller->FindEntryContext(&Entry)->DayQuantity, 2);
    EXPECT_EQ(Controller->FindEntryContext(&Entry)->NightQuantity, 0);
    SetCVar("ov.ai.Crowd.AutoQuantity.Day.Mul", "0.01");
    ASSERT_TRUE(Crowd->RegisterCrowdStub(MakeCrowdStub(FVector(1000, 0, 72))));
    EXPECT_EQ(Controller->FindEntryContext(&Entry)->DayQuantity, 2) << "drawn once, at the entry's first stub";
    FPopulationAreaEntry Other;
    Other.Quantity = 10;
    UTestActorStub* OtherStub = MakeCrowdStub(FVector(1000, 0, 72));
    OtherStub->CreatingEntry = &Other;
    ASSERT_TRUE(Crowd->RegisterCrowdStub(OtherStub));
    // Ten times 0.01 is 0.1, which would round to nobody; the quantity is raised to 1.
    EXPECT_EQ(Controller->FindEntryContext(&Other)->DayQuantity, 1) << "at least 1";
    // Other is a local whose address is the key of a context, so its last stub is released before
    // it goes out of scope.
    Controller->ReleaseStub(OtherStub);
}

// With the assignment known, the pawn there and the place unseen, nothing holds the record back:
// one frame takes it from WaitForAssignment through WaitForPawn to InitPawn.
TEST_F(FCrowdTest, AnAssignedRecordWithItsPawnInAnUnseenPlaceGoesThroughThreeStatesInOneFrame)
{
    StartCrowd();
    Controller->Tick(0.0f);
    UTestActorStub* Stub = PlaceCrowdStub(FVector(1500, 0, 72));
    ASSERT_EQ(Controller->PopulationSystem, Population);
    EXPECT_EQ(Controller->FindRecord(Stub)->State, EOstraCrowdStubState::WaitForAssignment);
    // Both pawn calls were made by the placement itself, before any frame ran.
    EXPECT_THAT(Population->CrowdPawnCalls, testing::ElementsAre(testing::Pair("Prepare", Stub), testing::Pair("Spawn", Stub)));
    Assign(Stub, Controller);
    GivePawn(Stub);
    Loop.Tick();
    const FOstraCrowdStubRecord& Record = Controller->Record(Stub);
    EXPECT_EQ(Record.State, EOstraCrowdStubState::InitPawn);
    EXPECT_EQ(Record.PreviousState, EOstraCrowdStubState::WaitForPawn);
    // The one query was answered with no, which is why the record is still in InitPawn.
    EXPECT_EQ(Controller->InitReadyQueries, 1) << "the InitPawn handler ran in that frame";
    EXPECT_TRUE(Record.Flags.Has(EOstraCrowdRecordFlag::PawnHidden));
    // The cell is stamped when the pawn arrives. The cooldown that keeps the next stub out of the
    // cell counts from this time.
    EXPECT_EQ(Record.Cell->LastSpawnTime, Now());
    EXPECT_TRUE(Stub->CrowdFlags.Has(EActorStubCrowdFlag::PawnRequested));

    // Ready: the pawn is turned along the first path direction, and waits for its reveal.
    Controller->bPawnInitReady = true;
    Loop.Tick();
    EXPECT_EQ(Record.State, EOstraCrowdStubState::PawnUnhide);
}

// The stub has an assignment but is given no pawn, so the time limit is the one way out of
// WaitForPawn.
TEST_F(FCrowdTest, WaitingForAPawnThatNeverComesEndsAfterThirteenSeconds)
{
    StartCrowd();
    Controller->Tick(0.0f);
    UTestActorStub* Stub = PlaceCrowdStub(FVector(1500, 0, 72));
    Assign(Stub, Controller);
    Loop.Tick();
    const FOstraCrowdStubRecord& Record = Controller->Record(Stub);
    ASSERT_EQ(Record.State, EOstraCrowdStubState::WaitForPawn);
    const float Entered = Record.StateEnterTime;
    // The limit of 30 s ends the loop should the state not change; the checks below then fail.
    while (Record.State == EOstraCrowdStubState::WaitForPawn && Now() < 30.0f)
        Loop.Tick();
    EXPECT_GE(Now() - Entered, 13.0f);
    // The timeout is noticed on a frame, so up to one and a half frames of 1/60 s, 0.025 s, are
    // allowed on top.
    EXPECT_LT(Now() - Entered, 13.0f + 1.5f / 60.0f);
    EXPECT_EQ(Record.State, EOstraCrowdStubState::WaitForUnregister);
    EXPECT_EQ(Record.WaitForUnregisterReason, EOstraCrowdWaitForUnregisterReason::WaitForPawnStalled);
    EXPECT_EQ(Controller->GetWaitForUnregisterCount(), 1);
    // It leaves through the unregister list: pawn given back, place given up, pending again.
    Loop.Tick();
    EXPECT_EQ(Record.State, EOstraCrowdStubState::Pending);
    EXPECT_EQ(Controller->GetWaitForUnregisterCount(), 0);
    EXPECT_EQ(Population->CrowdPawnCalls.back(), (std::pair<FString, const UActorStub*>("Release", Stub)));
    EXPECT_TRUE(Stub->CrowdFlags.Has(EActorStubCrowdFlag::PawnReturned));
    EXPECT_FALSE(Stub->IsPlacementValid());
    EXPECT_EQ(Record.Cell, nullptr);
    // -2000 is the value for never seen. The record starts afresh and an old sighting does not
    // count at its next place.
    EXPECT_EQ(Record.LastSeenTime, -2000.0f);
}

// The pawn is 3600 ahead: beyond a range of 3500 it is sent back, while a range of 0 switches the
// check off and it goes on to InitPawn.
TEST_F(FCrowdTest, AnUnseenPawnBeyondTheInvisibleSpawnRangeIsSentBackUnlessTheRangeIsOff)
{
    for (const char* Range : {"3500", "0"})
    {
        SetCVar("ov.ai.Crowd.Range.InvisibleSpawn", Range);
        StartCrowd();
        Controller->Tick(0.0f);
        UTestActorStub* Stub = PlaceCrowdStub(FVector(3600, 0, 72));
        Assign(Stub, Controller);
        GivePawn(Stub);
        Loop.Tick();
        const FOstraCrowdStubRecord& Record = Controller->Record(Stub);
        if (FString(Range) == "0")
        {
            EXPECT_EQ(Record.State, EOstraCrowdStubState::InitPawn);
        }
        else
        {
            EXPECT_EQ(Record.State, EOstraCrowdStubState::WaitForUnregister);
            EXPECT_EQ(Record.WaitForUnregisterReason, EOstraCrowdWaitForUnregisterReason::OutsideInvisibleSpawnRange);
        }
    }
}

// Checks how long a record may stay once it is out of reach. The timeout falls evenly from 18 s at
// 1200 to 9 s at 3000 and no further: at 2100, half way, it is 13.5 s.
TEST_F(FCrowdTest, ARecordOutOfRangeStaysForTheDespawnTimeoutAfterItWasLastSeen)
{
    StartCrowd();
    Controller->Tick(0.0f);
    struct FCase
    {
        FVector Location;
        float SeenAgo;
        bool bInRange;
    };
    // Behind the player the reach is 1500 + 500: 2100 behind waits 13.5 s, 3000 or more 9 s; never seen leaves.
    const FCase Cases[] = {{FVector(-2100, 0, 72), 13.4f, true}, {FVector(-2100, 0, 72), 13.6f, false}, {FVector(-3000, 0, 72), 8.9f, true},
                           {FVector(-3000, 0, 72), 9.1f, false}, {FVector(-4000, 0, 72), 8.9f, true},  {FVector(-2100, 0, 72), -1.0f, false},
                           {FVector(-1900, 0, 72), -1.0f, true}};
    UTestActorStub* Stub = MakeCrowdStub(FVector(-2100, 0, 72));
    ASSERT_TRUE(Crowd->RegisterCrowdStub(Stub));
    // The clock has to be past the longest age used below, so that a sighting 13.6 s ago still has
    // a time above 0.
    while (Now() < 20.0f)
        Loop.Tick();
    Controller->Enter(Stub, EOstraCrowdStubState::Active);
    FOstraCrowdStubRecord& Record = Controller->Record(Stub);
    for (const FCase& Case : Cases)
    {
        // A negative age in a case stands for never seen and is turned into that sentinel.
        Record.LastSeenTime = Case.SeenAgo < 0.0f ? -2000.0f : Now() - Case.SeenAgo;
        // The location is passed in, so the cases need not move the stub. At 1900 behind, within
        // the reach of 2000, even a record that was never seen stays.
        EXPECT_EQ(Controller->IsRecordInRange(Case.Location, &Record), Case.bInRange) << Case.Location << " seen " << Case.SeenAgo << " s ago";
    }
}

// Seen this very moment and still sent off: with the timeouts disabled the distance alone decides.
TEST_F(FCrowdTest, WithoutTheTimeoutsARecordOutOfRangeLeavesAtOnce)
{
    SetCVar("ov.ai.Crowd.SpawnDespawnTimeouts.Enable", "0");
    StartCrowd();
    Controller->Tick(0.0f);
    UTestActorStub* Stub = MakeCrowdStub(FVector(-2100, 0, 72));
    ASSERT_TRUE(Crowd->RegisterCrowdStub(Stub));
    Controller->Enter(Stub, EOstraCrowdStubState::Active);
    Controller->Record(Stub).LastSeenTime = Now();
    EXPECT_FALSE(Controller->IsRecordInRange(Stub->Location, &Controller->Record(Stub)));
}

// Two ways past the first path direction: a request that cannot start is skipped at once, while a
// result without a path costs one more frame, and that once per record.
TEST_F(FCrowdTest, TheFirstPathDirectionHoldsARecordOneFrameOnlyOnceAndARequestThatCannotStartHoldsNone)
{
    StartCrowd();
    Controller->Tick(0.0f);
    // No navigation data: the request cannot start, the record goes on.
    Controller->NavSystem = nullptr;
    UTestActorStub* Unrouted = PlaceCrowdStub(FVector(1500, 0, 72));
    Unrouted->bAssignmentResolved = true;
    Unrouted->bHasAssignmentLocation = true;
    Loop.Tick();
    EXPECT_EQ(Controller->Record(Unrouted).State, EOstraCrowdStubState::WaitForPawn);
    // A flag or an owner left behind here would mean waiting for a result that cannot come, or an
    // owner lost to the pool.
    EXPECT_FALSE(Controller->Record(Unrouted).Flags.Has(EOstraCrowdRecordFlag::PathRequested));
    EXPECT_EQ(Controller->GetPathQueryOwnerPool().NumInUse(), 0);

    // A result came back without a path: one frame's wait, then on.
    UTestActorStub* Stub = PlaceCrowdStub(FVector(1500, 600, 72));
    Stub->bAssignmentResolved = true;
    Stub->bHasAssignmentLocation = true;
    FOstraCrowdStubRecord& Record = Controller->Record(Stub);
    // Imitates a finished request whose path was not usable: the result is in, but the record has
    // no path.
    Record.Flags.Add({EOstraCrowdRecordFlag::PathRequested, EOstraCrowdRecordFlag::PathResultArrived});
    Loop.Tick();
    EXPECT_EQ(Record.State, EOstraCrowdStubState::WaitForAssignment);
    EXPECT_EQ(Record.WaitForAssignmentReason, EOstraCrowdWaitForAssignmentReason::WaitingForFirstPathDirection);
    // This marks the one wait as used. With the same flags on the next frame the record moves on.
    EXPECT_TRUE(Record.bFirstDirectionDone);
    Record.Flags.Add(EOstraCrowdRecordFlag::PathResultArrived);
    Loop.Tick();
    EXPECT_EQ(Record.State, EOstraCrowdStubState::WaitForPawn) << "only the first time";
}

// Hands the controller a result by id and then checks what the next frame makes of it: a direction
// for the record and a turn of the stub.
TEST_F(FCrowdTest, APathResultSetsTheFirstDirectionAndTurnsTheStub)
{
    StartCrowd();
    Controller->Tick(0.0f);
    UTestActorStub* Stub = PlaceCrowdStub(FVector(1500, 0, 72));
    Stub->bAssignmentResolved = true;
    Stub->bHasAssignmentLocation = true;
    FOstraCrowdStubRecord& Record = Controller->Record(Stub);
    UOstraCrowdPathFindingQueryOwnerWithContext* Owner = Controller->AcquirePathQueryOwner();
    // Enters a request under id 7 by hand, as if it were in flight with that owner.
    Controller->PathRequestToStubContextMap[7] = {&Record, Owner};
    Record.Flags.Add(EOstraCrowdRecordFlag::PathRequested);
    auto Path = std::make_shared<FNavigationPath>();
    // The path leads from the stub 300 along +Y, which gives the direction (0, 1, 0) and a yaw of
    // 90 degrees.
    Path->PathPoints = {FNavPathPoint{FVector(1500, 0, 72)}, FNavPathPoint{FVector(1500, 300, 72)}};
    Controller->OnPathQueryFinished(99, ENavigationQueryResult::Success, Path);
    EXPECT_FALSE(Record.Flags.Has(EOstraCrowdRecordFlag::PathResultArrived)) << "an unknown id touches no record";
    Controller->OnPathQueryFinished(7, ENavigationQueryResult::Success, Path);
    // Masked to the two request flags, so that other flags of the record do not disturb the
    // comparison: the request must be off and the arrival on.
    EXPECT_EQ((Record.Flags & FOstraCrowdRecordFlags{EOstraCrowdRecordFlag::PathRequested, EOstraCrowdRecordFlag::PathResultArrived}),
              EOstraCrowdRecordFlag::PathResultArrived);
    EXPECT_EQ(Controller->GetPathQueryOwnerPool().NumInUse(), 0);
    Record.Flags.Add(EOstraCrowdRecordFlag::PathRequested);
    Loop.Tick();
    EXPECT_EQ(Record.State, EOstraCrowdStubState::WaitForPawn);
    EXPECT_TRUE(Record.bFirstPathDirectionValid);
    EXPECT_TRUE(Record.FirstPathDirection.Equals(FVector(0, 1, 0)));
    EXPECT_FLOAT_EQ(Stub->Yaw, 90.0f);
}

// An unresolved assignment just keeps the record waiting. Only when the community reports it as
// failed does the record give up its place.
TEST_F(FCrowdTest, AFailedAssignmentGivesTheRecordUp)
{
    StartCrowd();
    Controller->Tick(0.0f);
    UTestActorStub* Stub = PlaceCrowdStub(FVector(1500, 0, 72));
    Loop.Tick();
    EXPECT_EQ(Controller->Record(Stub).WaitForAssignmentReason, EOstraCrowdWaitForAssignmentReason::WaitingForResolvedAssignment);
    EXPECT_EQ(Controller->Record(Stub).State, EOstraCrowdStubState::WaitForAssignment);
    Community->FailedAssignments.insert(Stub);
    Loop.Tick();
    EXPECT_EQ(Controller->Record(Stub).State, EOstraCrowdStubState::WaitForUnregister);
    EXPECT_EQ(Controller->Record(Stub).WaitForUnregisterReason, EOstraCrowdWaitForUnregisterReason::WaitForAssignmentStalled);
}

// A record on its way out is measured against the last one in the list, here at 1.0. With 2.0 it
// returns to Active, with 0.5 it goes on leaving.
TEST_F(FCrowdTest, AShownRecordThatLeavesComesBackWhenItOutranksTheLeastImportantOne)
{
    StartCrowd();
    Controller->Tick(0.0f);
    UTestActorStub* Leaving = PlaceCrowdStub(FVector(1500, 0, 72));
    UTestActorStub* Least = PlaceCrowdStub(FVector(1500, 900, 72));
    GivePawn(Leaving);
    for (const float Importance : {2.0f, 0.5f})
    {
        // Active first, so that the record's previous state is that of one that was shown when it
        // starts to leave.
        Controller->Enter(Leaving, EOstraCrowdStubState::Active);
        Controller->Enter(Leaving, EOstraCrowdStubState::WaitForUnregister);
        Controller->Record(Leaving).Importance = Importance;
        Controller->Record(Least).Importance = 1.0f;
        ASSERT_EQ(Controller->Records().back(), &Controller->Record(Least));
        // The double refuses to release a held pawn, which keeps the record in WaitForUnregister
        // over the frame so that the test can see it there.
        Population->HeldCrowdPawns.insert(Leaving);
        Loop.Tick();
        if (Importance > 1.0f)
        {
            EXPECT_EQ(Controller->Record(Leaving).State, EOstraCrowdStubState::Active) << Importance;
        }
        else
        {
            EXPECT_EQ(Controller->Record(Leaving).State, EOstraCrowdStubState::WaitForUnregister) << "held while it cannot be released";
            Population->HeldCrowdPawns.clear();
            Loop.Tick();
            EXPECT_EQ(Controller->Record(Leaving).State, EOstraCrowdStubState::Pending);
        }
    }
}

// Two frames with the dialogue on must give one tag, not two, and switching it off takes the tag
// away once.
TEST_F(FCrowdTest, DialogueTagsStubsCloseToThePlayerWhileItIsOn)
{
    StartCrowd();
    Controller->Tick(0.0f);
    UTestActorStub* Stub = PlaceCrowdStub(FVector(1000, 0, 72));
    GivePawn(Stub);
    Controller->Enter(Stub, EOstraCrowdStubState::Active);
    // Registration already put a crowd tag into the list; it is cleared so that the dialogue tags
    // stand alone.
    Controller->Tags.clear();
    Controller->bDialogue = true;
    Loop.Tick();
    Loop.Tick();
    Controller->bDialogue = false;
    Loop.Tick();
    EXPECT_THAT(Controller->Tags, testing::ElementsAre("CrowdDialogue 0", "-CrowdDialogue"));
}

// Releasing must clear the record out of every place that points to it, including a path request
// still in flight, since the record itself goes back to a pool and is used again.
TEST_F(FCrowdTest, AReleasedStubLeavesEveryListAndContextAndItsPathResultTouchesNoRecord)
{
    StartCrowd();
    Controller->Tick(0.0f);
    UTestActorStub* First = PlaceCrowdStub(FVector(1500, 0, 72));
    UTestActorStub* Second = MakeCrowdStub(FVector(1500, 300, 72));
    ASSERT_TRUE(Crowd->RegisterCrowdStub(Second));
    UOstraCrowdPathFindingQueryOwnerWithContext* Owner = Controller->AcquirePathQueryOwner();
    Controller->PathRequestToStubContextMap[3] = {&Controller->Record(First), Owner};

    Controller->ReleaseStub(First);
    EXPECT_EQ(Controller->FindRecord(First), nullptr);
    EXPECT_EQ(Controller->GetAllRecords().size(), 1u);
    EXPECT_EQ(Controller->FindEntryContext(&Entry)->RegisteredStubs, 1);
    // The result comes after its record was released. Its owner must be back in the pool, and the
    // other stub's record must stay unmarked.
    Controller->OnPathQueryFinished(3, ENavigationQueryResult::Success, std::make_shared<FNavigationPath>());
    EXPECT_EQ(Controller->GetPathQueryOwnerPool().NumInUse(), 0) << "the owner of the request in flight went back";
    EXPECT_FALSE(Controller->FindRecord(Second)->Flags.Has(EOstraCrowdRecordFlag::PathResultArrived));

    Controller->ReleaseStub(Second);
    // A second release of the same stub finds no record and must not count the contexts down
    // again.
    Controller->ReleaseStub(Second);
    EXPECT_TRUE(Controller->GetAllRecords().empty());
    EXPECT_TRUE(Controller->GetPendingRecords().empty());
    // The contexts last as long as stubs are registered with them; the last one to go takes both
    // along.
    EXPECT_EQ(Controller->FindEntryContext(&Entry), nullptr);
    EXPECT_EQ(Controller->FindAreaContext(Area), nullptr);
    EXPECT_EQ(Controller->GetWaitForUnregisterCount(), 0);
    // The pool takes the records back: a new registration reuses one.
    ASSERT_TRUE(Crowd->RegisterCrowdStub(MakeCrowdStub(FVector(1000, 0, 72))));
    EXPECT_EQ(Controller->GetAllRecords().size(), 1u);
    // A frame with the reused record, which must run without anything left over from its former
    // stub.
    Loop.Tick();
}

// A threat is recognised by the name of its spawn data. It refuses a spot 1900 from the player and
// takes one at 2050; the refusal leaves the record Pending.
TEST_F(FCrowdTest, AThreatStubOnlyTakesSpawnPositionsFarEnoughFromThePlayer)
{
    StartCrowd();
    Controller->Tick(0.0f);
    UTestActorStub* Stub = MakeCrowdStub(FVector(0, 0, 72));
    auto* Torch = NewObject<UObject>(World(), UObject::StaticClass(), FName("DA_Crowd_Torch_3"));
    ASSERT_TRUE(Crowd->RegisterCrowdStub(Stub));
    FOstraCrowdStubRecord& Record = Controller->Record(Stub);
    // Set by hand after the registration, since the row itself names no extension class.
    Record.SpawnData = Torch;
    EXPECT_TRUE(Controller->IsThreatRecord(Record));
    FOstraCrowdCellSource Source;
    Source.bSpawnPosition = true;
    Source.Position = FVector(1900, 0, 72);
    FOstraCrowdCell* Cell = Controller->GetOrCreateCell(Controller->GetGrid().Levels[0].GetCoords(Source.Position), Source);
    ASSERT_NE(Cell, nullptr);
    EXPECT_FALSE(Controller->PlaceRecordInCell(Record, *Cell));
    EXPECT_EQ(Record.State, EOstraCrowdStubState::Pending);
    Source.Position = FVector(2050, 0, 72);
    Cell = Controller->GetOrCreateCell(Controller->GetGrid().Levels[0].GetCoords(Source.Position), Source);
    EXPECT_TRUE(Controller->PlaceRecordInCell(Record, *Cell));
    EXPECT_TRUE(Stub->Location.Equals(Source.Position));

    SetCVar("ov.ai.Crowd.Threat.Enable", "0");
    EXPECT_TRUE(Controller->IsThreatRecord(Record)) << "read once, when the controller was made";
    // Unlike the switch, the name is read at each call: renaming the object ends its being a
    // threat.
    Torch->Rename("DA_Crowd_Villager");
    EXPECT_FALSE(Controller->IsThreatRecord(Record));
}

// --- streaming ---

TEST(CrowdTimers, FireAtTheirPeriodKeepingTheRemainder)
{
    FOstraCrowdIntervalTimer Timer{0.25f};
    EXPECT_FALSE(Timer.Advance(0.2f));
    EXPECT_TRUE(Timer.Advance(0.1f));
    EXPECT_NEAR(Timer.Accumulator, 0.05f, 1e-6f);
    EXPECT_TRUE(Timer.Advance(0.5f)) << "fires once for two periods";
    EXPECT_NEAR(Timer.Accumulator, 0.05f, 1e-6f);
    // A period of zero or next to it fires on every call and keeps no remainder, so nothing piles
    // up.
    for (const float Period : {0.0f, 1e-9f})
    {
        FOstraCrowdIntervalTimer Every{Period};
        EXPECT_TRUE(Every.Advance(0.016f));
        EXPECT_EQ(Every.Accumulator, 0.0f);
    }
}

namespace
{
// A road-side cell straight ahead of the player at the distance, with one spawn position and its proxy last
// rendered that long ago (below 0: never).
FOstraCrowdCell* MakeCandidateCell(UCrowdTestController* Controller, double Distance, float RenderedAgo, float Now, int64 Segment = 1)
{
    FOstraCrowdCellSource Source;
    // The y of 100 is the middle of a row of cells, so the spot does not fall into the gap between
    // two of them, where samples are skipped.
    Source.Position = FVector(Distance, 100, 0);
    Source.bSpawnPosition = true;
    Source.RoadSegment = Segment;
    FOstraCrowdCell* Cell = Controller->GetOrCreateCell(Controller->GetGrid().Levels[0].GetCoords(Source.Position), Source);
    // Without a render time the proxy keeps its initial value, which is negative and stands for
    // never rendered.
    if (Cell && RenderedAgo >= 0.0f)
        Cell->VisibilityProxy->SetLastRenderTime(Now - RenderedAgo);
    return Cell;
}

bool IsCandidate(const UCrowdTestController* Controller, const FOstraCrowdCell* Cell)
{
    const auto& Candidates = Controller->GetCandidates();
    return std::find(Candidates.begin(), Candidates.end(), Cell) != Candidates.end();
}
} // namespace

// A hidden pawn is shown when its place has been out of sight for the spawn timeout of its
// distance. While it waits, its pose is refreshed so that it does not appear in an old one.
TEST_F(FCrowdTest, AHiddenPawnIsRevealedOnceItsPlaceWasUnseenLongEnoughAndItsPoseRefreshedMeanwhile)
{
    StartCrowd();
    // Lets 10 s pass, so that the render times set below, up to 6 s ago, are still times after the
    // start.
    while (Now() < 10.0f)
        Loop.Tick();
    // A road cell, which the cleanup keeps.
    MakeCandidateCell(Controller, 2200, -1.0f, Now());
    UTestActorStub* Stub = PlaceCrowdStub(FVector(2200, 100, 72));
    APawn* Pawn = GivePawn(Stub);
    Pawn->SetActorHiddenInGame(true);
    auto* Mesh = Cast<USkinnedMeshComponent>(Pawn->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    ASSERT_NE(Mesh, nullptr);
    // Its own pose tick would take the request at once: the test reads it.
    Mesh->SetComponentTickEnabled(false);
    Stub->StateFlags |= EActorStubStateFlag::HideRequested;
    FOstraCrowdStubRecord& Record = Controller->Record(Stub);
    // The flag marks the pawn as hidden by the crowd, and the reveal has to clear it together with
    // the stub's hide request.
    Record.Flags.Add(EOstraCrowdRecordFlag::PawnHidden);
    // Seen a second ago: the place must stay unseen for the spawn timeout at 2200 (about 5.1 s).
    Record.Cell->VisibilityProxy->SetLastRenderTime(Now() - 1.0f);
    Controller->Enter(Stub, EOstraCrowdStubState::PawnUnhide);
    const float Entered = Now();
    while (Now() - Entered < 0.3f)
    {
        Loop.Tick();
        EXPECT_FALSE(Mesh->IsAnimationRefreshRequested()) << "within the long visibility test";
    }
    // Together with the 0.3 s before, half a second has now passed: the refresh is asked for,
    // while the pawn stays hidden.
    Loop.TickSeconds(0.2);
    EXPECT_EQ(Record.State, EOstraCrowdStubState::PawnUnhide);
    EXPECT_TRUE(Mesh->IsAnimationRefreshRequested()) << "flagged while it waits for the spawn timeout";
    EXPECT_TRUE(Pawn->IsHidden());

    // Unseen for 6 s is more than the 5.1 s needed, so the very next frame reveals the pawn.
    Record.Cell->VisibilityProxy->SetLastRenderTime(Now() - 6.0f);
    Loop.Tick();
    EXPECT_EQ(Record.State, EOstraCrowdStubState::Active);
    EXPECT_FALSE(Pawn->IsHidden());
    EXPECT_FALSE(Stub->StateFlags.Has(EActorStubStateFlag::HideRequested));
    EXPECT_FALSE(Record.Flags.Has(EOstraCrowdRecordFlag::PawnHidden));
}

// The inactive switch stops new placements but not departures: the waiting stub gets no pawn,
// while the shown one is still released when it falls behind.
TEST_F(FCrowdTest, AnInactiveCrowdPlacesNobodyWhileShownNPCsStillLeaveAsTheyFallOutOfRange)
{
    StartCrowd();
    while (Now() < 10.0f)
        Loop.Tick();
    Controller->Roads[5] = {FVector(2500, 100, 0), FVector(2800, 100, 0), 100.0f};
    UTestActorStub* Shown = PlaceCrowdStub(FVector(1500, 0, 72));
    APawn* Pawn = GivePawn(Shown);
    // The pawn was spawned without a location of its own, so it is brought to its stub here and
    // again when the stub moves.
    Pawn->SetActorLocation(Shown->Location);
    Controller->Enter(Shown, EOstraCrowdStubState::Active);
    UTestActorStub* Waiting = MakeCrowdStub(FVector());
    ASSERT_TRUE(Crowd->RegisterCrowdStub(Waiting));
    // Placing the shown stub already asked for its pawn; those calls are dropped before the
    // counting starts.
    Population->CrowdPawnCalls.clear();
    const auto Calls = [this](const char* Kind, const UActorStub* Stub) {
        return std::count(Population->CrowdPawnCalls.begin(), Population->CrowdPawnCalls.end(), std::pair<FString, const UActorStub*>(Kind, Stub));
    };

    Controller->bActive = false;
    Loop.TickSeconds(1.0);
    EXPECT_EQ(Controller->Record(Shown).State, EOstraCrowdStubState::Active) << "in range, it stays";
    EXPECT_EQ(Calls("Spawn", Waiting), 0);
    // 6000 behind is far beyond the back reach of 2000.
    Shown->Location = FVector(-6000, 0, 72);
    Pawn->SetActorLocation(Shown->Location);
    Loop.TickSeconds(0.5);
    EXPECT_EQ(Calls("Release", Shown), 1) << "out of range, it leaves though nobody is placed";
    EXPECT_EQ(Controller->Record(Shown).State, EOstraCrowdStubState::Pending);
    EXPECT_EQ(Controller->Record(Waiting).State, EOstraCrowdStubState::Pending);

    Controller->bActive = true;
    Loop.TickSeconds(1.0);
    // By now both records are pending and either may be taken, so their spawns are counted
    // together.
    EXPECT_GT(Calls("Spawn", Waiting) + Calls("Spawn", Shown), 0) << "the road's cells take them again";
}

// Times just below and just above the spawn timeout at three distances: 9 s at 1200, 5.5 s at 2100
// and 2 s at 3000. At 500 and at 3600 even 30 s out of sight does not help, as the cell is outside
// the range.
TEST_F(FCrowdTest, ACellIsACandidateOnlyOnceItWasOutOfSightForItsSpawnTimeout)
{
    struct FCase
    {
        const char* Timeouts;
        double Distance;
        float UnseenFor;
        bool bCandidate;
    };
    const FCase Cases[] = {{"1", 1500, 0.1f, false}, {"1", 1200, 8.9f, false}, {"1", 1200, 9.05f, true},  {"1", 3000, 1.9f, false},
                           {"1", 3000, 2.05f, true}, {"1", 2100, 5.4f, false}, {"1", 2100, 5.6f, true},  {"0", 2100, 0.1f, false},
                           {"0", 2100, 0.2f, true},  {"0", 500, 30.0f, false}, {"0", 3600, 30.0f, false}};
    for (const FCase& Case : Cases)
    {
        SetCVar("ov.ai.Crowd.SpawnDespawnTimeouts.Enable", Case.Timeouts);
        StartCrowd();
        // Longer than the largest timeout, so that a cell unseen for 9.05 s has a render time
        // after the start.
        while (Now() < 12.0f)
            Loop.Tick();
        // The cell's centre is (3700, 100); the player stands the distance behind it, looking at it.
        Player->Location = FVector(3700 - Case.Distance, 100, 72);
        Controller->Tick(0.0f);
        ASSERT_TRUE(Crowd->RegisterCrowdStub(MakeCrowdStub(FVector())));
        FOstraCrowdCell* Cell = MakeCandidateCell(Controller, 3700, Case.UnseenFor, Now());
        ASSERT_NE(Cell, nullptr);
        ASSERT_EQ(Cell->Bounds.GetCenter().X, 3700.0);
        Controller->UpdateCandidateCells(Now());
        EXPECT_EQ(IsCandidate(Controller, Cell), Case.bCandidate)
            << "timeouts " << Case.Timeouts << " at " << Case.Distance << " unseen " << Case.UnseenFor << " s";
        // Only where the distance itself is acceptable must the time be the recorded reason; 500
        // and 3600 are refused for their range.
        if (!Case.bCandidate && Case.Distance >= 650 && Case.Distance <= 3500)
        {
            EXPECT_TRUE(Cell->RejectFlags.Has(EOstraCrowdCellReject::SeenTooRecently));
        }
    }
}

// A cell is checked together with the levels above it. The smallest level holds one stub with 5 s
// between spawns; the top level holds four with 0.5 s.
TEST_F(FCrowdTest, ACellTakesNoNewStubWhileFullOrCoolingDownUpItsParents)
{
    StartCrowd();
    while (Now() < 10.0f)
        Loop.Tick();
    Controller->Tick(0.0f);
    ASSERT_TRUE(Crowd->RegisterCrowdStub(MakeCrowdStub(FVector())));
    FOstraCrowdCell* Cell = MakeCandidateCell(Controller, 2000, 30.0f, Now());
    // The test goes up two levels, so both parents must exist.
    ASSERT_TRUE(Cell && Cell->Parent && Cell->Parent->Parent);
    EXPECT_TRUE(Controller->IsCellEligible(*Cell, Now()));
    Cell->CrowdStubsInCell = 1;
    EXPECT_FALSE(Controller->IsCellEligible(*Cell, Now()));
    EXPECT_TRUE(Cell->RejectFlags.Has(EOstraCrowdCellReject::CrowdStubLimit));
    Cell->CrowdStubsInCell = 0;
    // 4.9 s after the last spawn the cell still refuses, and after 5.1 s it accepts.
    Cell->LastSpawnTime = Now() - 4.9f;
    EXPECT_FALSE(Controller->IsCellEligible(*Cell, Now()));
    EXPECT_TRUE(Cell->RejectFlags.Has(EOstraCrowdCellReject::Cooldown));
    Cell->LastSpawnTime = Now() - 5.1f;
    EXPECT_TRUE(Controller->IsCellEligible(*Cell, Now()));

    // The top level (pitch 1200) holds four, 0.5 s apart.
    FOstraCrowdCell& Top = *Cell->Parent->Parent;
    EXPECT_EQ(Controller->GetGrid().Levels[2].Pitch, 1200.0f);
    Top.CrowdStubsInCell = 3;
    Top.LastSpawnTime = Now() - 0.6f;
    EXPECT_TRUE(Controller->IsCellEligible(*Cell, Now()));
    Top.LastSpawnTime = Now() - 0.4f;
    // Flags from the refusals above are cleared, so that ParentRejected can come from this call
    // alone.
    Cell->RejectFlags = {};
    EXPECT_FALSE(Controller->IsCellEligible(*Cell, Now()));
    EXPECT_TRUE(Cell->RejectFlags.Has(EOstraCrowdCellReject::ParentRejected));
    // The negative time takes the top level out of its cooldown, so that the four stubs in it are
    // the one reason left to refuse.
    Top.LastSpawnTime = -1.0f;
    Top.CrowdStubsInCell = 4;
    EXPECT_FALSE(Controller->IsCellEligible(*Cell, Now()));
}

// First one pending stub and one cell: the stub ends up on the cell's spawn position, and the cell
// is used up. Then many cells and no pending stub, to see the limit on cells handled in one run.
TEST_F(FCrowdTest, AnAssignmentRunPlacesAPendingStubInTheBestCellAndHandlesAtMostElevenCells)
{
    StartCrowd();
    while (Now() < 10.0f)
        Loop.Tick();
    Controller->Tick(0.0f);
    UTestActorStub* Stub = MakeCrowdStub(FVector());
    ASSERT_TRUE(Crowd->RegisterCrowdStub(Stub));
    FOstraCrowdCell* Cell = MakeCandidateCell(Controller, 2000, 30.0f, Now());
    Controller->UpdateCandidateCells(Now());
    ASSERT_TRUE(IsCandidate(Controller, Cell));
    Controller->AssignPendingStubs(Now());
    EXPECT_EQ(Controller->FindRecord(Stub)->State, EOstraCrowdStubState::WaitForAssignment);
    EXPECT_EQ(Controller->FindRecord(Stub)->Cell, Cell);
    EXPECT_TRUE(Stub->Location.Equals(Cell->SpawnLocations[0]));
    EXPECT_TRUE(Controller->GetCandidates().empty());

    // Without pending records every cell is dropped, eleven a run.
    for (int32 Index = 0; Index < 15; ++Index)
    {
        FOstraCrowdCellSource Source;
        Source.Position = FVector(1000 + 300 * (Index % 5), -1200 + 600 * (Index / 5), 72);
        Source.bSpawnPosition = true;
        Source.RoadSegment = 2 + Index;
        FOstraCrowdCell* More = Controller->GetOrCreateCell(Controller->GetGrid().Levels[0].GetCoords(Source.Position), Source);
        More->VisibilityProxy->SetLastRenderTime(Now() - 30.0f);
    }
    Controller->UpdateCandidateCells(Now());
    const size_t Before = Controller->GetCandidates().size();
    // Not all 15 cells need to qualify, but more than eleven must, or the limit would not show.
    ASSERT_GE(Before, 12u);
    Controller->AssignPendingStubs(Now());
    EXPECT_EQ(Controller->GetCandidates().size(), Before - 11);
}

// Both cells are nearer than a threat stub may spawn. They are real candidates, so it is the stub
// that turns them down, and no pawn is asked for.
TEST_F(FCrowdTest, AThreatStubStaysPendingWhenEverySpotIsWithinItsMinimumDistance)
{
    StartCrowd();
    while (Now() < 10.0f)
        Loop.Tick();
    Controller->Tick(0.0f);
    UTestActorStub* Stub = MakeCrowdStub(FVector());
    ASSERT_TRUE(Crowd->RegisterCrowdStub(Stub));
    // The name of the object is what makes this stub a threat.
    Controller->Record(Stub).SpawnData = NewObject<UObject>(World(), UObject::StaticClass(), FName("corvant_soldier_archer"));
    MakeCandidateCell(Controller, 1500, 30.0f, Now());
    MakeCandidateCell(Controller, 1900, 30.0f, Now(), 2);
    Controller->UpdateCandidateCells(Now());
    ASSERT_EQ(Controller->GetCandidates().size(), 2u);
    Controller->AssignPendingStubs(Now());
    EXPECT_EQ(Controller->FindRecord(Stub)->State, EOstraCrowdStubState::Pending);
    EXPECT_TRUE(Population->CrowdPawnCalls.empty());
}

// A full update takes in every cell, one for a single cell just the areas that cell lies in. Both
// begin by clearing the sums, which the cell without an area makes visible.
TEST_F(FCrowdTest, CapacitiesMarkOverloadedEntriesAndASingleCellsUpdateStartsTheSumsAfresh)
{
    StartCrowd();
    Controller->Tick(0.0f);
    UTestActorStub* Stub = PlaceCrowdStub(FVector(1500, 0, 72));
    PlaceCrowdStub(FVector(1500, 900, 72));
    const FOstraCrowdEntryContext* EntryContext = Controller->FindEntryContext(&Entry);
    ASSERT_EQ(EntryContext->ActiveStubs, 2);
    Controller->UpdateCapacities(nullptr);
    EXPECT_TRUE(EntryContext->bOverloaded) << "2 of 2";
    // Two stubs for a quantity of two count as overloaded, since no further one fits, yet they
    // exceed it by none.
    EXPECT_EQ(Controller->GetOverloadExcess(), 0);
    EXPECT_TRUE(Controller->IsAnyAreaFullyOverloaded());
    EXPECT_EQ(Controller->FindAreaContext(Area)->Overloads, (FOstraCrowdAreaOverloads{EOstraCrowdAreaOverload::SomeEntry, EOstraCrowdAreaOverload::EveryEntry}));

    // A cell outside every area updates no area and clears the sums.
    FOstraCrowdCell Lonely;
    Controller->UpdateCapacities(&Lonely);
    EXPECT_FALSE(Controller->IsAnyAreaFullyOverloaded());
    // Updating a cell that does lie in the area finds its entry full again and restores the
    // answer.
    Controller->UpdateCapacities(Controller->FindRecord(Stub)->Cell);
    EXPECT_TRUE(Controller->IsAnyAreaFullyOverloaded());
}

namespace
{
// How a shown record is kept from being replaced.
enum class ECrowdGuard
{
    None,
    // Its pawn was allowed to show 3.9 s ago (4.1 s: no more).
    JustShown,
    JustShownLongAgo,
    // It stands within the close-proximity range of the player.
    Close,
};

// Two records shown in cells of importance 0.5 (the first) and 1 (the least important, kept by its guard), and a
// better cell offered to the assignment.
class FCrowdReplacementTest : public FCrowdTest
{
protected:
    // Builds a new world with two placed stubs, 900 to either side of the view ray and 2000 ahead.
    // Least is registered second and so stands last in the record list.
    void PlaceTwo(ECrowdGuard Guard)
    {
        StartCrowd();
        while (Now() < 10.0f)
            Loop.Tick();
        Controller->Tick(0.0f);
        First = PlaceCrowdStub(FVector(2000, -900, 72));
        Least = PlaceCrowdStub(FVector(2000, 900, 72));
        // An offer of 2.0 beats both cells, one of 1.0 beats the 0.5 of First alone. As the cases
        // with 1.0 expect nobody to leave, the comparison is with the last unguarded record and
        // does not go on to a weaker cell.
        Controller->Record(First).Cell->Importance = 0.5f;
        Controller->Record(Least).Cell->Importance = 1.0f;
        if (Guard == ECrowdGuard::JustShown || Guard == ECrowdGuard::JustShownLongAgo)
            Controller->Record(Least).PawnRequestTime = Now() - (Guard == ECrowdGuard::JustShown ? 3.9f : 4.1f);
        // Moves the stub and not its cell, so nothing but the distance to the player protects the
        // record.
        if (Guard == ECrowdGuard::Close)
            Least->Location = FVector(1400, 0, 0);
    }
    // Makes the new cell the sole candidate and runs the assignment once. The cell lies 2600 ahead
    // on a road segment of its own.
    FOstraCrowdCell* Offer(float Importance)
    {
        FOstraCrowdCell* Cell = MakeCandidateCell(Controller, 2600, 30.0f, Now(), 5);
        Cell->Importance = Importance;
        Controller->MutableCandidates() = {Cell};
        Controller->AssignPendingStubs(Now());
        return Cell;
    }
    // True while the record is on its way out; no frame runs between the assignment and this
    // check, so it has not moved on to Pending.
    bool Left(UTestActorStub* Stub) const { return Controller->Record(Stub).State == EOstraCrowdStubState::WaitForUnregister; }
    UTestActorStub* First = nullptr;
    UTestActorStub* Least = nullptr;
};
} // namespace

// Nobody waits here, so the free cell can be filled only by moving a shown stub. The search goes
// from the end of the list and passes over guarded records to the next one.
TEST_F(FCrowdReplacementTest, WithoutPendingStubsABetterCellReplacesTheLeastImportantUnprotectedRecord)
{
    struct FCase
    {
        const char* Name;
        ECrowdGuard LeastGuard;
        float CandidateImportance;
        // Which record leaves: 0 none, 1 the first placed, 2 the least important.
        int32 Leaves;
    };
    const FCase Cases[] = {
        {"outranked", ECrowdGuard::None, 2.0f, 2},
        {"equal importance outranks nothing", ECrowdGuard::None, 1.0f, 0},
        {"shown a moment ago: the next one goes", ECrowdGuard::JustShown, 2.0f, 1},
        {"shown more than 4 s ago", ECrowdGuard::JustShownLongAgo, 2.0f, 2},
        {"close to the player: the next one goes", ECrowdGuard::Close, 2.0f, 1},
    };
    for (const FCase& Case : Cases)
    {
        PlaceTwo(Case.LeastGuard);
        ASSERT_EQ(Controller->Records().back(), &Controller->Record(Least));
        Offer(Case.CandidateImportance);
        EXPECT_TRUE(Controller->GetCandidates().empty()) << Case.Name;
        EXPECT_EQ(Left(First), Case.Leaves == 1) << Case.Name;
        EXPECT_EQ(Left(Least), Case.Leaves == 2) << Case.Name;
        // When nobody leaves this falls back to Least, and the check of the reason is skipped.
        UTestActorStub* Leaving = Case.Leaves == 1 ? First : Least;
        if (Case.Leaves)
        {
            EXPECT_EQ(Controller->Record(Leaving).WaitForUnregisterReason, EOstraCrowdWaitForUnregisterReason::ReplacedByHigherPriorityCellSpawn) << Case.Name;
        }
        EXPECT_EQ(Controller->GetWaitForUnregisterCount(), Case.Leaves ? 1 : 0) << Case.Name;
    }
}

// A stub waits but its entry is full, so the entry's own weakest record is sent away and the
// waiting one stays Pending for now. If that record is already leaving, no second one is sent.
TEST_F(FCrowdReplacementTest, APendingStubOfAnOverloadedEntryReplacesItsLeastImportantRecordInABetterCell)
{
    struct FCase
    {
        const char* Name;
        ECrowdGuard LeastGuard;
        bool bLeastLeavingAlready;
        float CandidateImportance;
        int32 Leaves;
    };
    const FCase Cases[] = {
        {"outranked", ECrowdGuard::None, false, 2.0f, 2},
        {"equal importance outranks nothing", ECrowdGuard::None, false, 1.0f, 0},
        {"shown a moment ago: the next one of the entry goes", ECrowdGuard::JustShown, false, 2.0f, 1},
        {"already leaving: nobody else is sent", ECrowdGuard::None, true, 2.0f, 2},
    };
    for (const FCase& Case : Cases)
    {
        // Two of the entry's two are out: the entry is overloaded.
        PlaceTwo(Case.LeastGuard);
        // Puts Least on its way out before the assignment runs; it then counts as the one that
        // leaves and First must stay.
        if (Case.bLeastLeavingAlready)
            Controller->Enter(Least, EOstraCrowdStubState::WaitForUnregister);
        // The assignment reads the entry's overload flag, which this update sets from the two
        // placed stubs.
        Controller->UpdateCapacities(nullptr);
        ASSERT_TRUE(Controller->FindEntryContext(&Entry)->bOverloaded);
        UTestActorStub* Waiting = MakeCrowdStub(FVector());
        ASSERT_TRUE(Crowd->RegisterCrowdStub(Waiting));
        ASSERT_EQ(Controller->Records().back(), &Controller->Record(Waiting)) << "pending records are never the ones replaced";

        const FOstraCrowdCell* Cell = Offer(Case.CandidateImportance);
        EXPECT_TRUE(Controller->GetCandidates().empty()) << Case.Name;
        EXPECT_TRUE(Cell->RejectFlags.Has(EOstraCrowdCellReject::NoPendingRecordPlaced)) << Case.Name;
        EXPECT_EQ(Controller->Record(Waiting).State, EOstraCrowdStubState::Pending) << "its turn comes once the other has left: " << Case.Name;
        EXPECT_EQ(Left(First), Case.Leaves == 1) << Case.Name;
        EXPECT_EQ(Left(Least), Case.Leaves == 2) << Case.Name;
        // In the case where the test itself sent Least away, the replacement gave no reason, so
        // there is none to check.
        if (Case.Leaves && !Case.bLeastLeavingAlready)
        {
            EXPECT_EQ(Controller->Record(Case.Leaves == 1 ? First : Least).WaitForUnregisterReason,
                      EOstraCrowdWaitForUnregisterReason::ReplacedByHigherPriorityEntrySpawn)
                << Case.Name;
        }
    }
}

// Entering an unseen cell dates the last sighting back by one despawn timeout, so the record is
// not kept for a sighting that did not happen there. An earlier sighting is kept, a later one is
// moved back.
TEST_F(FCrowdTest, AStubEnteringAnUnseenCellCountsAsSeenOneDespawnTimeoutAgo)
{
    struct FCase
    {
        const char* Name;
        const char* Timeouts;
        // Where the stub stands (the cell's centre is 100 off the x axis), its cell's proxy last rendered that long
        // ago (below 0: never).
        double X;
        float RenderedAgo;
        // LastSeenTime before, as an age (below 0: never); and the age afterwards (below 0: never).
        float SeenAgo;
        bool bSameCell;
        float ExpectedAgo;
    };
    // Between 1200 and 3000 the despawn timeout runs from 18 s to 9 s and the spawn timeout from 9 s to 2 s: at
    // 2200 they are 13 s and 5.1 s.
    const FCase Cases[] = {
        {"never rendered", "1", 2200, -1.0f, -1.0f, false, 13.0f},
        {"unseen for longer than its spawn timeout", "1", 2200, 5.3f, -1.0f, false, 13.0f},
        {"seen too recently", "1", 2200, 4.9f, -1.0f, false, -1.0f},
        {"an earlier sighting is kept", "1", 2200, -1.0f, 20.0f, false, 20.0f},
        {"a later sighting is moved back", "1", 2200, -1.0f, 2.0f, false, 13.0f},
        {"far away", "1", 3700, -1.0f, -1.0f, false, 9.0f},
        {"within the close proximity", "1", 1300, -1.0f, -1.0f, false, -1.0f},
        {"the cell it stood in already", "1", 2200, -1.0f, -1.0f, true, -1.0f},
        {"the timeouts off", "0", 2200, -1.0f, -1.0f, false, -1.0f},
    };
    for (const FCase& Case : Cases)
    {
        SetCVar("ov.ai.Crowd.SpawnDespawnTimeouts.Enable", Case.Timeouts);
        StartCrowd();
        // Late enough that an age of 20 s still lies after the start of the clock.
        while (Now() < 30.0f)
            Loop.Tick();
        // Puts the player on the row of the cells' centres, so that the distance to a cell is
        // simply its x.
        Player->Location = FVector(0, 100, 72);
        Controller->Tick(0.0f);
        FOstraCrowdCell* Cell = MakeCandidateCell(Controller, Case.X, Case.RenderedAgo, Now());
        ASSERT_NE(Cell, nullptr);
        ASSERT_EQ(Cell->Bounds.GetCenter().X, Case.X);
        UTestActorStub* Stub = MakeCrowdStub(FVector());
        ASSERT_TRUE(Crowd->RegisterCrowdStub(Stub));
        // Registration gave its place up: it stands in the cell now.
        Stub->Location = Cell->Bounds.GetCenter() + FVector(0, 0, 72);
        FOstraCrowdStubRecord& Record = Controller->Record(Stub);
        Record.LastSeenTime = Case.SeenAgo < 0.0f ? -2000.0f : Now() - Case.SeenAgo;
        if (Case.bSameCell)
        {
            // Sets the record up as standing in the cell already; entering it again is then no
            // entry, and the sighting stays as it was.
            Record.Cell = Cell;
            Record.bHasCellCoords = true;
        }
        Controller->OccupyCell(*Cell, *Stub, &Record);
        if (Case.ExpectedAgo < 0.0f)
        {
            EXPECT_EQ(Record.LastSeenTime, -2000.0f) << Case.Name;
        }
        else
        {
            // The tolerance of 0.02 s leaves room for the rounding of float times.
            EXPECT_NEAR(Now() - Record.LastSeenTime, Case.ExpectedAgo, 0.02f) << Case.Name;
        }
        EXPECT_EQ(Record.Cell, Cell) << Case.Name;
        EXPECT_EQ(Cell->CrowdStubsInCell, 1) << Case.Name;
    }
}

// Roads are queried when the player has moved and at intervals, not on each frame. A road beyond
// the reach is left unknown, so that a later query can still sample it.
TEST_F(FCrowdTest, TheRoadsAroundThePlayerAreSampledIntoCellsAcrossTheirWidthAndFarOnesAgainLater)
{
    StartCrowd();
    ASSERT_TRUE(Crowd->RegisterCrowdStub(MakeCrowdStub(FVector())));
    // Along X at y = 1050: 250 wide gives samples at y 950, 1050 and 1150 every 100; 100 wide only along the middle.
    Controller->Roads[1] = {FVector(1000, 1050, 0), FVector(1200, 1050, 0), 250.0f};
    Controller->Roads[2] = {FVector(1900, -1050, 0), FVector(1950, -1050, 0), 100.0f};
    // Its first sample's cell lies beyond the reach ahead (4200 + 500).
    Controller->Roads[3] = {FVector(4800, 0, 0), FVector(5100, 0, 0), 100.0f};
    Loop.Tick();
    EXPECT_EQ(Controller->RoadQueries, 1) << "the first frame relocates";
    EXPECT_TRUE(Controller->IsKnownRoadSegment(1));
    EXPECT_TRUE(Controller->IsKnownRoadSegment(2));
    // Road 3 starts at 4800, beyond 4200 + 500 = 4700, so none of it is sampled and it is not
    // remembered either.
    EXPECT_FALSE(Controller->IsKnownRoadSegment(3));
    int32 Samples = 0;
    for (const auto& [Key, Cell] : Controller->GetGrid().Levels[0].Cells)
    {
        for (int32 Index = 0; Index < Cell.NumSpawnLocations; ++Index)
        {
            const FVector& Spot = Cell.SpawnLocations[size_t(Index)];
            EXPECT_TRUE(Cell.Kind.Has(EOstraCrowdCellKind::Road));
            if (Spot.Y > 0)
            {
                EXPECT_TRUE(Spot.Y == 950 || Spot.Y == 1050) << Spot;
            }
            else
            {
                // This road is 50 long, shorter than one sampling step, and gets a single sample
                // in its middle at x 1925.
                EXPECT_EQ(Spot, FVector(1925, -1050, 0));
            }
            ++Samples;
        }
    }
    // Samples that fall into a cell's gap are skipped: x 1000..1200 at 100 steps is 3 points, y 950/1050/1150 all
    // within one core (900..1100) but 1150 in the gap: 3 x 2 = 6 on the wide road, 1 on the short one.
    EXPECT_EQ(Samples, 7);

    // Walking 60 units on relocates at the next T1; the far road stays unknown until it can be placed.
    Player->Location = FVector(60, 0, 72);
    // 31 frames of 1/60 s are just over the half second between two checks.
    for (int32 Frame = 0; Frame < 31; ++Frame)
        Loop.Tick();
    EXPECT_EQ(Controller->RoadQueries, 2);
    // From x 60 the reach ends at 4760, still short of the road at 4800. From x 600 it goes to
    // 5200 and takes the road in.
    EXPECT_FALSE(Controller->IsKnownRoadSegment(3));
    Player->Location = FVector(600, 0, 72);
    for (int32 Frame = 0; Frame < 31; ++Frame)
        Loop.Tick();
    EXPECT_EQ(Controller->RoadQueries, 3);
    EXPECT_TRUE(Controller->IsKnownRoadSegment(1));
    EXPECT_TRUE(Controller->IsKnownRoadSegment(3)) << "sampled once it came within reach";
}

// Sets one factor at a time to 2 and all others to 0, so the sum is twice that one term. A term
// that leaked into another would show.
TEST_F(FCrowdTest, EachCellImportanceTermCountsAloneWithItsFactor)
{
    StartCrowd();
    // The player at (100, 100) looks along +X at a road cell 2100 ahead whose road runs along X.
    Player->Location = FVector(100, 100, 72);
    Controller->Tick(0.0f);
    ASSERT_TRUE(Crowd->RegisterCrowdStub(MakeCrowdStub(FVector())));
    FOstraCrowdCellSource Source;
    Source.Position = FVector(2200, 100, 0);
    Source.bSpawnPosition = true;
    Source.RoadSegment = 1;
    FOstraCrowdCell* Cell = Controller->GetOrCreateCell(Controller->GetGrid().Levels[0].GetCoords(Source.Position), Source);
    ASSERT_TRUE(Cell->Bounds.GetCenter().Equals(FVector(2200, 100, 0)));
    using FFactors = FOstraCrowdCellImportanceFactors;
    struct FCase
    {
        const char* Term;
        // A pointer to the member lets each case name the factor it tests, and lets the loops
        // clear the others through the same table.
        float FFactors::*Factor;
        float Expected;
    };
    const FCase Cases[] = {
        {"frustum (not in view)", &FFactors::FrustumFactor, -1.0f},
        {"proximity (half the front range)", &FFactors::ProximityFactor, 0.0f},
        {"close proximity (beyond it)", &FFactors::CloseProximityFactor, -1.0f},
        {"preferred range (inside it)", &FFactors::PreferredSpawnRangeFactor, 1.0f},
        {"distance to the view ray (on it)", &FFactors::DistToCameraXFactor, 1.0f},
        {"distance to the side line (half the range)", &FFactors::DistToCameraYFactor, 0.0f},
        {"forward (straight ahead)", &FFactors::ForwardFactor, 1.0f},
        {"move direction (standing)", &FFactors::MoveDirFactor, 0.0f},
        {"off-road (a road cell)", &FFactors::OffRoadFactor, 0.0f},
        {"road across the view (along it)", &FFactors::RoadAcrossViewFactor, -1.0f},
        {"side entry (straight ahead)", &FFactors::SideEntryFactor, -1.0f},
        {"road along the reference direction", &FFactors::RoadAlongReferenceDirectionFactor, 1.0f},
        {"cluster (no recent spawn)", &FFactors::ClusterFactor, 0.0f},
    };
    // Refers to the settings in use, so that each change below applies to the next computation.
    FFactors& Factors = Controller->MutableSettings().Applied.CellImportance;
    for (const FCase& Case : Cases)
    {
        Factors = FFactors();
        for (const FCase& Other : Cases)
            Factors.*Other.Factor = 0.0f;
        // This factor has no case of its own, so the loop above does not clear it.
        Factors.ClusterDirectionFactor = 0.0f;
        Factors.*Case.Factor = 2.0f;
        EXPECT_NEAR(Controller->ComputeCellImportance(*Cell), 2.0f * Case.Expected, 1e-4) << Case.Term;
    }
    // In view, off-road, and next to a spawn a moment ago on a road the same way.
    for (const FCase& Other : Cases)
        Factors.*Other.Factor = 0.0f;
    Factors.FrustumFactor = 1.0f;
    // The double now reports every box as in view: the term that was -1 becomes +1.
    Population->FrustumRule = [](const FBox&) { return true; };
    EXPECT_NEAR(Controller->ComputeCellImportance(*Cell), 1.0f, 1e-4);
    Factors.FrustumFactor = 0.0f;
    Factors.OffRoadFactor = 1.0f;
    Cell->Kind = EOstraCrowdCellKind::OffRoad;
    EXPECT_NEAR(Controller->ComputeCellImportance(*Cell), 1.0f, 1e-4);
    // The off-road term needs the switch as well as the kind of cell; with it off the same cell
    // yields 0.
    SetCVar("ov.ai.Crowd.OffRoad.Enable", "0");
    EXPECT_NEAR(Controller->ComputeCellImportance(*Cell), 0.0f, 1e-4) << "read as it is used";
}

// Four cells, one for each outcome. An occupied cell stays even though it has no road spawn
// position.
TEST_F(FCrowdTest, TheCleanupRemovesEmptyCellsBeyondReachOrWithoutARoadSpawnPosition)
{
    StartCrowd();
    Controller->Tick(0.0f);
    ASSERT_TRUE(Crowd->RegisterCrowdStub(MakeCrowdStub(FVector())));
    FOstraCrowdCell* Near = MakeCandidateCell(Controller, 1500, -1.0f, Now());
    // The coordinates are copied before the cleanup, because a removed cell can no longer be asked
    // for them.
    const FIntPoint NearCoords = Near->Coords;
    const FIntPoint BehindCoords = MakeCandidateCell(Controller, -2500, -1.0f, Now(), 2)->Coords;
    // The segment -1 stands for no road, so the cell's spawn position is not a road position.
    const FIntPoint OffRoadCoords = MakeCandidateCell(Controller, 2500, -1.0f, Now(), -1)->Coords;
    FOstraCrowdCell* Standing = MakeCandidateCell(Controller, 3100, -1.0f, Now(), -1);
    Standing->OtherStubsInCell = 1;
    const FIntPoint StandingCoords = Standing->Coords;
    Controller->Cleanup();
    EXPECT_NE(Controller->FindCell(NearCoords), nullptr);
    EXPECT_EQ(Controller->FindCell(BehindCoords), nullptr) << "beyond the back reach of 2000";
    EXPECT_EQ(Controller->FindCell(OffRoadCoords), nullptr) << "no road spawn position";
    EXPECT_NE(Controller->FindCell(StandingCoords), nullptr) << "a stub stands in it";
    // Two cells went, and each gave its visibility proxy back.
    EXPECT_EQ(Visibility->Released, 2);
}

// The curve maps intensity 0 to 1 and intensity 1 to 0.5. Without the modifier, without a curve or
// without rain the multiplier is 1, so the capacity is unchanged.
TEST_F(FCrowdTest, RainScalesAnEntrysCapacityByItsCurveOnlyWhileTheRainModifierIsOn)
{
    StartCrowd();
    auto* Curve = NewObject<UCurveFloat>(World());
    Curve->FloatCurve.AddKey(0.0f, 1.0f);
    Curve->FloatCurve.AddKey(1.0f, 0.5f);
    auto* Rain = NewObject<UCrowdTestRain>(World());
    Crowd->SetRainSource(Rain);
    Rain->Intensity = 1.0f;
    EXPECT_EQ(Controller->GetRainMultiplier(Curve), 1.0f) << "the modifier is off by default";
    SetCVar("ov.ai.Crowd.RainModifier", "1");
    EXPECT_FLOAT_EQ(Controller->GetRainMultiplier(Curve), 0.5f);
    EXPECT_EQ(Controller->GetRainMultiplier(nullptr), 1.0f);
    Rain->Intensity = 0.0f;
    EXPECT_EQ(Controller->GetRainMultiplier(Curve), 1.0f) << "dry";
    // This object does not implement the rain interface. The former source still reads 1, so an
    // intensity of 0 shows that it was given up too.
    Crowd->SetRainSource(NewObject<UObject>(World()));
    Rain->Intensity = 1.0f;
    EXPECT_EQ(Crowd->GetRainIntensity(), 0.0f) << "an object that is no rain source is none";
}

// The angle is measured from the view at the last relocation. Yaw 4 is too little, yaw 10
// relocates, 10 again is no change, and back to 4 is a turn of 6 degrees and relocates once more.
TEST_F(FCrowdTest, TurningTheViewByMoreThanAboutFiveDegreesRelocatesAtMostEveryHalfSecond)
{
    StartCrowd();
    ASSERT_TRUE(Crowd->RegisterCrowdStub(MakeCrowdStub(FVector())));
    Controller->Roads[1] = {FVector(1000, 0, 0), FVector(1200, 0, 0), 100.0f};
    APlayerController* View = World()->GetFirstPlayerController();
    ASSERT_NE(View, nullptr);
    Loop.Tick();
    ASSERT_EQ(Controller->RoadQueries, 1);
    struct FTurn
    {
        double Yaw;
        int32 Queries;
    };
    for (const FTurn& Turn : {FTurn{4.0, 1}, FTurn{10.0, 2}, FTurn{10.0, 2}, FTurn{4.0, 3}})
    {
        View->SetControlRotation(FRotator(0.0, Turn.Yaw, 0.0));
        // 29 frames are about 0.48 s, short of the half second, so the query may not have come
        // yet. The two frames after the loop go past it.
        for (int32 Frame = 0; Frame < 29; ++Frame)
            Loop.Tick();
        EXPECT_LE(Controller->RoadQueries, Turn.Queries) << "not before the half second";
        Loop.Tick();
        Loop.Tick();
        EXPECT_EQ(Controller->RoadQueries, Turn.Queries) << "turned to yaw " << Turn.Yaw;
    }
}

// The three factors weigh movement, direction from the player and the importance of the cell. A
// single 1 among them isolates its term.
TEST_F(FCrowdTest, EachStubImportanceTermCountsAloneWithItsFactor)
{
    StartCrowd();
    Loop.Tick();
    UTestActorStub* Stub = PlaceCrowdStub(FVector(1000, 0, 0));
    FOstraCrowdStubRecord& Record = Controller->Record(Stub);
    ASSERT_NE(Record.Cell, nullptr);
    Record.Cell->Importance = 0.75f;
    struct FCase
    {
        const char* Name;
        FOstraCrowdStubImportanceFactors Factors;
        FVector At;
        // Moving from there to At, when set.
        std::optional<FVector> From;
        float Expected;
    };
    const FCase Cases[] = {
        {"straight ahead", {0, 1, 0}, FVector(1000, 0, 0), {}, 1.0f},
        {"to the side", {0, 1, 0}, FVector(0, 1000, 0), {}, 0.5f},
        {"behind", {0, 1, 0}, FVector(-1000, 0, 0), {}, 0.0f},
        {"standing still", {1, 0, 0}, FVector(1000, 0, 0), {}, 1.0f},
        // Straight at the player along the view ray: a = 1, b = 0.
        {"coming at the player", {1, 0, 0}, FVector(1000, 0, 0), FVector(1100, 0, 0), 0.6875f},
        // Towards the view ray, not at the player: a = 0, b = 1.
        {"crossing towards the view", {1, 0, 0}, FVector(1000, 500, 0), FVector(1000, 600, 0), 0.625f},
        {"its cell", {0, 0, 1}, FVector(1000, 0, 0), {}, 0.75f},
    };
    for (const FCase& Case : Cases)
    {
        Controller->MutableSettings().Applied.StubImportance = Case.Factors;
        Stub->Location = Case.At;
        // Movement counts when both locations are marked as known; otherwise the stub is treated
        // as standing still, which yields the full 1.
        Record.bHasPreviousLocation = Case.From.has_value();
        Record.bHasCurrentLocation = Case.From.has_value();
        Record.PreviousLocation = Case.From.value_or(FVector());
        Record.CurrentLocation = Case.At;
        EXPECT_NEAR(Controller->ComputeStubImportance(Record), Case.Expected, 1e-3) << Case.Name;
    }
    // Without a cell the result is -1, below all the results in the table, so such a record sorts
    // behind those.
    Record.Cell = nullptr;
    EXPECT_EQ(Controller->ComputeStubImportance(Record), -1.0f) << "without a cell";
}

namespace
{
// The crowd with the game's spatial layers, so that the controller counts the stubs of the actor-stub layer.
class FCrowdLayerTest : public FCrowdTest
{
protected:
    void SetUp() override
    {
        // After the set-up, which reads the spatial settings again from the test's Game file; before StartCrowd's world.
        FCrowdTest::SetUp();
        Layers = std::make_unique<FSpatialTestLayers>();
    }
    // The layers are let go after the engine, since its world still uses them while it comes down.
    void TearDown() override
    {
        FCrowdTest::TearDown();
        Layers.reset();
    }
    // A ready stub in the actor-stub layer (of a crowd row or not).
    UTestActorStub* StubInLayer(const FVector& Location, bool bCrowdRow)
    {
        UTestActorStub* Stub = MakeCrowdStub(Location, bCrowdRow);
        Stub->Id = NextId += 2;
        static_cast<UActorStub*>(Stub)->Flags = EActorStubFlag::Ready;
        // Entered into the stub service's double under its id, so that the stub can be found from
        // there.
        Stubs->Stubs[Stub->Id] = Stub;
        // Puts the stub into the spatial layer at its current place. After a move this has to be
        // called again, or the layer keeps counting it where it was.
        Stub->UpdateSpatialElement();
        return Stub;
    }
    std::unique_ptr<FSpatialTestLayers> Layers;
    uint32 NextId = 101;
};
} // namespace

// The answer is kept for a while to save the counting: a refusal for 3.5 s and a pass for 1.5 s.
// The test changes the crowd within each span and checks that the old answer holds.
TEST_F(FCrowdLayerTest, DeclusteringCountsReadyCrowdStubsNearTheCellAndKeepsItsAnswerForItsCooldowns)
{
    StartCrowd();
    ASSERT_NE(Controller->AgentsSpatialLayer, nullptr);
    FOstraCrowdSettingsValues& Values = Controller->MutableSettings().Applied;
    Values.DeclusteringRadius = 300.0f;
    Values.DeclusteringAllowedStubs = 1;
    FOstraCrowdCell* Cell = MakeCandidateCell(Controller, 1500, -1.0f, Now());
    const FVector Center = Cell->Bounds.GetCenter();
    StubInLayer(Center + FVector(100, 0, 0), true);
    UTestActorStub* Second = StubInLayer(Center + FVector(0, -150, 0), true);
    StubInLayer(Center + FVector(0, 100, 0), false);  // not of a crowd row
    StubInLayer(Center + FVector(600, 0, 0), true);   // beyond the radius
    // Of the four stubs, those at 100 and 150 count. The third is of another kind of row and the
    // fourth is 600 away, twice the radius.
    EXPECT_EQ(Controller->CountCrowdStubsInRadius(Center, 300.0f), 2);

    EXPECT_FALSE(Controller->PassesDeclustering(*Cell)) << "two crowd stubs where one is allowed";
    EXPECT_TRUE(Cell->RejectFlags.Has(EOstraCrowdCellReject::Declustering));
    // The refusal holds for the reject cooldown, even once the crowd thins out.
    Second->SetStubLocationAndYaw(Center + FVector(2000, 0, 0), 0.0f);
    Second->UpdateSpatialElement();
    Loop.TickSeconds(3.0);
    // Cleared so that the flag checked below must have been set by the remembered refusal itself.
    Cell->RejectFlags = {};
    EXPECT_FALSE(Controller->PassesDeclustering(*Cell));
    EXPECT_TRUE(Cell->RejectFlags.Has(EOstraCrowdCellReject::Declustering));
    // 3.6 s after the refusal the stubs are counted again; the pass given here starts its own span
    // of 1.5 s.
    Loop.TickSeconds(0.6);
    EXPECT_TRUE(Controller->PassesDeclustering(*Cell)) << "counted again after 3.5 s: one is left";
    // A pass is kept for the cooldown, even once the crowd gathers again.
    Second->SetStubLocationAndYaw(Center, 0.0f);
    Second->UpdateSpatialElement();
    Loop.TickSeconds(1.4);
    EXPECT_TRUE(Controller->PassesDeclustering(*Cell));
    // 1.4 s plus 0.2 s exceed the 1.5 s, so the second stub is noticed at last.
    Loop.TickSeconds(0.2);
    EXPECT_FALSE(Controller->PassesDeclustering(*Cell)) << "counted again after 1.5 s";
}

// --- off-road spawn positions ---

namespace
{
// The floor's top for the traces: a line down across z 0 within its square blocks there.
class FCrowdFloorScene : public FCollisionSceneDouble
{
public:
    // Works the hit out by arithmetic and ignores the shape, the filter and the parameters: any
    // line that goes down through z 0 over the floor is blocked there.
    bool SweepQuery(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat&, const FCollisionShape&, const FCollisionFilter&,
                    const FCollisionQueryParams&, ECollisionQueryMode) const override
    {
        OutHits.clear();
        // Lets through only lines from above to below. A level line is refused too, which keeps
        // the division on the next line from having a zero divisor.
        if (Start.Z < 0.0 || End.Z > 0.0 || Start.Z == End.Z)
            return false;
        // The share of the line above the floor: from z 200 to z -200 it is 200 / 400 = 0.5.
        const double Time = Start.Z / (Start.Z - End.Z);
        const FVector At = Start + (End - Start) * Time;
        if (At.X < -3000 || At.X > 3000 || At.Y < -150 || At.Y > 1800)
            return false;
        FHitResult& Hit = OutHits.emplace_back(Start, End);
        Hit.bBlockingHit = true;
        Hit.Time = Time;
        Hit.Location = At;
        Hit.ImpactPoint = At;
        return true;
    }
};

// The crowd with its own passes held, a floor (top at z 0, x -3000..3000, y -150..1800) with its navigation mesh,
// and a road along +X at y 0; the test drives the off-road steps by hand.
class FCrowdOffRoadTest : public FCrowdTest
{
protected:
    // Takes the crowd's own timing out of play, so that a request changes its status only when a
    // test calls the step for it.
    void StartOffRoad()
    {
        StartCrowd();
        ASSERT_NE(Controller, nullptr);
        SetCVar("ov.ai.Crowd.OffRoad.Enable", "0");
        // With such a period the timers do not fire during a test, so no pass of the controller
        // interferes.
        for (FOstraCrowdIntervalTimer& Timer : Controller->Timers)
            Timer.Period = 1e9f;
        auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        // Half extents about (0, 825, -50): y runs from -150 to 1800 and the top is at z 0, the
        // same floor that the collision double answers for.
        Floor->SetBoxExtent(FVector(3000, 975, 50));
        Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 825, -50)));
        UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(World());
        ASSERT_NE(System, nullptr);
        System->Build();
        ASSERT_NE(System->GetReadyNavData(), nullptr);
        Controller->Roads[1] = {FVector(500, 0, 0), FVector(3000, 0, 0), 100.0f};
        World()->SetCollisionScene(std::make_shared<FCrowdFloorScene>());
        Loop.Tick();
    }
    // A road cell of segment 1 at (x, 100) that the last candidate pass took.
    FOstraCrowdCell* RoadCandidate(double X)
    {
        FOstraCrowdCell* Cell = MakeCandidateCell(Controller, X, -1.0f, Now());
        // Sets both the cell's flag and the list entry, as a candidate pass leaves them; the
        // seeding is given a consistent state.
        Cell->EvalFlags |= EOstraCrowdCellEval::Candidate;
        Controller->MutableCandidates().push_back(Cell);
        return Cell;
    }
    FIntPoint CoordsOf(const FVector& Point) const { return Controller->GetGrid().Levels[0].GetCoords(Point); }
    // In the order of the request list. Finished requests stay in it until they are completed, so
    // positions shift only then.
    std::vector<EOstraCrowdOffRoadStatus> Statuses() const
    {
        std::vector<EOstraCrowdOffRoadStatus> Made;
        for (const FOstraCrowdOffRoadRequest& Request : Controller->GetOffRoadRequests())
            Made.push_back(Request.Status);
        return Made;
    }
    // The frame whose end starts the searches asked for, the workers' searches done, and the frame that delivers them.
    void Settle()
    {
        Loop.Tick();
        // The searches run on worker threads. Waiting for them makes sure that the next frame has
        // results to deliver, however the threads are scheduled.
        FTasks::WaitUntilIdle();
        Loop.Tick();
    }
};
using EStatus = EOstraCrowdOffRoadStatus;
} // namespace

// Takes requests through the whole chain by hand: seeded, traced to the ground, projected onto the
// navigation mesh, checked for a path to the road and inserted as a cell. It then looks at the
// cache of results.
TEST_F(FCrowdOffRoadTest, SpotsBesideTheRoadAreTracedProjectedAndKeptWhenAPathLeadsBackToTheRoad)
{
    StartOffRoad();
    // Three cells with two sides each would make six requests; the run stops at four and so covers
    // the first two cells.
    for (const double X : {1000.0, 1600.0, 2200.0})
        RoadCandidate(X);
    Controller->SeedOffRoadRequests();
    // One pitch to either side of each cell's spawn position, four in a run: the side at y 400 lies on the floor, the
    // one at y -200 beside it.
    ASSERT_EQ(Controller->GetOffRoadRequests().size(), 4u);
    // The road cell's spawn position is at y 100, and one pitch of 300 to either side gives y 400
    // and y -200. The floor ends at y -150.
    const FVector OnFloor(1000, 400, 0);
    const FVector BesideFloor(1000, -200, 0);
    EXPECT_EQ(Controller->GetOffRoadRequests()[0].CellCoords, CoordsOf(OnFloor));
    EXPECT_EQ(Controller->GetOffRoadRequests()[1].CellCoords, CoordsOf(BesideFloor));
    EXPECT_EQ(Controller->GetOffRoadRequests()[0].RoadSegment, 1);
    EXPECT_EQ(Controller->GetOffRoadRequests()[0].SegmentEnd, FVector(3000, 0, 0));

    Controller->UpdateOffRoadTraces();
    EXPECT_TRUE(Controller->GetOffRoadRequests()[3].TraceHandle.IsValid());
    EXPECT_EQ(Statuses(), std::vector<EStatus>(4, EStatus::New)) << "traces are read on a later frame";
    Loop.Tick();
    Controller->UpdateOffRoadTraces();
    // A trace that finds no ground ends its request at once, and the failure is remembered for
    // that cell.
    EXPECT_EQ(Statuses(), (std::vector<EStatus>{EStatus::Traced, EStatus::Finished, EStatus::Traced, EStatus::Finished}));
    EXPECT_NEAR(Controller->GetOffRoadRequests()[0].Spot.Z, 0.0, 0.01) << "the ground under the point";
    ASSERT_NE(Controller->FindOffRoadResult(CoordsOf(BesideFloor)), nullptr);
    EXPECT_FALSE(Controller->FindOffRoadResult(CoordsOf(BesideFloor))->bFound);

    Controller->ProjectOffRoadSpots();
    EXPECT_EQ(Statuses()[0], EStatus::Projected);
    EXPECT_EQ(Statuses()[2], EStatus::Projected);
    // The path check stops after two requests it counts, the finished one among them.
    Controller->CheckOffRoadPaths();
    EXPECT_EQ(Statuses(), (std::vector<EStatus>{EStatus::PathQueryInFlight, EStatus::Finished, EStatus::Projected, EStatus::Finished}));
    // Removes the two finished requests. Without them in the way the next path check reaches the
    // second projected one.
    Controller->CompleteOffRoadRequests();
    Controller->CheckOffRoadPaths();
    EXPECT_EQ(Statuses(), (std::vector<EStatus>{EStatus::PathQueryInFlight, EStatus::PathQueryInFlight}));
    EXPECT_EQ(Controller->GetPathQueryOwnerPool().NumInUse(), 2);
    Settle();
    EXPECT_EQ(Statuses(), (std::vector<EStatus>{EStatus::PathResultIn, EStatus::PathResultIn}));
    // The owners return with the delivery of the results, before the controller has looked at
    // them.
    EXPECT_EQ(Controller->GetPathQueryOwnerPool().NumInUse(), 0);
    // This second check reads the results that came in, and the completion then turns the found
    // spots into cells.
    Controller->CheckOffRoadPaths();
    Controller->CompleteOffRoadRequests();
    EXPECT_TRUE(Controller->GetOffRoadRequests().empty());
    const FOstraCrowdCell* Inserted = Controller->FindCell(CoordsOf(OnFloor));
    ASSERT_NE(Inserted, nullptr);
    EXPECT_EQ(Inserted->Kind, EOstraCrowdCellKind::OffRoad);
    ASSERT_EQ(Inserted->NumSpawnLocations, 1);
    EXPECT_NEAR(Inserted->SpawnLocations[0].X, 1000.0, 1.0);
    EXPECT_NEAR(Inserted->SpawnLocations[0].Y, 400.0, 1.0);
    EXPECT_EQ(std::vector<int64>(Inserted->RoadSegments.begin(), Inserted->RoadSegments.end()), std::vector<int64>{1});
    ASSERT_NE(Controller->FindOffRoadResult(CoordsOf(OnFloor)), nullptr);
    EXPECT_TRUE(Controller->FindOffRoadResult(CoordsOf(OnFloor))->bFound);

    // Holding no road spawn position, the off-road cell goes at the next cleanup; its cached spot comes back without
    // a trace, and the failed side is not asked again.
    Controller->Cleanup();
    EXPECT_EQ(Controller->FindCell(CoordsOf(OnFloor)), nullptr);
    // False means that no request was needed: the cached spot is put back into the grid directly.
    EXPECT_FALSE(Controller->AddOffRoadRequest(OnFloor, 1, FVector(500, 0, 0), FVector(3000, 0, 0), FRotator()));
    EXPECT_TRUE(Controller->GetOffRoadRequests().empty());
    ASSERT_NE(Controller->FindCell(CoordsOf(OnFloor)), nullptr);
    EXPECT_EQ(Controller->FindCell(CoordsOf(OnFloor))->Kind, EOstraCrowdCellKind::OffRoad);
    EXPECT_FALSE(Controller->AddOffRoadRequest(BesideFloor, 1, FVector(500, 0, 0), FVector(3000, 0, 0), FRotator()));
    EXPECT_TRUE(Controller->GetOffRoadRequests().empty());

    // The cache lasts while the player stays within 4200 + 500 of the cells.
    Player->Location = FVector(-3500, 0, 72);
    // From x -3500 the cells at x 1000 are 4500 away, within 4700, and the results stay. From x
    // -9000 they are 10000 away and are forgotten.
    Loop.Tick();
    Controller->Cleanup();
    EXPECT_NE(Controller->FindOffRoadResult(CoordsOf(BesideFloor)), nullptr);
    Player->Location = FVector(-9000, 0, 72);
    Loop.Tick();
    Controller->Cleanup();
    EXPECT_EQ(Controller->FindOffRoadResult(CoordsOf(OnFloor)), nullptr);
    EXPECT_EQ(Controller->FindOffRoadResult(CoordsOf(BesideFloor)), nullptr);
}

// A trace's data can be read for a short time only. One that was missed is not asked again at once
// but after half a second, and the limit of four starts a frame applies to it again.
TEST_F(FCrowdOffRoadTest, FourTracesStartAFrameAndOneNotReadWithinHalfASecondIsAskedAgain)
{
    StartOffRoad();
    for (int32 Index = 0; Index < 6; ++Index)
        EXPECT_TRUE(Controller->AddOffRoadRequest(FVector(1000 + 300 * Index, 400, 0), 1, FVector(500, 0, 0), FVector(3000, 0, 0), FRotator()));
    // Ten units off the first spot and so in the same cell, which already has a request.
    EXPECT_FALSE(Controller->AddOffRoadRequest(FVector(1010, 410, 0), 1, FVector(), FVector(), FRotator())) << "one request a cell";
    Controller->UpdateOffRoadTraces();
    auto Traced = [&] {
        return std::count_if(Controller->GetOffRoadRequests().begin(), Controller->GetOffRoadRequests().end(),
                             [](const FOstraCrowdOffRoadRequest& Request) { return Request.TraceHandle.IsValid(); });
    };
    EXPECT_EQ(Traced(), 4);
    // Their data are missed: two frames pass without reading them.
    Loop.Tick();
    Loop.Tick();
    Controller->UpdateOffRoadTraces();
    EXPECT_EQ(Traced(), 6) << "the two left start now; the missed ones wait for their timeout";
    EXPECT_EQ(Statuses(), std::vector<EStatus>(6, EStatus::New));
    // The first four are now two frames and 0.48 s old, about 0.51 s, and give up. The last two
    // are 0.48 s old and are still waiting.
    Loop.TickSeconds(0.48);
    Controller->UpdateOffRoadTraces();
    EXPECT_EQ(Traced(), 2) << "the first four gave up after half a second; the last two wait on";
    // Giving up and starting again take two calls; the four free places go to the four that gave
    // up.
    Controller->UpdateOffRoadTraces();
    EXPECT_EQ(Traced(), 6) << "asked again";
    Loop.Tick();
    Controller->UpdateOffRoadTraces();
    // The last two stay New: their data went by unread as well, and their own timeout is still to
    // come.
    EXPECT_EQ(Statuses(), (std::vector<EStatus>{EStatus::Traced, EStatus::Traced, EStatus::Traced, EStatus::Traced, EStatus::New, EStatus::New}))
        << "the traces asked again are read";
}

// The last argument says whether a refill is wanted. Without it an existing cell is left alone;
// with it the cell must be an off-road one with no crowd stub in it.
TEST_F(FCrowdOffRoadTest, AnOffRoadSpotGoesIntoAMissingCellOrRefillsAnEmptyOffRoadOne)
{
    StartOffRoad();
    const FRotator AlongY(0, 90, 0);
    const FVector Spot(1000, 400, 0);
    EXPECT_TRUE(Controller->InsertOffRoadLocation(CoordsOf(Spot), Spot, AlongY, 7, false));
    FOstraCrowdCell* Cell = Controller->FindCell(CoordsOf(Spot));
    ASSERT_NE(Cell, nullptr);
    // The rotation's yaw of 90 degrees becomes the cell's road direction along +Y.
    EXPECT_NEAR(Cell->RoadDirection.Y, 1.0, 1e-9);
    EXPECT_FALSE(Controller->InsertOffRoadLocation(CoordsOf(Spot), Spot, AlongY, 7, false)) << "an existing cell only refills";
    EXPECT_TRUE(Controller->InsertOffRoadLocation(CoordsOf(Spot), Spot + FVector(10, 0, 0), AlongY, 7, true));
    // A refill replaces the spawn position instead of adding a second one, and x has moved from
    // 1000 to 1010.
    EXPECT_EQ(Cell->NumSpawnLocations, 1);
    EXPECT_EQ(Cell->SpawnLocations[0].X, 1010.0);
    EXPECT_EQ(std::vector<int64>(Cell->RoadSegments.begin(), Cell->RoadSegments.end()), std::vector<int64>{7}) << "a segment is listed once";
    Cell->CrowdStubsInCell = 1;
    EXPECT_FALSE(Controller->InsertOffRoadLocation(CoordsOf(Spot), Spot, AlongY, 7, true)) << "a crowd stub stands in it";
    EXPECT_FALSE(Controller->AddOffRoadRequest(Spot, 7, FVector(), FVector(), AlongY)) << "nor is it asked for";
    const FOstraCrowdCell* Road = RoadCandidate(1600);
    EXPECT_FALSE(Controller->InsertOffRoadLocation(Road->Coords, Spot, AlongY, 7, true)) << "a road cell is no off-road cell";

    // A refill that fails in an empty off-road cell removes it.
    Cell->CrowdStubsInCell = 0;
    // The floor ends at x 3000, so this point has no navigation mesh, and a road that lies there
    // cannot be reached.
    const FVector OffTheMesh(5000, 0, 0);
    ASSERT_TRUE(Controller->AddOffRoadRequest(Spot, 7, OffTheMesh, OffTheMesh, AlongY));
    // The flags record what was true when the request was made: the cell exists and is to be
    // refilled, and no stub stood in it.
    EXPECT_EQ(Controller->GetOffRoadRequests()[0].Flags, FOstraCrowdOffRoadFlags({EOstraCrowdOffRoadFlag::Refill, EOstraCrowdOffRoadFlag::NoStubAtRequest}));
    Controller->ProjectOffRoadSpots();
    Controller->UpdateOffRoadTraces();
    Loop.Tick();
    Controller->UpdateOffRoadTraces();
    Controller->ProjectOffRoadSpots();
    ASSERT_EQ(Statuses(), std::vector<EStatus>{EStatus::Projected});
    Controller->CheckOffRoadPaths(); // its road lies off the floor: no path leads there
    Settle();
    // The second check reads the failed search. Since the refill brought nothing and the cell is
    // empty, the cell is removed.
    Controller->CheckOffRoadPaths();
    EXPECT_EQ(Statuses(), std::vector<EStatus>{EStatus::Finished});
    EXPECT_EQ(Controller->FindCell(CoordsOf(Spot)), nullptr);
}

// --- the hand-over's rules ---

TEST(CrowdRow, IsOnePhaseOfCrowdWithAnExtensionConfigurationRecord)
{
    struct FCase
    {
        const char* Name;
        std::vector<ECommunityBehavior> Phases;
        bool bConfigRecord;
        bool bCrowdRow;
    };
    const FCase Cases[] = {
        {"one Crowd phase and a record that names no class", {ECommunityBehavior::Crowd}, true, true},
        {"no configuration record", {ECommunityBehavior::Crowd}, false, false},
        {"two phases, the first of them Crowd", {ECommunityBehavior::Crowd, ECommunityBehavior::Default}, true, false},
        {"one Default phase", {ECommunityBehavior::Default}, true, false},
        {"no phase", {}, true, false},
    };
    for (const FCase& Case : Cases)
    {
        FCommunityRow Row;
        // Supplies the configuration record; its phases are then replaced by those of the case.
        SetUpOnePhaseRow(Row, ECommunityBehavior::Crowd);
        Row.Phases.clear();
        for (ECommunityBehavior Behavior : Case.Phases)
        {
            Row.Phases.emplace_back();
            Row.Phases.back().CommunityBehavior = Behavior;
        }
        if (!Case.bConfigRecord)
            Row.PopulationExtensionConfig.Reset();
        EXPECT_EQ(Row.IsCrowdRow(), Case.bCrowdRow) << Case.Name;
    }
}

// Whatever the result, the owner goes back, the request is forgotten and the arrival is marked, or
// the record would wait for ever. Only the path itself depends on the result.
TEST_F(FCrowdTest, APathResultIsKeptOnlyWhenCompleteAndEveryResultReturnsItsOwnerAndMarksTheArrival)
{
    StartCrowd();
    Controller->Tick(0.0f);
    FOstraCrowdStubRecord& Record = Controller->Record(PlaceCrowdStub(FVector(1500, 0, 72)));
    const auto Partial = std::make_shared<FNavigationPath>();
    Partial->SetSearchResult(1.0, true, false);
    struct FCase
    {
        const char* Name;
        ENavigationQueryResult Result;
        std::shared_ptr<FNavigationPath> Path;
        bool bKept;
    };
    const FCase Cases[] = {
        {"an error keeps the previous path", ENavigationQueryResult::Error, std::make_shared<FNavigationPath>(), false},
        {"a partial path is not taken", ENavigationQueryResult::Success, Partial, false},
        {"no path", ENavigationQueryResult::Success, nullptr, false},
        {"a complete path replaces the previous one", ENavigationQueryResult::Success, std::make_shared<FNavigationPath>(), true},
    };
    uint32 Id = 40;
    for (const FCase& Case : Cases)
    {
        // A new object for each case, so that comparing the pointers tells whether the record
        // still has its old path.
        const auto Previous = std::make_shared<FNavigationPath>();
        Record.Path = Previous;
        Record.Flags.Add(EOstraCrowdRecordFlag::PathRequested).Remove(EOstraCrowdRecordFlag::PathResultArrived);
        // Each case gets its own id, starting at 41, and enters the request as if it were in
        // flight.
        Controller->PathRequestToStubContextMap[++Id] = {&Record, Controller->AcquirePathQueryOwner()};
        Controller->OnPathQueryFinished(Id, Case.Result, Case.Path);
        EXPECT_EQ(Record.Path, Case.bKept ? Case.Path : Previous) << Case.Name;
        EXPECT_EQ((Record.Flags & FOstraCrowdRecordFlags{EOstraCrowdRecordFlag::PathRequested, EOstraCrowdRecordFlag::PathResultArrived}), EOstraCrowdRecordFlag::PathResultArrived)
            << Case.Name;
        EXPECT_EQ(Controller->GetPathQueryOwnerPool().NumInUse(), 0) << Case.Name;
        EXPECT_FALSE(Controller->PathRequestToStubContextMap.contains(Id)) << Case.Name;
    }
}

// The replacement passes take the least important record from the end of the list, so the order
// has to be descending, with the -1 of a record without a cell last.
TEST_F(FCrowdTest, MembersSortByImportanceHighestFirst)
{
    StartCrowd();
    std::vector<UTestActorStub*> Made;
    for (float Importance : {0.5f, -1.0f, 3.0f})
    {
        Made.push_back(MakeCrowdStub(FVector(1500, 0, 72)));
        ASSERT_TRUE(Crowd->RegisterCrowdStub(Made.back()));
        Controller->Record(Made.back()).Importance = Importance;
    }
    Controller->SortMembersByPriority();
    std::vector<float> Sorted;
    for (const FOstraCrowdStubRecord* Record : Controller->GetAllRecords())
        Sorted.push_back(Record->Importance);
    EXPECT_THAT(Sorted, testing::ElementsAre(3.0f, 0.5f, -1.0f));
}

// 10 x 0 would be nobody and is raised to 1, while 10 x 0.5 gives 5 as it is. Day and night have
// multipliers of their own.
TEST_F(FCrowdTest, AnEntrysAutomaticQuantityIsAtLeastOne)
{
    StartCrowd();
    Entry.Quantity = 10;
    SetCVar("ov.ai.Crowd.AutoQuantity.Day.Mul", "0");
    SetCVar("ov.ai.Crowd.AutoQuantity.Night.Mul", "0.5");
    ASSERT_TRUE(Crowd->RegisterCrowdStub(MakeCrowdStub(FVector(1000, 0, 72))));
    EXPECT_EQ(Controller->FindEntryContext(&Entry)->DayQuantity, 1);
    EXPECT_EQ(Controller->FindEntryContext(&Entry)->NightQuantity, 5);
}

// Without a render time the view itself has to decide. Outside it the cell is hidden; inside it
// the answer stays open until the cell has gone untested long enough.
TEST_F(FCrowdTest, ANeverRenderedCellIsHiddenWhenOutsideTheViewOrUntestedForTheShortTimeout)
{
    StartCrowd();
    while (Now() < 10.0f)
        Loop.Tick();
    FOstraCrowdCell* Cell = MakeCandidateCell(Controller, 1500, -1.0f, Now());
    ASSERT_NE(Cell, nullptr);
    // A negative time means never rendered, the precondition of all three cases.
    ASSERT_LT(Cell->VisibilityProxy->LastRenderTime, 0.0f);
    const FVector Place = Cell->Bounds.GetCenter();
    struct FCase
    {
        const char* Name;
        bool bInFrustum;
        float TestedAgo;
        bool bHidden;
        bool bValid;
    };
    const FCase Cases[] = {
        {"outside the frustum", false, 0.0f, true, true},
        {"in the frustum, just tested", true, 0.0f, false, false},
        {"in the frustum, untested beyond the short timeout", true, 30.0f, true, true},
    };
    for (const FCase& Case : Cases)
    {
        // The double's answer for every box, so the case alone decides whether the cell is in
        // view.
        Population->FrustumRule = [&Case](const FBox&) { return Case.bInFrustum; };
        // Sets the age of the last test, which is what the third case depends on.
        Cell->CreatedOrTestedTime = Now() - Case.TestedAgo;
        const FOstraCrowdVisibility Visibility = Controller->GetVisibilityState(Place, FVector(300, 300, 300), true);
        EXPECT_EQ(Visibility.bNotSeen, Case.bHidden) << Case.Name;
        EXPECT_EQ(Visibility.bValid, Case.bValid) << Case.Name;
    }
}

// A pawn in sight cannot be revealed, so its wait could last for ever. A timeout of 0 or more ends
// it; a negative one switches the limit off.
TEST_F(FCrowdTest, AHiddenPawnWaitingInSightTimesOutOnlyWithATimeoutOfZeroOrMore)
{
    for (const float Timeout : {-1.0f, 2.0f})
    {
        StartCrowd();
        while (Now() < 10.0f)
            Loop.Tick();
        // Made first, so that the stub is placed in a road cell, which the cleanup keeps for as
        // long as the wait lasts.
        MakeCandidateCell(Controller, 2200, -1.0f, Now());
        UTestActorStub* Stub = PlaceCrowdStub(FVector(2200, 100, 72));
        GivePawn(Stub);
        // Set after StartCrowd, since each start makes a new controller with its own settings.
        Controller->MutableSettings().Applied.PawnUnhideTimeout = Timeout;
        FOstraCrowdStubRecord& Record = Controller->Record(Stub);
        Controller->Enter(Stub, EOstraCrowdStubState::PawnUnhide);
        const float Entered = Now();
        // With the timeout off the state does not change, and the 20 s end the loop.
        while (Now() - Entered < 20.0f && Record.State == EOstraCrowdStubState::PawnUnhide)
        {
            // In sight all along: the pawn is never revealed.
            Record.Cell->VisibilityProxy->SetLastRenderTime(Now());
            Loop.Tick();
        }
        if (Timeout < 0.0f)
        {
            EXPECT_EQ(Record.State, EOstraCrowdStubState::PawnUnhide);
        }
        else
        {
            EXPECT_NEAR(Now() - Entered, Timeout, 0.1f);
            // On the frame that ends the loop the record has already passed through the unregister
            // list and is waiting for a new place.
            EXPECT_EQ(Record.State, EOstraCrowdStubState::Pending) << "sent back through the unregister list";
        }
    }
}
