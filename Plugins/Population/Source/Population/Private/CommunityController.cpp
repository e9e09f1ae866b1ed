/*
 * Turns the community object assigned to a pawn into blackboard values that its behavior tree acts
 * on. AssignCommunityObject decides whether to clear the target, walk to it or use it at once, and
 * the target is written through WriteTarget. A running tree is restarted after each new target.
 * The writers create the blackboard when it is missing, while the getters just report nothing
 * without one. Arrival is judged in one static function that the tree nodes use as well.
 */
#include "CommunityController.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Actors/CommunityObject.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "PopulationSettings.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(ACommunityController, "Population", [](auto& C) { QS_PROPERTY(C, bNeverSetCommunityTarget); })

namespace CommunityBlackboardKeys
{
const FName TargetCommunityObject("TargetCommunityObject");
const FName CurrentCommunityObject("CurrentCommunityObject");
const FName TargetCommunityObjectReached("TargetCommunityObjectReached");
const FName APStartAtRandomTime("APStartAtRandomTime");
const FName APSlotIndex("APSlotIndex");
const FName AcceptableRadius("AcceptableRadius");
const FName ResolvedMoveToLocation("ResolvedMoveToLocation");
const FName ResolvedMoveToRotation("ResolvedMoveToRotation");
const FName ExactMoveToLocation("ExactMoveToLocation");
const FName ExactMoveToRotation("ExactMoveToRotation");
const FName UseExactLocation("UseExactLocation");
const FName UseAnyLocation("UseAnyLocation");
const FName UseTorch("UseTorch");
const FName APDesiredAbortMode("APDesiredAbortMode");
const FName IsInPetInteraction("IsInPetInteraction");
} // namespace CommunityBlackboardKeys

namespace Keys = CommunityBlackboardKeys;

namespace
{
// Upper limit for both the acceptable radius and the final tolerance, so no setting or definition
// can make a pawn arrive from farther away than this.
constexpr float MaxTolerance = 500.0f;
constexpr double MaxHeightAbove = 100.0;
constexpr double MaxHeightBelow = -200.0;

// The slot's facing in the blackboard: the mesh faces along its Y axis.
float BlackboardYaw(float Yaw) { return float(FRotator::NormalizeAxis(double(Yaw) + 90.0)); }
} // namespace

// Checks height and ground distance apart. A target 120 above the pawn is never reached, however
// close it is sideways, while one 120 below can be.
bool ACommunityController::IsLocationReached(const FVector& PawnLocation, const FVector& TargetLocation, bool bAtSpawn, const APawn* Pawn)
{
    const UPopulationSettings* Settings = GetDefault<UPopulationSettings>();
    const float Radius = Pawn ? GetAcceptableRadius(Pawn) : Settings->APAcceptableRadius;
    // At spawn the pawn's radius plays no part. Otherwise the larger value wins: a tolerance of 50
    // with a radius of 80 gives 80.
    float Tolerance = bAtSpawn ? Settings->APDistanceToleranceAtSpawn : std::max(Settings->APDistanceTolerance, Radius);
    const double Height = TargetLocation.Z - PawnLocation.Z;
    if (!(Height >= MaxHeightBelow && Height <= MaxHeightAbove))
    {
        return false;
    }
    Tolerance = std::clamp(Tolerance, 0.0f, MaxTolerance);
    const double DX = TargetLocation.X - PawnLocation.X;
    const double DY = TargetLocation.Y - PawnLocation.Y;
    // The comparison is strict, so a tolerance of 0 is not met even by a pawn standing exactly on
    // the target.
    return std::sqrt(DX * DX + DY * DY) < double(Tolerance);
}

float ACommunityController::GetAcceptableRadius(const APawn* Pawn)
{
    if (const auto* Definition = GetNPCDefinitionFromActor<UCommunityNPCDefinitionBase>(Pawn))
    {
        // Exactly -1 means that the definition sets no override. Zero is a real override and is
        // kept, and 800 would be cut to 500.
        if (const float Override = Definition->GetAcceptableRadiusOverride(); Override != -1.0f)
        {
            return std::clamp(Override, 0.0f, MaxTolerance);
        }
    }
    return std::clamp(GetDefault<UPopulationSettings>()->APAcceptableRadius, 0.0f, MaxTolerance);
}

ACommunityController* ACommunityController::GetCommunityController(const APawn* Pawn) { return Pawn ? Cast<ACommunityController>(Pawn->GetController()) : nullptr; }

// The reference is taken at once, so this relies on UseBlackboard filling Board even though no
// asset is given.
UBlackboardComponent& ACommunityController::GetOrMakeBlackboard()
{
    UBlackboardComponent* Board = nullptr;
    UseBlackboard(nullptr, Board);
    return *Board;
}

// Half the capsule height, the distance from the floor up to a character's actor location. Pawns
// that are not characters get 0.
float ACommunityController::GetLift() const
{
    const auto* Character = Cast<ACharacter>(GetPawn());
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    return Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f;
}

// Sorts out the cases in order: same object, no object, no reservation, already there, and finally
// still to walk. The first match returns, so from the slot test at the end on, Point is known to
// be set.
void ACommunityController::AssignCommunityObject(ACommunityObject* Object, const FCommunityObjectReservation* Point, bool bAtSpawn)
{
    if (bNeverSetCommunityTarget)
    {
        return;
    }
    const APawn* Pawn = GetPawn();
    const USceneComponent* Root = Pawn ? Pawn->GetRootComponent() : nullptr;
    const FVector PawnLocation = Root ? Pawn->GetActorLocation() : FVector();
    // Either the slot or the stand location is enough. Without a reservation the answer is false,
    // which keeps the null Point from being read.
    const auto Reached = [&] {
        return Point && (IsLocationReached(PawnLocation, Point->SlotLocation, bAtSpawn, Pawn) || IsLocationReached(PawnLocation, Point->Location, bAtSpawn, Pawn));
    };
    if (ACommunityObject* Current = GetTargetCommunityObject())
    {
        // Assigning the current target again changes nothing, not even the reservation data.
        // Writing it anew would reset the reached flag and restart the tree in the middle of its
        // work.
        if (Current == Object)
        {
            return;
        }
        if (!Object)
        {
            ClearTargetCommunityObject();
            return;
        }
        if (!Point)
        {
            MoveToCommunityObject(Object, nullptr);
            return;
        }
        if (Reached())
        {
            UseCommunityObjectAtOnce(Object, *Point);
            return;
        }
    }
    else if (Point && Reached())
    {
        UseCommunityObjectAtOnce(Object, *Point);
        return;
    }
    else if (!Object)
    {
        ClearTargetCommunityObject();
        return;
    }
    else if (!Point)
    {
        MoveToCommunityObject(Object, nullptr);
        return;
    }
    // Without a slot the pawn heads for the object itself, and MoveToCommunityObject takes only
    // the random start flag from the reservation.
    if (Point->SlotIndex < 0)
    {
        MoveToCommunityObject(Object, Point);
    }
    else
    {
        SetTargetCommunityObject(Object, *Point);
    }
}

// Replaces every target value in one go, so nothing of the previous reservation is left behind.
// The current object is not touched.
void ACommunityController::WriteTarget(ACommunityObject* Object, const FCommunityObjectReservation& Point)
{
    UBlackboardComponent& Board = GetOrMakeBlackboard();
    // Reservation points are raised by the half height so that they compare with the pawn's actor
    // location. With a half height of 88, a point at Z 0 is stored as 88.
    const FVector Lift(0.0, 0.0, double(GetLift()));
    Board.SetValueAsObject(Keys::TargetCommunityObject, Object);
    // A new target always starts as not reached; UseCommunityObjectAtOnce sets the flag again
    // afterwards.
    Board.SetValueAsBool(Keys::TargetCommunityObjectReached, false);
    Board.SetValueAsBool(Keys::APStartAtRandomTime, Point.bStartAtRandomTime);
    Board.SetValueAsInt(Keys::APSlotIndex, Point.SlotIndex);
    Board.SetValueAsFloat(Keys::AcceptableRadius, GetAcceptableRadius(GetPawn()));
    Board.SetValueAsVector(Keys::ResolvedMoveToLocation, Point.Location + Lift);
    // The yaw is turned by 90 degrees and normalized: 135 becomes 225 and is stored as -135.
    Board.SetValueAsFloat(Keys::ResolvedMoveToRotation, BlackboardYaw(Point.StandYaw));
    Board.SetValueAsVector(Keys::ExactMoveToLocation, Point.SlotLocation + Lift);
    Board.SetValueAsFloat(Keys::ExactMoveToRotation, BlackboardYaw(Point.Yaw));
    Board.SetValueAsBool(Keys::UseExactLocation, Point.bUseExactLocations);
    Board.SetValueAsBool(Keys::UseAnyLocation, Point.bUseAnyLocationInRadius);
    Board.SetValueAsBool(Keys::UseTorch, Point.bUseTorch);
}

void ACommunityController::SetTargetCommunityObject(ACommunityObject* Object, const FCommunityObjectReservation& Point)
{
    WriteTarget(Object, Point);
    // The tree chose its branch for the old target: it starts again so that it sees the new one.
    if (auto* Tree = Cast<UBehaviorTreeComponent>(GetBrainComponent()); Tree && Tree->IsTreeRunning())
    {
        Tree->RestartLogic();
    }
}

void ACommunityController::UseCommunityObjectAtOnce(ACommunityObject* Object, const FCommunityObjectReservation& Point)
{
    // This must come first, because it writes the reached flag as false. Done last, it would undo
    // the true written below.
    SetTargetCommunityObject(Object, Point);
    UBlackboardComponent& Board = GetOrMakeBlackboard();
    Board.SetValueAsObject(Keys::CurrentCommunityObject, Object);
    Board.SetValueAsBool(Keys::TargetCommunityObjectReached, true);
}

// Builds a reservation from the object's own location and yaw, so that exact and resolved targets
// are the same point.
void ACommunityController::MoveToCommunityObject(ACommunityObject* Object, const FCommunityObjectReservation* Point)
{
    FCommunityObjectReservation AtObject;
    AtObject.bStartAtRandomTime = Point && Point->bStartAtRandomTime;
    if (Object)
    {
        AtObject.Location = AtObject.SlotLocation = Object->GetActorLocation();
        AtObject.Yaw = AtObject.StandYaw = float(Object->GetActorRotation().Yaw);
    }
    SetTargetCommunityObject(Object, AtObject);
}

// Leaves the move locations and rotations as they were. They mean nothing without a target object,
// which UBTTask_Community_EvaluateTargetReached tests before reading them.
void ACommunityController::ClearTargetCommunityObject()
{
    UBlackboardComponent& Board = GetOrMakeBlackboard();
    Board.SetValueAsObject(Keys::TargetCommunityObject, nullptr);
    Board.SetValueAsBool(Keys::TargetCommunityObjectReached, false);
    Board.SetValueAsBool(Keys::APStartAtRandomTime, false);
    // A negative index stands for no slot, the same meaning that the action point nodes and
    // AssignCommunityObject give it.
    Board.SetValueAsInt(Keys::APSlotIndex, -1);
    Board.SetValueAsFloat(Keys::AcceptableRadius, -1.0f);
}

// The target object stays in place; only the object in use and the reached flag are reset.
void ACommunityController::ClearCurrentCommunityObject()
{
    UBlackboardComponent& Board = GetOrMakeBlackboard();
    Board.SetValueAsObject(Keys::CurrentCommunityObject, nullptr);
    Board.SetValueAsBool(Keys::TargetCommunityObjectReached, false);
}

void ACommunityController::ClearStartAtRandomTime() { GetOrMakeBlackboard().SetValueAsBool(Keys::APStartAtRandomTime, false); }

void ACommunityController::OnCommunityTargetReached()
{
    // Set before the broadcast, so that a listener asking IsTargetCommunityObjectReached already
    // gets true.
    GetOrMakeBlackboard().SetValueAsBool(Keys::TargetCommunityObjectReached, true);
    OnCommunityTargetReachedEvent.Broadcast(this, GetTargetCommunityObject());
}

void ACommunityController::SetDesiredAbortMode(ECommunityActionAbortMode Mode)
{
    // Kept in the member as well, since GetDesiredAbortMode falls back to it when there is no
    // blackboard.
    DesiredAbortMode = Mode;
    GetOrMakeBlackboard().SetValueAsEnum(Keys::APDesiredAbortMode, uint8(Mode));
}

ECommunityActionAbortMode ACommunityController::GetDesiredAbortMode() const
{
    const UBlackboardComponent* Board = GetBlackboardComponent();
    return Board ? ECommunityActionAbortMode(Board->GetValueAsEnum(Keys::APDesiredAbortMode)) : DesiredAbortMode;
}

ACommunityObject* ACommunityController::GetTargetCommunityObject() const
{
    const UBlackboardComponent* Board = GetBlackboardComponent();
    return Board ? Cast<ACommunityObject>(Board->GetValueAsObject(Keys::TargetCommunityObject)) : nullptr;
}

ACommunityObject* ACommunityController::GetCurrentCommunityObject() const
{
    const UBlackboardComponent* Board = GetBlackboardComponent();
    return Board ? Cast<ACommunityObject>(Board->GetValueAsObject(Keys::CurrentCommunityObject)) : nullptr;
}

bool ACommunityController::IsTargetCommunityObjectReached() const
{
    const UBlackboardComponent* Board = GetBlackboardComponent();
    return Board && Board->GetValueAsBool(Keys::TargetCommunityObjectReached);
}

void ACommunityController::OnUnPossess()
{
    // Listeners get a null object here, which tells them apart from a real arrival. The broadcast
    // comes before the base class lets go of the pawn.
    OnCommunityTargetReachedEvent.Broadcast(this, nullptr);
    AAIController::OnUnPossess();
}
