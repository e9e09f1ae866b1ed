// The game AI controller with test pawns: which follower moves the pawn and who hears its move requests, the proxy
// component's possession events, the scripted moves' blackboard writes, the moves held back at a passage, and the
// road-agent answers, and the pawn's montage ends reaching its agent's actions.
#include "AI/Behavior/Event_MoveWithCallbackEnded.h"
#include "AIDoubles.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/DemoCommunityController.h"
#include "AI/PathFollowingComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "Actions/Fragments/OstraAIActionFragment_Control.h"
#include "Actions/Fragments/OstraAIActionFragment_Filter.h"
#include "Actions/Fragments/OstraAIActionFragment_Montage.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "ActorStubComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimationBudgetAllocator.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/ConsoleManager.h"
#include "Core/Paths.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Characters/SimpleCharacter.h"
#include "CommunityController.h"
#include "EngineTestFixture.h"
#include "EventBus/EventBusComponent.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/SplineComponent.h"
#include "GraphFollowing/OstraRoadsFollowingComponent.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "OstraGenericTree.h"
#include "OstraCharacterMovement.h"
#include "Passage/VantrelPassage.h"
#include "Quest/QuestSplinePath.h"
#include "VantrelAIControllerProxyComponent.h"
#include "VantrelCrowdFollowingComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace
{
// An agent whose combat the test sets.
class UFightingStub : public UOstraAIStub
{
    QS_CLASS(UFightingStub, UOstraAIStub)
public:
    // Tests set the flag before Possess, or call RefreshRoadsFollowing after changing it, because
    // those are the points at which the tests expect the controller to choose its follower.
    bool IsInCombat() const override { return bFighting; }
    bool bFighting = false;
};

// A creature that tells its navigation level and records the road-use votes it gets.
class ALevelledCreature : public ASimpleCharacter, public IOstraRoadsAgentInterface
{
    QS_CLASS(ALevelledCreature, ASimpleCharacter)
public:
    // The default of 2 is also what the controller answers without a pawn, so a test that must
    // prove the answer comes from the creature sets another level first.
    int32 GetNavigationLevel() const override { return Level; }
    void SetUseRoadsMode(EOstraRoadsUseMode Mode, EOstraRoadsUseRoadsChannel Channel) override { Votes.emplace_back(Mode, Channel); }
    int32 Level = 2;
    std::vector<std::pair<EOstraRoadsUseMode, EOstraRoadsUseRoadsChannel>> Votes;
};

// A door stand-in: it keeps the pawns it accepts and records those let go.
class UTestPassage : public UObject, public IVantrelPassage
{
    QS_CLASS(UTestPassage, UObject)
public:
    // Set to false during a wait, this makes the controller's next MoveTo give up the wait and
    // release the pawn.
    bool IsUsableBy(const APawn*) const override { return bUsable; }
    // One entry is added for each call, so a passage released twice would show as two elements and
    // fail an ElementsAre with one pawn.
    void ReleaseUser(APawn* Pawn) override { Released.push_back(Pawn); }
    bool bUsable = true;
    std::vector<APawn*> Released;
};

// Records the time each of its ticks is given.
class ARecordingAIController : public AQuillstoneAIControllerBase
{
    QS_CLASS(ARecordingAIController, AQuillstoneAIControllerBase)
public:
    // The base class still ticks, so the controller behaves like a plain one while the list keeps
    // the exact times handed in.
    void Tick(float DeltaSeconds) override
    {
        Ticks.push_back(DeltaSeconds);
        AQuillstoneAIControllerBase::Tick(DeltaSeconds);
    }
    std::vector<float> Ticks;
};
} // namespace

QS_IMPLEMENT_CLASS(UFightingStub, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ALevelledCreature, "QuillstoneTests", [](auto& C) { C.template Interface<IOstraRoadsAgentInterface>(); })
QS_IMPLEMENT_CLASS(UTestPassage, "QuillstoneTests", [](auto& C) { C.template Interface<IVantrelPassage>(); })
QS_IMPLEMENT_CLASS(ARecordingAIController, "QuillstoneTests")

namespace
{
// Each test starts with a controller that has no pawn. SpawnAgent makes the pawns, and the test
// itself decides when to possess them.
class QuillstoneAIControllerTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the controller is spawned into the world it
        // provides.
        FEngineTest::SetUp();
        Controller = World()->SpawnActor<AQuillstoneAIControllerBase>();
        // The counter listens to the controller's event and not to a follower's, so it rises only
        // when the controller passes on a request of the follower it is subscribed to.
        Controller->OnFollowerMoveRequested.AddLambda([this] { ++MoveRequests; });
    }
    // A character with an agent whose combat the test sets.
    template <typename T = ACharacter>
    T* SpawnAgent(const FVector& Location = FVector(0, 0, 92))
    {
        T* Pawn = World()->SpawnActor<T>(nullptr, FTransform(Location));
        auto* StubComponent = Pawn->template FindComponentByClass<UActorStubComponent>();
        // A pawn class may bring its own stub component. That one is reused, so the pawn does not
        // end up with two and the agent sits on the one that a search by class finds.
        if (!StubComponent)
        {
            StubComponent = Cast<UActorStubComponent>(Pawn->AddComponentByClass(UActorStubComponent::StaticClass()));
        }
        // Each call replaces the Stub member, so it refers to the agent of the pawn spawned last.
        // Set its combat flag after SpawnAgent, or the flag lands on an earlier pawn's agent.
        Stub = NewObject<UFightingStub>(World());
        StubComponent->SetStub(Stub);
        return Pawn;
    }
    // Asks the follower for a move it refuses (no path): the request is told all the same.
    static void Request(UPathFollowingComponent* Follower) { Follower->RequestMove(FAIMoveRequest(FVector(100, 0, 0)), nullptr); }

    AQuillstoneAIControllerBase* Controller = nullptr;
    UFightingStub* Stub = nullptr;
    int32 MoveRequests = 0;
};

// One controller takes five fresh pawns in turn, which also shows that nothing of an earlier
// pawn's choice or subscription is left over. The last part then changes the combat of a pawn that
// stays possessed.
TEST_F(QuillstoneAIControllerTest, TheFollowerFollowsCombatAndTheCreaturesKindAndItsMovesAreTold)
{
    EXPECT_EQ(Controller->GetPathFollowingComponent(), nullptr) << "no engine follower, and none chosen without a pawn";
    EXPECT_EQ(Controller->VantrelPathFollowingComponent, nullptr);
    ASSERT_NE(Controller->VantrelCrowdFollowingComponent, nullptr);
    EXPECT_EQ(Controller->VantrelCrowdFollowingComponent->GetFName(), FName("Vantrel Crowd Following Component"));
    ASSERT_NE(Controller->OstraRoadsFollowingComponent, nullptr);
    // Both followers are held as the base type so that the case table can name either one as the
    // expected result.
    UPathFollowingComponent* Crowd = Controller->VantrelCrowdFollowingComponent;
    UPathFollowingComponent* Roads = Controller->OstraRoadsFollowingComponent;
    struct FCase
    {
        const char* What;
        bool bCreature;
        int32 Level;
        bool bFighting;
        UPathFollowingComponent* Expected;
    } const Cases[] = {
        {"a humanoid out of combat", false, 0, false, Roads},   {"a humanoid in combat", false, 0, true, Crowd},
        {"a creature at level 1", true, 1, false, Roads},        {"a creature above level 1", true, 2, false, Crowd},
        {"a creature at level 1 in combat", true, 1, true, Crowd},
    };
    for (const FCase& Case : Cases)
    {
        APawn* Pawn = nullptr;
        if (Case.bCreature)
        {
            ALevelledCreature* Creature = SpawnAgent<ALevelledCreature>();
            // The level has to be set before Possess, since the follower is expected to be chosen
            // by the time that call returns.
            Creature->Level = Case.Level;
            Pawn = Creature;
        }
        else
        {
            Pawn = SpawnAgent();
        }
        // A new agent starts out of combat, so the flag is written for every case, after the spawn
        // and before the possession.
        Stub->bFighting = Case.bFighting;
        Controller->Possess(Pawn);
        EXPECT_EQ(Controller->GetPathFollowingComponent(), Case.Expected) << Case.What;
        EXPECT_EQ(Controller->ActivePathFollowingComponent.Get(), Case.Expected) << Case.What;
        EXPECT_TRUE(Case.Expected->IsActive()) << Case.What;
        // Starting from 0 makes the expected 1 mean exactly one notification. A second
        // subscription left from an earlier case would give 2.
        MoveRequests = 0;
        Request(Case.Expected);
        EXPECT_EQ(MoveRequests, 1) << Case.What << ": told before the follower refuses the move";
        Controller->UnPossess();
        EXPECT_EQ(Controller->ActivePathFollowingComponent.Get(), nullptr) << Case.What;
        // The same follower is asked again after the pawn is let go. The count stays at 1 only if
        // unpossessing also removed the controller's subscription to it.
        Request(Case.Expected);
        EXPECT_EQ(MoveRequests, 1) << Case.What << ": no pawn, no follower, nobody told";
    }

    // The new agent is out of combat, so the pawn starts on the roads follower and the switch
    // below has something to change.
    Controller->Possess(SpawnAgent());
    ASSERT_EQ(Controller->GetPathFollowingComponent(), Roads);
    Stub->bFighting = true;
    Controller->RefreshRoadsFollowing();
    EXPECT_EQ(Controller->GetPathFollowingComponent(), Crowd) << "the road agent's re-check picks up the combat";
    EXPECT_FALSE(Roads->IsActive());
    MoveRequests = 0;
    // The request goes straight to the follower that was replaced. It would still be counted if
    // the switch had only added the new subscription and kept the old one.
    Request(Roads);
    EXPECT_EQ(MoveRequests, 0) << "the old follower's subscription is gone";
    // Nothing has changed since the last refresh, so this one must leave the subscription alone.
    // If it subscribed again, the single request below would count 2.
    Controller->RefreshRoadsFollowing();
    Request(Crowd);
    EXPECT_EQ(MoveRequests, 1) << "subscribed once to the new one";
}

// Three calls that must change nothing come first, then one that must work. The last shows that
// the earlier ones were refused for what they passed in, not because the setter refuses every
// component.
TEST_F(QuillstoneAIControllerTest, SettingTheFollowerIgnoresNullDyingAndCurrentComponents)
{
    Controller->Possess(SpawnAgent());
    UPathFollowingComponent* Roads = Controller->OstraRoadsFollowingComponent;
    ASSERT_EQ(Controller->GetPathFollowingComponent(), Roads);
    Controller->SetPathFollowingComponent(nullptr);
    // Setting the current follower again must not switch it off on the way, which is why its
    // active state is checked as well as its identity.
    Controller->SetPathFollowingComponent(Roads);
    EXPECT_EQ(Controller->GetPathFollowingComponent(), Roads);
    EXPECT_TRUE(Roads->IsActive());

    // The pointer is still not null after DestroyComponent, so this case tests the check for a
    // component being destroyed, which the null call above cannot reach.
    auto* Dying = Cast<UPathFollowingComponent>(Controller->AddComponentByClass(UPathFollowingComponent::StaticClass()));
    Dying->DestroyComponent();
    Controller->SetPathFollowingComponent(Dying);
    EXPECT_EQ(Controller->GetPathFollowingComponent(), Roads);

    // A live component of the plain base class is accepted, and the switch has two halves: the new
    // follower becomes active and the old one inactive.
    auto* Plain = Cast<UPathFollowingComponent>(Controller->AddComponentByClass(UPathFollowingComponent::StaticClass()));
    Controller->SetPathFollowingComponent(Plain);
    EXPECT_EQ(Controller->GetPathFollowingComponent(), Plain);
    EXPECT_TRUE(Plain->IsActive());
    EXPECT_FALSE(Roads->IsActive());
}

TEST_F(QuillstoneAIControllerTest, PossessionTellsTheProxyAndUnpossessionReleasesEveryPassage)
{
    ACharacter* Pawn = SpawnAgent();
    // The proxy is added and its events are bound before Possess, otherwise the first two events
    // would go by unheard.
    auto* Proxy = Cast<UVantrelAIControllerProxyComponent>(Pawn->AddComponentByClass(UVantrelAIControllerProxyComponent::StaticClass()));
    std::vector<FString> Heard;
    // This tells only null from not null. Which controller the proxy holds is checked separately
    // through its Controller member.
    const auto Name = [](const AVantrelAIController* C) { return C ? FString("this") : FString("none"); };
    Proxy->OnControllerChanged.AddLambda([&](AVantrelAIController* Old, AVantrelAIController* New) { Heard.push_back("changed " + Name(Old) + " " + Name(New)); });
    Proxy->OnPossessed.AddLambda([&](AVantrelAIController* C) { Heard.push_back("possessed " + Name(C)); });
    Proxy->OnUnpossessed.AddLambda([&](AVantrelAIController* C) { Heard.push_back("unpossessed " + Name(C)); });
    Controller->Possess(Pawn);
    EXPECT_EQ(Proxy->Controller.Get(), Controller);

    auto* Waited = NewObject<UTestPassage>(World());
    auto* Used = NewObject<UTestPassage>(World());
    // The controller waits at one passage and uses another, so the test can see that unpossession
    // releases both kinds.
    ASSERT_TRUE(Controller->WaitForPassage(Waited));
    Controller->AddUsedPassage(Used);
    // The repeated passage and the null must both be harmless: the release list below shows the
    // used passage once, and the null must not be called on release.
    Controller->AddUsedPassage(Used);
    Controller->AddUsedPassage(nullptr);
    Controller->UnPossess();
    // The order is mirrored: possession tells the change first and then the possession, while
    // unpossession tells the unpossession first and then the change. Both events on the way out
    // carry null, even for the old controller, so a listener cannot learn from them who let go.
    EXPECT_THAT(Heard, ElementsAre("changed none this", "possessed this", "unpossessed none", "changed none none"));
    EXPECT_EQ(Proxy->Controller.Get(), nullptr);
    // A passage the pawn was merely waiting at is released too, and the wait itself ends with it.
    EXPECT_THAT(Waited->Released, ElementsAre(Pawn));
    EXPECT_THAT(Used->Released, ElementsAre(Pawn)) << "each passage once";
    EXPECT_FALSE(Controller->IsWaitingForPassage());
}

// Observers on the blackboard record the order in which keys change, and the tree's list of
// scheduled ticks shows whether it was asked for an update. Both are read right after each call,
// with no frame run in between.
TEST_F(QuillstoneAIControllerTest, ScriptedMovesWriteTheAbortModeFirstThenTheirKeysAndAskTheTreeForAnUpdate)
{
    Controller->Possess(SpawnAgent());
    UBlackboardComponent& Blackboard = Controller->GetOrMakeBlackboard();
    // The test gives the tree no asset to run. It is there so that the controller has a brain to
    // ask for an update, and so that the requests can be counted.
    auto* Tree = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
    Controller->SetBrainComponent(Tree);
    std::vector<FName> Writes;
    // Only the keys in this list are watched. If a scripted move starts writing another key, add
    // it here, or the write goes unnoticed.
    for (const FName Key : {CommunityBlackboardKeys::APDesiredAbortMode, Controller->MovementTargetActorBBKey, Controller->ShouldFollowTargetBBKey,
                            Controller->ShouldTrackTargetBBKey, Controller->SplinePathBBKey, Controller->MoveBackwardsBBKey,
                            Controller->PlayerLostDistanceBBKey, Controller->EscapeTargetActorBBKey, Controller->EscapeWaypointTagBBKey,
                            Controller->EscapeReactionDistanceBBKey})
    {
        // All observers append to one list, which keeps the order across different keys and not
        // just within one.
        Blackboard.RegisterObserver(Key, UBlackboardComponent::FOnBlackboardChange::CreateLambda([&Writes](const UBlackboardComponent&, FName Changed) {
                                        Writes.push_back(Changed);
                                    }));
    }
    AActor* Target = World()->SpawnActor<AActor>();
    auto* Path = World()->SpawnActor<AQuestSplinePath>();
    FName Tag("Escape.Barn");
    // The cases share one blackboard and depend on their order. The last argument of the four
    // starting calls alternates between true and false, so the abort mode changes each time and is
    // told. The lost distance goes from 700 to 800 for the same reason. Reordering cases, or
    // reusing a value, can make an expected write disappear.
    struct FCase
    {
        const char* What;
        std::function<void()> Do;
        // For the same spline in the other direction, SplinePath is expected twice around
        // MoveBackwards. An unchanged value is not told, so the key must leave the path before the
        // direction is written and take it again afterwards.
        std::vector<FName> Expected;
    } const Cases[] = {
        {"move to an actor", [&] { Controller->AIMoveToActor(Target, true, false, true); },
         {"APDesiredAbortMode", "MovementTargetActor", "ShouldFollowTarget", "ShouldTrackTarget"}},
        {"along a spline", [&] { Controller->AIMoveAlongSpline(Path, 700.0f, false, false); },
         {"APDesiredAbortMode", "MoveBackwards", "SplinePath", "PlayerLostDistance"}},
        {"the same spline the other way", [&] { Controller->AIMoveAlongSpline(Path, 800.0f, true, true); },
         {"APDesiredAbortMode", "SplinePath", "MoveBackwards", "SplinePath", "PlayerLostDistance"}},
        {"escape", [&] { Controller->AIStartEscapeFromActor(Target, Tag, 1500.0f, false); },
         {"APDesiredAbortMode", "EscapeTargetActor", "EscapeWaypointTag", "EscapeReactionDistance"}},
        {"stop escaping", [&] { Controller->AIStopEscapeFromActor(); }, {"EscapeTargetActor"}},
        {"stop following", [&] { Controller->AIStopFollowing(); }, {"MovementTargetActor"}},
        {"stop the spline", [&] { Controller->AIStopMovingAlongSpline(); }, {"SplinePath"}},
    };
    for (const FCase& Case : Cases)
    {
        Writes.clear();
        // The count is taken before each call because the list keeps growing over the cases. Each
        // scripted call must add one entry, however many keys it writes.
        const size_t Ticks = Tree->GetScheduledTicks().size();
        Case.Do();
        EXPECT_EQ(Writes, Case.Expected) << Case.What;
        EXPECT_EQ(Tree->GetScheduledTicks().size(), Ticks + 1) << Case.What;
    }
    // The three stopping calls write no abort mode, so this is still the value from the escape,
    // whose last argument was false.
    EXPECT_EQ(Controller->GetDesiredAbortMode(), ECommunityActionAbortMode::WaitForLoopEnd);
    // The target key was cleared by AIStopFollowing, so this call sets it anew, and the checks
    // below read the values themselves after the cases looked only at the order of writes.
    Controller->AIMoveToActor(Target, true, false, true);
    EXPECT_EQ(Controller->GetDesiredAbortMode(), ECommunityActionAbortMode::JumpToFastOut) << "the fast way out";
    // Each write above is a change: the blackboard tells none for a value it holds already.
    EXPECT_EQ(Blackboard.GetValueAsObject(Controller->MovementTargetActorBBKey), Target);
    EXPECT_TRUE(Blackboard.GetValueAsBool(Controller->ShouldFollowTargetBBKey));
}

// Adds a floor, a built navigation mesh and a possessed pawn, so that MoveTo can find real paths.
class QuillstoneAIControllerNavTest : public QuillstoneAIControllerTest
{
protected:
    void SetUp() override
    {
        QuillstoneAIControllerTest::SetUp();
        auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        // The extent is half the size: the floor is 2000 by 2000 and 100 high. With its centre at
        // a height of -50, its top lies at 0, the height of the goals.
        Floor->SetBoxExtent(FVector(1000, 1000, 50));
        Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
        // The build has to follow the placing of the floor, or there would be no surface for the
        // paths.
        UNavigationSystemV1::GetCurrent(World())->Build();
        // The pawn starts at x = -600, at least 700 from the goals used in the passage test, so no
        // move there is finished as soon as it is asked for.
        Pawn = SpawnAgent(FVector(-600, 0, 92));
        Controller->Possess(Pawn);
    }
    static FAIMoveRequest To(double X) { return FAIMoveRequest(FVector(X, 0, 0)).SetAcceptanceRadius(20.0f); }
    // Reads the end of the path the follower holds now. Without a path it gives the zero vector,
    // which cannot be mistaken for a goal, since the tests compare with x = 200 or 300.
    FVector Goal() const
    {
        const auto& Path = Controller->GetPathFollowingComponent()->GetPath();
        return Path && !Path->PathPoints.empty() ? Path->PathPoints.back().Location : FVector();
    }
    ACharacter* Pawn = nullptr;
};

// One door is taken through four waits in a row: released with a held move, released without one,
// given up because the door became unusable, and refused because a passage is in use. Each step
// relies on the moves left by the one before.
TEST_F(QuillstoneAIControllerNavTest, MovesWaitAtAPassageAndGoOnWhenItLetsThePawnGo)
{
    auto* Door = NewObject<UTestPassage>(World());
    auto* Other = NewObject<UTestPassage>(World());
    // A move must be under way first, or the idle status below would not show that waiting stopped
    // it.
    ASSERT_EQ(Controller->MoveTo(To(500)).Code, EPathFollowingRequestResult::RequestSuccessful);
    ASSERT_TRUE(Controller->WaitForPassage(Door));
    EXPECT_EQ(Controller->GetPathFollowingComponent()->GetStatus(), EPathFollowingStatus::Idle) << "waiting stops the pawn";
    // Waiting again at the same passage counts as success, while a second passage is refused and
    // does not replace the first.
    EXPECT_TRUE(Controller->WaitForPassage(Door)) << "the same passage again";
    EXPECT_FALSE(Controller->WaitForPassage(Other));

    // The caller gets a failure and no move id, yet the request is kept. Code that starts moves
    // during a wait therefore cannot follow them by the returned id; GetResumedMoveId gives the
    // one used later.
    const FPathFollowingRequestResult Held = Controller->MoveTo(To(300));
    EXPECT_EQ(Held.Code, EPathFollowingRequestResult::Failed);
    EXPECT_FALSE(Held.MoveId.IsValid());
    EXPECT_EQ(Controller->GetDeferredMoveRequest().GetGoalLocation(), FVector(300, 0, 0));
    Controller->OnPassageReleasedWithResume(Other);
    EXPECT_TRUE(Controller->IsWaitingForPassage()) << "another passage's word changes nothing";

    Controller->OnPassageReleasedWithResume(Door);
    EXPECT_FALSE(Controller->IsWaitingForPassage());
    EXPECT_TRUE(Controller->GetResumedMoveId().IsValid());
    EXPECT_NEAR(Goal().X, 300.0, 1.0) << "the held move goes on";

    // No move is asked for during this wait, so nothing is held. The follower takes up the last
    // valid move, which is the resumed one to 300 and no longer the first one to 500.
    ASSERT_TRUE(Controller->WaitForPassage(Door));
    Controller->OnPassageReleasedWithoutResume(Door);
    EXPECT_NEAR(Goal().X, 300.0, 1.0) << "the last valid move goes on";

    ASSERT_TRUE(Controller->WaitForPassage(Door));
    // This request to 100 is held. It must be forgotten when the next one, to 200, finds the door
    // unusable and goes through directly.
    Controller->MoveTo(To(100));
    Door->bUsable = false;
    Controller->MoveTo(To(200));
    EXPECT_FALSE(Controller->IsWaitingForPassage()) << "the passage no longer has the pawn";
    // Although three waits have ended by now, the door was told once. The first two ended by the
    // door's own word, and only the wait the controller gave up calls ReleaseUser.
    EXPECT_THAT(Door->Released, ElementsAre(Pawn));
    EXPECT_NEAR(Goal().X, 200.0, 1.0);
    // A dropped request is recognised by having the goal of a newly made one.
    EXPECT_EQ(Controller->GetDeferredMoveRequest().GetGoalLocation(), FAIMoveRequest().GetGoalLocation()) << "the held request is dropped";

    // The door is made usable again, so the refusal below is down to the passage in use and not to
    // the state left from the last step.
    Door->bUsable = true;
    Controller->AddUsedPassage(Door);
    EXPECT_FALSE(Controller->WaitForPassage(Other)) << "a passage in use";
    EXPECT_FALSE(Controller->IsWaitingForPassage());
}

// Three walks are made: to the target before it is on the board, to a place while the target is on
// the board, and to the target again. Only the last meets both conditions, so exactly one result
// may arrive.
TEST_F(QuillstoneAIControllerNavTest, TheDemoControllerTellsItsEventBusHowAMoveToItsMovementTargetEndedAndOfNoOtherMove)
{
    // The fixture's controller already has the pawn, so it lets go before the demo controller
    // takes it.
    Controller->UnPossess();
    auto* Demo = World()->SpawnActor<ADemoCommunityController>();
    Demo->Possess(Pawn);
    // The walks run from x = -600 to the target at -200, back to -400, then to -200 again. Each
    // one covers real ground and cannot end where it began.
    AActor* Target = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(-200, 0, 92)));
    std::vector<EPathFollowingResult> OnBus, Raised;
    Demo->GetEventBus()->RegisterListener<UEvent_MoveWithCallbackEnded>(FEventBusListener::CreateLambda([&OnBus](UBaseEvent* Event) {
        OnBus.push_back(Cast<UEvent_MoveWithCallbackEnded>(Event)->MoveResult);
    }));
    Demo->OnMoveWithCallbackEnded.AddLambda([&Raised](EPathFollowingResult Result) { Raised.push_back(Result); });
    const auto Walk = [&](const FAIMoveRequest& Request) {
        // An assertion inside a lambda leaves only the lambda. After a refused request the test
        // goes on, and the expectations that follow fail as well.
        ASSERT_EQ(Demo->MoveTo(Request).Code, EPathFollowingRequestResult::RequestSuccessful) << (Request.GetGoalActor() ? "to the target" : "to a place");
        // The limit of 600 frames keeps a pawn that never arrives from hanging the test; the
        // checks after the walk then report the missing result.
        for (int32 Frame = 0; Frame < 600 && Demo->GetPathFollowingComponent()->GetStatus() != EPathFollowingStatus::Idle; ++Frame)
        {
            Loop.Tick();
        }
        // Two more frames run after the follower has gone idle, so an event that comes slightly
        // late is still counted, including one that should not come at all.
        Loop.TickFrames(2);
    };

    Walk(FAIMoveRequest(Target).SetAcceptanceRadius(20.0f));
    EXPECT_THAT(OnBus, IsEmpty()) << "the target is not on the board";
    // This puts the target on the board. The walk to it below uses the same request as the first
    // walk, so the board is what makes the difference.
    Demo->AIMoveToActor(Target, false, false, false);
    Walk(FAIMoveRequest(FVector(-400, 0, 0)).SetAcceptanceRadius(20.0f));
    EXPECT_THAT(OnBus, IsEmpty()) << "a move to a place is no scripted move";
    Walk(FAIMoveRequest(Target).SetAcceptanceRadius(20.0f));
    EXPECT_THAT(OnBus, ElementsAre(EPathFollowingResult::Success));
    EXPECT_THAT(Raised, ElementsAre(EPathFollowingResult::Success)) << "the controller's own event first";
}

TEST_F(QuillstoneAIControllerTest, ThePawnFacesItsFocusAndTheRoadAnswersComeFromItsAgent)
{
    // With no pawn yet, these are the controller's own answers. They are the baseline for the
    // creature's level below.
    EXPECT_EQ(Controller->GetNavigationLevel(), 2);
    EXPECT_EQ(Controller->GetRoadsAgentIndex(), -1);
    EXPECT_EQ(Controller->GetRoadsAgentRecord().First, 2);
    EXPECT_EQ(Controller->GetRoadsAgentRecord().Second, 512);
    EXPECT_EQ(Controller->GetRoadsFollowingComponent(), Controller->OstraRoadsFollowingComponent);

    ALevelledCreature* Creature = SpawnAgent<ALevelledCreature>(FVector(0, 0, 92));
    // The value 7 differs from the default of 2 shared by the creature and the controller, so it
    // can only have come through the pawn.
    Creature->Level = 7;
    Controller->Possess(Creature);
    EXPECT_EQ(Controller->GetNavigationLevel(), 7);
    Controller->BP_SetCanEverUseRoads(false);
    Controller->BP_SetCanEverUseRoads(true);
    using EMode = EOstraRoadsUseMode;
    // The votes are compared by their numbers: forbidding roads gives mode 2, allowing them gives
    // mode 0, both on channel 2. The list also fixes the order and shows that each call votes
    // once.
    EXPECT_THAT(Creature->Votes, ElementsAre(std::pair(EMode(2), EOstraRoadsUseRoadsChannel(2)), std::pair(EMode(0), EOstraRoadsUseRoadsChannel(2))));

    AActor* Focus = World()->SpawnActor<AActor>(nullptr, FTransform(FVector(0, 500, 0)));
    // A plain actor takes its place from its root component, so a root is added first and the
    // location is then set again on it.
    Focus->SetRootComponent(Cast<USceneComponent>(Focus->AddComponentByClass(USceneComponent::StaticClass())));
    Focus->SetActorLocation(FVector(0, 500, 0));
    Controller->SetFocus(Focus);
    Creature->GetCharacterMovement()->bUseControllerDesiredRotation = true;
    // The creature stands at the origin of the plane and the focus 500 along Y, which is a yaw of
    // 90. The creature is 92 higher than the focus, so a pitch of 0 shows that the height
    // difference is left out and the pawn stays upright.
    EXPECT_NEAR(Controller->GetDesiredRotation().Yaw, 90.0, 0.01);
    EXPECT_EQ(Controller->GetDesiredRotation().Pitch, 0.0);
    // With the movement's flag off, the focus no longer counts here and the control rotation is
    // returned as it is.
    Creature->GetCharacterMovement()->bUseControllerDesiredRotation = false;
    EXPECT_EQ(Controller->GetDesiredRotation(), Controller->GetControlRotation());

    auto* Profile = NewObject<UOstraCharacterMovementProfile>(World());
    Controller->RoadsMovementProfile = Profile;
    auto* Movement = Cast<UOstraCharacterMovement>(Creature->GetCharacterMovement());
    ASSERT_NE(Movement, nullptr);
    Controller->OnRoadsFollowingChanged(true);
    const int32 Handle = Controller->GetRoadsMovementProfileHandle();
    // A handle of -1 stands for no pushed profile; any other value is the one needed to pop it
    // again.
    EXPECT_NE(Handle, -1);
    // A repeated start must keep the first handle. Pushing again would overwrite it, and the first
    // profile could then no longer be popped.
    Controller->OnRoadsFollowingChanged(true);
    EXPECT_EQ(Controller->GetRoadsMovementProfileHandle(), Handle) << "pushed once per road start";
    Controller->OnRoadsPathFinished(0);
    EXPECT_EQ(Controller->GetRoadsMovementProfileHandle(), -1);
    // Popping the old handle by hand fails, which proves that the profile really left the movement
    // component and that the controller did not merely forget its handle.
    EXPECT_FALSE(Movement->PopMovementProfile(Handle)) << "popped by its handle already";
}
// The agent's action plays a montage and waits a long delay beside it, so only a stop ends it before the delay does.
TEST_F(QuillstoneAIControllerTest, AnActionWhoseMontageIsInterruptedStopsThroughThePawnsMontageEndsWhilePossessed)
{
    // The bundled demo montages.
    struct FBundledContent
    {
        // The content root is set by the constructor and cleared by the destructor, so it is
        // cleared even when an assertion ends the test early.
        FBundledContent() { FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content"); }
        ~FBundledContent() { FAssetRegistry::Get().ClearContentRoot(); }
    } const Content;
    auto* Pawn = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(0, 0, 92)));
    auto* StubComponent = Cast<UActorStubComponent>(Pawn->AddComponentByClass(UActorStubComponent::StaticClass()));
    auto* Agent = NewObject<UTestAIStub>(World());
    StubComponent->SetStub(Agent);
    // The links are made by hand in each direction: the component holds the agent, the agent its
    // pawn and board, and the board points back to the agent.
    Agent->Pawn = Pawn;
    Agent->Board = NewObject<UOstraAIBoard>(Agent);
    Agent->Board->AIStub = Agent;
    auto* Definition = NewObject<UOstraAIDef>(Agent);
    Definition->AssetTreeGeneric = NewObject<UOstraGenericTree>(Agent);
    FOstraAIActionFragment_Delay Wait;
    // The whole test steps the animation by less than one second, so a delay of 100 cannot be what
    // finishes the action.
    Wait.Delay = 100.0f;
    FOstraAIActionFragment_Montage Cheer;
    Cheer.Montages.emplace_back(FSoftObjectPath("/Game/Animation/AM_DemoIdleCheer"));
    // The filter carries the same tag that StartAction gives its action, and the delay and the
    // montage are both its children. The tree is built from the inside out and handed over by
    // UseDefinition once complete.
    FOstraAIActionFragment_Filter_Tag Filter;
    Filter.Tag = TAG_OstraAI_Action_Generic_Wait;
    Filter.Children = {FInstancedStruct::Make(Wait), FInstancedStruct::Make(Cheer)};
    Definition->AssetTreeGeneric->RootNodes = {FInstancedStruct::Make(Filter)};
    Agent->UseDefinition(Definition);
    // This montage belongs to no action. The test uses it first as the one that is interrupted and
    // later as the one that interrupts.
    auto* Talk = FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_DemoIdleTalk"));
    ASSERT_NE(Talk, nullptr);

    USkeletalMeshComponent* Mesh = Pawn->GetMesh();
    // Steps the mesh's pose by hand, 0.1 seconds at a time, so three frames are 0.3 seconds of
    // animation.
    const auto Frames = [Mesh](int32 Count) {
        for (int32 Frame = 0; Frame < Count; ++Frame)
        {
            Mesh->TickPoseForMovement(0.1f);
        }
    };
    const auto StartAction = [Agent]() {
        auto* Action = NewObject<UOstraAIActionExecutionContext>(Agent);
        Action->AIStub = Agent;
        Action->ActionDesc.ActionTag = TAG_OstraAI_Action_Generic_Wait;
        Action->ActionDesc.Tags.AddTag(TAG_OstraAI_Action_Generic_Wait);
        // A fatal assertion cannot be used in a lambda that returns a value, so a failed start is
        // reported here and the lambda goes on.
        EXPECT_TRUE(Action->BeginAction());
        Action->RunFragments();
        // The action joins the board's active list only after its fragments have started.
        // EndAction takes it off again, and every started action in this test needs that call.
        Agent->Board->ActiveActions.push_back(Action);
        return Action;
    };
    const auto EndAction = [Agent](UOstraAIActionExecutionContext* Action) {
        std::erase(Agent->Board->ActiveActions, Action);
        Action->EndAction();
    };

    // Possession comes before the new animation instance on purpose: the montage ends expected
    // below come from an instance that did not exist when the controller took the pawn.
    Controller->Possess(Pawn);
    // As the community controller does after the possession: the mesh makes its animation instance anew.
    Mesh->SetAnimInstanceClass(UAnimInstance::StaticClass());
    UAnimInstance* Anim = Mesh->GetAnimInstance();
    ASSERT_NE(Anim, nullptr);

    // The foreign montage plays first and the action's own montage then replaces it. The end heard
    // is thus an interruption, but of a montage the action does not own, and it must not stop the
    // action.
    Anim->Montage_Play(Talk);
    UOstraAIActionExecutionContext* Action = StartAction();
    ASSERT_NE(Anim->GetActiveMontageInstance(), nullptr);
    EXPECT_EQ(Anim->GetActiveMontageInstance()->GetMontage()->GetName(), "AM_DemoIdleCheer");
    Frames(3);
    EXPECT_FALSE(Anim->Montage_IsActive(Talk)) << "the montage of no action ended under the action's";
    EXPECT_FALSE(Action->IsFinished()) << "a montage of no action changes nothing";

    // Now the roles are swapped: the foreign montage interrupts the action's own, and this end has
    // to stop the whole action even though the delay has hardly begun.
    Anim->Montage_Play(Talk);
    Frames(3);
    EXPECT_TRUE(Action->IsFinished()) << "its montage interrupted, the action stops, its delay with it";
    EndAction(Action);
    // Stopped without a blend, so the next part does not begin with a montage left over from this
    // one.
    Anim->StopAllMontages(0.0f);

    Controller->UnPossess();
    // The same interruption is repeated with the pawn let go. Only the possession differs, so an
    // unfinished action shows that the montage ends arrive through the controller.
    Action = StartAction();
    Anim->Montage_Play(Talk);
    Frames(3);
    EXPECT_FALSE(Action->IsFinished()) << "let go, the pawn's montage ends reach no action: the delay holds it";
    // Nothing else has ended this action, so the test does it and leaves the board empty.
    EndAction(Action);
}

// The AI's significance paces the controller, its brain and the pawn's movement alike; the population's budget,
// when it is lower, holds the movement back further.
TEST_F(QuillstoneAIControllerTest, TheTickSignificanceGivesTheAIAndTheMovementTheirIntervalsAndALowerBudgetHoldsTheMovement)
{
    auto* Pawn = SpawnAgent<ASimpleCharacter>();
    Controller->Possess(Pawn);
    auto* Brain = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
    ASSERT_NE(Brain, nullptr);
    // The brain must be known to the controller before a significance is applied, since its tick
    // interval is checked along with the controller's.
    Controller->SetBrainComponent(Brain);
    auto* Movement = Cast<UQuillstoneCharacterMovement>(Pawn->GetCharacterMovement());
    ASSERT_NE(Movement, nullptr);
    struct FCase
    {
        // In these cases an interval is (1 - value) * 0.5 seconds. The AI uses the significance,
        // the movement the lower of significance and budget. With 0.75 and 0.5 the AI gets 0.125
        // and the movement 0.25. Values above 1 count as 1, and a significance that is not a
        // number gives the full rate.
        float Significance, Budget, AIInterval, MovementInterval;
    };
    const FCase Cases[] = {
        {1.0f, 1.0f, 0.0f, 0.0f},      {0.5f, 1.0f, 0.25f, 0.25f}, {0.0f, 1.0f, 0.5f, 0.5f},
        {0.75f, 0.5f, 0.125f, 0.25f},  // the budget is lower
        {0.25f, 0.5f, 0.375f, 0.375f}, // the AI is lower
        {1.0f, 0.0f, 0.0f, 0.5f},      {2.0f, 1.0f, 0.0f, 0.0f},   {std::nanf(""), 1.0f, 0.0f, 0.0f},
    };
    // The cases run on the same objects, so they also show an interval going back down, as from
    // 0.375 to 0 for the AI between the fifth and the sixth case.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "significance " << Case.Significance << ", budget " << Case.Budget);
        Pawn->SetMovementBudget(Case.Budget);
        Controller->ApplyTickSignificance(Case.Significance);
        EXPECT_FLOAT_EQ(Controller->PrimaryActorTick.TickInterval, Case.AIInterval);
        EXPECT_FLOAT_EQ(Brain->PrimaryComponentTick.TickInterval, Case.AIInterval);
        EXPECT_FLOAT_EQ(Movement->PrimaryComponentTick.TickInterval, Case.MovementInterval);
        // The movement component has two tick functions, and both need the same interval, or one
        // of them would run at a different pace from the other.
        EXPECT_FLOAT_EQ(Movement->AsyncMovementTickFunction.TickInterval, Case.MovementInterval);
        // The lower of the two values is used for the interval but must not be stored as the
        // budget. Otherwise a low significance would keep holding the movement back after it had
        // risen again.
        EXPECT_FLOAT_EQ(Movement->GetMovementBudget(), Case.Budget) << "the budget stays the population's";
    }
}

// Possessed, the pawn joins the budget's ranking. Held back there the AI ticks at its interval with the time gathered;
// brought back to full rate it ticks at once with all the time that waited, so no time is lost; unpossessed, the
// pawn leaves the ranking and the AI and movement tick every frame again.
TEST_F(QuillstoneAIControllerTest, APossessedPawnJoinsTheBudgetAndBackAtFullRateItsAITakesTheTimeThatWaited)
{
    IConsoleVariable* FullRate = FConsoleManager::Get().FindVariable("a.Budget.TickFullRateCount");
    ASSERT_NE(FullRate, nullptr);
    auto* Recording = World()->SpawnActor<ARecordingAIController>();
    auto* Pawn = SpawnAgent<ASimpleCharacter>();
    Recording->Possess(Pawn);
    FAnimationBudgetAllocator* Budget = FAnimationBudgetAllocator::Find(World());
    ASSERT_NE(Budget, nullptr);
    EXPECT_THAT(Budget->GetRankedCharacters(), Contains(Pawn));
    const UOstraCharacterMovement* Movement = Pawn->GetOstraCharacterMovement();
    // With room for no character at full rate, the ranked pawn is held back from the next frame
    // on. A significance of 0.75 gives an interval of (1 - 0.75) * 0.5 = 0.125 seconds.
    FullRate->Set("0");
    Loop.TickFrames(1);
    EXPECT_FLOAT_EQ(Recording->GetTickSignificance(), 0.75f);
    EXPECT_FLOAT_EQ(Movement->GetTickSignificance(), 0.75f);
    EXPECT_FLOAT_EQ(Recording->PrimaryActorTick.TickInterval, 0.125f);
    // The list is emptied and the world time noted at the same moment, between two frames, so that
    // the sum of the ticks can later be compared with the time that passed.
    Recording->Ticks.clear();
    const double Start = World()->GetTimeSeconds();
    Loop.TickFrames(20);
    const size_t HeldTicks = Recording->Ticks.size();
    // Twenty frames give at most three ticks, and each must carry at least the interval, which
    // shows that the time of the skipped frames is gathered.
    EXPECT_LT(HeldTicks, 4u);
    for (const float Delta : Recording->Ticks)
        EXPECT_GE(Delta, 0.125f);
    // One pawn fits easily within 32, so it returns to the full rate while part of an interval is
    // still waiting.
    FullRate->Set("32");
    Loop.TickFrames(3);
    EXPECT_FLOAT_EQ(Recording->GetTickSignificance(), 1.0f);
    // This must stop the test on failure, because the next check reads the element at HeldTicks,
    // the first tick after the change.
    ASSERT_GT(Recording->Ticks.size(), HeldTicks + 1);
    // A tick that carried only its own frame would be one frame long. Anything above one and a
    // half shows that waiting time was added to it.
    EXPECT_GT(Recording->Ticks[HeldTicks], World()->GetDeltaSeconds() * 1.5f) << "the first tick at full rate takes what waited";
    double Sum = 0.0;
    for (const float Delta : Recording->Ticks)
        Sum += Delta;
    // The ticks of both phases together must equal the time that passed, so none was lost or
    // counted twice at the change of rate. The tolerance covers the rounding of the summed floats.
    EXPECT_NEAR(Sum, World()->GetTimeSeconds() - Start, 1e-4);
    // The pawn is held back once more, so that unpossessing has an interval to undo; at full rate
    // the checks below would pass without any reset.
    FullRate->Set("0");
    Loop.TickFrames(1);
    Recording->UnPossess();
    EXPECT_THAT(Budget->GetRankedCharacters(), Not(Contains(Pawn)));
    EXPECT_FLOAT_EQ(Recording->PrimaryActorTick.TickInterval, 0.0f);
    EXPECT_FLOAT_EQ(Movement->GetTickSignificance(), 1.0f);
    // Console variables belong to the process and not to this world, so the count is raised again
    // for the tests that follow.
    FullRate->Set("32");
}

} // namespace
