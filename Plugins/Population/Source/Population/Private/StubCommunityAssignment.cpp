/*
 * Gives each NPC stub its place in the community: which object it wants, which one it holds and
 * which slot is reserved. A phase change drops or keeps the held object, writes the new wish into
 * the stub's Assignment and leaves the search to the community system's UpdateCommunityAssignment.
 * While a pawn exists, a direct swap can also select and reserve a replacement at once. Assignment
 * is the shared state, and the pawn's controller and the saved record are brought in line with it
 * at separate steps. A held object has to be released before Assignment is reset, because the
 * reset forgets which object was reserved.
 */
#include "StubCommunityAssignment.h"

#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubComponent.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionSlotComponent.h"
#include "Actors/CommunityObject.h"
#include "Actors/CommunityObjectSlotComponent.h"
#include "Actors/WaypointSlotComponent.h"
#include "Actors/DespawnPoint.h"
#include "Actors/GuardArea.h"
#include "Actors/PopulationArea.h"
#include "Actors/WayPoint.h"
#include "CommunityController.h"
#include "CommunityHelpers.h"
#include "CommunitySystemInterface.h"
#include "Core/Random.h"
#include "Framework/Pawn.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "GuardAreaReceiver.h"
#include "PersistencySystemInterface.h"
#include "PopulationConsoleVariables.h"
#include "PopulationSettings.h"
#include "PopulationSystemInterface.h"
#include "PopulationTags.h"
#include "PopulationVisibilityInterface.h"

#include <algorithm>
#include <vector>

namespace
{
// Null when the stub has no pawn or its pawn is driven by another kind of controller. Callers then
// skip the controller step and still update the stub's own data.
ACommunityController* CommunityControllerOf(const UActorStub& Stub)
{
    const APawn* Pawn = Stub.GetPawn();
    return Pawn ? Cast<ACommunityController>(Pawn->GetController()) : nullptr;
}

// Null without a row or phase, once the day is over, or when the index lies past the end of the
// phase's life cycle. The result points into the phase's own list, so it is for immediate use.
const FLifePhase* CurrentLifePhaseOf(const UActorStub& Stub)
{
    const FCommunityPhase* Phase = Stub.Row ? Stub.Row->GetPhase(Stub.PhaseIndex) : nullptr;
    if (!Phase || Stub.LifePhaseIndex == NoLifePhase || Stub.LifePhaseIndex >= Phase->LifeCycle.size())
    {
        return nullptr;
    }
    return &Phase->LifeCycle[Stub.LifePhaseIndex];
}

// The tag of the objects the stub wants in its phase: once its day is over (no life phase) the way points it heads
// for are its row's despawn points, when the row names them.
FGameplayTag DayTagOf(const UActorStub& Stub, const FCommunityPhase* Phase)
{
    if (Stub.LifePhaseIndex == NoLifePhase && Stub.Row && Stub.Row->DespawnWaypointTag.IsValid())
    {
        return Stub.Row->DespawnWaypointTag;
    }
    return Phase ? Phase->CommunityObjectTag : FGameplayTag();
}

// The saved record takes the object and slot (none: id 0, slot 255).
void WriteSavedAssignment(UActorStub& Stub, int32 ObjectId, uint8 SlotIndex)
{
    if (Stub.PersistentRecord)
    {
        Stub.PersistentRecord->CommunityObjectId = ObjectId;
        Stub.PersistentRecord->SlotIndex = SlotIndex;
    }
}

// 255 is kept for "no slot", so the range that can be saved is 0 to 254: slot 7 gives 7, while -1
// and 300 both give 255 instead of being cut down to a wrong byte.
uint8 SavedSlotOf(const FCommunityObjectReservation& Point) { return Point.SlotIndex >= 0 && Point.SlotIndex < 255 ? uint8(Point.SlotIndex) : 255; }

// Clears everything an acquisition or a search filled, keeping what the stub wants.
void ClearHeldObject(FStubCommunityAssignment& Assignment)
{
    Assignment.Object.Reset();
    Assignment.Reservation = FCommunityObjectReservation();
    Assignment.ObjectType = ECommunityObjectType::Invalid;
    Assignment.Value = 0;
    Assignment.FlagBytes[0] = Assignment.FlagBytes[1] = 0;
    Assignment.bAssigned = false;
}
} // namespace

// Returns 0 when there is no world or persistency system, which is the same value the saved record
// uses for "no object".
int32 GetCommunityObjectPersistentId(const UObject& Context, const ACommunityObject& Object)
{
    const UWorld* World = Context.GetWorld();
    const auto* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
    return Persistency ? Persistency->GetIdForActor(&Object) : 0;
}

// Without a pawn nothing changes, the route fields included. With one, the route position is taken
// over even if the pawn has no community controller. The object comes from Stub.Assignment and not
// from a parameter, so it must be stored there before this call.
void ApplyCommunityAssignment(UActorStub& Stub, const FCommunityObjectReservation& Point, bool bAtSpawn)
{
    if (!Stub.GetPawn())
    {
        return;
    }
    if (ACommunityController* Controller = CommunityControllerOf(Stub))
    {
        Controller->AssignCommunityObject(Stub.Assignment.Object.Get(), &Point, bAtSpawn);
    }
    Stub.RouteIndex = Point.IndexOnRoute;
    Stub.bRouteEnded = Point.bLastOnRoute;
}

// Swaps the held object for a newly selected one. On false the held object and its reservation are
// as before, and at most FailedAttempts has gone up. Assignment has to be the stub's own, since
// the last step reads the object back through the stub.
bool TryAssignCommunityObject(FStubCommunityAssignment& Assignment, ECommunityObjectType Kind, const FGameplayTag& Tag, uint32 AreaKey,
                              FName WorkCategory, UActorStub& Stub, UCommunitySystemInterface& CommunitySystem)
{
    ACommunityObject* Old = Assignment.Object.Get();
    const FCommunityObjectRequest Request{&Stub, FCommunityObjectKey{Tag, AreaKey}, WorkCategory, true, 0};
    ACommunityObject* New = nullptr;
    if (Kind == ECommunityObjectType::ActionPoint)
    {
        New = CommunitySystem.SelectActionPoint(Request);
    }
    else if (Kind == ECommunityObjectType::WayPoint)
    {
        New = CommunitySystem.SelectWayPoint(Request);
    }
    auto* Usable = New ? Cast<ICommunityObjectUsableInterface>(New) : nullptr;
    // Finding nothing, or finding the object already held, is not a failed attempt: the counter
    // goes up only when a reservation is refused.
    if (!Usable || New == Old)
    {
        return false;
    }
    // Reserved before the old object is let go: a refused reservation leaves the stub holding what it held.
    FCommunityObjectReservation Point;
    if (!Usable->Reserve(Stub.GetStubId(), WorkCategory, Stub.GetBodyTypeName(), Point, true))
    {
        ++Assignment.FailedAttempts;
        return false;
    }
    if (auto* OldUsable = Old ? Cast<ICommunityObjectUsableInterface>(Old) : nullptr)
    {
        OldUsable->Release(Stub.GetStubId());
    }
    // These two policies need a memory of visited objects, so the new one is noted as soon as its
    // reservation stands.
    if (Stub.SelectionPolicy == ECommunityObjectSelectionPolicy::NearestUnused || Stub.SelectionPolicy == ECommunityObjectSelectionPolicy::Crowd)
    {
        Stub.SetCommunityObjectUsed(New);
    }
    // Wiped before the new values go in, so that the value and flag bytes that belonged to the old
    // object do not carry over to the new one.
    ClearHeldObject(Assignment);
    Assignment.Object = New;
    Assignment.Reservation = Point;
    Assignment.ObjectType = New->GetCommunityObjectType();
    Assignment.Tag = Tag;
    Assignment.WorkCategory = WorkCategory;
    Assignment.FailedAttempts = 0;
    ApplyCommunityAssignment(Stub, Assignment.Reservation, false);
    return true;
}

// Takes one particular object and slot by id, as when a saved stub returns to its place. On
// failure the assignment is left untouched. On success the held part is overwritten here without a
// release, and the controller is not told from here.
bool AcquireCommunityAssignment(FStubCommunityAssignment& Assignment, UActorStub& Stub, UCommunitySystemInterface& CommunitySystem, uint32 ObjectId,
                                uint8 SlotIndex)
{
    FCommunityObjectReservation Point;
    ACommunityObject* Object = CommunitySystem.ReserveCommunityObjectSlotById(Stub, ObjectId, SlotIndex, Point);
    if (!Object)
    {
        return false;
    }
    ClearHeldObject(Assignment);
    Assignment.Object = Object;
    Assignment.Reservation = Point;
    const FGameplayTagContainer& Tags = Object->GetCommunityTags();
    // An object without tags leaves the earlier Tag in place. With several tags the first one
    // stands for the object.
    if (!Tags.IsEmpty())
    {
        Assignment.Tag = Tags.First();
    }
    // Slots carry no value of their own until the action-point use keeps one.
    Assignment.ChangeFrequency = Cast<AActionPoint>(Object) ? Stub.ChangeFrequency : EActionPointChangeFrequency::Never;
    Assignment.SlotValue = 0;
    Assignment.ObjectType = Object->GetCommunityObjectType();
    // The wish is set to what was obtained, so that SetCommunityEntryPhase, which tests WantedType
    // afterwards, does not take the stub for one that wants nothing.
    Assignment.WantedType = Assignment.ObjectType;
    Assignment.bAssigned = true;
    return true;
}

// Gives back the reservation, tells the controller it has no object and clears the held part. The
// tag, area keys, work category and WantedType survive, so a caller that wants another search must
// change them itself. The controller is told even if nothing was held.
void ReleaseCommunityAssignment(FStubCommunityAssignment& Assignment, UActorStub& Stub, bool bAbortImmediately)
{
    ACommunityObject* Object = Assignment.Object.Get();
    if (Object && (Assignment.ObjectType == ECommunityObjectType::ActionPoint || Assignment.ObjectType == ECommunityObjectType::WayPoint))
    {
        if (auto* Usable = Cast<ICommunityObjectUsableInterface>(Object))
        {
            Usable->Release(Stub.GetStubId());
        }
    }
    if (ACommunityController* Controller = CommunityControllerOf(Stub))
    {
        // The abort mode is set before the object is taken away, so that it is already in force
        // when the controller receives the empty assignment.
        if (bAbortImmediately)
        {
            Controller->SetDesiredAbortMode(ECommunityActionAbortMode::Immediate);
        }
        Controller->AssignCommunityObject(nullptr, nullptr, false);
    }
    ClearHeldObject(Assignment);
}

// Watches over a use that should start at a random time after spawning. It answers 2 when there is
// nothing to wait for and 0 while waiting. If the pawn does not enter the action-point state in
// time, the random start is withdrawn and the controller's current object is cleared.
uint8 UpdatePostSpawnReveal(UActorStub& Stub)
{
    FCommunityObjectReservation& Point = Stub.Assignment.Reservation;
    if (!Point.bStartAtRandomTime || !Stub.Assignment.Object.IsValid())
    {
        return 2;
    }
    APawn* Pawn = Stub.GetPawn();
    const auto* Abilities = Pawn ? Cast<IAbilitySystemInterface>(Pawn) : nullptr;
    const UAbilitySystemComponent* Component = Abilities ? Abilities->GetAbilitySystemComponent() : nullptr;
    // The pawn is already in the action-point state, so the wait ends here and the random-start
    // mark stays as it is.
    if (Component && Component->HasMatchingGameplayTag(TAG_Character_State_ActionPoint))
    {
        return 2;
    }
    // A hidden pawn does not use up the waiting time. A pawn without the visibility interface is
    // treated as visible and goes on to the count below.
    if (const auto* Visibility = Pawn ? Cast<IPopulationVisibilityInterface>(Pawn) : nullptr; Visibility && !Visibility->GetPopulationVisibility())
    {
        return 0;
    }
    // With a maximum of 3, three visible calls answer 0 and raise the count to 1, 2 and 3; the
    // fourth passes this test, clears the start and answers 2.
    if (int32(Stub.PostSpawnFrames) < PopulationCVars::MaxPostSpawnUpdateFrames)
    {
        ++Stub.PostSpawnFrames;
        return 0;
    }
    Point.bStartAtRandomTime = false;
    Stub.Assignment.FlagBytes[0] = Stub.Assignment.FlagBytes[1] = 0;
    if (ACommunityController* Controller = CommunityControllerOf(Stub))
    {
        Controller->ClearStartAtRandomTime();
        Controller->ClearCurrentCommunityObject();
    }
    Stub.PostSpawnFrames = 0;
    return 2;
}

// --- UActorStub: the assignment -----------------------------------------------------------------------------------

UObject* UActorStub::GetAssignedCommunityObject() const { return Assignment.Object.Get(); }

void UActorStub::ReleaseAssignment() { ReleaseCommunityAssignment(Assignment, *this, true); }

void UActorStub::SetAssignedCommunityObjectState(uint8 State)
{
    if (auto* Object = Cast<ACommunityObject>(GetAssignedCommunityObject()))
    {
        Object->UseState = State;
    }
}

void UActorStub::MarkActionPointUseStarted()
{
    SetPersistentRecordFlag(EActorStubRecordFlag::ActionPointUseStarted, true);
    // The use has begun: a later target update must not start the point's montage at a random time again.
    if (Assignment.Object.IsValid())
    {
        Assignment.Reservation.bStartAtRandomTime = false;
    }
    // The controller was handed the reservation at assignment time, so its random start is cleared
    // along with the stub's.
    if (ACommunityController* Controller = CommunityControllerOf(*this))
    {
        Controller->ClearStartAtRandomTime();
    }
}

bool UActorStub::IsAssignmentResolved() const { return Assignment.Object.IsValid(); }

// Answers from the AI's blackboard and not from Assignment, so it tells what the pawn is doing and
// not what the stub has reserved. A way point gives false even when it has been reached, as does a
// pawn without an AI controller or blackboard.
bool UActorStub::IsUsingCurrentCommunityObject() const
{
    const APawn* Bound = GetPawn();
    const auto* Controller = Bound ? Cast<AAIController>(Bound->GetController()) : nullptr;
    const UBlackboardComponent* Board = Controller ? Controller->GetBlackboardComponent() : nullptr;
    if (!Board)
    {
        return false;
    }
    const auto* Current = Cast<ACommunityObject>(Board->GetValueAsObject(CommunityBlackboardKeys::CurrentCommunityObject));
    return Current && Current->GetCommunityObjectType() == ECommunityObjectType::ActionPoint &&
           Board->GetValueAsBool(CommunityBlackboardKeys::TargetCommunityObjectReached);
}

bool UActorStub::GetAssignmentLocation(FVector& OutLocation) const { return GetAssignedObjectLocation(OutLocation); }

bool UActorStub::GetAssignedObjectLocation(FVector& OutLocation) const
{
    const ACommunityObject* Object = Assignment.Object.Get();
    if (!Object)
    {
        return false;
    }
    const int32 Slot = Assignment.Reservation.SlotIndex;
    // A negative index means that no single slot is reserved, and the location stored with the
    // reservation is the answer. Otherwise the position is read from the slot component at the
    // time of the call.
    if (Slot < 0)
    {
        OutLocation = Assignment.Reservation.Location;
        return true;
    }
    // Both object classes fill the same list, so one bounds check serves them. For an object of
    // another class the list stays empty and the lookup fails.
    std::vector<UCommunityObjectSlotComponent*> Slots;
    if (const auto* Action = Cast<AActionPoint>(Object))
    {
        Slots.assign(Action->GetSlots().begin(), Action->GetSlots().end());
    }
    else if (const auto* Way = Cast<AWayPoint>(Object))
    {
        Slots.assign(Way->GetSlots().begin(), Way->GetSlots().end());
    }
    // Negative indices have returned above, so the cast cannot wrap. With two slots, index 1 is
    // found and index 2 gives false, leaving OutLocation unwritten.
    if (size_t(Slot) >= Slots.size())
    {
        return false;
    }
    OutLocation = Slots[size_t(Slot)]->GetSlotLocation();
    return true;
}

// 0 means no object or suspended updates, 1 an object that is not in the saved record, and 2 an
// object while the record names a non-zero id.
uint8 UActorStub::GetCommunityAssignmentState() const
{
    if (!Assignment.Object.IsValid() || bCommunityUpdatesSuspended)
    {
        return 0;
    }
    return PersistentRecord && PersistentRecord->CommunityObjectId != 0 ? 2 : 1;
}

bool UActorStub::IsAssignedActionPoint() const { return Cast<AActionPoint>(Assignment.Object.Get()) != nullptr; }

bool UActorStub::IsAssignedWayPoint() const { return Cast<AWayPoint>(Assignment.Object.Get()) != nullptr; }

// Keeps each object once, however often it is visited. The entries are weak, so the list does not
// keep an object alive, and the entry of a destroyed one no longer matches.
void UActorStub::SetCommunityObjectUsed(ACommunityObject* Object)
{
    if (!Object)
    {
        return;
    }
    const bool bKnown = std::any_of(UsedObjects.begin(), UsedObjects.end(), [&](const TWeakObjectPtr<ACommunityObject>& Used) { return Used.Get() == Object; });
    if (!bKnown)
    {
        UsedObjects.emplace_back(Object);
    }
}

// Draws a work category by weight from the current life phase, or NAME_None if there is none. Each
// call draws afresh, so a caller that needs the same answer twice must keep it. Entries with zero
// or negative weight are not drawn.
FName UActorStub::GetDefinitionWorkCategory() const
{
    const FLifePhase* Life = CurrentLifePhaseOf(*this);
    if (!Life)
    {
        return NAME_None;
    }
    // While an object is held its category is left out, which makes the draw a real change. After
    // a release the same category can come up again.
    const bool bSkipCurrent = Assignment.Object.IsValid();
    double Sum = 0.0;
    for (const FWorkCategory& Work : Life->WorkCategories)
    {
        if (!(bSkipCurrent && Work.Category == Assignment.WorkCategory) && Work.Weight > 0.0f)
        {
            Sum += Work.Weight;
        }
    }
    if (Sum > 0.0)
    {
        // The fraction is spread over the total weight and used up entry by entry. With A at 1 and
        // B at 3, a fraction of 0.2 gives 0.8 and ends at A; 0.5 gives 2, leaves 1 after A and
        // ends at B.
        double Left = double(FMath::Rand() & FMath::RandMax) / double(FMath::RandMax) * Sum;
        const FWorkCategory* Last = nullptr;
        for (const FWorkCategory& Work : Life->WorkCategories)
        {
            if ((bSkipCurrent && Work.Category == Assignment.WorkCategory) || Work.Weight <= 0.0f)
            {
                continue;
            }
            Last = &Work;
            Left -= Work.Weight;
            if (Left <= 0.0)
            {
                return Work.Category;
            }
        }
        // Reached if rounding leaves a tiny rest after the last entry. Last is set here, because a
        // positive sum needs at least one entry that passed the same test.
        return Last->Category;
    }
    // Only the current category is offered: the stub keeps it.
    return Assignment.WorkCategory;
}

// Swaps the object of a stub that has a pawn. True does not promise a new object: it is also the
// answer when none is held, or when the current action point may simply be used again.
bool UActorStub::RequestNewCommunityObject(ECommunityObjectType Kind, UCommunitySystemInterface* CommunitySystem)
{
    if (!GetPawn() || !CommunitySystem)
    {
        return false;
    }
    const FCommunityPhase* Phase = Row ? Row->GetPhase(PhaseIndex) : nullptr;
    const uint32 AreaKey = Assignment.AreaKey;
    // Tested before Kind, so after the end of the day the caller's choice no longer matters. A
    // stub already bound for a despawn point gets false and keeps it.
    if (LifePhaseIndex == NoLifePhase)
    {
        // The NPC's day is over: it heads for a despawn point.
        if (Cast<ADespawnPoint>(Assignment.Object.Get()))
        {
            return false;
        }
        const FStubCommunityAssignment Remembered = Assignment;
        if (Row && TryAssignCommunityObject(Assignment, ECommunityObjectType::WayPoint, Row->DespawnWaypointTag, AreaKey, FName("Standing"), *this, *CommunitySystem))
        {
            return true;
        }
        // A failed try has kept the object and reservation but may have raised FailedAttempts.
        // Putting the copy back undoes that, so these optional swaps do not count against the
        // stub.
        Assignment = Remembered;
        return false;
    }
    if (Kind == ECommunityObjectType::ActionPoint)
    {
        ACommunityObject* Current = Assignment.Object.Get();
        if (!Current)
        {
            return true;
        }
        const auto* CurrentPoint = Cast<AActionPoint>(Current);
        // Whether the current point still meets its conditions, asked before the swap can replace
        // it. It decides below whether staying there is acceptable.
        const bool bHeld = CurrentPoint && CurrentPoint->EvaluateConditions();
        const FName NewCategory = GetDefinitionWorkCategory();
        const FStubCommunityAssignment Remembered = Assignment;
        const FName CurrentCategory = Remembered.WorkCategory;
        const FGameplayTag Tag = Phase ? Phase->CommunityObjectTag : FGameplayTag();
        // The drawn category is tried first and the current one second. If "A" is held and "B" is
        // drawn, B and then A are searched. If the draw returns A because nothing else is offered,
        // one search is enough, and the chain goes on even when it finds nothing.
        const bool bGoOn = TryAssignCommunityObject(Assignment, ECommunityObjectType::ActionPoint, Tag, AreaKey, NewCategory, *this, *CommunitySystem) ||
                           NewCategory == CurrentCategory ||
                           TryAssignCommunityObject(Assignment, ECommunityObjectType::ActionPoint, Tag, AreaKey, CurrentCategory, *this, *CommunitySystem);
        if (!bGoOn)
        {
            Assignment = Remembered;
            return false;
        }
        // Nothing replaced the point and its conditions no longer hold, so it cannot be offered
        // for another use.
        if (!bHeld && Assignment.Object.Get() == Current)
        {
            return false;
        }
        if (ACommunityObject* Now = Assignment.Object.Get())
        {
            WriteSavedAssignment(*this, GetCommunityObjectPersistentId(*this, *Now), SavedSlotOf(Assignment.Reservation));
        }
        return true;
    }
    if (Kind == ECommunityObjectType::WayPoint)
    {
        if (!Assignment.Object.IsValid())
        {
            return true;
        }
        const FStubCommunityAssignment Remembered = Assignment;
        const FGameplayTag Tag = Phase ? Phase->CommunityObjectTag : FGameplayTag();
        if (TryAssignCommunityObject(Assignment, ECommunityObjectType::WayPoint, Tag, AreaKey, FName("Standing"), *this, *CommunitySystem))
        {
            // A way point is saved as "no object", so GetCommunityAssignmentState answers 1 for it
            // and not 2.
            WriteSavedAssignment(*this, 0, 255);
            return true;
        }
        Assignment = Remembered;
        return false;
    }
    return false;
}

// Answers 2 for a dead stub, 1 without a community system, and otherwise what the system's update
// returns. bForceRelease wins over bKeep. Despite its name, bKeep also gives the object up, then
// derives the wish again from the current phase.
uint8 UActorStub::RequestNewAssignment(UCommunitySystemInterface* CommunitySystem, bool bKeep, bool bForceRelease)
{
    if (Flags.Has(EActorStubFlag::Dead))
    {
        return 2;
    }
    if (!CommunitySystem)
    {
        return 1;
    }
    const FCommunityPhase* Phase = Row ? Row->GetPhase(PhaseIndex) : nullptr;
    ECommunityObjectType Kind;
    if (bForceRelease)
    {
        // Read before the release, which resets ObjectType to Invalid. Afterwards a way-point user
        // would be taken for an action-point user.
        Kind = Assignment.ObjectType == ECommunityObjectType::WayPoint ? ECommunityObjectType::WayPoint : ECommunityObjectType::ActionPoint;
        ReleaseCommunityAssignment(Assignment, *this, true);
    }
    else if (bKeep)
    {
        ReleaseCommunityAssignment(Assignment, *this, false);
        // The draw comes after the release, so the category just given up takes part in it again.
        DeriveAssignmentFromPhase(PhaseIndex, GetDefinitionWorkCategory(), false, false);
        return CommunitySystem->UpdateCommunityAssignment(*this);
    }
    else if (IsAssignedActionPoint() || IsAssignedWayPoint())
    {
        return CommunitySystem->UpdateCommunityAssignment(*this);
    }
    else
    {
        ReleaseCommunityAssignment(Assignment, *this, false);
        Kind = Phase && Phase->CommunityObjectType == ECommunityObjectType::WayPoint ? ECommunityObjectType::WayPoint : ECommunityObjectType::ActionPoint;
    }
    // The area keys are carried over the reset below. The preferred object id is not, unlike in
    // DeriveAssignmentFromPhase.
    const uint32 SpawnAreaKey = Assignment.SpawnAreaKey;
    const uint32 AreaKey = Assignment.AreaKey;
    Assignment = FStubCommunityAssignment();
    Assignment.WantedType = Kind;
    Assignment.Tag = Phase ? Phase->CommunityObjectTag : FGameplayTag();
    Assignment.SpawnAreaKey = SpawnAreaKey;
    Assignment.AreaKey = AreaKey;
    Assignment.WorkCategory = Kind == ECommunityObjectType::ActionPoint ? GetDefinitionWorkCategory() : FName("Standing");
    WriteSavedAssignment(*this, 0, 255);
    return CommunitySystem->UpdateCommunityAssignment(*this);
}

// --- UActorStub: the phase change -----------------------------------------------------------------------------------

void UActorStub::SetCommunityPhase(int16 InPhaseIndex, uint8 Hour, bool bInitial, bool bTeleport, const FCommunityActivationContext* Context)
{
    const FCommunityPhase* Phase = Row ? Row->GetPhase(InPhaseIndex) : nullptr;
    // Both indices are set before anything else, because the category draw and DayTagOf read them
    // from the stub. Set later, they would answer for the previous phase.
    PhaseIndex = InPhaseIndex;
    LifePhaseIndex = Phase ? GetLifePhaseForHour(*Phase, Hour) : NoLifePhase;
    FName WorkCategory;
    if (Context)
    {
        // The preferred id is stored in the assignment and outlives a drop, since
        // DeriveAssignmentFromPhase carries it over.
        Assignment.PreferredObjectId = Context->PreferredObjectId;
        WorkCategory = Context->WorkCategory;
    }
    else
    {
        // With an object held this draw leaves out its category. A stub working in A, with A and B
        // offered, therefore gets B and loses its action point below; if A is the only one
        // offered, it can stay.
        WorkCategory = GetDefinitionWorkCategory();
    }
    if (Phase && LifePhaseIndex != NoLifePhase)
    {
        CommunityBehavior = Phase->CommunityBehavior;
        SelectionPolicy = Phase->CommunityObjectSelectionPolicy;
    }
    else
    {
        CommunityBehavior = ECommunityBehavior::Default;
        SelectionPolicy = ECommunityObjectSelectionPolicy::NearestUnused;
    }
    ChangeFrequency = Phase ? Phase->ActionPointChangeFrequency : EActionPointChangeFrequency::Default;
    if (ChangeFrequency == EActionPointChangeFrequency::Random)
    {
        // The draw is made once per phase change and kept on the stub. The added 1 moves index 0
        // to enum value 1.
        ChangeFrequency = EActionPointChangeFrequency(CommunityHelpers::RandomIndex(4) + 1);
    }
    const ECommunityObjectType PhaseType = !Phase ? ECommunityObjectType::Invalid
                                           : LifePhaseIndex == NoLifePhase ? ECommunityObjectType::WayPoint
                                                                           : Phase->CommunityObjectType;
    const FGameplayTag PhaseTag = DayTagOf(*this, Phase);
    // A teleport gives up the object in any case. Otherwise an action point must match in
    // category, tag and class, a way point in tag and class, and a phase without a usable type
    // keeps nothing.
    bool bDrop = bTeleport;
    if (!bDrop)
    {
        switch (PhaseType)
        {
        case ECommunityObjectType::ActionPoint:
            bDrop = WorkCategory != Assignment.WorkCategory || PhaseTag != Assignment.Tag || !IsAssignedActionPoint();
            break;
        case ECommunityObjectType::WayPoint:
            bDrop = PhaseTag != Assignment.Tag || !IsAssignedWayPoint();
            break;
        default:
            bDrop = true;
            break;
        }
    }
    if (!(Row && Row->bIgnoreGuardAreas))
    {
        ApplyPhaseGuardArea(Phase);
    }
    if (bDrop)
    {
        // Has to come before DeriveAssignmentFromPhase, which replaces the whole assignment.
        // Without it the slot would stay reserved under this stub's id, with nothing left here to
        // release it by.
        ReleaseCommunityAssignment(Assignment, *this, false);
        Assignment.WantedType = ECommunityObjectType::Invalid;
        WriteSavedAssignment(*this, 0, 255);
        if (bTeleport)
        {
            // The old position no longer counts after a teleport. StartCommunityUpdate grants
            // Ready again once the placement is valid.
            Flags.Remove(EActorStubFlag::Ready);
            InvalidatePlacement();
        }
        DeriveAssignmentFromPhase(InPhaseIndex, WorkCategory, bInitial, bTeleport);
    }
    else
    {
        // The held object still fits: the stub keeps it and what it wants follows the phase.
        Assignment.WorkCategory = WorkCategory;
    }
}

void UActorStub::DeriveAssignmentFromPhase(int16 InPhaseIndex, FName WorkCategory, bool bInitial, bool bTeleport, bool bThird, bool bFourth)
{
    // A dead stub keeps its assignment untouched. For others, this writes a fresh wish with no
    // object or reservation, so the caller must have released the held one.
    if (Flags.Has(EActorStubFlag::Dead))
    {
        return;
    }
    const FCommunityPhase* Phase = Row ? Row->GetPhase(InPhaseIndex) : nullptr;
    const FGameplayTag PhaseTag = DayTagOf(*this, Phase);
    ECommunityObjectType Type = !Phase ? ECommunityObjectType::Invalid : LifePhaseIndex == NoLifePhase ? ECommunityObjectType::WayPoint : Phase->CommunityObjectType;
    FGameplayTag Tag = PhaseTag;
    // At the first placement, outside Crowd behaviour, the row decides where the stub appears.
    // SpawnPlace WayPoint with a valid phase tag gives a way point with that tag; without a valid
    // tag, or with another SpawnPlace, it becomes a spawn point with the row's SpawnpointTag.
    if (Phase && (bInitial || bFourth) && Phase->CommunityBehavior != ECommunityBehavior::Crowd && bInitial)
    {
        const bool bSpawnAtPhaseObject = PhaseTag.IsValid() && (Row->SpawnPlace == ECommunityObjectType::ActionPoint || Row->SpawnPlace == ECommunityObjectType::WayPoint);
        Type = bSpawnAtPhaseObject ? Row->SpawnPlace : ECommunityObjectType::SpawnPoint;
        Tag = bSpawnAtPhaseObject ? PhaseTag : Row->SpawnpointTag;
    }
    const uint32 SpawnAreaKey = Assignment.SpawnAreaKey;
    const uint32 AreaKey = Assignment.AreaKey;
    const int32 PreferredObjectId = Assignment.PreferredObjectId;
    Assignment = FStubCommunityAssignment();
    Assignment.Tag = Tag;
    Assignment.SpawnAreaKey = SpawnAreaKey;
    Assignment.AreaKey = AreaKey;
    Assignment.WorkCategory = WorkCategory;
    Assignment.WantedType = Type;
    Assignment.bInitialPlacement = bInitial;
    Assignment.bTeleport = bTeleport;
    Assignment.bThirdPlacementFlag = bThird;
    Assignment.PreferredObjectId = PreferredObjectId;
    // The route position belonged to the previous object, and -1 stands for none until a new
    // assignment is applied.
    RouteIndex = -1;
}

// Enters a phase by first trying to take back the object and slot in the saved record. The answer
// is 1 when nothing is wanted, 2 when nothing remains to be done, and otherwise 0 until attempts
// run out: 5 failures still give 0, 6 give 1.
uint8 UActorStub::SetCommunityEntryPhase(int16 InPhaseIndex, uint8 Hour, UCommunitySystemInterface* CommunitySystem)
{
    const FCommunityPhase* Phase = Row ? Row->GetPhase(InPhaseIndex) : nullptr;
    PhaseIndex = InPhaseIndex;
    LifePhaseIndex = Phase ? GetLifePhaseForHour(*Phase, Hour) : NoLifePhase;
    const bool bLiving = Phase && LifePhaseIndex != NoLifePhase;
    CommunityBehavior = bLiving ? Phase->CommunityBehavior : ECommunityBehavior::Default;
    SelectionPolicy = bLiving ? Phase->CommunityObjectSelectionPolicy : ECommunityObjectSelectionPolicy::NearestUnused;
    const uint32 SavedId = PersistentRecord ? uint32(PersistentRecord->CommunityObjectId) : 0;
    const uint8 SavedSlot = PersistentRecord ? PersistentRecord->SlotIndex : 255;
    if (!CommunitySystem || !AcquireCommunityAssignment(Assignment, *this, *CommunitySystem, SavedId, SavedSlot))
    {
        ReleaseCommunityAssignment(Assignment, *this, false);
        Assignment.WantedType = ECommunityObjectType::Invalid;
        WriteSavedAssignment(*this, 0, 255);
        // A stub that is already placed is not treated as an initial placement, so it seeks the
        // phase's object and not a spawn place.
        DeriveAssignmentFromPhase(InPhaseIndex, GetDefinitionWorkCategory(), !IsReady(), false);
    }
    else if (const FLifePhase* Life = CurrentLifePhaseOf(*this); Life && !Life->WorkCategories.empty() && Assignment.WorkCategory.IsNone())
    {
        // Taking a slot by id brings no work category with it, so one is drawn if the stub had
        // none.
        Assignment.WorkCategory = GetDefinitionWorkCategory();
    }
    UpdateSpatialElement();
    if (Assignment.WantedType == ECommunityObjectType::Invalid)
    {
        return 1;
    }
    if (Assignment.WantedType == ECommunityObjectType::None || (Assignment.Object.IsValid() && IsReady()))
    {
        return 2;
    }
    return Assignment.FailedAttempts <= 5 ? 0 : 1;
}

uint8 UActorStub::StartCommunityUpdate(UCommunitySystemInterface* CommunitySystem)
{
    if (IsPlacementValid())
    {
        Flags |= EActorStubFlag::Ready;
    }
    UpdateSpatialElement();
    if (!Flags.Has(EActorStubFlag::Dead))
    {
        Flags |= EActorStubFlag::Queued;
    }
    const uint8 Result = CommunitySystem ? CommunitySystem->UpdateCommunityAssignment(*this) : 1;
    // Readiness is read after the update, so a stub that is ready by then answers 2, whatever the
    // system returned.
    return IsReady() ? 2 : Result;
}

// --- UActorStub: the pawn's set-up ----------------------------------------------------------------------------------

namespace
{
bool IsAssignedLocationReached(const UActorStub& Stub)
{
    const APawn* Pawn = Stub.GetPawn();
    FVector Target;
    if (!Pawn || !Stub.GetAssignedObjectLocation(Target))
    {
        return false;
    }
    // The community controller's reached rule, with the spawn tolerance for a use that starts at a random time (the
    // NPC was placed there).
    return ACommunityController::IsLocationReached(Pawn->GetActorLocation(), Target, Stub.Assignment.Reservation.bStartAtRandomTime, Pawn);
}
} // namespace

// Links a fresh pawn to what its stub already holds. The result concerns the guard area alone:
// true if the row ignores guard areas or the request was accepted, false without a pawn.
bool UActorStub::SetupAfterSpawn(std::vector<uint32>& PostSpawnUpdates)
{
    APawn* Bound = GetPawn();
    if (!Bound)
    {
        return false;
    }
    const bool bResolved = IsAssignmentResolved();
    bAtAssignedLocation = bResolved && IsAssignedLocationReached(*this);
    // The id is added once, so repeated set-ups do not queue the same stub twice.
    if (bAtAssignedLocation && !CommunityHelpers::ContainsId(PostSpawnUpdates, Id))
    {
        PostSpawnUpdates.push_back(Id);
    }
    if (bResolved)
    {
        ApplyCommunityAssignment(*this, Assignment.Reservation, bAtAssignedLocation);
    }
    const bool bIgnoreGuardAreas = Row && Row->bIgnoreGuardAreas;
    if (auto* Receiver = Cast<IGuardAreaReceiver>(Bound))
    {
        Receiver->SetGuardAreaFlag(bIgnoreGuardAreas);
    }
    return bIgnoreGuardAreas || ApplyPhaseGuardArea(Row ? Row->GetPhase(PhaseIndex) : nullptr);
}

bool UActorStub::ApplyPhaseGuardArea(const FCommunityPhase* Phase)
{
    if (!GetPawn() || !Row || !PopulationSystem)
    {
        return false;
    }
    // A phase that changes the guard area replaces the row's default completely: if its new tag is
    // invalid, nothing is requested and the default is not used instead.
    const FGameplayTag Tag = Phase && Phase->bChangeGuardArea ? Phase->NewGuardAreaTag : Row->DefaultGuardAreaTag;
    return Tag.IsValid() && PopulationSystem->RequestGuardArea(this, Tag);
}

UAbilitySystemComponent* UActorStub::GetAbilitySystemComponent() const
{
    const auto* Abilities = Cast<IAbilitySystemInterface>(GetPawn());
    return Abilities ? Abilities->GetAbilitySystemComponent() : nullptr;
}

// Keeps the first guard area it is given. True means the actor was something else and the search
// can go on; false means the area is set.
bool PickAttachedGuardArea(APopulationArea& Area, AActor* Actor)
{
    auto* Found = Cast<AGuardArea>(Actor);
    if (!Found)
    {
        return true;
    }
    Area.GuardArea = Found;
    return false;
}

// Takes actors off the tracker when they no longer belong to the community; it does not add any.
// An inactive tracker is emptied without telling the owner, and an unknown community (id 0) leaves
// the list as it is.
void UpdateTrackedCommunityActors(FCommunityActorTracker& Tracker, ICommunityActorTrackerOwner& Owner, UCommunitySystemInterface& CommunitySystem)
{
    if (!Tracker.bActive)
    {
        Tracker.TrackedActors.clear();
        return;
    }
    const uint32 CommunityId = CommunitySystem.GetDataSourceId(Tracker.CommunitySource.Get());
    if (CommunityId == 0)
    {
        return;
    }
    std::vector<AActor*> Current;
    CommunitySystem.ForEachMember(CommunityId, [&Current](UActorStub* Member) {
        // Members without a pawn are left out, so a tracked actor whose stub has lost it counts as
        // gone.
        if (APawn* Pawn = Member ? Member->GetPawn() : nullptr)
        {
            Current.push_back(Pawn);
        }
        return false;
    });
    // A copy: the owner may change the tracker's list while it is told.
    const std::vector<TWeakObjectPtr<AActor>> Tracked = Tracker.TrackedActors;
    for (const TWeakObjectPtr<AActor>& Actor : Tracked)
    {
        AActor* Live = Actor.Get();
        if (Live && std::find(Current.begin(), Current.end(), Live) != Current.end())
        {
            continue;
        }
        // Live is null for an actor that has been destroyed, so the owner must cope with null. The
        // list entry is erased through the weak pointer, which still identifies it then.
        Owner.RemoveTrackedActor(Live);
        std::erase(Tracker.TrackedActors, Actor);
    }
}

// --- UActorStubComponent --------------------------------------------------------------------------------------------

bool UActorStubComponent::RequestNewCommunityObject(ECommunityObjectType Kind)
{
    UActorStub* Bound = GetStub();
    return Bound && Bound->RequestNewCommunityObject(Kind, CommunitySystem);
}

uint8 UActorStubComponent::OnNewAssignmentNeeded()
{
    UActorStub* Bound = GetStub();
    // Neither keep nor force is asked for, so a held action or way point stays and is only
    // updated. Without a stub the answer is 0.
    return Bound ? Bound->RequestNewAssignment(CommunitySystem, false, false) : 0;
}

void UActorStubComponent::BeginPlay()
{
    Super::BeginPlay();
    UWorld* World = GetWorld();
    CommunitySystem = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    // The stub's record follows the actor, so that a save finds the NPC where its pawn stands.
    if (USceneComponent* Root = GetOwner() ? GetOwner()->GetRootComponent() : nullptr)
    {
        TransformUpdatedHandle = Root->TransformUpdated.AddWeakLambda(this, [this](USceneComponent* Moved) {
            // The stub is looked up at each movement because it is held weakly and may be gone
            // before the actor.
            if (UActorStub* Bound = Stub.Get(); Bound && Moved)
            {
                Bound->SetStubLocationAndYaw(Moved->GetComponentLocation(), float(Moved->GetComponentRotation().Yaw));
            }
        });
    }
}

void UActorStubComponent::EndPlay(EEndPlayReason Reason)
{
    if (USceneComponent* Root = GetOwner() ? GetOwner()->GetRootComponent() : nullptr; Root && TransformUpdatedHandle.IsValid())
    {
        Root->TransformUpdated.Remove(TransformUpdatedHandle);
    }
    TransformUpdatedHandle.Reset();
    // Requests made after this point fail in an orderly way: RequestNewCommunityObject answers
    // false, and RequestNewAssignment answers 1 for a living stub.
    CommunitySystem = nullptr;
    Super::EndPlay(Reason);
}
