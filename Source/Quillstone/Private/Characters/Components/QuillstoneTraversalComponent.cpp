/*
 * Searches around a character for ledges to vault, climb or catch, tests the floor for slides and
 * drops, and builds walls along ledges that block its moves. The game thread takes one snapshot of
 * the owner a frame and launches a task per kind on a copy of it. A task traces under a lock,
 * stores its result and clears its in-flight flag. Later frames evaluate ledge and movement
 * results before launching again, while the walls are read directly by TestMove. The tasks use the
 * component itself, so they must be over before it goes away.
 */
#include "Characters/Components/QuillstoneTraversalComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Conditions/OstraLocomotionConditionSet.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"
#include "Traversal/TraversalConsoleVariables.h"
#include "VantrelAbilityTags.h"

#include <cmath>
#include <numbers>

QS_IMPLEMENT_STRUCT(FOstraGeomLedgeWallParams, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, LedgeWallPredictionRate);
    QS_PROPERTY(S, LedgeSegmentTestRadius);
    QS_PROPERTY(S, LedgeSegmentTestDistance);
    QS_PROPERTY(S, LedgeSegmentMaxSlopeAngle);
    QS_PROPERTY(S, LedgeTestRange);
    QS_PROPERTY(S, LedgeSlopeHeight);
    QS_PROPERTY(S, LedgeSlopeAngle);
    QS_PROPERTY(S, LedgeWallMinWidth);
    QS_PROPERTY(S, LedgeWallMaxWidth);
    QS_PROPERTY(S, LedgeWallMaxDistance);
    QS_PROPERTY(S, LedgeTestMaxDeltaDistance);
})
QS_IMPLEMENT_STRUCT(FQuillstoneBoneTraceData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, BoneName);
    QS_PROPERTY(S, BoneTraceRadius);
    QS_PROPERTY(S, bMandatory);
})
QS_IMPLEMENT_STRUCT(FQuillstoneFootTraceData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, RequireAllTraceHits);
    QS_PROPERTY(S, HeelTrace);
    QS_PROPERTY(S, ToesTrace);
})
QS_IMPLEMENT_STRUCT(FQuillstoneTraversalSettings, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, FootTraceData);
    QS_PROPERTY(S, SlidingDownAcceleration);
    QS_PROPERTY(S, SlidingDownDeceleration);
})

QS_IMPLEMENT_CLASS(UQuillstoneTraversalComponent, "Quillstone", [](auto& C) {
    // C has a deduced type here, so the call to its member template needs the word template;
    // without it the angle bracket would be read as a less-than sign.
    C.template Interface<IOstraCollisionDetectorInterface>();
    QS_PROPERTY(C, LedgeWallParams);
    QS_PROPERTY(C, LedgeWallsForceEnabledCondition);
    QS_PROPERTY(C, LedgeWallsDisabledCondition);
    QS_PROPERTY(C, bEnableLedgeWalls);
    QS_PROPERTY(C, VaultingDisabledCondition);
    QS_PROPERTY(C, VaultingTraceChannel);
    QS_PROPERTY(C, bEnableVaulting);
    QS_PROPERTY(C, VaultingLedgeMaxDistance);
    QS_PROPERTY(C, VaultingLedgeMinHeight);
    QS_PROPERTY(C, VaultingLedgeMaxHeight);
    QS_PROPERTY(C, VaultingMaxDistance);
    QS_PROPERTY(C, ClimbingDisabledCondition);
    QS_PROPERTY(C, LedgeClimbingTraceChannel);
    QS_PROPERTY(C, bEnableClimbing);
    QS_PROPERTY(C, ClimbingLedgeMaxDistance);
    QS_PROPERTY(C, ClimbingLedgeMinHeight);
    QS_PROPERTY(C, ClimbingLedgeMaxHeight);
    QS_PROPERTY(C, LedgeCatchingDisabledCondition);
    QS_PROPERTY(C, LedgeCatchingTraceChannel);
    QS_PROPERTY(C, bEnableLedgeCatching);
    QS_PROPERTY(C, bLedgeCatchingUseActorForward);
    QS_PROPERTY(C, LedgeCatchingMaxDistance);
    QS_PROPERTY(C, LedgeCatchingMinHeight);
    QS_PROPERTY(C, LedgeCatchingLedgeMaxHeight);
    QS_PROPERTY(C, LedgeDepth);
    QS_PROPERTY(C, LedgeSphereTestRadius);
    QS_PROPERTY(C, bEnableMovementTest);
    QS_PROPERTY(C, bEnableFeetFloorTest);
    QS_PROPERTY(C, FootTraceData);
    QS_PROPERTY(C, FloorTestDistance);
    QS_PROPERTY(C, FloorTestNoCollisions);
    QS_PROPERTY(C, SlideableFloorAngle);
    QS_PROPERTY(C, LandscapeSlideableFloorAngle);
    QS_PROPERTY(C, MovementTestDisabledCondition);
    QS_PROPERTY(C, GettingOffLedgeCondition);
    QS_PROPERTY(C, StartSlidingCondition);
    QS_PROPERTY(C, StopSlidingCondition);
    QS_PROPERTY(C, FallingCondition);
    QS_PROPERTY(C, SlidingOffLedgeAcceleration);
    QS_PROPERTY(C, SlidingOffLedgeDeceleration);
    QS_PROPERTY(C, SlidingOffLedgeViscousDrag);
    QS_PROPERTY(C, SlidingDownAcceleration);
    QS_PROPERTY(C, SlidingDownDeceleration);
    QS_PROPERTY(C, SlidingDownViscousDrag);
    QS_PROPERTY(C, SlidingDownMomentumTime);
    QS_PROPERTY(C, TestMoveDelta);
    QS_PROPERTY(C, OverrideSettings);
})

namespace
{
using QuillstoneShared::AcrossPlane;
using EKind = EOstraGeomProcessorType;
// TakeSnapshot stores the parameters of each of these kinds at its distance from Vaulting, and
// RunLedgeKind reads them back the same way. A kind added here therefore needs an enum value after
// Vaulting and a slot in LedgeParams at that distance.
constexpr EKind LedgeKinds[] = {EKind::Vaulting, EKind::Climbing, EKind::LedgeCatching};

double Radians(double Degrees) { return Degrees * std::numbers::pi / 180.0; }

// A run starts on emptied records with the owner's world, floor limit and capsule settings.
FOstraGeomProcessor& StartRun(FOstraGeomProcessor& Processor, const FQuillstoneTraversalSnapshot& From)
{
    Processor.Reset(From.World, From.WalkableFloorZ);
    Processor.Configure(From.Query);
    return Processor;
}
} // namespace

// Gives the centre of the capsule's bottom sphere as it would rest on the floor. With a half
// height of 88, a radius of 34 and a floor distance of 2 it lies 88 - 34 + 2 = 56 below the
// capsule's centre. TakeSnapshot stores a distance of -1 when no floor blocks, which gives 53.
FVector FQuillstoneTraversalSnapshot::GetBasePoint() const
{
    return CapsuleLocation - Up * (double(Capsule.HalfHeight) - double(Capsule.Radius) + double(FloorDistance));
}

UQuillstoneTraversalComponent::UQuillstoneTraversalComponent() { SetSlideableAngles(SlideableFloorAngle, LandscapeSlideableFloorAngle); }

// The tasks capture a bare pointer to this object, so it must not go while one still runs. EndPlay
// waits as well; this covers an object destroyed without that call.
UQuillstoneTraversalComponent::~UQuillstoneTraversalComponent() { WaitForTasks(); }

// Turns the angles into cosines and sines once, so that a floor check is a plain comparison with
// the upward part of a normal. An angle of 60 degrees gives a limit of 0.5 and a sine of 0.866.
// Call it again after changing an angle, because IsWalkableFloorForTraversal reads the stored
// limit and not the angle.
void UQuillstoneTraversalComponent::SetSlideableAngles(float Angle, float LandscapeAngle)
{
    SlideFloorZ = float(std::cos(Radians(Angle)));
    SlideFloorSine = float(std::sin(Radians(Angle)));
    LandscapeSlideFloorZ = float(std::cos(Radians(LandscapeAngle)));
    LandscapeSlideFloorSine = float(std::sin(Radians(LandscapeAngle)));
}

// A floor passes when the upward part of its normal is above the limit, which the floor's own
// component may change through its slope override. With a limit of 0.5, a floor tilted by 45
// degrees gives 0.707 and passes, while one tilted by 70 degrees gives 0.342 and fails. A floor
// exactly at the limit fails, and a null component leaves the limit unchanged.
bool UQuillstoneTraversalComponent::IsWalkableFloorForTraversal(const UPrimitiveComponent* FloorComponent, const FVector& FloorNormal) const
{
    float FloorZ = SlideFloorZ;
    if (FloorComponent)
    {
        FloorZ = FloorComponent->GetWalkableSlopeOverride().ModifyWalkableFloorZ(FloorZ);
    }
    return float(UpDirection.Dot(FloorNormal)) > FloorZ;
}

const FQuillstoneTraversalSettings* UQuillstoneTraversalComponent::SetOverrideSettings(FGameplayTag Tag)
{
    const auto Found = OverrideSettings.find(Tag);
    // This points into the entry held by OverrideSettings, so that entry must stay in place while
    // the override is active. An unknown tag drops the current override, and the getters below go
    // back to the component's own values.
    ActiveOverride = Found == OverrideSettings.end() ? nullptr : &Found->second;
    return ActiveOverride;
}

const std::vector<FQuillstoneFootTraceData>& UQuillstoneTraversalComponent::GetFootTraceData() const
{
    return ActiveOverride ? ActiveOverride->FootTraceData : FootTraceData;
}

float UQuillstoneTraversalComponent::GetSlidingDownAcceleration() const
{
    return ActiveOverride ? ActiveOverride->SlidingDownAcceleration : SlidingDownAcceleration;
}

float UQuillstoneTraversalComponent::GetSlidingDownDeceleration() const
{
    return ActiveOverride ? ActiveOverride->SlidingDownDeceleration : SlidingDownDeceleration;
}

UAbilitySystemComponent* UQuillstoneTraversalComponent::GetOwnerAbilitySystem() const
{
    AActor* Owner = GetOwner();
    return Owner ? Owner->FindComponentByClass<UAbilitySystemComponent>() : nullptr;
}

// Ends a slide at once instead of waiting for the next evaluation. Both flags are cleared together
// so that UpdateMovementTest sees no change afterwards and does not remove the tag a second time.
void UQuillstoneTraversalComponent::StopSliding()
{
    bSliding = false;
    bWasSliding = false;
    if (UAbilitySystemComponent* Abilities = GetOwnerAbilitySystem())
    {
        Abilities->RemoveLooseGameplayTag(TAG_Traversal_Slide);
    }
}

// A null condition never matches, and neither does any condition when the owner is not an
// AQuillstoneCommonCharacterBase. A disabling condition that is not set therefore never disables
// anything.
bool UQuillstoneTraversalComponent::MatchesOnOwner(const UOstraLocomotionConditionSet* Condition) const
{
    return Condition && GameCharacter && GameCharacter->MatchAnyConditionFromSet(Condition, false);
}

// The previous state is passed as null until EvaluateMovementState has run once, so a condition
// set has to cope with having just the current state.
bool UQuillstoneTraversalComponent::MatchesTraversalCondition(const UQuillstoneTraversalConditionSet* Condition) const
{
    return Condition && Condition->MatchesAny(TraversalState, bHasPreviousTraversalState ? &PreviousTraversalState : nullptr, GameCharacter);
}

// The movement kind falls to the default and shares the vaulting lock, the one RunMovementTest
// takes, so a vaulting search and a movement test never overlap. The published movement result has
// a separate lock, MovementLock.
std::mutex& UQuillstoneTraversalComponent::GetKindLock(EOstraGeomProcessorType Type)
{
    switch (Type)
    {
    case EKind::Traversal: return LedgeWallLock;
    case EKind::Climbing: return ClimbingLock;
    case EKind::LedgeCatching: return LedgeCatchingLock;
    default: return VaultingLock;
    }
}

// Null for the kinds that keep no ledge result. The pointer leads to the live result, which
// RunLedgeKind writes under the kind's lock, so a caller has to hold that lock while using it.
FQuillstoneLedgeTestResult* UQuillstoneTraversalComponent::GetKindResult(EOstraGeomProcessorType Type)
{
    const bool bLedgeKind = Type == EKind::Vaulting || Type == EKind::Climbing || Type == EKind::LedgeCatching;
    return bLedgeKind ? &Kind(Type).Result : nullptr;
}

FOstraGeomProcessor* UQuillstoneTraversalComponent::GetKindProcessor(EOstraGeomProcessorType Type)
{
    return size_t(Type) < Kinds.size() ? &Kind(Type).Processor : nullptr;
}

bool UQuillstoneTraversalComponent::IsKindTaskInFlight(EOstraGeomProcessorType Type) const { return Kind(Type).bTaskInFlight.load(); }
bool UQuillstoneTraversalComponent::IsKindDisabled(EOstraGeomProcessorType Type) const { return Kind(Type).bKindDisabled; }
bool UQuillstoneTraversalComponent::IsKindEnabled(EOstraGeomProcessorType Type) const { return Kind(Type).bKindEnabled; }
bool UQuillstoneTraversalComponent::IsKindDirty(EOstraGeomProcessorType Type) const { return Kind(Type).bDirty; }
int32 UQuillstoneTraversalComponent::GetLaunchCount(EOstraGeomProcessorType Type) const { return Kind(Type).Launches.load(); }

// Returns a copy, so the caller can walk the list while a new search replaces the original. The
// call waits for a search in progress, which holds this lock from start to end.
std::vector<FQuillstoneLedgeWallSegment> UQuillstoneTraversalComponent::CopyLedgeWalls() const
{
    std::lock_guard Lock(LedgeWallLock);
    return LedgeWalls;
}

FQuillstoneMovementTestResult UQuillstoneTraversalComponent::CopyMovementTestResult() const
{
    std::lock_guard Lock(MovementLock);
    return MovementResult;
}

// --- lifecycle ---

void UQuillstoneTraversalComponent::BeginPlay()
{
    UOstraTraversalComponent::BeginPlay();
    // Lifts the stop set by EndPlay, so that a component that begins play again can launch tasks.
    bStopLaunches = false;
    GameCharacter = Cast<AQuillstoneCommonCharacterBase>(GetOwner());
    ACharacter* Character = Cast<ACharacter>(GetOwner());
    GameMovement = Character ? Cast<UQuillstoneCharacterMovement>(Character->GetCharacterMovement()) : nullptr;
    // Worked out again because the angles may have been changed since the constructor used their
    // defaults.
    SetSlideableAngles(SlideableFloorAngle, LandscapeSlideableFloorAngle);
}

void UQuillstoneTraversalComponent::EndPlay(EEndPlayReason Reason)
{
    // The order matters: launches stop first, then the running tasks finish, and only then are the
    // walls cleared. A search still running at the clear would fill LedgeWalls again afterwards.
    bStopLaunches = true;
    WaitForTasks();
    SetLedgeWallsEnabled(false);
    {
        std::lock_guard Lock(LedgeWallLock);
        LedgeWalls.clear();
        LedgeWallsOwner.Reset();
    }
    UOstraTraversalComponent::EndPlay(Reason);
}

// Blocks until the last launched task of each kind is over; a kind that was never launched has no
// valid task and is passed over. The caller must not hold any of the kind locks or MovementLock,
// or the task it waits for could never take that lock and finish.
void UQuillstoneTraversalComponent::WaitForTasks()
{
    for (FKind& Entry : Kinds)
    {
        if (Entry.Task.IsValid())
        {
            Entry.Task.Wait();
        }
    }
}

void UQuillstoneTraversalComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    // Cleared first, so that the movement test, the ledge walls and the ledge kinds of a frame share one snapshot.
    bSnapshotTaken = false;
    UOstraTraversalComponent::TickComponent(DeltaTime, TickType);
    UpdateLedgeWallSearch();
    UpdateTraversalKinds(DeltaTime);
}

// Reads the owner on the first call of a frame and returns the same snapshot on later calls, until
// TickComponent clears the flag. Launches copy it, so it can be renewed while the tasks of an
// earlier frame are still reading theirs.
const FQuillstoneTraversalSnapshot& UQuillstoneTraversalComponent::TakeSnapshot()
{
    if (bSnapshotTaken)
    {
        return Snapshot;
    }
    bSnapshotTaken = true;
    // Renewed whole, the feet's list keeping its capacity.
    std::vector<FQuillstoneTraversalSnapshot::FFootBones> Feet = std::move(Snapshot.Feet);
    Feet.clear();
    Snapshot = FQuillstoneTraversalSnapshot();
    Snapshot.Feet = std::move(Feet);
    ACharacter* Character = Cast<ACharacter>(GetOwner());
    UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    // bValid stays false when the owner is not a character or lacks a movement component or a
    // capsule, and LaunchKindTask then starts nothing.
    if (!Movement || !Capsule)
    {
        return Snapshot;
    }
    Snapshot.bValid = true;
    Snapshot.World = GetWorld();
    Snapshot.Query = FOstraGeomQuerySetup::FromCapsule(Capsule);
    // The radius follows the smaller of the two horizontal scales and the half height follows Z. A
    // radius of 34 and a half height of 88 under a scale of (1.5, 1.2, 2) become 40.8 and 176.
    const FVector Scale = Capsule->GetComponentScale();
    Snapshot.Capsule = FCollisionShape::MakeCapsule(float(Capsule->GetUnscaledCapsuleRadius() * std::min(Scale.X, Scale.Y)),
                                                    float(Capsule->GetUnscaledCapsuleHalfHeight() * Scale.Z));
    Snapshot.CapsuleLocation = Capsule->GetComponentLocation();
    Snapshot.Up = UpDirection;
    Snapshot.ActorForward = Character->GetActorForwardVector();
    Snapshot.Velocity = Movement->Velocity;
    FVector Input;
    if (auto* Ostra = Cast<UOstraCharacterMovement>(Movement))
    {
        Input = Ostra->VelocityInput.InputDirection;
        if (const UOstraCharacterMovementProfile* Profile = Ostra->GetCurrentMovementProfile())
        {
            Snapshot.MaxStepHeight = Profile->MovementConfig.MaxStepHeight;
        }
        else
        {
            Snapshot.MaxStepHeight = Movement->MaxStepHeight;
        }
    }
    else
    {
        Input = Movement->Acceleration;
        Snapshot.MaxStepHeight = Movement->MaxStepHeight;
    }
    Input = AcrossPlane(Input, Snapshot.Up);
    // The searches need a direction even when the character gets no input, so the actor's forward
    // direction, laid flat, takes its place.
    Snapshot.InputDirection = Input.IsNearlyZero() ? AcrossPlane(Snapshot.ActorForward, Snapshot.Up) : Input;
    Snapshot.InputYaw = float(Snapshot.GravityToWorld.UnrotateVector(Snapshot.InputDirection).Rotation().Yaw);
    Snapshot.DeltaTime = Snapshot.World ? Snapshot.World->GetDeltaSeconds() : 0.0f;
    Snapshot.FloorDistance = Movement->CurrentFloor.bBlockingHit ? Movement->CurrentFloor.GetDistanceToFloor() : -1.0f;
    Snapshot.WalkableFloorZ = Movement->GetWalkableFloorZ();
    for (const EKind Type : LedgeKinds)
    {
        Snapshot.LedgeParams[size_t(Type) - size_t(EKind::Vaulting)] = MakeLedgeParams(Type, Snapshot);
    }
    Snapshot.LedgeWalls = LedgeWallParams;
    Snapshot.TestMoveDelta = TestMoveDelta;
    Snapshot.Owner = Character;
    // The bone positions are read here, so the task needs no access to the mesh. With the feet
    // test off, no mesh or no trace data the list stays empty, and RunMovementTest drops its
    // single sphere instead.
    if (const USkeletalMeshComponent* Mesh = bEnableFeetFloorTest ? Character->GetMesh() : nullptr)
    {
        for (const FQuillstoneFootTraceData& Trace : GetFootTraceData())
        {
            FQuillstoneTraversalSnapshot::FFootBones& Foot = Snapshot.Feet.emplace_back();
            Foot.Trace = Trace;
            Foot.bHeelFound = Mesh->DoesSocketExist(Trace.HeelTrace.BoneName);
            Foot.Heel = Mesh->GetSocketTransform(Trace.HeelTrace.BoneName).GetLocation();
            Foot.bToesFound = Mesh->DoesSocketExist(Trace.ToesTrace.BoneName);
            Foot.Toes = Mesh->GetSocketTransform(Trace.ToesTrace.BoneName).GetLocation();
        }
    }
    return Snapshot;
}

// --- the ledge kinds ---

FQuillstoneLedgeTestParams UQuillstoneTraversalComponent::MakeLedgeParams(EOstraGeomProcessorType Type, const FQuillstoneTraversalSnapshot& From) const
{
    FQuillstoneLedgeTestParams Params;
    Params.LedgeDepth = LedgeDepth;
    Params.MaxJumpOverDistance = -1.0f;
    switch (Type)
    {
    case EKind::Vaulting:
        Params.MaxDistance = VaultingLedgeMaxDistance;
        Params.MinHeight = VaultingLedgeMinHeight;
        Params.MaxHeight = VaultingLedgeMaxHeight;
        Params.LedgeDepth = -1.0f;
        Params.MaxJumpOverDistance = VaultingMaxDistance;
        Params.TraceChannel = VaultingTraceChannel;
        break;
    case EKind::Climbing:
        Params.MaxDistance = ClimbingLedgeMaxDistance;
        Params.MinHeight = ClimbingLedgeMinHeight;
        Params.MaxHeight = ClimbingLedgeMaxHeight;
        Params.TraceChannel = LedgeClimbingTraceChannel;
        break;
    default:
        Params.MaxDistance = LedgeCatchingMaxDistance;
        Params.MinHeight = LedgeCatchingMinHeight;
        Params.MaxHeight = LedgeCatchingLedgeMaxHeight;
        Params.TraceChannel = LedgeCatchingTraceChannel;
        Params.bUseActorForward = bLedgeCatchingUseActorForward;
        break;
    }
    Params.SphereTestRadius = LedgeSphereTestRadius;
    Params.FloorTestNoCollisions = FloorTestNoCollisions;
    Params.MaxStepHeight = From.MaxStepHeight;
    Params.MinSlopeAngle = TraversalCVars::VaultingMinSlopeAngle();
    return Params;
}

void UQuillstoneTraversalComponent::UpdateTraversalKinds(float DeltaTime)
{
    UpdateKind(DeltaTime, EKind::Vaulting, bEnableVaulting, VaultingDisabledCondition);
    UpdateKind(DeltaTime, EKind::Climbing, bEnableClimbing, ClimbingDisabledCondition);
    UpdateKind(DeltaTime, EKind::LedgeCatching, bEnableLedgeCatching, LedgeCatchingDisabledCondition);
}

// Moves one ledge kind on by a frame: it applies enabling and disabling, evaluates the last
// finished result and then launches the next search. A held result is left alone throughout, being
// neither reset, evaluated nor searched over until the hold ends.
void UQuillstoneTraversalComponent::UpdateKind(float DeltaTime, EOstraGeomProcessorType Type, bool bEnabled, const UOstraLocomotionConditionSet* DisabledCondition)
{
    FKind& Entry = Kind(Type);
    // A search runs under this lock for its whole run: the game thread does not wait for it, the kind waits a frame.
    std::unique_lock Lock(GetKindLock(Type), std::try_to_lock);
    if (!Lock.owns_lock())
    {
        return;
    }
    // A change of the enabled state marks the kind dirty. The mark stays until a search has run,
    // and while it is set OnKindResultRenewed is called before an evaluation.
    if (bEnabled != Entry.bKindEnabled)
    {
        Entry.bKindEnabled = bEnabled;
        Entry.bDirty = true;
    }
    if (!bEnabled)
    {
        return;
    }
    const bool bDisabled = MatchesOnOwner(DisabledCondition);
    if (bDisabled != Entry.bKindDisabled)
    {
        Entry.bKindDisabled = bDisabled;
        // The hook and the reset belong to the moment of becoming disabled and are not repeated on
        // the frames that follow. A held result survives, since something is still using it.
        if (bDisabled)
        {
            OnKindDisabled(Type);
            if (!Entry.Result.bHeld)
            {
                Entry.Result.Reset();
            }
            Entry.bDirty = true;
        }
    }
    if (bDisabled)
    {
        return;
    }
    TakeSnapshot();
    // Holding the lock while this flag is still set means that the task was launched but has not
    // started, because RunLedgeKind clears the flag before it releases the lock. Another launch
    // now would overwrite the snapshot that the waiting task is about to read.
    if (Entry.bTaskInFlight)
    {
        return;
    }
    if (!Entry.Result.bHeld)
    {
        if (Entry.bDirty)
        {
            OnKindResultRenewed(Type);
        }
        EvaluateKindResult(DeltaTime, Type, Entry.Result);
    }
    // The hold is tested again because the evaluation above may have set it. A task launched here
    // cannot begin its search before this function returns and gives up the lock.
    if (!Entry.bTaskInFlight && !Entry.Result.bHeld)
    {
        LaunchKindTask(Type);
    }
}

void UQuillstoneTraversalComponent::LaunchKindTask(EOstraGeomProcessorType Type)
{
    if (bStopLaunches || !Snapshot.bValid)
    {
        return;
    }
    FKind& Entry = Kind(Type);
    // Raised before the launch, because a quick task may finish and clear it straight away. Raised
    // afterwards, it could stay set for good and the kind would never launch again.
    Entry.bTaskInFlight = true;
    ++Entry.Launches;
    // The task works on the kind's own copy (its storage reused from launch to launch): the game thread takes the
    // next frame's snapshot while it runs, and no launch of the kind comes before the task is over with it.
    Entry.TaskSnapshot = Snapshot;
    Entry.Task = FTasks::Launch([this, Type] { RunGeomProcessor(Type, Kind(Type).TaskSnapshot); });
}

void UQuillstoneTraversalComponent::RunGeomProcessor(EOstraGeomProcessorType Type, const FQuillstoneTraversalSnapshot& From)
{
    switch (Type)
    {
    case EKind::Traversal: RunLedgeWallSearch(From); break;
    case EKind::Movement: RunMovementTest(From); break;
    case EKind::Vaulting:
    case EKind::Climbing:
    case EKind::LedgeCatching: RunLedgeKind(Type, From); break;
    default: break;
    }
}

void UQuillstoneTraversalComponent::RunLedgeKind(EOstraGeomProcessorType Type, const FQuillstoneTraversalSnapshot& From)
{
    FKind& Entry = Kind(Type);
    std::lock_guard Lock(GetKindLock(Type));
    // The result may have been put on hold between the launch and this point. The run then leaves
    // it as it is but still clears both flags below, so that the kind can launch again once the
    // hold ends.
    if (!Entry.Result.bHeld)
    {
        const FQuillstoneLedgeTestParams Params = From.LedgeParams[size_t(Type) - size_t(EKind::Vaulting)];
        FOstraGeomProcessor& Processor = StartRun(Entry.Processor, From);
        const FVector Direction = Params.bUseActorForward ? AcrossPlane(From.ActorForward, From.Up) : From.InputDirection;
        BeginProcessorDebug(Type, Processor);
        // A negative return means that no ledge was found, and there is then nothing to measure
        // angles against.
        if (Processor.RunLedgeSearch(From.Capsule, From.GetBasePoint(), From.Up, Direction, Params, Entry.Result) >= 0)
        {
            Entry.Result.SetAngles(From.ActorForward, From.InputYaw, From.GravityToWorld);
        }
        EndProcessorDebug(Type, Processor);
    }
    Entry.bDirty = false;
    Entry.bTaskInFlight = false;
}

// --- the movement test ---

bool UQuillstoneTraversalComponent::SetMovementTestEnabled(bool bEnabled)
{
    const bool bPrevious = bMovementTestEnabled;
    bMovementTestEnabled = bEnabled;
    return bPrevious;
}

// Evaluates the last finished movement test and launches the next one, with MovementLock held
// throughout. A test that finishes meanwhile waits at its publishing step until this function
// returns.
void UQuillstoneTraversalComponent::UpdateMovementTest(float DeltaTime)
{
    SetMovementTestEnabled(bEnableMovementTest);
    if (!bMovementTestEnabled)
    {
        return;
    }
    std::lock_guard Lock(MovementLock);
    // RunMovementTest takes the vaulting lock first and MovementLock second, while this function
    // already holds MovementLock. Merely trying the vaulting lock, instead of waiting for it,
    // keeps the two from blocking each other for good.
    bool bVaultHeld = false;
    {
        // A search holding the vaulting lock runs only on a result that is not held.
        std::unique_lock Vaulting(VaultingLock, std::try_to_lock);
        bVaultHeld = Vaulting.owns_lock() && Kind(EKind::Vaulting).Result.bHeld;
    }
    ACharacter* Character = Cast<ACharacter>(GetOwner());
    const UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    // Any other movement mode, and also a missing movement component, turns the test off for this
    // frame.
    const bool bModeAllows = Movement && (Movement->MovementMode == EMovementMode::MOVE_Walking || Movement->MovementMode == EMovementMode::MOVE_Falling);
    bMovementTestDisabled =
        TraversalCVars::GeomProcessorEnabled() < 1 || bVaultHeld || !bModeAllows || MatchesOnOwner(MovementTestDisabledCondition);
    if (bMovementTestDisabled)
    {
        return;
    }
    if (bSliding != bWasSliding)
    {
        if (UAbilitySystemComponent* Abilities = GetOwnerAbilitySystem())
        {
            if (bSliding)
            {
                Abilities->AddLooseGameplayTag(TAG_Traversal_Slide);
            }
            else
            {
                Abilities->RemoveLooseGameplayTag(TAG_Traversal_Slide);
            }
        }
    }
    TakeSnapshot();
    FKind& Entry = Kind(EKind::Movement);
    if (Entry.bTaskInFlight)
    {
        return;
    }
    // With no test in flight, this flag means a published result that nobody has evaluated yet.
    // Clearing it makes sure that each result is evaluated once, even if the next test takes
    // several frames.
    if (bMovementResultNew)
    {
        bMovementResultNew = false;
        EvaluateMovementState();
    }
    LaunchKindTask(EKind::Movement);
}

// Looks for the floor under the feet, or under one sphere ahead when there is no foot data, and
// publishes what it found. The result is built in a local variable, so that MovementLock is needed
// just for the final copy and not during the traces.
void UQuillstoneTraversalComponent::RunMovementTest(const FQuillstoneTraversalSnapshot& From)
{
    FKind& Entry = Kind(EKind::Movement);
    std::lock_guard Lock(VaultingLock);
    FOstraGeomProcessor& Geom = StartRun(Entry.Processor, From);
    const FVector Base = From.GetBasePoint();
    const FVector& Up = From.Up;
    const FVector& Dir = From.InputDirection;
    const double R = From.Capsule.Radius;
    const double Step = From.MaxStepHeight;
    FQuillstoneMovementTestResult Result;
    Result.bValid = true;
    // The floor a step ahead: a sphere of the capsule's radius dropped from above the step height.
    const FVector Start = Base + Dir * double(From.TestMoveDelta) + Up * (Step + 1.0);
    // With a MaxStepHeight of 45 the single sphere starts 46 above its resting height and is swept
    // down by 47, to 1 below it. Floor up to a step higher is found, while a sphere that would
    // have to sink further than 1 finds nothing, and that counts as no floor ahead.
    if (!From.Feet.empty())
    {
        RunFeetFloorTest(Geom, From, Result);
    }
    else if (!Geom.Trace(Start, Start - Up * (Step + 2.0), FCollisionShape::MakeSphere(float(R))))
    {
        // A sweep that starts inside geometry may report no hit but still leaves a record. It
        // counts as floor, so that a blocked spot is not taken for a drop, although no floor point
        // or normal is filled in.
        Result.bFloorFound = Geom.GetRecord(Geom.Num() - 1).bStartPenetrating;
        Result.bNoFloorAhead = !Result.bFloorFound;
    }
    else
    {
        const FOstraGeomRecordView Floor = Geom.GetRecord(Geom.Num() - 1);
        Result.bFloorFound = true;
        Result.FloorHit = Floor;
        Result.FloorLocation = Floor.Location;
        Result.FloorPoint = Floor.ImpactPoint;
        // The surface right under the sphere's front: steeper than walkable slides.
        const FVector Probe = Floor.Location + Dir * (R - 1.0);
        // The large sphere may rest on an edge, whose contact normal says little about the slope,
        // so a sphere of radius 1 samples the surface itself. With R at 34 it starts 33 ahead of
        // the large sphere's centre, which puts its outer side level with the front, and is swept
        // down by 35.
        if (Geom.Trace(Probe, Probe - Up * (R + 1.0), FCollisionShape::MakeSphere(1.0f)))
        {
            const FVector Normal = Geom.GetRecord(Geom.Num() - 1).Normal;
            if (float(Normal.Dot(Up)) < From.WalkableFloorZ)
            {
                Result.bFloorSlideable = true;
                Result.bSlideDirectionFound = true;
                Result.SlideNormal = Normal;
                // This is straight down with the part along the normal taken out, which leaves the
                // downhill direction on the surface. For a 45 degree slope with normal (0.707, 0,
                // 0.707) and Z up it gives (0.5, 0, -0.5), scaled to (0.707, 0, -0.707).
                Result.SlideDirection = OstraGeom::UnitOrZero(-Up + Normal * Normal.Dot(Up));
            }
        }
    }
    {
        std::lock_guard Publish(MovementLock);
        MovementResult = Result;
        bMovementResultNew = true;
    }
    // Cleared last, after the publish: the game thread may launch the next test as soon as it sees
    // this. From refers to the kind's TaskSnapshot, which that launch overwrites, so nothing may
    // read it beyond this line.
    Entry.bTaskInFlight = false;
}

// Tests the floor under the heel and toes of each foot. Floor, slide direction and ledge direction
// are each taken from the first foot that offers one, so the order of the feet in the trace data
// decides between them. A foot with one bone over floor and the other over nothing gives the ledge
// direction, which runs from the hit to the miss.
void UQuillstoneTraversalComponent::RunFeetFloorTest(FOstraGeomProcessor& Geom, const FQuillstoneTraversalSnapshot& From, FQuillstoneMovementTestResult& Result)
{
    const FVector Base = From.GetBasePoint();
    const FVector& Up = From.Up;
    const double Step = From.MaxStepHeight;
    struct FBoneHit
    {
        bool bHit = false;
        FVector Point;
        FOstraGeomRecordView Record;
    };
    // Gravity-space yaw from a direction to the ledge direction, in (-180, 180].
    auto LedgeAngle = [&](const FVector& Facing, const FVector& Ledge) {
        // Facing a yaw of 170 with the ledge at -170, the raw difference of -340 becomes 20. A
        // ledge straight behind could come out as -180 or 180, so the next step folds both into
        // 180.
        const double A = FRotator::NormalizeAxis(From.GravityToWorld.UnrotateVector(Ledge).Rotation().Yaw -
                                                 From.GravityToWorld.UnrotateVector(Facing).Rotation().Yaw);
        return float(A == -180.0 ? 180.0 : A);
    };
    auto TestBone = [&](const FQuillstoneBoneTraceData& Bone, bool bFound, const FVector& Location) {
        FBoneHit Out;
        // The bone's sphere rests where the capsule's bottom does, under the bone.
        const double Radius = std::max(Bone.BoneTraceRadius, 1.0f);
        // Keeps the bone's place across the floor and replaces its height. With a capsule radius
        // of 34, a bone radius of 6 and a bone 20 above the base, it moves down by 20 + 34 - 6 =
        // 48, ending 28 below the base point, where both spheres touch the same floor.
        Out.Point = Base + (Location - Base) - Up * ((Location - Base).Dot(Up) + double(From.Capsule.Radius) - Radius);
        // Point is set before this return because a bone that was not found counts as a miss, and
        // the ledge direction below reads the point of a miss.
        if (!bFound)
        {
            return Out;
        }
        const FVector Start = Out.Point + Up * (Step + 1.0);
        Out.bHit = Geom.Trace(Start, Start - Up * (Step + 2.0), FCollisionShape::MakeSphere(float(Radius)));
        if (Out.bHit)
        {
            Out.Record = Geom.GetRecord(Geom.Num() - 1);
        }
        return Out;
    };
    for (const FQuillstoneTraversalSnapshot::FFootBones& Foot : From.Feet)
    {
        const FBoneHit Heel = TestBone(Foot.Trace.HeelTrace, Foot.bHeelFound, Foot.Heel);
        const FBoneHit Toes = TestBone(Foot.Trace.ToesTrace, Foot.bToesFound, Foot.Toes);
        // A foot that fails its own rules is skipped as a whole, even if one bone hit. With
        // RequireAllTraceHits set, a foot therefore never yields a ledge direction, as that takes
        // exactly one hit. If all feet are skipped, no floor is found and bNoFloorAhead is set.
        const bool bBroken = (!Heel.bHit && !Toes.bHit) || (Foot.Trace.RequireAllTraceHits && !(Heel.bHit && Toes.bHit)) ||
                             (Foot.Trace.HeelTrace.bMandatory && !Heel.bHit) || (Foot.Trace.ToesTrace.bMandatory && !Toes.bHit);
        if (bBroken)
        {
            continue;
        }
        const FBoneHit& Hit = Heel.bHit ? Heel : Toes;
        if (!Result.bFloorFound)
        {
            Result.bFloorFound = true;
            Result.FloorHit = Hit.Record;
            Result.FloorLocation = Hit.Record.Location;
            Result.FloorPoint = Hit.Record.ImpactPoint;
        }
        // The heel comes first, so its slope is the one kept when both bones stand on floor too
        // steep to walk on.
        for (const FBoneHit* Each : {&Heel, &Toes})
        {
            if (Each->bHit && !Result.bSlideDirectionFound && float(Each->Record.Normal.Dot(Up)) < From.WalkableFloorZ)
            {
                Result.bFloorSlideable = true;
                Result.bSlideDirectionFound = true;
                Result.SlideNormal = Each->Record.Normal;
                Result.SlideDirection = OstraGeom::UnitOrZero(-Up + Each->Record.Normal * Each->Record.Normal.Dot(Up));
            }
        }
        if (Heel.bHit != Toes.bHit && !Result.bLedgeDirectionFound)
        {
            const FBoneHit& Miss = Heel.bHit ? Toes : Heel;
            const FVector Ledge = AcrossPlane(Miss.Point - Hit.Point, Up);
            if (!Ledge.IsNearlyZero())
            {
                Result.bLedgeDirectionFound = true;
                Result.LedgeDirection = Ledge;
                // How far ahead of the base the floor ends: the hit bone's sphere front.
                const float Radius = std::max((Heel.bHit ? Foot.Trace.HeelTrace : Foot.Trace.ToesTrace).BoneTraceRadius, 1.0f);
                // A hit point 10 ahead of the base towards the ledge, with a bone radius of 5,
                // gives a distance of 15. One 20 behind gives -15, which is raised to 0, because
                // -1 is kept for the case without a ledge.
                Result.LedgeDistance = float(std::max((Hit.Point - Base).Dot(Ledge) + double(Radius), 0.0));
            }
        }
    }
    // When the ledge lies mostly down the slide, within 45 degrees for unit directions, the slide
    // wins and the ledge is dropped. bOnLedge and the angles are set after this step so that they
    // follow the final decision.
    if (Result.bLedgeDirectionFound && Result.bSlideDirectionFound && Result.LedgeDirection.Dot(AcrossPlane(Result.SlideDirection, Up)) > 0.70710677)
    {
        Result.bLedgeDirectionFound = false;
    }
    Result.bOnLedge = Result.bLedgeDirectionFound;
    Result.bNoFloorAhead = !Result.bFloorFound;
    if (Result.bLedgeDirectionFound)
    {
        Result.ActorLedgeAngle = LedgeAngle(From.ActorForward, Result.LedgeDirection);
        Result.InputLedgeAngle = LedgeAngle(From.InputDirection, Result.LedgeDirection);
    }
    else
    {
        // The distance may already have been filled in for a ledge that was dropped above, so it
        // is put back.
        Result.LedgeDistance = -1.0f;
    }
}

// Hands the latest published result to the movement component, even while a newer test is running,
// and returns the slide momentum time left. With the feet test in use the whole set of findings
// goes over, including the flags that say nothing was found; otherwise just the normal of a
// slideable floor is passed.
float UQuillstoneTraversalComponent::ApplyMovementTest(float DeltaTime)
{
    bNewMovementFrame = true;
    auto* Ostra = Cast<UOstraCharacterMovement>(MovementComponent);
    if (Ostra && bMovementTestEnabled && !bMovementTestDisabled)
    {
        std::lock_guard Lock(MovementLock);
        const FQuillstoneMovementTestResult& Result = MovementResult;
        if (bEnableFeetFloorTest && !GetFootTraceData().empty())
        {
            UOstraCharacterMovement::FTraversalMovementInput Input;
            Input.bOnLedge = Result.bOnLedge;
            Input.LedgeDistance = Result.LedgeDistance;
            Input.bLedgeDirectionFound = Result.bLedgeDirectionFound;
            Input.LedgeDirection = Result.LedgeDirection;
            Input.bSlideDirectionFound = Result.bSlideDirectionFound;
            Input.SlideDirection = Result.SlideDirection;
            Input.FloorPoint = Result.FloorPoint;
            Input.ActorLedgeAngle = Result.ActorLedgeAngle;
            Input.InputLedgeAngle = Result.InputLedgeAngle;
            Ostra->HandOverTraversalMovementInput(Input);
        }
        else if (Result.bValid && Result.bFloorFound && Result.bFloorSlideable)
        {
            Ostra->HandOverTraversalSlideNormal(Result.SlideNormal);
        }
    }
    // Stops at zero: with 0.01 left, a frame of 0.016 gives 0 and not a negative time.
    // EvaluateMovementState fills it up again while the floor is slideable.
    SlideMomentumTimeLeft = std::max(SlideMomentumTimeLeft - DeltaTime, 0.0f);
    return SlideMomentumTimeLeft;
}

void UQuillstoneTraversalComponent::EvaluateMovementState()
{
    // Under the movement lock (from UpdateMovementTest).
    const FQuillstoneMovementTestResult& Result = MovementResult;
    using V = EQuillstoneTraversalStateVariable;
    // Saved before any new value is set, because the traversal conditions below are given both the
    // old and the new state.
    PreviousTraversalState = TraversalState;
    bHasPreviousTraversalState = true;
    const FVector Gravity = Snapshot.GravityToWorld.UnrotateVector(Snapshot.Velocity);
    TraversalState.Set(V::Speed, float(FVector(Gravity.X, Gravity.Y, 0.0).Size()));
    TraversalState.Set(V::VerticalSpeed, float(Gravity.Z));
    if (const auto* Ostra = Cast<UOstraCharacterMovement>(MovementComponent))
    {
        TraversalState.Set(V::InputValue, Ostra->VelocityInput.InputValue);
        TraversalState.Set(V::InputSize, Ostra->InputShaping.InputSize);
    }
    TraversalState.Set(V::ActorLedgeAngle, Result.ActorLedgeAngle);
    TraversalState.Set(V::InputLedgeAngle, Result.InputLedgeAngle);
    // Without a slide direction the floor normal laid flat is used, since a tilted normal leans to
    // the downhill side.
    const FVector Slide = Result.bSlideDirectionFound ? Result.SlideDirection : AcrossPlane(Result.FloorHit.Normal, Snapshot.Up);
    const double SlideYaw = Snapshot.GravityToWorld.UnrotateVector(Slide).Rotation().Yaw;
    // With the input at a yaw of 170 and the slide at -170, the difference of 340 becomes -20, the
    // short way round.
    TraversalState.Set(V::SlideAngle, float(FRotator::NormalizeAxis(double(Snapshot.InputYaw) - SlideYaw)));
    TraversalState.Set(V::SlideDownMomentumTimeLeft, SlideMomentumTimeLeft);
    // ApplyMovementTest raises this flag. If several results are evaluated before it runs again,
    // bWasSliding and the momentum time are still updated once.
    if (bNewMovementFrame)
    {
        bWasSliding = bSliding;
        bNewMovementFrame = false;
        if (Result.IsSlideable())
        {
            SlideMomentumTimeLeft = SlidingDownMomentumTime;
        }
    }
    bGettingOffLedge = Result.IsAtLedge() && MatchesTraversalCondition(GettingOffLedgeCondition);
    // Missing floor counts as a finding here, as do a ledge and a slide. bFalling thus needs a
    // result that reports none of them, or one that is not valid, before its condition is even
    // asked.
    const bool bAnyFinding = Result.bOnLedge || Result.bLedgeDirectionFound || Result.bSlideDirectionFound || Result.bNoFloorAhead;
    bFalling = (!Result.bValid || !bAnyFinding) && MatchesTraversalCondition(FallingCondition);
    const bool bWalking = MovementComponent && MovementComponent->MovementMode == EMovementMode::MOVE_Walking;
    // Starting and stopping follow different rules. A start needs a slideable floor and the start
    // condition, while a running slide no longer looks at the floor result and ends on leaving the
    // walking mode or on the stop condition.
    if (bSliding)
    {
        bSliding = bWalking && !MatchesTraversalCondition(StopSlidingCondition);
    }
    else
    {
        bSliding = Result.IsSlideable() && MatchesTraversalCondition(StartSlidingCondition);
    }
}

// --- ledge walls ---

void UQuillstoneTraversalComponent::SetLedgeWallsEnabled(bool bEnabled)
{
    if (bEnabled == bLedgeWallsEnabled)
    {
        return;
    }
    bLedgeWallsEnabled = bEnabled;
    if (!MovementComponent)
    {
        return;
    }
    if (bEnabled)
    {
        MovementComponent->AddMovementModifier(this, this);
    }
    else
    {
        MovementComponent->RemoveMovementModifier(this);
    }
}

void UQuillstoneTraversalComponent::UpdateLedgeWalls()
{
    SetLedgeWallsEnabled(bEnableLedgeWalls);
    if (!bLedgeWallsEnabled)
    {
        return;
    }
    // The forcing condition wins over the disabling one. With neither set both matches are false,
    // and the walls stay on.
    const bool bDisabled = !MatchesOnOwner(LedgeWallsForceEnabledCondition) && MatchesOnOwner(LedgeWallsDisabledCondition);
    if (bDisabled != bLedgeWallsDisabled)
    {
        bLedgeWallsDisabled = bDisabled;
        // Cleared on the change, since no search runs while the walls are disabled and TestMove
        // would otherwise go on blocking at the old ones.
        if (bDisabled)
        {
            std::lock_guard Lock(LedgeWallLock);
            LedgeWalls.clear();
        }
    }
}

void UQuillstoneTraversalComponent::UpdateLedgeWallSearch()
{
    if (!bLedgeWallsEnabled || bLedgeWallsDisabled)
    {
        return;
    }
    TakeSnapshot();
    if (!Kind(EKind::Traversal).bTaskInFlight)
    {
        LaunchKindTask(EKind::Traversal);
    }
}

// Replaces the ledge walls with new ones found around the place the character is heading for. The
// lock is held for the whole run, so TestMove and CopyLedgeWalls see either the old list or the
// finished new one.
void UQuillstoneTraversalComponent::RunLedgeWallSearch(const FQuillstoneTraversalSnapshot& From)
{
    FKind& Entry = Kind(EKind::Traversal);
    std::lock_guard Lock(LedgeWallLock);
    FOstraGeomProcessor& Geom = StartRun(Entry.Processor, From);
    const FOstraGeomLedgeWallParams& P = From.LedgeWalls;
    const FVector& Up = From.Up;
    const FVector Base = From.GetBasePoint();
    // Moves the search ahead by the speed across the floor, times the prediction rate, times the
    // frame time. A speed of 600, a rate of 2 and a frame of 0.016 put it 19.2 ahead; a character
    // at rest is searched around where it stands.
    const FVector Probe = Base + AcrossPlane(From.Velocity, Up) * (From.Velocity - Up * From.Velocity.Dot(Up)).Size() * double(P.LedgeWallPredictionRate * From.DeltaTime);
    const double R = From.Capsule.Radius;
    const double H = From.Capsule.HalfHeight;
    std::vector<FQuillstoneLedgeWallSegment> Segments;
    // Ahead, both diagonals and both sides are tried, and each gives one wall at most. Nothing is
    // searched behind the input direction.
    for (const double Yaw : {0.0, 45.0, -45.0, 90.0, -90.0})
    {
        const FVector Dir = FQuat::FromAxisAngle(Up, Radians(Yaw)).RotateVector(From.InputDirection);
        const int32 Edge = Geom.FindLedgeSlope(From.Capsule, Probe, Up, Dir, P.LedgeSegmentTestDistance, P.LedgeSlopeHeight, P.LedgeSlopeAngle);
        if (Edge < 0)
        {
            continue;
        }
        // The floor goes on for part of a step beyond the last sphere that found it: find where, in LedgeTestRange steps.
        const FVector Last = Geom.GetRecord(Edge).Location;
        const double Step = 2.0 * OstraGeom::Half(From.Capsule);
        const double Range = std::max(double(P.LedgeTestRange), 1.0);
        // Starts from the radius, which is used if the very first test fails. With R at 34 and a
        // range of 5 the tests go to 39, 44, 49 and so on; if 49 is the first to miss, the wall
        // stands at 44.
        double Reach = R;
        for (double D = R + Range; D < Step + R; D += Range)
        {
            const FVector At = Last + Dir * D;
            if (!Geom.Trace(At, At - Up * (R + double(P.LedgeSlopeHeight)), FCollisionShape::MakeSphere(P.LedgeSegmentTestRadius)))
            {
                break;
            }
            Reach = D;
        }
        FQuillstoneLedgeWallSegment Segment;
        Segment.Normal = -Dir;
        Segment.Tangent = Up.Cross(Dir).GetSafeNormal();
        // Last is the centre of a sphere at the capsule's bottom, so H - R lifts the wall's centre
        // to the height of a standing capsule's centre. TestMove can then compare capsule
        // positions with it directly.
        Segment.Center = Last + Dir * Reach + Up * (H - R);
        Segment.HalfWidth = std::clamp(float(P.LedgeWallMaxWidth) / 2.0f, P.LedgeWallMinWidth / 2.0f, P.LedgeWallMaxWidth / 2.0f);
        Segment.Below = float(H + From.MaxStepHeight);
        Segment.Above = float(H + R);
        Segments.push_back(Segment);
    }
    LedgeWalls = std::move(Segments);
    // Stored along with the walls, because TestMove has to measure with the same capsule that
    // their places and heights were worked out for.
    LedgeWallCapsule = From.Capsule;
    LedgeWallsOwner = From.Owner;
    Entry.bTaskInFlight = false;
}

// Finds the first ledge wall that the capsule meets on its way from Start to End and reports it as
// a blocking hit. Distances are taken along the wall's normal, which points back to the floor, so
// a positive value is the floor's side. Without a hit it returns false and leaves OutHit
// untouched.
bool UQuillstoneTraversalComponent::TestMove(const FVector& Start, const FVector& End, const FQuat& Rotation, const FVector& Delta,
                                             UOstraCharacterMovement* Movement, FHitResult& OutHit)
{
    std::lock_guard Lock(LedgeWallLock);
    const double R = LedgeWallCapsule.Radius;
    const double H = LedgeWallCapsule.HalfHeight;
    // Larger than any hit time, which lies between 0 and 1, so the first wall that is met always
    // replaces it.
    double BestTime = 2.0;
    const FQuillstoneLedgeWallSegment* Best = nullptr;
    for (const FQuillstoneLedgeWallSegment& Segment : LedgeWalls)
    {
        const double D0 = (Start - Segment.Center).Dot(Segment.Normal);
        const double D1 = (End - Segment.Center).Dot(Segment.Normal);
        // Only a move towards the wall from the floor's side meets it; one that starts beyond it is free to come back.
        if (D0 < 0.0 || D1 >= R || Delta.Dot(Segment.Normal) >= 0.0)
        {
            continue;
        }
        // The capsule's side meets the wall when its centre is R away. With R at 34, a move from
        // 50 to 20 gives (50 - 34) / (50 - 20) = 0.53. A start already closer than R is blocked at
        // once, at time 0.
        const double Time = D0 > R ? (D0 - R) / (D0 - D1) : 0.0;
        const FVector At = Start + Delta * Time - Segment.Center;
        const double Across = std::abs(At.Dot(Segment.Tangent));
        const double Along = At.Dot(UpDirection);
        // The wall's extents are widened by the capsule's radius and half height, so that it is
        // met when the capsule's edge touches it and not just its centre.
        if (Across > double(Segment.HalfWidth) + R || Along < -double(Segment.Below) - H || Along > double(Segment.Above) + H)
        {
            continue;
        }
        if (Time < BestTime)
        {
            BestTime = Time;
            Best = &Segment;
        }
    }
    if (!Best)
    {
        return false;
    }
    OutHit = FHitResult(Start, End);
    OutHit.bBlockingHit = true;
    OutHit.Time = BestTime;
    OutHit.Location = Start + Delta * BestTime;
    OutHit.Normal = OutHit.ImpactNormal = Best->Normal;
    OutHit.ImpactPoint = OutHit.Location - Best->Normal * R;
    OutHit.Distance = float(Delta.Size() * BestTime);
    return true;
}
