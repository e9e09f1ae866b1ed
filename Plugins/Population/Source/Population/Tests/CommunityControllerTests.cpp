// The community controller's blackboard protocol (arrival test, acceptable radius, assignments, lifted locations and
// turned yaws) and the community tree's nodes: the way-point switcher, the action-point readiness decorator and
// wait task, the arrival task and the way-point task.
#include "AI/BehaviorTree.h"
#include "ActionPointConditions.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "ActorStubComponent.h"
#include "ActorStubDoubles.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionSlotComponent.h"
#include "Actors/WayPoint.h"
#include "Actors/WaypointSlotComponent.h"
#include "BehaviorTree/BTDecorator_IsAPReady.h"
#include "BehaviorTree/BTService_Community_ObjectSwitcher.h"
#include "BehaviorTree/BTTask_BaseUseWayPoint.h"
#include "BehaviorTree/BTTask_Community_EvaluateTargetReached.h"
#include "BehaviorTree/BTTask_WaitUntilAPIsReady.h"
#include "CommunityController.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "CommunityTestFixture.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

namespace
{
namespace Keys = CommunityBlackboardKeys;

// The override of 800 lies above the limit of 500, so a radius of 500 shows the clamp at work,
// while 800 would show the override passed through unchanged.
class UWideReachDefinition : public UCommunityNPCDefinitionBase
{
    QS_CLASS(UWideReachDefinition, UCommunityNPCDefinitionBase)
public:
    float GetAcceptableRadiusOverride() const override { return 800.0f; }
};

// A character made from a definition class.
class ADefinedCharacter : public ACharacter, public IDefinedNPCInterface
{
    QS_CLASS(ADefinedCharacter, ACharacter)
public:
    void SetDefinitionClass(UClass* InDefinitionClass) override { DefinitionClass = InDefinitionClass; }
    UClass* GetDefinitionClass() const override { return DefinitionClass; }
    // Null means that the character has no definition, and the radius then comes from the
    // settings. The field is public, so a test can set it without going through the interface.
    UClass* DefinitionClass = nullptr;
};

// A stub binding that takes or refuses every request, and counts them.
class UCountingStubComponent : public UActorStubComponent
{
    QS_CLASS(UCountingStubComponent, UActorStubComponent)
public:
    // The kind is recorded before the answer is given, so a refused request is counted just like
    // one that is taken.
    bool RequestNewCommunityObject(ECommunityObjectType Kind) override
    {
        Requests.push_back(Kind);
        return bTake;
    }
    // Kept apart from Requests, so a test can tell a call for a whole new assignment from a
    // request for one kind of object.
    uint8 OnNewAssignmentNeeded() override
    {
        ++NewAssignmentsAsked;
        return 0;
    }
    std::vector<ECommunityObjectType> Requests;
    int32 NewAssignmentsAsked = 0;
    // The answer to every following request. Tests switch it to false to see what a node does when
    // its request is refused.
    bool bTake = true;
};

// Holds while the test says so.
struct FSwitchedPointCondition : FActionPointCondition_Base
{
    QS_DERIVED_STRUCT(FSwitchedPointCondition, FActionPointCondition_Base)
    static inline bool bOpen = true;
    // The context is ignored. The answer comes from a static, so the copy that
    // FInstancedStruct::Make stores in a point follows later changes made by the test.
    bool Test(const FActionPointCondition_Context&) const override { return bOpen; }
};
} // namespace

QS_IMPLEMENT_CLASS(UWideReachDefinition, "PopulationTests")
QS_IMPLEMENT_CLASS(ADefinedCharacter, "PopulationTests", [](auto& C) { C.template Interface<IDefinedNPCInterface>(); })
QS_IMPLEMENT_CLASS(UCountingStubComponent, "PopulationTests")
QS_IMPLEMENT_STRUCT(FSwitchedPointCondition, "PopulationTests")

class FCommunityControllerTest : public FCommunityWorldTest
{
protected:
    // The pawn is possessed before a test assigns anything, and the counting stub sits on the
    // pawn, where the requests made by the tree nodes arrive.
    void SetUp() override
    {
        FCommunityWorldTest::SetUp();
        Pawn = World()->SpawnActor<ADefinedCharacter>(ADefinedCharacter::StaticClass(), FTransform());
        // The half height of 90 is what lifts targets: a place at z 0 is written to the blackboard
        // at z 90, or at z 180 once the pawn is scaled by 2.
        Pawn->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        Controller = World()->SpawnActor<ACommunityController>(ACommunityController::StaticClass(), FTransform());
        Controller->Possess(Pawn);
        Stub = Cast<UCountingStubComponent>(Pawn->AddComponentByClass(UCountingStubComponent::StaticClass()));
    }
    // Makes a point whose slots all lie at the point's own origin. Without a montage path the
    // slots keep their default AnimMontage.
    AActionPoint* SpawnActionPoint(const FVector& Location, int32 Slots, const char* Montage = nullptr)
    {
        // Spawning is deferred so that the slots and their montages are in place before
        // FinishSpawning begins the point's normal start.
        auto* Point = World()->SpawnActorDeferred<AActionPoint>(AActionPoint::StaticClass(), FTransform(Location));
        for (int32 Index = 0; Index < Slots; ++Index)
        {
            auto* Slot = Cast<UActionSlotComponent>(Point->AddComponentByClass(UActionSlotComponent::StaticClass(), false, FTransform()));
            if (Montage)
            {
                Slot->AnimMontage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath(Montage));
            }
        }
        Point->FinishSpawning(FTransform(Location));
        return Point;
    }
    // Location and SlotLocation start out equal. A test that must tell the approach place from the
    // exact slot place overwrites SlotLocation afterwards.
    static FCommunityObjectReservation PointAt(const FVector& Location, int32 Slot = 0)
    {
        FCommunityObjectReservation Point;
        Point.SlotIndex = Slot;
        Point.Location = Point.SlotLocation = Location;
        return Point;
    }
    // Makes the component on first use and keeps it, because node memory and running tasks must
    // last from one call to the next within a test.
    UBehaviorTreeComponent& Tree()
    {
        if (!TreeComponent)
        {
            // The component is added to the controller, which is how the nodes run through it come
            // to act on this controller and its blackboard.
            TreeComponent = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
        }
        return *TreeComponent;
    }
    // Makes the blackboard on demand, so a test can write keys before any object has been
    // assigned.
    UBlackboardComponent& Board() { return Controller->GetOrMakeBlackboard(); }

    // These are plain pointers to objects made in the test world. TreeComponent stays null until
    // Tree() is first called; SetUp fills the others.
    ADefinedCharacter* Pawn = nullptr;
    ACommunityController* Controller = nullptr;
    UCountingStubComponent* Stub = nullptr;
    UBehaviorTreeComponent* TreeComponent = nullptr;
};

// Height and horizontal distance are judged separately: a target 100 above passes with a tolerance
// of only 5, so height does not add to the distance. The lower bound of 200 is inclusive, while
// the horizontal limit is exclusive: (3, 4) is exactly 5 away and fails.
TEST_F(FCommunityControllerTest, ALocationIsReachedInsideTheHeightWindowAndStrictlyInsideTheTolerance)
{
    struct FCase
    {
        const char* Name;
        FVector Target;
        // Selects the wide tolerance of 150 instead of the normal one. The last two cases show
        // that this limit is exclusive as well.
        bool bAtSpawn;
        bool bReached;
    };
    // Tolerance: 5 (the larger of APDistanceTolerance 5 and APAcceptableRadius 5), 150 at spawn.
    const FCase Cases[] = {
        {"150 above", FVector(0, 0, 150), false, false},
        {"100 above", FVector(0, 0, 100), false, true},
        {"200 below", FVector(0, 0, -200), false, true},
        {"201 below", FVector(0, 0, -201), false, false},
        {"4.9 away", FVector(4.9, 0, 0), false, true},
        {"exactly the tolerance", FVector(3, 4, 0), false, false},
        {"149 away at spawn", FVector(149, 0, 0), true, true},
        {"150 away at spawn", FVector(0, 150, 0), true, false},
    };
    for (const FCase& Case : Cases)
    {
        // The character is null here, so no definition can widen the tolerance and the settings
        // alone decide.
        EXPECT_EQ(ACommunityController::IsLocationReached(FVector(), Case.Target, Case.bAtSpawn, nullptr), Case.bReached) << Case.Name;
    }
}

TEST_F(FCommunityControllerTest, TheAcceptableRadiusIsTheDefinitionsOverrideClampedTo500)
{
    EXPECT_EQ(ACommunityController::GetAcceptableRadius(Pawn), 5.0f) << "no definition: the settings'";
    // Only the class is stored; no instance of the definition is made by the test.
    Pawn->DefinitionClass = UWideReachDefinition::StaticClass();
    EXPECT_EQ(ACommunityController::GetAcceptableRadius(Pawn), 500.0f);
    EXPECT_TRUE(ACommunityController::IsLocationReached(FVector(), FVector(499, 0, 0), false, Pawn));
    // 600 would be inside the raw override of 800, so the failure shows that the arrival test uses
    // the clamped 500 too.
    EXPECT_FALSE(ACommunityController::IsLocationReached(FVector(), FVector(600, 0, 0), false, Pawn));
}

TEST_F(FCommunityControllerTest, ATargetGoesToTheBlackboardLiftedAndTurnedAndOnceOnly)
{
    AActionPoint* Anvil = SpawnActionPoint(FVector(1000, 0, 0), 1);
    // The lift uses the scaled capsule: 90 * 2 = 180, which is the z expected for both locations
    // below.
    Pawn->SetActorScale3D(FVector(2, 2, 2));
    FCommunityObjectReservation Point = PointAt(FVector(1000, 0, 0));
    // Ten units apart from Location, so the resolved target (from Location) and the exact target
    // (from SlotLocation) cannot be confused.
    Point.SlotLocation = FVector(1010, 0, 0);
    // Both yaws are turned by 90 on their way to the blackboard: StandYaw 90 becomes 180, and Yaw
    // 270 becomes 360, which is stored as 0.
    Point.StandYaw = 90.0f;
    Point.Yaw = 270.0f;
    Point.bUseTorch = true;
    Point.bStartAtRandomTime = true;
    Controller->AssignCommunityObject(Anvil, &Point, false);

    EXPECT_EQ(Controller->GetTargetCommunityObject(), Anvil);
    EXPECT_EQ(Controller->GetCurrentCommunityObject(), nullptr);
    // The pawn stands at the origin, 1000 from the point, so the assignment leaves the object as a
    // target to walk to.
    EXPECT_FALSE(Controller->IsTargetCommunityObjectReached());
    EXPECT_EQ(Board().GetValueAsVector(Keys::ResolvedMoveToLocation), FVector(1000, 0, 180)) << "half height 90 at scale 2";
    EXPECT_EQ(Board().GetValueAsVector(Keys::ExactMoveToLocation), FVector(1010, 0, 180));
    EXPECT_EQ(Board().GetValueAsFloat(Keys::ResolvedMoveToRotation), 180.0f);
    EXPECT_EQ(Board().GetValueAsFloat(Keys::ExactMoveToRotation), 0.0f);
    EXPECT_EQ(Board().GetValueAsInt(Keys::APSlotIndex), 0);
    EXPECT_TRUE(Board().GetValueAsBool(Keys::UseTorch));
    EXPECT_TRUE(Board().GetValueAsBool(Keys::APStartAtRandomTime));
    EXPECT_EQ(Board().GetValueAsFloat(Keys::AcceptableRadius), 5.0f);

    // The same object again changes nothing, even with another point.
    Board().SetValueAsBool(Keys::TargetCommunityObjectReached, true);
    // Had this point been taken, the resolved location would have become (0, 0, 180). The old
    // value staying in place shows that assigning the same object again does not rewrite the keys.
    FCommunityObjectReservation Elsewhere = PointAt(FVector(0, 0, 0));
    Controller->AssignCommunityObject(Anvil, &Elsewhere, false);
    EXPECT_TRUE(Controller->IsTargetCommunityObjectReached());
    EXPECT_EQ(Board().GetValueAsVector(Keys::ResolvedMoveToLocation), FVector(1000, 0, 180));

    Controller->ClearStartAtRandomTime();
    EXPECT_FALSE(Board().GetValueAsBool(Keys::APStartAtRandomTime));
    // Assigning null is how a target is cleared. The slot and the radius go to -1, since 0 is a
    // valid slot index and could not mean none.
    Controller->AssignCommunityObject(nullptr, nullptr, false);
    EXPECT_EQ(Controller->GetTargetCommunityObject(), nullptr);
    EXPECT_EQ(Board().GetValueAsInt(Keys::APSlotIndex), -1);
    EXPECT_EQ(Board().GetValueAsFloat(Keys::AcceptableRadius), -1.0f);
}

TEST_F(FCommunityControllerTest, AnNPCStandingOnTheSlotUsesTheObjectAtOnceAndAnObjectWithoutAPointIsWalkedTo)
{
    AActionPoint* Anvil = SpawnActionPoint(FVector(0, 0, 0), 1);
    FCommunityObjectReservation Point = PointAt(FVector(500, 0, 0));
    // Location is 500 away but the slot lies under the pawn, so being there already is judged by
    // SlotLocation and not by the approach place.
    Point.SlotLocation = FVector(0, 0, 0);
    Controller->AssignCommunityObject(Anvil, &Point, false);
    // The object becomes the current one within the assignment itself; no arrival call or tree
    // task is needed.
    EXPECT_EQ(Controller->GetCurrentCommunityObject(), Anvil);
    EXPECT_TRUE(Controller->IsTargetCommunityObjectReached());

    // With no reservation the object's own transform supplies the target: its location is lifted
    // by 90 and its yaw of 30 is turned by 90 to give 120.
    AWayPoint* Gate = World()->SpawnActor<AWayPoint>(AWayPoint::StaticClass(), FTransform(FRotator(0, 30, 0), FVector(800, 0, 0)));
    Controller->AssignCommunityObject(Gate, nullptr, false);
    EXPECT_EQ(Controller->GetTargetCommunityObject(), Gate);
    // The slot index 0 left by the anvil must be replaced; otherwise the way point would appear to
    // have a reserved slot.
    EXPECT_EQ(Board().GetValueAsInt(Keys::APSlotIndex), -1);
    EXPECT_EQ(Board().GetValueAsVector(Keys::ResolvedMoveToLocation), FVector(800, 0, 90));
    EXPECT_FLOAT_EQ(Board().GetValueAsFloat(Keys::ResolvedMoveToRotation), 120.0f);

    // Suspended, the controller keeps what it has.
    Controller->bNeverSetCommunityTarget = true;
    // The same arguments were accepted at the start of this test, so only the flag can be what
    // holds the assignment back.
    Controller->AssignCommunityObject(Anvil, &Point, false);
    EXPECT_EQ(Controller->GetTargetCommunityObject(), Gate);
}

// Listeners are told twice: with the target on arrival, and with null when the controller lets go
// of its pawn. A listener must therefore accept a null object.
TEST_F(FCommunityControllerTest, ArrivalAndUnpossessionTellTheReachedEvent)
{
    AActionPoint* Anvil = SpawnActionPoint(FVector(1000, 0, 0), 1);
    FCommunityObjectReservation Point = PointAt(FVector(1000, 0, 0));
    Controller->AssignCommunityObject(Anvil, &Point, false);
    // Keeps the order of the calls, so the null from UnPossess has to come after the anvil and not
    // in its place.
    std::vector<ACommunityObject*> Told;
    Controller->OnCommunityTargetReachedEvent.AddLambda([&](ACommunityController* From, ACommunityObject* Object) {
        EXPECT_EQ(From, Controller);
        Told.push_back(Object);
    });
    // Called directly in place of walking: the pawn is still at the origin, so this call marks the
    // target as reached without testing the distance.
    Controller->OnCommunityTargetReached();
    EXPECT_TRUE(Controller->IsTargetCommunityObjectReached());
    Controller->UnPossess();
    EXPECT_THAT(Told, testing::ElementsAre(Anvil, nullptr));
    // The lookup from pawn to controller must no longer find the controller after it has let go.
    EXPECT_EQ(ACommunityController::GetCommunityController(Pawn), nullptr);
}

TEST_F(FCommunityControllerTest, TheSwitcherHandsOverToTheNextWayPointWithinItsRangeAndHeight)
{
    auto* Switcher = NewObject<UBTService_Community_ObjectSwitcher>();
    // The node is made without a tree asset, so the test names its blackboard keys by hand.
    Switcher->TargetObjectKey.SelectedKeyName = Keys::TargetCommunityObject;
    Switcher->TargetSlotKey.SelectedKeyName = Keys::APSlotIndex;
    struct FCase
    {
        const char* Name;
        FVector WayPoint;
        bool bTaken;
        // Asked and cleared are separate expectations because a refused request is still made, yet
        // it leaves the current object alone.
        bool bAsked;
        bool bCleared;
    };
    const FCase Cases[] = {
        {"120 away", FVector(120, 0, 0), true, true, true},
        {"150 away", FVector(150, 0, 0), true, false, false},
        {"120 away, 150 above", FVector(120, 0, 150), true, false, false},
        {"refused", FVector(0, 120, 0), false, true, false},
    };
    for (const FCase& Case : Cases)
    {
        // Way points of earlier cases stay in the world. Each case puts its own into the
        // blackboard, so the earlier ones play no part in the expectation.
        AWayPoint* Next = World()->SpawnActor<AWayPoint>(AWayPoint::StaticClass(), FTransform(Case.WayPoint));
        Stub->Requests.clear();
        Stub->bTake = Case.bTaken;
        Board().SetValueAsObject(Keys::TargetCommunityObject, Next);
        // -1 stands for no reserved slot, so the distance has to be taken to the way point itself.
        Board().SetValueAsInt(Keys::APSlotIndex, -1);
        // The current object is filled again in each case, because an earlier case may have
        // cleared it and the check below looks for exactly that change.
        Board().SetValueAsObject(Keys::CurrentCommunityObject, Next);
        // One direct tick, without the tree's own timing. From the pawn at the origin, 120 away is
        // near enough to ask, while 150 away, or 150 above, is not.
        Switcher->TickNode(Tree(), nullptr, 0.1f);
        EXPECT_EQ(Stub->Requests.size(), Case.bAsked ? 1u : 0u) << Case.Name;
        if (Case.bAsked)
        {
            // Read only when a request is expected. The size check above does not stop the test,
            // and no element exists in the cases where nothing is asked.
            EXPECT_EQ(Stub->Requests[0], ECommunityObjectType::WayPoint);
        }
        EXPECT_EQ(Controller->GetCurrentCommunityObject() == nullptr, Case.bCleared) << Case.Name;
    }
    EXPECT_EQ(Switcher->NodeName, "Community: ObjectSwitcher");
}

TEST_F(FCommunityControllerTest, AnActionPointIsReadyOnceItsSlotMontageHasLoaded)
{
    // The montage is this module's test content, for this test only.
    struct FContentOfTheseTests
    {
        // Swapping the root makes the /Game path below resolve inside the test content folder, so
        // it must happen before the montage is requested.
        FContentOfTheseTests() { FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Plugins/Population/Source/Population/Tests/Content"); }
        // Runs when the test function is left, also on the early return of a failed ASSERT, so
        // later tests find the old root again.
        ~FContentOfTheseTests() { FAssetRegistry::Get().SetContentRoot(Previous); }
        // Members are initialised before the constructor's body runs, so this holds the root from
        // before the swap although it is declared last.
        FString Previous = FAssetRegistry::Get().GetContentRoot();
    } Content;
    AActionPoint* Forge = SpawnActionPoint(FVector(), 1, "/Game/Animation/AM_Work.AM_Work");
    UActionSlotComponent* Slot = Forge->GetSlots()[0];
    auto* Ready = NewObject<UBTDecorator_IsAPReady>();
    auto* Wait = NewObject<UBTTask_WaitUntilAPIsReady>();
    Board().SetValueAsObject(Keys::TargetCommunityObject, Forge);
    Board().SetValueAsInt(Keys::APSlotIndex, 0);

    // The montage is not there yet, so the decorator answers false, and the next check expects its
    // load to be under way.
    EXPECT_FALSE(Ready->CalculateRawConditionValue(Tree(), Tree().GetNodeMemory(*Ready)));
    EXPECT_TRUE(Slot->IsMontageLoadInProgress());
    EXPECT_EQ(Tree().ExecuteTask(*Wait), EBTNodeResult::InProgress);
    // Ticking tasks does not run the frame loop that delivers loads, so the wait has to remain in
    // progress here.
    Tree().TickTasks(0.1f);
    EXPECT_TRUE(Tree().IsTaskRunning(*Wait)) << "the load is not delivered inside the call";
    Loop.TickFrames(2);
    // The rest of the test takes the montage as loaded, so it stops here if the frames did not
    // deliver it.
    ASSERT_NE(Slot->GetLoadedAnimMontage(), nullptr);
    // The waiting task notices the finished load on its own tick; the delivery alone does not end
    // it.
    Tree().TickTasks(0.1f);
    EXPECT_EQ(Tree().GetTaskResult(*Wait), EBTNodeResult::Succeeded);
    EXPECT_TRUE(Ready->CalculateRawConditionValue(Tree(), Tree().GetNodeMemory(*Ready)));
    EXPECT_EQ(Tree().ExecuteTask(*Wait), EBTNodeResult::Succeeded) << "loaded already";

    // Without a slot: ready only at a point without slots; no action point: never.
    Board().SetValueAsInt(Keys::APSlotIndex, -1);
    // The point has a slot but none is selected, so the loaded montage does not help.
    EXPECT_FALSE(Ready->CalculateRawConditionValue(Tree(), Tree().GetNodeMemory(*Ready)));
    EXPECT_EQ(Tree().ExecuteTask(*Wait), EBTNodeResult::Failed);
    // The slot key is still -1. With no slots there is nothing to select or load, so the same key
    // value now counts as ready.
    Board().SetValueAsObject(Keys::TargetCommunityObject, SpawnActionPoint(FVector(), 0));
    EXPECT_TRUE(Ready->CalculateRawConditionValue(Tree(), Tree().GetNodeMemory(*Ready)));
    Board().SetValueAsObject(Keys::TargetCommunityObject, World()->SpawnActor<AWayPoint>(AWayPoint::StaticClass(), FTransform()));
    EXPECT_FALSE(Ready->CalculateRawConditionValue(Tree(), Tree().GetNodeMemory(*Ready)));
    EXPECT_EQ(Tree().ExecuteTask(*Wait), EBTNodeResult::Failed);

    // A point whose conditions fail: the NPC asks for a new assignment, and the wait fails.
    Board().SetValueAsObject(Keys::TargetCommunityObject, Forge);
    Board().SetValueAsInt(Keys::APSlotIndex, 0);
    // Slot 0 is selected and its montage is loaded, so the condition added here is the only thing
    // left that can fail.
    Forge->Conditions.push_back(FInstancedStruct::Make(FSwitchedPointCondition()));
    FSwitchedPointCondition::bOpen = false;
    EXPECT_EQ(Tree().ExecuteTask(*Wait), EBTNodeResult::Failed);
    // The count runs from the start of the test, so it also shows that the earlier failures,
    // without a slot or an action point, asked for nothing.
    EXPECT_EQ(Stub->NewAssignmentsAsked, 1);
    EXPECT_TRUE(Stub->Requests.empty());
    // The static outlives this test, so it is opened again for whatever uses the condition next.
    FSwitchedPointCondition::bOpen = true;
}

TEST_F(FCommunityControllerTest, TheArrivalTaskAndTheWayPointTaskWriteTheirOutcome)
{
    AActionPoint* Anvil = SpawnActionPoint(FVector(1000, 0, 0), 1);
    FCommunityObjectReservation Point = PointAt(FVector(1000, 0, 0));
    Controller->AssignCommunityObject(Anvil, &Point, false);
    auto* Arrival = NewObject<UBTTask_Community_EvaluateTargetReached>();
    // The task succeeds even though the pawn is 1000 away. Its success only means that the test
    // was made; the answer is in the blackboard key.
    EXPECT_EQ(Tree().ExecuteTask(*Arrival), EBTNodeResult::Succeeded);
    EXPECT_FALSE(Controller->IsTargetCommunityObjectReached());
    // The target was lifted to (1000, 0, 90), so this place is 2 away at equal height and inside
    // the tolerance of 5.
    Pawn->SetActorLocation(FVector(998, 0, 90));
    EXPECT_EQ(Tree().ExecuteTask(*Arrival), EBTNodeResult::Succeeded);
    EXPECT_TRUE(Controller->IsTargetCommunityObjectReached()) << "the lifted location, 2 away";

    auto* Pass = NewObject<UBTTask_BaseUseWayPoint>();
    Board().SetValueAsObject(Keys::CurrentCommunityObject, Anvil);
    // The current object is an action point here, yet the task still asks the stub for a way point
    // and clears the current object once the request is taken.
    EXPECT_EQ(Tree().ExecuteTask(*Pass), EBTNodeResult::Succeeded);
    EXPECT_THAT(Stub->Requests, testing::ElementsAre(ECommunityObjectType::WayPoint));
    EXPECT_EQ(Controller->GetCurrentCommunityObject(), nullptr);
    Stub->bTake = false;
    // A refusal turns directly into failure of the task, so the tree can choose another branch.
    EXPECT_EQ(Tree().ExecuteTask(*Pass), EBTNodeResult::Failed);
}

TEST_F(FCommunityControllerTest, AStubUsesItsCurrentObjectOnlyWhenItIsAnActionPointItsControllerReached)
{
    auto* Agent = NewObject<UTestActorStub>(World());
    EXPECT_FALSE(Agent->IsUsingCurrentCommunityObject()) << "no pawn";
    // From here on the agent can reach the controller and its blackboard through the pawn.
    Agent->Pawn = Pawn;
    EXPECT_FALSE(Agent->IsUsingCurrentCommunityObject()) << "nothing in the blackboard";
    AActionPoint* Forge = SpawnActionPoint(FVector(), 1);
    // Written straight to the blackboard, without an assignment, so the reached flag stays false
    // and can be tested by itself.
    Board().SetValueAsObject(Keys::CurrentCommunityObject, Forge);
    EXPECT_FALSE(Agent->IsUsingCurrentCommunityObject()) << "not reached yet";
    Board().SetValueAsBool(Keys::TargetCommunityObjectReached, true);
    EXPECT_TRUE(Agent->IsUsingCurrentCommunityObject());
    // The reached flag is still true, so only the kind of object can change the answer.
    Board().SetValueAsObject(Keys::CurrentCommunityObject, World()->SpawnActor<AWayPoint>(AWayPoint::StaticClass(), FTransform()));
    EXPECT_FALSE(Agent->IsUsingCurrentCommunityObject()) << "a way point is passed, not used";
}
