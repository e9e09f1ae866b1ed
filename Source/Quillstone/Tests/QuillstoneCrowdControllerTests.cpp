// The game's crowd controller: combat and loading stop new spawns, the clock gives day and night, cinematics turn on
// the dialogue tag, the roads come from the road network, and only humanoid NPCs carry the crowd's tags.
#include "AI/Crowd/QuillstoneCrowdController.h"
#include "AI/PathFollowingComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "ActorStubDoubles.h"
#include "Characters/HumanoidNPCBase.h"
#include "GraphFollowing/OstraRoadsFollowingComponent.h"
#include "Cinematic/CinematicSubsystem.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "LoadingScreenWaiter.h"
#include "Navigation/NavigationPath.h"
#include "Object/ClassRegistration.h"
#include "OstraLoadingSystem.h"
#include "RoadsDoubles.h"
#include "Crowd/OstraCrowdSubsystem.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "SkyCreatorWeatherPreset.h"
#include "ServiceDoubles.h"
#include "TimeSystem/TimeSystemInterface.h"

#include <gtest/gtest.h>

// The game AI's answer about its agent, as the test sets it.
class ACrowdAgentController : public AQuillstoneAIControllerBase
{
    QS_CLASS(ACrowdAgentController, AQuillstoneAIControllerBase)
public:
    // Bypasses the base class's own answer. The default of 0 counts neither as ready, which is 5,
    // nor as pending, which is 3.
    int32 GetAgentState() const override { return AgentState; }
    int32 AgentState = 0;
};
QS_IMPLEMENT_CLASS(ACrowdAgentController, "QuillstoneTests")

namespace
{
// Drives a crowd controller that the fixture makes and starts itself, in a world whose combat and
// road services are doubles. Stub has no pawn until a test gives it one.
class FGameCrowdTest : public FEngineTest
{
protected:
    // The clock's double in place of the game's clock.
    virtual bool UsesClockDouble() const { return false; }
    void SetUp() override
    {
        std::vector<const UClass*> Doubles = {UTestCombat::StaticClass(), UTestRoads::StaticClass()};
        std::vector<const UClass*> Replaced = {UCombatSubsystem::StaticClass(), UOstraRoadsSubsystemInterface::StaticClass()};
        // The question is asked in SetUp and not in a constructor, where a derived fixture's
        // answer would not be reached yet.
        if (UsesClockDouble())
        {
            Doubles.push_back(UTestTimeSystem::StaticClass());
            Replaced.push_back(UTimeSystemInterface::StaticClass());
        }
        FServiceDoubles::Install(Doubles, Replaced);
        FEngineTest::SetUp();
        // The screen has to be gone before a test begins, because IsCrowdActive is false while
        // loading and the tests start from an active crowd.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Controller = NewObject<UQuillstoneCrowdController>(World());
        // The tests expect CombatSubsystem and RoadsSubsystem to be filled in after these two
        // calls, although all three arguments are null.
        Controller->Initialize(nullptr, nullptr, nullptr);
        Controller->OnWorldBeginPlay();
        Stub = NewObject<UTestActorStub>(World());
    }
    void TearDown() override
    {
        // The world goes first, so the doubles are still installed while its subsystems shut down.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UQuillstoneCrowdController* Controller = nullptr;
    UTestActorStub* Stub = nullptr;
};

// A fixture of its own, because a double has to be installed before the engine starts and a test
// body would be too late.
class FGameCrowdClockTest : public FGameCrowdTest
{
protected:
    bool UsesClockDouble() const override { return true; }
};
} // namespace

TEST_F(FGameCrowdTest, CombatStopsNewSpawnsAtOnce)
{
    auto* Combat = Cast<UTestCombat>(Controller->CombatSubsystem);
    ASSERT_NE(Combat, nullptr);
    EXPECT_TRUE(Controller->IsCrowdActive());
    // No tick lies between the flag and the question, so the controller has to read the combat
    // state at each call and may not cache it.
    Combat->bInCombat = true;
    EXPECT_FALSE(Controller->IsCrowdActive());
    Combat->bInCombat = false;
    EXPECT_TRUE(Controller->IsCrowdActive());
}

// The crowd's rain is the world state's weather: dry without a preset, then the preset's rain amount as it changes.
TEST_F(FGameCrowdTest, TheCrowdsRainIsTheWeathersRainAmount)
{
    auto* Crowd = World()->GetSubsystem<UOstraCrowdSubsystem>();
    auto* WorldState = GameInstance()->GetSubsystem<UWorldStateSystemInterface>();
    ASSERT_NE(Crowd, nullptr);
    ASSERT_NE(WorldState, nullptr);
    EXPECT_FALSE(Controller->IsRainSourceValid()) << "no weather yet";
    EXPECT_EQ(Crowd->GetRainIntensity(), 0.0f);
    auto* Preset = NewObject<USkyCreatorWeatherPreset>(World());
    WorldState->ChangeWeather(Preset, 0.0f, 0.0f, 0.0f, FName("Test"), false);
    ASSERT_EQ(WorldState->GetWeatherPreset(), Preset);
    // The same preset is altered in place after ChangeWeather, so the crowd must read the amount
    // each time it is asked; a copy taken at the change would fail at 0.75. The 0.0 case is a
    // valid source that happens to be dry, unlike the missing preset above.
    for (const float Rain : {0.0f, 0.75f})
    {
        Preset->WeatherFXSettings.RainAmount = Rain;
        EXPECT_EQ(Crowd->GetRainIntensity(), Rain);
    }
}

TEST_F(FGameCrowdTest, CinematicsTurnOnTheCloseProximityDialogue)
{
    auto* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    EXPECT_FALSE(Controller->IsCloseProximityDialogueEnabled());
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    // Setting the pointer is enough; no dialogue has to be played.
    Cinematics->ActiveDialogue = Dialogue;
    EXPECT_TRUE(Controller->IsCloseProximityDialogueEnabled());
    Cinematics->ActiveDialogue = nullptr;
    EXPECT_FALSE(Controller->IsCloseProximityDialogueEnabled());
}

TEST_F(FGameCrowdTest, OnlyHumanoidNPCsCarryTheCrowdsTags)
{
    // A plain pawn has nowhere to keep the tags. Both calls must simply pass it over, as must the
    // last call below, where the stub has no pawn at all.
    Stub->Pawn = World()->SpawnActor<APawn>();
    Controller->SetCrowdTag(*Stub, 0, FName("Crowd"));
    Controller->RemoveCrowdTag(*Stub, FName("Crowd"));

    auto* NPC = World()->SpawnActor<AHumanoidNPCBase>();
    ASSERT_NE(NPC, nullptr);
    Stub->Pawn = NPC;
    // Level 3 becomes OnlyTickMontagesWhenNotRendered, and level 0 below becomes
    // AlwaysTickPoseAndRefreshBones.
    Controller->SetCrowdTag(*Stub, 3, FName("Crowd"));
    EXPECT_EQ(NPC->GetCurrentVisAnimTickOption(), EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered) << "the tag's level is its option";
    Controller->SetCrowdTag(*Stub, 0, FName("CrowdDialogue"));
    EXPECT_EQ(NPC->GetCurrentVisAnimTickOption(), EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones) << "the dialogue tick near the player";
    EXPECT_TRUE(NPC->bCrowdTagged);
    // Removing the dialogue tag brings back the tick option that level 3 gave. It also clears
    // bCrowdTagged, although the "Crowd" tag was never removed, so that flag belongs to the
    // dialogue tag.
    Controller->RemoveCrowdTag(*Stub, FName("CrowdDialogue"));
    EXPECT_EQ(NPC->GetCurrentVisAnimTickOption(), EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered);
    EXPECT_FALSE(NPC->bCrowdTagged);
    Stub->Pawn = nullptr;
    Controller->SetCrowdTag(*Stub, 0, FName("Crowd"));
}

TEST_F(FGameCrowdTest, AgentStateFiveIsReadyAndThreePendingAndTheMoveFallsBackToThePathDirection)
{
    EXPECT_FALSE(Controller->IsPawnInitReady(*Stub)) << "no pawn";
    APawn* Pawn = World()->SpawnActor<APawn>();
    auto* AI = World()->SpawnActor<ACrowdAgentController>();
    AI->Possess(Pawn);
    Stub->Pawn = Pawn;
    // State 0 is in the list to show that an agent can be neither ready nor pending.
    for (const int32 State : {0, 3, 5})
    {
        AI->AgentState = State;
        EXPECT_EQ(Controller->IsPawnInitReady(*Stub), State == 5) << State;
        EXPECT_EQ(Controller->IsPawnInitPending(*Stub), State == 3) << State;
    }
    EXPECT_FALSE(Controller->QueryPawnAi(*Stub)) << "the controller's answer is its pawn's road flag, and a plain pawn has no road agent";
    // HasFinishedRoadPath says false for a follower without a path, for a stub without a
    // controller and for a null stub alike, so false does not mean that a walk is still under way.
    EXPECT_FALSE(UQuillstoneCrowdController::HasFinishedRoadPath(Stub)) << "its road follower has no path";
    AI->UnPossess();
    EXPECT_FALSE(UQuillstoneCrowdController::HasFinishedRoadPath(Stub)) << "no controller";
    EXPECT_FALSE(UQuillstoneCrowdController::HasFinishedRoadPath(nullptr));
    AI->Possess(Pawn);

    FOstraCrowdStubRecord Record;
    EXPECT_FALSE(Controller->GetMoveDirection(*Stub, Record).has_value());
    Record.FirstPathDirection = FVector(0, 1, 0);
    // The direction counts only together with this flag; before both are set, the result is empty.
    Record.bFirstPathDirectionValid = true;
    // Comparing the optional with a vector also fails when it is empty, so no separate check for a
    // value is needed.
    EXPECT_EQ(Controller->GetMoveDirection(*Stub, Record), FVector(0, 1, 0)) << "not following a path";
}

TEST_F(FGameCrowdTest, TheRoadsComeFromTheRoadNetwork)
{
    auto* Roads = Cast<UTestRoads>(Controller->RoadsSubsystem);
    ASSERT_NE(Roads, nullptr);
    const int64 Key = UTestRoads::MakeKey(7, 3);
    // The segment runs from 100 to 400 on X with a width of 250, so its length of 300 cannot be
    // mistaken for its width.
    Roads->Segments[Key] = {FVector(100, 0, 0), FVector(400, 0, 0), 250.0f};
    // Starts 90000 cm from the query's centre, far outside the radius of 1000, so it must be
    // missing from the result.
    Roads->Segments[UTestRoads::MakeKey(1, 1)] = {FVector(90000, 0, 0), FVector(90100, 0, 0), 100.0f};
    std::vector<int64> Segments;
    EXPECT_TRUE(Controller->QueryRoadSegments(FOstraCrowdRoadQuery{World(), Controller, FVector(), 1000.0f}, Segments));
    EXPECT_EQ(Segments, std::vector<int64>{Key});
    FVector Start, End;
    float Width = 0.0f;
    Controller->GetRoadSegmentInfo(7, 3, Start, End, Width);
    EXPECT_EQ(Start, FVector(100, 0, 0));
    EXPECT_EQ(End, FVector(400, 0, 0));
    EXPECT_EQ(Width, 250.0f);
    // -1 cannot be a length, so the 300 below must have been written by the call.
    float Length = -1.0f;
    // The last output is the length here, 400 - 100 = 300, whereas GetRoadSegmentInfo gives the
    // width in that place.
    Controller->GetRoadSegment(7, 3, Start, End, Length);
    EXPECT_EQ(Length, 300.0f);
    Controller->GetRoadSegment(9, 9, Start, End, Length);
    EXPECT_EQ(Length, 300.0f) << "an unknown segment leaves the outputs";
    Roads->bAnswers = false;
    EXPECT_FALSE(Controller->QueryRoadSegments(FOstraCrowdRoadQuery{World(), Controller, FVector(), 1000.0f}, Segments));
}

TEST_F(FGameCrowdTest, ALoadingScreenStopsNewSpawns)
{
    auto* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    EXPECT_TRUE(Controller->IsCrowdActive());
    Loading->ShowLoadingScreen(true);
    // Without this check the test could pass for a wrong reason, were the screen in some other
    // state that also stops spawns.
    ASSERT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Loading);
    EXPECT_FALSE(Controller->IsCrowdActive());
}

namespace
{
// Puts the loading screen into a state as its own steps would.
class FLoadingStateSetter : public UOstraLoadingSystem
{
public:
    // Naming SetState through the derived class satisfies protected access, while the resulting
    // member pointer still has the base's type. It can therefore be applied to the real loading
    // system, which is not an FLoadingStateSetter, without a cast.
    static void Enter(UOstraLoadingSystem& System, ELoadingScreenState State) { (System.*&FLoadingStateSetter::SetState)(State); }
};
} // namespace

TEST_F(FGameCrowdTest, EveryLoadingStateButThePostLoadFadeStopsNewSpawns)
{
    auto* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    using E = ELoadingScreenState;
    // One controller goes through the states in this order, so an answer kept from the previous
    // state would show at the step from Hold to PostLoad. Idle comes last and leaves the loading
    // system at rest for the tear-down.
    const std::pair<E, bool> Cases[] = {{E::Requested, false}, {E::Loading, false}, {E::Hold, false}, {E::PostLoad, true}, {E::Idle, true}};
    for (const auto& [State, bActive] : Cases)
    {
        FLoadingStateSetter::Enter(*Loading, State);
        ASSERT_EQ(Loading->GetLoadingScreenState(), State);
        EXPECT_EQ(Controller->IsCrowdActive(), bActive) << "state " << int32(State);
    }
}

TEST_F(FGameCrowdTest, APawnFollowingAPathFacesItsCurrentTargetPoint)
{
    APawn* Pawn = World()->SpawnActor<APawn>();
    auto* AI = World()->SpawnActor<ACrowdAgentController>();
    AI->Possess(Pawn);
    Stub->Pawn = Pawn;
    Stub->Location = FVector(100, 100, 0);
    FOstraCrowdStubRecord Record;
    // Deliberately not the direction of the path's first leg, which is (0, 1, 0), so each result
    // shows which source it came from.
    Record.FirstPathDirection = FVector(1, 0, 0);
    Record.bFirstPathDirectionValid = true;

    auto Path = std::make_shared<FNavigationPath>();
    // The agent stands on the first point, so the second is the current target. From (100, 100, 0)
    // to (100, 400, 50) is (0, 300, 50); without the height it is (0, 300, 0), which normalises to
    // (0, 1, 0).
    Path->PathPoints = {FNavPathPoint{FVector(100, 100, 0)}, FNavPathPoint{FVector(100, 400, 50)}, FNavPathPoint{FVector(900, 400, 0)}};
    // The path is built by hand, so it has to be marked ready by hand before the move is
    // requested.
    Path->MarkReady();
    ASSERT_TRUE(AI->RequestMove(FAIMoveRequest(FVector(900, 400, 0)), Path).IsValid());
    UPathFollowingComponent* Following = AI->GetPathFollowingComponent();
    // The controller's path following is its road follower, so ordinary moves and road walks
    // report through the same component.
    ASSERT_EQ(Following, AI->OstraRoadsFollowingComponent);
    ASSERT_EQ(Following->GetStatus(), EPathFollowingStatus::Moving);
    ASSERT_EQ(Following->GetCurrentTargetLocation(), FVector(100, 400, 50));
    const std::optional<FVector> Direction = Controller->GetMoveDirection(*Stub, Record);
    ASSERT_TRUE(Direction.has_value());
    EXPECT_TRUE(Direction->Equals(FVector(0, 1, 0))) << *Direction << ": horizontal, towards the target point";

    // Standing on the target point (whatever the height) gives no direction of its own.
    Stub->Location = FVector(100, 400, 0);
    EXPECT_EQ(Controller->GetMoveDirection(*Stub, Record), FVector(1, 0, 0));
    Following->AbortMove(*Controller, 0);
    // Back where a running move would give (0, 1, 0), so the (1, 0, 0) below can only come from
    // the fallback.
    Stub->Location = FVector(100, 100, 0);
    EXPECT_EQ(Controller->GetMoveDirection(*Stub, Record), FVector(1, 0, 0)) << "no move: the first path direction";
}

TEST_F(FGameCrowdClockTest, TheClockGivesDayAndNight)
{
    auto* Clock = Cast<UTestTimeSystem>(GameInstance()->GetSubsystem<UTimeSystemInterface>());
    ASSERT_NE(Clock, nullptr);
    EXPECT_TRUE(Controller->IsDayPhase(nullptr));
    // The double starts with day. The flip is expected at the very next question, without a tick.
    Clock->bDay = false;
    EXPECT_FALSE(Controller->IsDayPhase(nullptr));
}
