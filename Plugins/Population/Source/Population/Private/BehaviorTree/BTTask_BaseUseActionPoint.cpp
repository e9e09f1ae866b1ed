/*
 * Runs an NPC's use of an action point as a latent behavior tree task. ExecuteTask reads the
 * target from the blackboard and starts a montage, a turn or an entry animation; TickTask ends
 * that wait and watches for reasons to leave; LoopEnd notifies choose between another loop and the
 * way out. A montage's end goes through FinishUse, which reports the task's result or completes a
 * pending abort. State lives in the node memory under a UseId that is nonzero while a use is open,
 * and FinishUsingActionPoint undoes what the use set up.
 */
#include "BehaviorTree/BTTask_BaseUseActionPoint.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "ActorStubPS.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionSlotComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "BehaviorTree/ActionPointUseRules.h"
#include "CommunityController.h"
#include "Core/Random.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "PopulationSettings.h"
#include "PopulationSystemInterface.h"
#include "PopulationTags.h"
#include "PopulationVisibilityInterface.h"
#include "PropAnimNotify.h"
#include "PropSubsystem.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

QS_IMPLEMENT_ABSTRACT_CLASS(UBTTask_BaseUseActionPoint, "Population")

namespace Keys = CommunityBlackboardKeys;

namespace
{
constexpr uint8 NoSection = ActionPointUse::NoSection;
constexpr int64 TicksPerSecond = 10'000'000;
// Loop ends closer together than this are one loop end.
constexpr int64 MinTicksBetweenLoopEnds = TicksPerSecond / 2;
// The blend-out of a montage stopped because the section it should jump to is missing.
constexpr float MissingSectionBlendOut = 0.35f;
// Seconds a turn on the spot is given before the montage starts.
constexpr float TurnWaitSeconds = 2.0f;
// Farther than this (squared, 150 units) the pawn is not moved onto its slot.
constexpr double MaxAlignmentDistanceSquared = 22500.0;
const FName LoopEndNotify("LoopEnd");

// Starts at 1 because a UseId of 0 in the node memory means that no use is open. Ids are not
// reused, so a late callback can tell its own use from a newer one in the same memory.
int64 NextUseId = 1;
// Uses whose abort was answered with InProgress. FinishUse looks here to decide whether it must
// complete an abort or a task, and FinishUsingActionPoint takes the id out.
TInlineArray<int64, 32> PendingAbortUseIds;

struct FSectionJumpEntry
{
    FDelegateHandle Handle;
    UBTTask_BaseUseActionPoint::FSectionJumpObserver Observer;
};
std::vector<FSectionJumpEntry>& SectionJumpObservers()
{
    static std::vector<FSectionJumpEntry> Observers;
    return Observers;
}

// The observers as a jump found them: the outermost jump's copy is kept from one jump to the next, so that it
// allocates nothing once warm; a jump made by an observer copies its own. Undone however the jump ends.
class FSectionJumpSnapshot
{
public:
    // Depth++ yields the depth before this jump: 0 picks the kept list, anything higher picks the
    // snapshot's own list, so a nested jump cannot overwrite the entries the outer one is walking.
    FSectionJumpSnapshot() : Depth(NestingDepth()), Entries(Depth++ == 0 ? KeptEntries() : Nested) { Entries = SectionJumpObservers(); }
    ~FSectionJumpSnapshot()
    {
        // Clearing drops the copied observers, and whatever they hold, but keeps the list's room
        // for the next jump.
        Entries.clear();
        --Depth;
    }
    QS_NONCOPYABLE(FSectionJumpSnapshot)

    std::vector<FSectionJumpEntry>& Get() { return Entries; }

private:
    static int32& NestingDepth()
    {
        static int32 Value = 0;
        return Value;
    }
    static std::vector<FSectionJumpEntry>& KeptEntries()
    {
        static std::vector<FSectionJumpEntry> Kept;
        return Kept;
    }

    // Members are initialized in the order declared, and the initializer of Entries raises Depth
    // and may refer to Nested, so both must stay above it.
    int32& Depth;
    std::vector<FSectionJumpEntry> Nested;
    std::vector<FSectionJumpEntry>& Entries;
};

bool IsPendingAbort(int64 UseId) { return std::find(PendingAbortUseIds.begin(), PendingAbortUseIds.end(), UseId) != PendingAbortUseIds.end(); }

// The last entry takes the removed one's place.
void RemovePendingAbort(int64 UseId)
{
    const int32 Count = PendingAbortUseIds.Num();
    for (int32 Index = 0; Index < Count; ++Index)
    {
        if (PendingAbortUseIds[Index] != UseId)
        {
            continue;
        }
        // Removing 4 from {4, 7, 9} first gives {9, 7, 9}; the loop then copies all but the last
        // entry, which leaves {9, 7}.
        PendingAbortUseIds[Index] = PendingAbortUseIds[Count - 1];
        TInlineArray<int64, 32> Kept;
        for (int32 Keep = 0; Keep < Count - 1; ++Keep)
        {
            Kept.Add(PendingAbortUseIds[Keep]);
        }
        PendingAbortUseIds = std::move(Kept);
        return;
    }
}

// Time is kept in whole ticks, so 1.5 seconds is 15,000,000. Without a world it is 0, and elapsed
// times worked out from it mean nothing.
int64 NowTicks(const UWorld* World) { return World ? int64(std::llround(World->GetTimeSeconds() * double(TicksPerSecond))) : 0; }

double SecondsSince(const UWorld* World, int64 Ticks) { return double(NowTicks(World) - Ticks) / double(TicksPerSecond); }

// The bytes hold a real object only between InitializeMemory and CleanupMemory, so this must not
// be called outside that span.
FBTUseActionPointMemory& MemoryOf(uint8* NodeMemory) { return *reinterpret_cast<FBTUseActionPointMemory*>(NodeMemory); }

// A new execution's state, the lists emptied with their room kept: every use of the point fills them again.
void StartFreshUse(FBTUseActionPointMemory& Memory)
{
    // The assignment below also sets UseId back to its default, so an open use has to be finished
    // before this is called; ExecuteTask does so.
    std::vector<uint8> Loops = std::move(Memory.LoopSections);
    std::vector<uint8> Remaining = std::move(Memory.RemainingLoopSections);
    std::vector<TWeakObjectPtr<UPropAnimNotify>> Props = std::move(Memory.SpawnedProps);
    Memory = FBTUseActionPointMemory();
    Loops.clear();
    Remaining.clear();
    Props.clear();
    Memory.LoopSections = std::move(Loops);
    Memory.RemainingLoopSections = std::move(Remaining);
    Memory.SpawnedProps = std::move(Props);
}

// A tree runs the task's branch, or the task is driven alone: either way it goes on unless paused.
bool IsLogicRunning(const UBehaviorTreeComponent& OwnerComp) { return !OwnerComp.IsPaused(); }

// The task is the one its tree runs (a task driven alone: while it runs).
bool IsActiveTask(const UBehaviorTreeComponent& OwnerComp, const UBTTaskNode& Task)
{
    return OwnerComp.IsTreeRunning() ? OwnerComp.GetActiveTask() == &Task : OwnerComp.IsTaskRunning(Task);
}

AActionPoint* TargetPoint(const UBlackboardComponent* Board) { return Board ? Cast<AActionPoint>(Board->GetValueAsObject(Keys::TargetCommunityObject)) : nullptr; }

UActionSlotComponent* SlotAt(const AActionPoint& Point, int32 Index)
{
    const auto& Slots = Point.GetSlots();
    return Index >= 0 && Index < int32(Slots.size()) ? Slots[size_t(Index)] : nullptr;
}

// The slot's montage: the loaded one, else loaded now (a load in flight gives way to the synchronous one).
UAnimMontage* SlotMontage(UActionSlotComponent& Slot)
{
    // A loaded montage counts only if it is the one now selected; one left from an earlier
    // selection is replaced.
    if (UAnimMontage* Loaded = Slot.GetLoadedAnimMontage(); Loaded && Loaded == Slot.GetSelectedMontage().Get())
    {
        return Loaded;
    }
    Slot.CancelMontageLoad();
    Slot.LoadedMontage = Slot.GetSelectedMontage().LoadSynchronous();
    return Slot.LoadedMontage;
}

double NormalizedYaw(double Yaw) { return FRotator::NormalizeAxis(Yaw); }

bool HasRootMotion(const FBTUseActionPointMemory& Memory)
{
    const UAnimMontage* Montage = Memory.Montage.Get();
    return !Memory.bNoSlot && Montage && Montage->HasRootMotion();
}
} // namespace

UBTTask_BaseUseActionPoint::UBTTask_BaseUseActionPoint()
{
    NodeName = "Use Action Point";
    bNotifyTick = true;
    // OnTaskFinished is the cleanup for each ending that has not already closed the use, so this
    // notification must stay on.
    bNotifyTaskFinished = true;
}

void UBTTask_BaseUseActionPoint::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { new (NodeMemory) FBTUseActionPointMemory(); }

// Destroying a node memory whose use is still open would leave its props, tags and observers
// behind, so the use is finished first. The cast is needed because this method is const and the
// finishing one is not.
void UBTTask_BaseUseActionPoint::CleanupMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const
{
    FBTUseActionPointMemory& Memory = MemoryOf(NodeMemory);
    if (Memory.UseId != 0)
    {
        const_cast<UBTTask_BaseUseActionPoint*>(this)->FinishUsingActionPoint(Memory);
    }
    Memory.~FBTUseActionPointMemory();
}

// The list is shared by all uses of all these tasks. An observer stays until it is removed by its
// handle, returns false from a jump, or is found unbound.
FDelegateHandle UBTTask_BaseUseActionPoint::AddSectionJumpObserver(FSectionJumpObserver Observer)
{
    FDelegateHandle Handle = FDelegateHandle::Generate();
    SectionJumpObservers().push_back({Handle, std::move(Observer)});
    return Handle;
}

void UBTTask_BaseUseActionPoint::RemoveSectionJumpObserver(FDelegateHandle Handle)
{
    std::erase_if(SectionJumpObservers(), [Handle](const FSectionJumpEntry& Entry) { return Entry.Handle == Handle; });
}

const TInlineArray<int64, 32>& UBTTask_BaseUseActionPoint::GetPendingAbortUseIds() { return PendingAbortUseIds; }

int64 UBTTask_BaseUseActionPoint::PeekNextUseId() { return NextUseId; }

// Goes through the controller each time instead of storing the pawn, so it gives null once the
// controller has lost its pawn, and TickTask then does nothing.
ACharacter* UBTTask_BaseUseActionPoint::GetCharacter(const FBTUseActionPointMemory& Memory) const
{
    const ACommunityController* Controller = Memory.Controller.Get();
    return Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
}

// Checks everything the use depends on, then picks one of three beginnings: start the montage now,
// turn on the spot first, or play an entry animation first. The last two set bWaitingForEnter and
// leave the start to TickTask.
EBTNodeResult UBTTask_BaseUseActionPoint::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    FBTUseActionPointMemory& Memory = MemoryOf(NodeMemory);
    // A use still open from an earlier execution is closed here, because the reset that follows
    // would forget what it has to undo.
    if (Memory.UseId != 0)
    {
        FinishUsingActionPoint(Memory);
    }
    StartFreshUse(Memory);
    // The failures below return with this id set; OnTaskFinished or the next execution, whichever
    // comes first, then runs the cleanup.
    Memory.UseId = NextUseId++;
    Memory.OwnerComp = &OwnerComp;
    UBlackboardComponent* Board = OwnerComp.GetBlackboardComponent();
    Memory.Blackboard = Board;
    if (!Board)
    {
        return EBTNodeResult::Failed;
    }
    AActionPoint* Point = TargetPoint(Board);
    const int32 SlotIndex = Board->GetValueAsInt(Keys::APSlotIndex);
    const float TargetYaw = Board->GetValueAsFloat(Keys::ExactMoveToRotation);
    const FVector StandLocation = Board->GetValueAsVector(Keys::ResolvedMoveToLocation);
    const bool bUseAnyLocation = Board->GetValueAsBool(Keys::UseAnyLocation);
    Memory.bStartAtRandomTime = Board->GetValueAsBool(Keys::APStartAtRandomTime);
    // Being the target is not enough: the point must also already be the NPC's current community
    // object.
    if (!Point || Board->GetValueAsObject(Keys::CurrentCommunityObject) != Point)
    {
        return EBTNodeResult::Failed;
    }
    Memory.TimeLimit = Point->TimeLimit;
    // A negative slot index stands for using the point as a whole, which is accepted only when the
    // point has no slots at all.
    if (SlotIndex < 0)
    {
        if (!Point->GetSlots().empty())
        {
            return EBTNodeResult::Failed;
        }
        Memory.bNoSlot = true;
    }
    else
    {
        Memory.Slot = SlotAt(*Point, SlotIndex);
        if (!Memory.Slot.IsValid())
        {
            return EBTNodeResult::Failed;
        }
    }
    auto* Controller = Cast<ACommunityController>(OwnerComp.GetAIOwner());
    if (!Controller)
    {
        return EBTNodeResult::Failed;
    }
    Memory.Controller = Controller;
    Controller->OnCommunityTargetReached();

    auto* Character = Cast<ACharacter>(Controller->GetPawn());
    auto* StubComponent = Character ? Character->FindComponentByClass<UActorStubComponent>() : nullptr;
    UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr;
    if (!Stub)
    {
        return EBTNodeResult::Failed;
    }
    Memory.StubComponent = StubComponent;
    Memory.StubId = Stub->GetStubId();
    // Asked only once controller, pawn and stub are known, so an override can rely on a character
    // that belongs to a stub.
    if (!CanUseActionPoint(*Character))
    {
        return EBTNodeResult::Failed;
    }
    USkeletalMeshComponent* Mesh = Character->GetMesh();
    Memory.AnimInstance = Mesh ? Mesh->GetAnimInstance() : nullptr;
    // Also writes the reached flag to the blackboard, so the call matters even when the use then
    // fails.
    if (!Memory.AnimInstance.IsValid() || !CheckTargetReached(*Character, Memory))
    {
        return EBTNodeResult::Failed;
    }

    if (UActionSlotComponent* Slot = Memory.Slot.Get())
    {
        if (Slot->GetSelectedMontage().IsNull())
        {
            // Nothing to play: the point is used in passing.
            const UPopulationSystemInterface* Population = Character->GetWorld() ? Character->GetWorld()->GetSubsystem<UPopulationSystemInterface>() : nullptr;
            // The change request and the cleanup are made only while this character is still the
            // stub's pawn. The cleanup sets UseId to 0, so OnTaskFinished does not repeat it.
            if (Population && Population->GetStubPawn(Memory.StubId) == Character)
            {
                IsTimeToChangeActionPoint(Memory);
                FinishUsingActionPoint(Memory);
            }
            return EBTNodeResult::Succeeded;
        }
        Memory.Montage = SlotMontage(*Slot);
        if (!Memory.Montage.IsValid())
        {
            return EBTNodeResult::Failed;
        }
    }

    // The two steps bring a yaw of either sign into 0 to 360: -10 becomes 350, and 370 becomes 10.
    const double CurrentYaw = std::fmod(std::fmod(Character->GetActorRotation().Yaw, 360.0) + 360.0, 360.0);
    Memory.bWaitingForEnter = 0;
    if (Memory.bNoSlot)
    {
        // Without a slot this only computes the alignment; there is no montage whose end could
        // finish the task, so the observer registered below does it.
        StartUsingActionPoint(*Character, Memory);
        const int32 KeyId = Board->GetKeyID(Keys::TargetCommunityObject);
        if (KeyId == INDEX_NONE)
        {
            return EBTNodeResult::Failed;
        }
        Memory.KeyId = int16(KeyId);
        const int64 UseId = Memory.UseId;
        TWeakObjectPtr<UBehaviorTreeComponent> WeakOwner(&OwnerComp);
        // The use stays in progress until the target key changes. The lambda captures the UseId
        // and a weak owner instead of the memory, since the same memory may hold another execution
        // by the time the key changes.
        Memory.KeyObserverHandle = Board->RegisterObserver(
            KeyId, this, UBlackboardComponent::FOnBlackboardChangeNotification::CreateWeakLambda(this, [this, WeakOwner, UseId](const UBlackboardComponent&, FName) {
                UBehaviorTreeComponent* Owner = WeakOwner.Get();
                uint8* Raw = Owner && Owner->IsTaskRunning(*this) ? Owner->GetNodeMemory(*this) : nullptr;
                // A change that comes after the use has ended, belongs to a newer use or finds
                // another task active is ignored.
                if (!Raw || MemoryOf(Raw).UseId != UseId || !MemoryOf(Raw).bNoSlot || !IsActiveTask(*Owner, *this))
                {
                    return EBlackboardNotificationResult::ContinueObserving;
                }
                FinishLatentTask(*Owner, EBTNodeResult::Succeeded);
                return EBlackboardNotificationResult::RemoveObserver;
            }));
    }
    else
    {
        const UPopulationSettings* Settings = GetDefault<UPopulationSettings>();
        bool bClose = false;
        if (!bUseAnyLocation)
        {
            const FVector PawnLocation = Character->GetActorLocation();
            const double Horizontal = std::hypot(PawnLocation.X - StandLocation.X, PawnLocation.Y - StandLocation.Y);
            // Distance on the ground and height are judged apart, so an NPC directly above or
            // below the spot by 100 units or more does not count as standing there.
            bClose = Horizontal < double(Settings->DistanceWithoutStepInMontage) && std::abs(PawnLocation.Z - StandLocation.Z) < 100.0;
            // Only an NPC already standing there turns on the spot; one farther away steps in with the entry
            // animation, which takes it round as well. Yaws compared the short way round: 350 and -10 face alike.
            if (bClose && std::abs(NormalizedYaw(CurrentYaw - double(TargetYaw))) > double(Settings->AngleWithoutLocomotionRotation))
            {
                // A positive timer selects the last branch below, so the montage waits for the
                // turn. A start at a random time takes the first branch and does not wait.
                Memory.WaitTimer = TurnWaitSeconds;
                RotateTowardsActionPoint(Memory, TargetYaw);
                bClose = false;
            }
        }
        SetUseTorch(*Character, Board->GetValueAsBool(Keys::UseTorch));
        if (Memory.bStartAtRandomTime || bClose)
        {
            if (!StartUsingActionPoint(*Character, Memory))
            {
                return EBTNodeResult::Failed;
            }
        }
        else if (Memory.WaitTimer <= 0.0f)
        {
            // The signed short way round: from 350 to a target of 20 the difference of -330
            // becomes 30.
            const float DeltaYaw = float(NormalizedYaw(double(TargetYaw) - CurrentYaw));
            // If an entry plays, TickTask starts the slot's montage once no montage is playing; if
            // there is none, the montage starts at once.
            if (PlayEnterAnimation(*Character, TargetYaw, StandLocation, DeltaYaw, Point->bPlayAnimationEvenWhenNotVisible, Memory))
            {
                Memory.bWaitingForEnter = 1;
            }
            else if (!StartUsingActionPoint(*Character, Memory))
            {
                return EBTNodeResult::Failed;
            }
        }
        else
        {
            Memory.bWaitingForEnter = 1;
        }
    }

    UAbilitySystemComponent* Abilities = Stub->GetAbilitySystemComponent();
    if (!Abilities)
    {
        return EBTNodeResult::InProgress;
    }
    // The component that received the tags is remembered, so the cleanup takes them off the same
    // one. The flags below record which tags were added.
    Memory.TaggedComponent = Abilities;
    if (Point->bBlockOneLinersWhenUsingThisAp)
    {
        Abilities->AddLooseGameplayTag(TAG_Character_State_OneLinersBlocked);
        Memory.bOneLinersBlocked = true;
    }
    if (Point->bBlockUsingAbilitiesWhenUsingThisAp)
    {
        // FinishUsingActionPoint reads this list from the settings again to remove the tags, so it
        // has to stay the same while a point is in use.
        Abilities->AddLooseGameplayTags(GetDefault<UPopulationSettings>()->BlockAbilitiesTagsWhenUsingThisAp);
        Memory.bAbilitiesBlocked = true;
    }
    return EBTNodeResult::InProgress;
}

// Tries the exact spot, then the stand location, and last the stand location projected onto the
// navigation mesh. The outcome is written to the blackboard as well as returned; only a missing
// blackboard leaves the key untouched.
bool UBTTask_BaseUseActionPoint::CheckTargetReached(ACharacter& Character, FBTUseActionPointMemory& Memory) const
{
    UBlackboardComponent* Board = Memory.Blackboard.Get();
    if (!Board)
    {
        return false;
    }
    const FVector PawnLocation = Character.GetActorLocation();
    const FVector StandLocation = Board->GetValueAsVector(Keys::ResolvedMoveToLocation);
    if (ACommunityController::IsLocationReached(PawnLocation, Board->GetValueAsVector(Keys::ExactMoveToLocation), Memory.bStartAtRandomTime, &Character)
        || ACommunityController::IsLocationReached(PawnLocation, StandLocation, Memory.bStartAtRandomTime, &Character))
    {
        Board->SetValueAsBool(Keys::TargetCommunityObjectReached, true);
        return true;
    }
    const UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(Character.GetWorld());
    FNavLocation Projected;
    bool bReached = false;
    if (Navigation && Navigation->ProjectPointToNavigation(StandLocation, Projected))
    {
        const UCapsuleComponent* Capsule = Character.GetCapsuleComponent();
        // The actor's location is the capsule's center while the projected point lies on the
        // ground, so half the height comes off: a center at 188 with a half height of 88 gives
        // feet at 100.
        const FVector Feet = PawnLocation - FVector(0.0, 0.0, Capsule ? double(Capsule->GetScaledCapsuleHalfHeight()) : 0.0);
        bReached = ACommunityController::IsLocationReached(Feet, Projected.Location, false, &Character);
    }
    Board->SetValueAsBool(Keys::TargetCommunityObjectReached, bReached);
    return bReached;
}

// Records where the pawn stands and how far it has to shift and turn to fit the slot. The movement
// itself is made by UpdateAlignment, called from TickTask.
void UBTTask_BaseUseActionPoint::ComputeAlignment(FBTUseActionPointMemory& Memory) const
{
    const UBlackboardComponent* Board = Memory.Blackboard.Get();
    const ACharacter* Character = GetCharacter(Memory);
    // An NPC that may use any location has nothing to line up with, so the alignment keeps its
    // fresh values.
    if (!Board || !Character || Board->GetValueAsBool(Keys::UseAnyLocation))
    {
        return;
    }
    const FVector StandLocation = Board->GetValueAsVector(Keys::ResolvedMoveToLocation);
    const FVector ExactLocation = Board->GetValueAsVector(Keys::ExactMoveToLocation);
    const double TargetYaw = Board->GetValueAsFloat(Keys::ExactMoveToRotation);
    const bool bUseExactLocation = Board->GetValueAsBool(Keys::UseExactLocation);
    const bool bRootMotion = HasRootMotion(Memory);
    // The blackboard's request for the exact spot counts either way. Root motion adds one more
    // case: a start at a random time, where the steps that would carry the pawn there are skipped.
    const bool bUseExact = bRootMotion ? (Memory.bStartAtRandomTime || bUseExactLocation) : bUseExactLocation;

    FActionPointAlignment& Alignment = Memory.Alignment;
    Alignment.StartLocation = Character->GetActorLocation();
    Alignment.StartYaw = NormalizedYaw(Character->GetActorRotation().Yaw);
    Alignment.Alpha = 0.0;
    Alignment.bIncludeHeight = bUseExactLocation || !bRootMotion;
    Alignment.bLocationOnly = false;
    // Normalized so that the pawn turns the short way: from -170 to 170 the difference of 340
    // becomes -20.
    Alignment.DeltaYaw = NormalizedYaw(TargetYaw - Alignment.StartYaw);
    Alignment.DeltaLocation = (bUseExact ? ExactLocation : StandLocation) - Alignment.StartLocation;
    // Measured before the height is dropped below, so a large difference in height alone can also
    // rule the move out.
    if (Alignment.DeltaLocation.SizeSquared() > MaxAlignmentDistanceSquared)
    {
        Alignment.Alpha = 1.0;
    }
    if (!bUseExact)
    {
        Alignment.DeltaLocation.Z = 0.0;
    }
}

// Computes the alignment, spawns the props, scans the sections, plays the montage and binds its
// callbacks, in that order. False means that the use cannot go on. Called by ExecuteTask directly,
// or by TickTask after a turn or an entry.
bool UBTTask_BaseUseActionPoint::StartUsingActionPoint(ACharacter& Character, FBTUseActionPointMemory& Memory)
{
    UBlackboardComponent* Board = Memory.Blackboard.Get();
    if (!Board)
    {
        return false;
    }
    const double TargetYaw = Board->GetValueAsFloat(Keys::ExactMoveToRotation);
    const bool bRootMotion = HasRootMotion(Memory);
    // Must run before Duration is set and before the root motion offset is added, since both
    // change the alignment computed here.
    ComputeAlignment(Memory);
    if (Memory.bNoSlot)
    {
        return true;
    }
    UAnimMontage* Montage = Memory.Montage.Get();
    UAnimInstance* Anim = Memory.AnimInstance.Get();
    UBehaviorTreeComponent* OwnerComp = Memory.OwnerComp.Get();
    if (!Montage || !Anim || !OwnerComp)
    {
        return false;
    }

    // The props wait hidden in the hands; the montage's notify states show them.
    UPropSubsystem* Props = Character.GetWorld() ? Character.GetWorld()->GetSubsystem<UPropSubsystem>() : nullptr;
    // Every notify the montage carries (its whole length), read in place.
    for (const FAnimNotifyEvent& Event : Montage->Notifies)
    {
        auto* Prop = Cast<UPropAnimNotify>(Event.NotifyStateClass);
        // One prop notify can occur several times in a montage, so it is looked up before it is
        // spawned; each prop is spawned and later removed once.
        const bool bSpawned = std::find(Memory.SpawnedProps.begin(), Memory.SpawnedProps.end(), TWeakObjectPtr<UPropAnimNotify>(Prop)) != Memory.SpawnedProps.end();
        if (Props && Prop && Prop->IsValidProp() && !bSpawned)
        {
            Props->SpawnProp(Character.GetMesh(), Prop);
            Memory.SpawnedProps.push_back(Prop);
        }
    }

    // Scanned into the loop list of the last use, which keeps its room.
    ActionPointUse::FMontageSections Sections;
    // Both lists trade places here and again after the scan, so no list is copied except for the
    // remaining loops, which need one of their own to use up.
    Sections.LoopSections.swap(Memory.LoopSections);
    ActionPointUse::ScanSections(*Montage, Sections);
    Memory.RemainingLoopSections = Sections.LoopSections;
    // This and bLoops are read before the second swap, which takes the list out of Sections.
    const bool bUsable = Sections.IsUsable();
    const bool bLoops = !Sections.LoopSections.empty();
    Memory.LoopSections.swap(Sections.LoopSections);
    Memory.OutSection = Sections.OutSection;
    Memory.FastOutSection = Sections.FastOutSection;
    if (bLoops && !Memory.bStartAtRandomTime)
    {
        // The pawn should be in place when the first loop begins, and within a quarter second at
        // most: a loop starting at 0.1 gives 0.1, one starting at 1.2 gives 0.25.
        Memory.Alignment.Duration = std::min(double(Sections.FirstLoopStart), 0.25);
    }
    if (!bUsable)
    {
        // The props were spawned before the montage could be judged, so both failure paths take
        // them back.
        RemoveProps(&Character, Memory);
        FinishLatentTask(*OwnerComp, EBTNodeResult::Failed);
        return false;
    }
    // Comes before the blend is chosen because it may clear bStartAtRandomTime: a loop too short
    // for a random start plays from the beginning with the normal blend.
    const float StartPosition = ActionPointUse::PickStartPosition(Sections, Memory.bStartAtRandomTime);

    FAlphaBlend BlendIn = Montage->BlendIn;
    if (Memory.bStartAtRandomTime)
    {
        // A start in the middle of a loop should look as if the NPC had been there all along, so
        // there is no blend from the previous pose.
        BlendIn.SetBlendTime(0.0f);
    }
    if (Anim->Montage_PlayWithBlendIn(Montage, BlendIn, 1.0f, EMontagePlayReturnType::MontageLength, StartPosition, true) <= 0.0f)
    {
        RemoveProps(&Character, Memory);
        FinishLatentTask(*OwnerComp, EBTNodeResult::Failed);
        return false;
    }
    const FAnimMontageInstance* Instance = Anim->GetActiveInstanceForMontage(Montage);
    // The same montage can have several instances, for instance after a restart. The id tells
    // whose end is reported to OnUseMontageEnded.
    Memory.MontageInstanceId = Instance ? Instance->GetInstanceID() : INDEX_NONE;

    if (StartPosition > 0.0f && bRootMotion)
    {
        // Where the stand would be had the montage played from its start: the root motion up to the start turned
        // by the slot's yaw (less the mesh's quarter turn).
        const FTransform RootMotion = Montage->ExtractRootMotionFromTrackRange(0.0f, StartPosition);
        // A target yaw of 90 leaves the translation as it is; a target yaw of 180 turns it by 90
        // degrees, so (10, 0, 0) becomes (0, 10, 0).
        const FVector Offset = FRotator(0.0, TargetYaw - 90.0, 0.0).RotateVector(RootMotion.GetTranslation());
        Memory.Alignment.DeltaLocation += Offset;
        Memory.Alignment.DeltaYaw = NormalizedYaw(Memory.Alignment.DeltaYaw + RootMotion.Rotator().Yaw);
    }

    // StartTime is what the time limit and the change interval are measured from. Setting the last
    // loop end to the same moment makes OnNotify ignore a loop end in the first half second.
    Memory.StartTime = Memory.LastLoopEndTime = NowTicks(Character.GetWorld());
    if (ACommunityController* Controller = Memory.Controller.Get())
    {
        // From here on an abort lets the current loop run out, unless the controller is given
        // another mode later.
        Controller->SetDesiredAbortMode(ECommunityActionAbortMode::WaitForLoopEnd);
    }
    AActionPoint* Point = TargetPoint(Board);
    if (!Point)
    {
        return false;
    }
    OnActionPointMontageStarted(Character, Memory.Alignment, Point->bPlayAnimationEvenWhenNotVisible);
    BindMontageEnd(Memory);
    // Removing a binding left in the memory first keeps one loop end from being handled twice.
    UnbindNotify(Memory);
    Memory.NotifyHandle = Anim->OnPlayMontageNotifyBegin.AddWeakLambda(this, [this](FName Name, const FBranchingPointNotifyPayload& Payload) { OnNotify(Name, Payload); });
    if (const UActorStubComponent* StubComponent = Memory.StubComponent.Get())
    {
        if (UActorStub* Stub = StubComponent->GetStub())
        {
            Stub->MarkActionPointUseStarted();
        }
    }
    return true;
}

// Looks the instance up by the stored id, so MontageInstanceId has to be set first. JumpToSection
// calls this again whenever a restart has created a new instance.
void UBTTask_BaseUseActionPoint::BindMontageEnd(FBTUseActionPointMemory& Memory)
{
    UAnimInstance* Anim = Memory.AnimInstance.Get();
    FAnimMontageInstance* Instance = Anim ? Anim->GetMontageInstanceForID(Memory.MontageInstanceId) : nullptr;
    if (!Instance)
    {
        return;
    }
    TWeakObjectPtr<UBehaviorTreeComponent> WeakOwner = Memory.OwnerComp;
    const int64 UseId = Memory.UseId;
    const int32 InstanceId = Memory.MontageInstanceId;
    // Carries ids and a weak owner instead of a reference to the memory, which may be gone or
    // belong to another use when the montage ends.
    Instance->OnMontageEnded = TDelegate<void(UAnimMontage*, bool)>::CreateWeakLambda(this, [this, WeakOwner, UseId, InstanceId](UAnimMontage*, bool bInterrupted) {
        OnUseMontageEnded(WeakOwner.Get(), UseId, InstanceId, bInterrupted);
    });
}

void UBTTask_BaseUseActionPoint::OnUseMontageEnded(UBehaviorTreeComponent* OwnerComp, int64 UseId, int32 InstanceId, bool bInterrupted)
{
    uint8* Raw = OwnerComp && OwnerComp->IsTaskRunning(*this) ? OwnerComp->GetNodeMemory(*this) : nullptr;
    // Only the end of the montage this use started counts.
    if (!Raw || MemoryOf(Raw).UseId != UseId || MemoryOf(Raw).MontageInstanceId != InstanceId)
    {
        return;
    }
    FBTUseActionPointMemory& Memory = MemoryOf(Raw);
    UnbindNotify(Memory);
    // A montage that ran out is a success, an interrupted one a failure. FinishUse drops the
    // result when an abort is waiting.
    FinishUse(Memory, bInterrupted ? EBTNodeResult::Failed : EBTNodeResult::Succeeded);
}

// Resets the handle even when the animation instance is gone, so a repeated call does nothing.
// Several ways of ending a use each call it.
void UBTTask_BaseUseActionPoint::UnbindNotify(FBTUseActionPointMemory& Memory) const
{
    if (UAnimInstance* Anim = Memory.AnimInstance.Get(); Anim && Memory.NotifyHandle.IsValid())
    {
        Anim->OnPlayMontageNotifyBegin.Remove(Memory.NotifyHandle);
    }
    Memory.NotifyHandle.Reset();
}

// An abort that was answered with InProgress must be completed as an abort, not as a task result,
// so the pending list is asked first.
void UBTTask_BaseUseActionPoint::FinishUse(FBTUseActionPointMemory& Memory, EBTNodeResult Result) const
{
    UBehaviorTreeComponent* OwnerComp = Memory.OwnerComp.Get();
    if (!OwnerComp)
    {
        return;
    }
    if (IsPendingAbort(Memory.UseId))
    {
        FinishLatentAbort(*OwnerComp);
    }
    else
    {
        FinishLatentTask(*OwnerComp, Result);
    }
}

// Waits out a turn or an entry, then moves the pawn into place and looks for reasons to leave: the
// time limit, an abort that should not wait for the loop, or ShouldLeaveQuickly. The normal exit
// at a loop end is made in OnNotify.
void UBTTask_BaseUseActionPoint::TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds)
{
    FBTUseActionPointMemory& Memory = MemoryOf(NodeMemory);
    ACharacter* Character = GetCharacter(Memory);
    if (Memory.UseId == 0 || !Character)
    {
        return;
    }
    UAnimInstance* Anim = Memory.AnimInstance.Get();
    // The first test catches an abort whose montage has already stopped, so that the abort is
    // completed even if no end callback arrives.
    const auto LeavingChecks = [&] {
        if (Memory.bAbortRequested && Anim && !Anim->GetActiveInstanceForMontage(Memory.Montage.Get()))
        {
            UnbindNotify(Memory);
            FinishUse(Memory, EBTNodeResult::Failed);
            return;
        }
        // UseId is tested again because a jump earlier in the same tick may have ended the use.
        // IsPlayingOutSection keeps the exit from being restarted on every tick.
        if (Memory.UseId != 0 && ShouldLeaveQuickly(Memory) && !IsPlayingOutSection(Memory))
        {
            JumpToSection(Memory, Memory.FastOutSection, true);
            Memory.bLeaving = true;
        }
    };
    if (Memory.bWaitingForEnter)
    {
        if (Memory.WaitTimer > 0.0f)
        {
            Memory.WaitTimer -= DeltaSeconds;
        }
        // Both conditions are needed: during a turn there may be no montage to wait for, and
        // during an entry the timer is not running.
        if (Anim && !Anim->IsAnyMontagePlaying() && Memory.WaitTimer <= 0.0f)
        {
            Memory.bWaitingForEnter = 0;
            // An abort that came during the turn has no loop end to wait for: the montage never started.
            if (Memory.bLeaving || Memory.bAbortRequested)
            {
                LeavingChecks();
                return;
            }
            if (IsLogicRunning(OwnerComp) && !StartUsingActionPoint(*Character, Memory))
            {
                // A start that could not play ends the use (a finished task ignores this).
                FinishLatentTask(OwnerComp, EBTNodeResult::Failed);
            }
        }
        return;
    }
    UpdateAlignment(*Character, Memory.Alignment, DeltaSeconds);
    if (!Memory.bLeaving)
    {
        UActorStubComponent* StubComponent = Memory.StubComponent.Get();
        // A negative limit means none. The request comes last because it has an effect: it is made
        // only after the limit has passed, and the exit is played only if it succeeds.
        if (!Memory.bAbortRequested && IsLogicRunning(OwnerComp) && Memory.TimeLimit >= 0.0f && StubComponent && !Memory.bKeepUsing
            && double(Memory.TimeLimit) < SecondsSince(Character->GetWorld(), Memory.StartTime)
            && StubComponent->RequestNewCommunityObject(ECommunityObjectType::ActionPoint))
        {
            // The same instance goes on into the normal exit, while an abort below restarts the
            // montage at the quick one.
            JumpToSection(Memory, Memory.OutSection, false);
            Memory.bLeaving = true;
        }
        else if (Memory.bAbortRequested && Memory.Controller.IsValid()
                 && Memory.Controller->GetDesiredAbortMode() != ECommunityActionAbortMode::WaitForLoopEnd)
        {
            JumpToSection(Memory, Memory.FastOutSection, true);
            Memory.bLeaving = true;
        }
        if (!Memory.bLeaving)
        {
            if (Memory.UseId != 0 && ShouldLeaveQuickly(Memory) && !IsPlayingOutSection(Memory))
            {
                JumpToSection(Memory, Memory.FastOutSection, true);
                Memory.bLeaving = true;
            }
            // Nothing else is due while the NPC stays. The checks at the end run only for a use
            // that is leaving, whether since an earlier tick or since just now.
            return;
        }
    }
    LeavingChecks();
}

// The notify does not say which tree it belongs to, so the way leads from the mesh to its
// character, the controller, the tree component and then the node memory.
void UBTTask_BaseUseActionPoint::OnNotify(FName NotifyName, const FBranchingPointNotifyPayload& Payload)
{
    if (NotifyName != LoopEndNotify || !Payload.SkelMeshComponent || !Payload.SkelMeshComponent->GetAnimInstance())
    {
        return;
    }
    auto* Character = Cast<ACharacter>(Payload.SkelMeshComponent->GetOwner());
    // Only the character's main mesh counts; a notify from another mesh of the same actor is
    // dropped.
    ACommunityController* Controller = Character && Character->GetMesh() == Payload.SkelMeshComponent ? ACommunityController::GetCommunityController(Character) : nullptr;
    auto* OwnerComp = Controller ? Cast<UBehaviorTreeComponent>(Controller->GetBrainComponent()) : nullptr;
    if (!OwnerComp || !OwnerComp->IsTaskRunning(*this))
    {
        return;
    }
    FBTUseActionPointMemory& Memory = MemoryOf(OwnerComp->GetNodeMemory(*this));
    // While a tree waits for this task to abort, the task may no longer be its active one, yet it
    // needs this loop end to leave. The second half lets that case through.
    const bool bGoesOn = IsActiveTask(*OwnerComp, *this) || (OwnerComp->IsTreeRunning() && OwnerComp->IsAbortPending() && Memory.bAbortRequested);
    if (Memory.UseId == 0 || Memory.bLeaving || !bGoesOn)
    {
        return;
    }
    const int64 Now = NowTicks(Character->GetWorld());
    // Loop ends at 10.0 and 10.3 seconds are 3,000,000 ticks apart, less than the 5,000,000
    // required, so the second is dropped and no section is skipped.
    if (Now - Memory.LastLoopEndTime < MinTicksBetweenLoopEnds)
    {
        return;
    }
    Memory.LastLoopEndTime = Now;
    // The result is not needed: if the request changes the blackboard's target, TryLeaveAtLoopEnd
    // sees the difference right after.
    IsTimeToChangeActionPoint(Memory);
    if (!TryLeaveAtLoopEnd(Memory))
    {
        PlayNextLoopSection(Memory);
    }
}

// Draws a new random threshold on each call and, once the use has lasted that long, asks for
// another action point. Returns true only if that request succeeds.
bool UBTTask_BaseUseActionPoint::IsTimeToChangeActionPoint(FBTUseActionPointMemory& Memory) const
{
    UActorStubComponent* StubComponent = Memory.StubComponent.Get();
    const UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr;
    if (!Stub || Memory.bKeepUsing)
    {
        return false;
    }
    // With limits of 20 and 40 seconds and the default frequency, a loop end at 30 seconds passes
    // about half the time, and one after 40 seconds passes for certain.
    const float Threshold = ActionPointUse::DrawSecondsAtPoint(Stub->ChangeFrequency, *GetDefault<UPopulationSettings>());
    const ACharacter* Character = GetCharacter(Memory);
    // A negative threshold means never. A threshold of 0 passes at once, which gives a request at
    // each loop end.
    if (Threshold < 0.0f || SecondsSince(Character ? Character->GetWorld() : nullptr, Memory.StartTime) < double(Threshold))
    {
        return false;
    }
    return StubComponent->RequestNewCommunityObject(ECommunityObjectType::ActionPoint);
}

bool UBTTask_BaseUseActionPoint::ShouldLeaveActionPoint(const FBTUseActionPointMemory& Memory) const
{
    if (Memory.bAbortRequested)
    {
        return true;
    }
    const UBlackboardComponent* Board = Memory.Blackboard.Get();
    if (!Board)
    {
        return false;
    }
    const UObject* Target = Board->GetValueAsObject(Keys::TargetCommunityObject);
    // A target that differs from the current object means that the NPC has been sent elsewhere, or
    // nowhere if the target is empty.
    if (Target != Board->GetValueAsObject(Keys::CurrentCommunityObject))
    {
        return true;
    }
    const AActionPoint* Point = Cast<AActionPoint>(Target);
    // With the target unchanged, the NPC leaves when the point's own conditions no longer hold.
    return Point && !Point->EvaluateConditions();
}

// True tells OnNotify not to choose another loop. In an abort mode other than WaitForLoopEnd no
// jump is made here, but the result is still true.
bool UBTTask_BaseUseActionPoint::TryLeaveAtLoopEnd(FBTUseActionPointMemory& Memory)
{
    if (Memory.bLeaving)
    {
        return true;
    }
    if (!ShouldLeaveActionPoint(Memory))
    {
        return false;
    }
    const ACommunityController* Controller = Memory.Controller.Get();
    if (Controller && Controller->GetDesiredAbortMode() == ECommunityActionAbortMode::WaitForLoopEnd)
    {
        JumpToSection(Memory, Memory.OutSection, false);
        Memory.bLeaving = true;
    }
    return true;
}

void UBTTask_BaseUseActionPoint::PlayNextLoopSection(FBTUseActionPointMemory& Memory)
{
    const uint8 Section = ActionPointUse::TakeNextLoopSection(Memory.RemainingLoopSections, Memory.LoopSections);
    if (Section != NoSection)
    {
        JumpToSection(Memory, Section, false);
    }
}

// Compares the playback position with both exit sections, the ends included. An exit the montage
// lacks is skipped by the index check.
bool UBTTask_BaseUseActionPoint::IsPlayingOutSection(const FBTUseActionPointMemory& Memory) const
{
    const UAnimInstance* Anim = Memory.AnimInstance.Get();
    const UAnimMontage* Montage = Memory.Montage.Get();
    const FAnimMontageInstance* Instance = Anim && Montage ? Anim->GetActiveInstanceForMontage(Montage) : nullptr;
    if (!Instance)
    {
        return false;
    }
    for (const uint8 Section : {Memory.FastOutSection, Memory.OutSection})
    {
        float Start = 0.0f;
        float End = 0.0f;
        if (Montage->IsValidSectionIndex(Section))
        {
            Montage->GetSectionStartAndEndTime(Section, Start, End);
            if (Instance->GetPosition() >= Start && Instance->GetPosition() <= End)
            {
                return true;
            }
        }
    }
    return false;
}

// Moves playback to a section: a restart plays a new montage instance from there, otherwise the
// current instance jumps. It can also end the use or stop the montage, so callers must expect
// UseId to be 0 afterwards.
void UBTTask_BaseUseActionPoint::JumpToSection(FBTUseActionPointMemory& Memory, uint8 Section, bool bRestart)
{
    UAnimInstance* Anim = Memory.AnimInstance.Get();
    UAnimMontage* Montage = Memory.Montage.Get();
    if (!Anim)
    {
        return;
    }
    FAnimMontageInstance* Instance = Montage ? Anim->GetActiveInstanceForMontage(Montage) : nullptr;
    if (!Instance)
    {
        // The montage is no longer playing, so no end callback is to be expected and the use is
        // finished here.
        UnbindNotify(Memory);
        FinishUse(Memory, EBTNodeResult::Failed);
        return;
    }
    if (!Montage->IsValidSectionIndex(Section) || Montage->GetSectionLength(Section) <= 0.0f)
    {
        // The alignment gets the same duration as the blend-out, so the pawn's shift and the
        // fading pose finish together.
        Memory.Alignment.Duration = MissingSectionBlendOut;
        Memory.BlendOutTime = MissingSectionBlendOut;
        // The end callback stays bound, so the stopped montage ends the use through
        // OnUseMontageEnded.
        Anim->Montage_Stop(MissingSectionBlendOut, Montage);
        return;
    }
    float Position = 0.0f;
    float End = 0.0f;
    Montage->GetSectionStartAndEndTime(Section, Position, End);
    if (bRestart)
    {
        // The old instance's end is no end of the use.
        Instance->OnMontageEnded.Unbind();
        Anim->Montage_Play(Montage, 1.0f, EMontagePlayReturnType::MontageLength, Position, true);
        Instance = Anim->GetActiveInstanceForMontage(Montage);
        // The id must be replaced before the binding: BindMontageEnd finds the instance by it, and
        // OnUseMontageEnded ignores an end whose id differs from it.
        Memory.MontageInstanceId = Instance ? Instance->GetInstanceID() : INDEX_NONE;
        BindMontageEnd(Memory);
        if (!Instance)
        {
            return;
        }
    }
    else
    {
        const FName Name = Montage->GetSectionName(Section);
        // Where the montage goes from there is the section's own link again.
        for (int32 Index = 0; Index < Montage->GetNumSections(); ++Index)
        {
            const FCompositeSection& Link = Montage->CompositeSections[size_t(Index)];
            Anim->Montage_SetNextSection(Link.SectionName, Link.NextSectionName, Montage);
        }
        Anim->Montage_JumpToSection(Name, Montage);
    }
    // Last added first; the refusing and the orphaned go afterwards.
    std::vector<FDelegateHandle> Dropped;
    {
        // Observers run on a copy, so one that adds or removes observers affects later jumps only.
        // The block ends the snapshot before the refusing observers are removed from the real
        // list.
        FSectionJumpSnapshot Snapshot;
        for (auto It = Snapshot.Get().rbegin(); It != Snapshot.Get().rend(); ++It)
        {
            // Returning false is how an observer asks to be dropped; an unbound one is dropped
            // without being called.
            if (!It->Observer.IsBound() || !It->Observer.Execute(Memory, *Instance, Section, Position, bRestart))
            {
                Dropped.push_back(It->Handle);
            }
        }
    }
    for (const FDelegateHandle Handle : Dropped)
    {
        RemoveSectionJumpObserver(Handle);
    }
}

// Ends the use at once, or answers InProgress and lets the montage reach an exit. Waiting is
// chosen only for an open use that can be seen and whose abort mode allows it.
EBTNodeResult UBTTask_BaseUseActionPoint::AbortTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    FBTUseActionPointMemory& Memory = MemoryOf(NodeMemory);
    if (Memory.bNoSlot)
    {
        // Without a slot there is no montage to wait for. UseId stays set, so the rest of the
        // cleanup is left to OnTaskFinished or the next execution.
        if (UBlackboardComponent* Board = Memory.Blackboard.Get())
        {
            Board->UnregisterObserver(int32(Memory.KeyId), Memory.KeyObserverHandle);
        }
        Memory.KeyObserverHandle.Reset();
        return EBTNodeResult::Aborted;
    }
    const ACommunityController* Controller = Memory.Controller.Get();
    // Without a controller there is nobody to ask, so the use ends at once.
    const ECommunityActionAbortMode Mode = Controller ? Controller->GetDesiredAbortMode() : ECommunityActionAbortMode::Immediate;
    const ACharacter* Character = GetCharacter(Memory);
    // A pawn that does not implement the visibility interface counts as seen.
    const auto* Visibility = Character ? Cast<IPopulationVisibilityInterface>(Character) : nullptr;
    UAnimInstance* Anim = Memory.AnimInstance.Get();
    // Before the slot's montage plays (a turn or an entry) there is no "FastOut" to jump into: the use ends at once.
    const bool bNoFastOutYet = Mode == ECommunityActionAbortMode::JumpToFastOut && !(Anim && Memory.Montage.IsValid() && Anim->GetActiveInstanceForMontage(Memory.Montage.Get()));
    // Nobody sees the pawn leave: it leaves at once.
    if (!(Visibility && !Visibility->GetPopulationVisibility()) && Mode != ECommunityActionAbortMode::Immediate && !bNoFastOutYet && Memory.UseId != 0)
    {
        // In the WaitForLoopEnd mode nothing is jumped here; the next loop end finds
        // bAbortRequested set and plays the exit.
        if (Mode == ECommunityActionAbortMode::JumpToFastOut)
        {
            JumpToSection(Memory, Memory.FastOutSection, true);
            Memory.bLeaving = true;
            if (Memory.UseId == 0)
            {
                // The jump found no montage and ended the use itself: nothing is left to wait for.
                return EBTNodeResult::Aborted;
            }
        }
        Memory.bAbortRequested = true;
        // From now on FinishUse reports the end of this use with FinishLatentAbort, which the tree
        // is waiting for after InProgress.
        PendingAbortUseIds.Add(Memory.UseId);
        return EBTNodeResult::InProgress;
    }
    Memory.bAbortRequested = true;
    if (Anim)
    {
        // Notify and end callbacks are taken off before the montages stop; otherwise the stop
        // would report an interrupted use in the middle of the abort.
        UnbindNotify(Memory);
        for (UAnimMontage* Montage : {Memory.Montage.Get(), Memory.EnterMontage.Get()})
        {
            if (FAnimMontageInstance* Instance = Montage ? Anim->GetActiveInstanceForMontage(Montage) : nullptr)
            {
                Instance->OnMontageEnded.Unbind();
                Anim->Montage_Stop(0.0f, Montage);
            }
        }
    }
    // Done before returning, which sets UseId to 0, so OnTaskFinished finds nothing left to do.
    FinishUsingActionPoint(Memory);
    return EBTNodeResult::Aborted;
}

void UBTTask_BaseUseActionPoint::OnTaskFinished(UBehaviorTreeComponent&, uint8* NodeMemory, EBTNodeResult)
{
    FBTUseActionPointMemory& Memory = MemoryOf(NodeMemory);
    // The paths that have already cleaned up left UseId at 0; the others, such as a latent success
    // or failure, are cleaned up here.
    if (Memory.UseId != 0)
    {
        FinishUsingActionPoint(Memory);
    }
}

// Hides and removes each prop this use spawned. The list is emptied even when there is no pawn or
// prop system, so a second call removes nothing.
void UBTTask_BaseUseActionPoint::RemoveProps(ACharacter* Character, FBTUseActionPointMemory& Memory) const
{
    UPropSubsystem* Props = Character && Character->GetWorld() ? Character->GetWorld()->GetSubsystem<UPropSubsystem>() : nullptr;
    if (Props)
    {
        for (const TWeakObjectPtr<UPropAnimNotify>& Prop : Memory.SpawnedProps)
        {
            if (UPropAnimNotify* Notify = Prop.Get())
            {
                Props->HideProp(Character->GetMesh(), Notify);
                Props->RemoveProp(Character->GetMesh(), Notify);
            }
        }
    }
    Memory.SpawnedProps.clear();
}

// Gives back everything the use took: observers, the entry montage, the current object, props,
// torch, tags and the slot's montage. Each part is checked on its own, because a use can end
// before some of them were set.
void UBTTask_BaseUseActionPoint::FinishUsingActionPoint(FBTUseActionPointMemory& Memory)
{
    // The id is kept aside for the pending list at the end. The member is cleared first, so a
    // callback set off by the steps below no longer matches this use.
    const int64 UseId = Memory.UseId;
    // Once per execution, however it ends.
    Memory.UseId = 0;
    UnbindNotify(Memory);
    if (UBlackboardComponent* Board = Memory.Blackboard.Get(); Board && Memory.KeyObserverHandle.IsValid())
    {
        Board->UnregisterObserver(int32(Memory.KeyId), Memory.KeyObserverHandle);
        Memory.KeyObserverHandle.Reset();
    }
    // An entry still playing goes with its use: left on, and no longer ticked once its pawn is out of sight, it would
    // keep the NPC from starting at any point again.
    UAnimInstance* Anim = Memory.AnimInstance.Get();
    // The slot's own montage is left alone even if it is also the entry; only a separate entry
    // montage is stopped.
    if (UAnimMontage* Entry = Memory.EnterMontage.Get(); Anim && Entry && Entry != Memory.Montage.Get() && Anim->GetActiveInstanceForMontage(Entry))
    {
        Anim->Montage_Stop(0.0f, Entry);
    }
    Memory.EnterMontage.Reset();
    if (ACommunityController* Controller = Memory.Controller.Get())
    {
        // Comes before the slot is looked at further down, where the montage is released only if
        // nobody occupies the slot.
        Controller->ClearCurrentCommunityObject();
        ACharacter* Character = GetCharacter(Memory);
        RemoveProps(Character, Memory);
        if (Character)
        {
            RestoreTorch(*Character);
            OnLeaveActionPoint(*Character, Memory);
        }
        const UActorStubComponent* StubComponent = Memory.StubComponent.Get();
        // When the pawn is being destroyed the flag stays in the stub's record; it is cleared only
        // when a living pawn leaves the point.
        if (StubComponent && Character && !Character->IsActorBeingDestroyed())
        {
            if (UActorStub* Stub = StubComponent->GetStub())
            {
                Stub->SetPersistentRecordFlag(EActorStubRecordFlag::ActionPointUseStarted, false);
            }
        }
    }
    // Exactly the tags this execution added: the target may be another point by now.
    if (UAbilitySystemComponent* Abilities = Memory.TaggedComponent.Get())
    {
        if (Memory.bOneLinersBlocked)
        {
            Abilities->RemoveLooseGameplayTag(TAG_Character_State_OneLinersBlocked);
        }
        if (Memory.bAbilitiesBlocked)
        {
            Abilities->RemoveLooseGameplayTags(GetDefault<UPopulationSettings>()->BlockAbilitiesTagsWhenUsingThisAp);
        }
    }
    // Cleared together with the component, so the tags cannot be taken off a second time.
    Memory.bOneLinersBlocked = Memory.bAbilitiesBlocked = false;
    Memory.TaggedComponent.Reset();
    if (UActionSlotComponent* Slot = Memory.Slot.Get())
    {
        // The montage stays in memory while the slot is held.
        if (const auto* Point = Cast<AActionPoint>(Slot->GetOwner()))
        {
            const std::vector<UActionSlotComponent*>& Slots = Point->GetSlots();
            const auto It = std::find(Slots.begin(), Slots.end(), Slot);
            // An occupant of 0 means that the slot is free. A slot still held, by this NPC or
            // another, keeps its montage loaded.
            if (It != Slots.end() && Point->GetSlotOccupant(int32(It - Slots.begin())) == 0)
            {
                Slot->CancelMontageLoad();
                Slot->LoadedMontage = nullptr;
            }
        }
    }
    // Comes last and uses the saved id, since the member is already 0. An id that was never
    // pending is not found, and nothing changes.
    RemovePendingAbort(UseId);
}
