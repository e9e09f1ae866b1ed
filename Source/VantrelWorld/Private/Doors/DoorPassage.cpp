// The door as a passage: NPCs are admitted one party at a time, the others queue, and the AI controllers (the passage
// users) are told when to wait, when to go on and that they were let in; they learn that they left from IsUsableBy. The door also tags the NPCs that use it and suspends their
// navigation-mesh lock while they cross its traversal area.
#include "AI/AIController.h"
#include "AI/PathFollowingComponent.h"
#include "Doors/Door.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Navigation/NavigationPath.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAISendEvent.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "Passage/VantrelPassageUser.h"

#include <algorithm>

namespace
{
// The weak entry of the pawn is in the list.
bool ListHolds(const std::vector<TWeakObjectPtr<APawn>>& List, const APawn* Pawn)
{
    // The null check matters because an expired weak entry also yields null and would otherwise
    // match a null Pawn.
    return Pawn && std::any_of(List.begin(), List.end(), [Pawn](const TWeakObjectPtr<APawn>& Entry) { return Entry.Get() == Pawn; });
}

bool ListErase(std::vector<TWeakObjectPtr<APawn>>& List, const APawn* Pawn)
{
    // Removes every matching entry and reports whether there was one, so callers can test
    // membership and erase in a single step. A null Pawn matches expired entries.
    return std::erase_if(List, [Pawn](const TWeakObjectPtr<APawn>& Entry) { return Entry.Get() == Pawn; }) > 0;
}

bool BoxOverlapsActor(const UBoxComponent* Box, const AActor* Actor)
{
    if (!Box || !Actor)
    {
        return false;
    }
    std::vector<AActor*> Overlapping;
    Box->GetOverlappingActors(Overlapping);
    return std::find(Overlapping.begin(), Overlapping.end(), Actor) != Overlapping.end();
}

APawn* LivePassagePawn(AActor* Actor)
{
    auto* Pawn = Cast<APawn>(Actor);
    // IsValid also turns away a pawn that is already marked for destruction, so the overlap
    // handlers do not admit or queue it.
    return IsValid(Pawn) ? Pawn : nullptr;
}

double PassageCollisionRadius(const AActor& Actor)
{
    const auto* Character = Cast<ACharacter>(&Actor);
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    if (!Capsule)
    {
        return 0.0;
    }
    const FVector Scale = Capsule->GetComponentScale();
    // The smaller horizontal scale wins: a radius of 34 with scale (1, 0.5, 1) gives 17. An actor
    // without a capsule counts as a point with radius 0.
    return Capsule->GetUnscaledCapsuleRadius() * std::min(std::abs(Scale.X), std::abs(Scale.Y));
}

FNavigationPath* CurrentPathOf(const APawn& Pawn)
{
    const auto* Controller = Cast<AAIController>(Pawn.GetController());
    const UPathFollowingComponent* Following = Controller ? Controller->GetPathFollowingComponent() : nullptr;
    // The pointer is borrowed from the path following component, so use it at once and do not
    // store it.
    return Following ? Following->GetPath().get() : nullptr;
}
} // namespace

// The passage user is the controller, not the pawn. The result is null for an unpossessed pawn or
// a controller without the interface, and callers must check for that.
IVantrelPassageUser* ADoor::PassageUserOf(const APawn* Pawn) { return Pawn ? Cast<IVantrelPassageUser>(Pawn->GetController()) : nullptr; }

bool ADoor::IsActorInsideBox(const AActor& Actor, const UBoxComponent& Box)
{
    const FTransform Pose = Box.GetComponentTransform();
    // Rotation and position are undone here but scale is not, so Extent carries the scale instead.
    // An unscaled extent of 50 with scale 2 gives a limit of 100 on that axis.
    const FVector Local = Pose.GetRotation().UnrotateVector(Actor.GetActorLocation() - Pose.GetLocation());
    const FVector Extent = Box.GetUnscaledBoxExtent() * Pose.GetScale3D();
    // Both sides are taken as absolute values because a mirrored box has a negative scale, which
    // would make the limit negative and fail every test.
    if (std::abs(Local.X) <= std::abs(Extent.X) && std::abs(Local.Y) <= std::abs(Extent.Y) && std::abs(Local.Z) <= std::abs(Extent.Z))
    {
        return true;
    }
    // The centre may lie outside while the body still touches the box. With extents of 100 on each
    // axis the diagonal is about 173, so a capsule of radius 34 counts up to about 207 units away,
    // provided the overlap is also registered.
    return BoxOverlapsActor(&Box, &Actor) && (Actor.GetActorLocation() - Pose.GetLocation()).Size() <= Box.GetScaledBoxExtent().Size() + PassageCollisionRadius(Actor);
}

// Answers from position alone: the lock, the occupant list and the queue play no part.
bool ADoor::IsUsableBy(const APawn* Pawn) const { return IsActorInPassage(Pawn); }

bool ADoor::IsActorInPassage(const AActor* Actor) const
{
    return Actor && ((ApproachTrigger && IsActorInsideBox(*Actor, *ApproachTrigger)) || (TraversalAreaTrigger && IsActorInsideBox(*Actor, *TraversalAreaTrigger)));
}

bool ADoor::IsOccupant(const APawn* Pawn) const { return ListHolds(CurrentOccupants, Pawn); }

bool ADoor::IsWaiting(const APawn* Pawn) const { return ListHolds(WaitingPawns, Pawn); }

std::vector<APawn*> ADoor::LiveOccupants() const
{
    // Returns a separate list, so callers can remove occupants while they loop over it. Expired
    // entries are left out here but stay in CurrentOccupants.
    std::vector<APawn*> Live;
    for (const TWeakObjectPtr<APawn>& Entry : CurrentOccupants)
    {
        if (APawn* Pawn = Entry.Get())
        {
            Live.push_back(Pawn);
        }
    }
    return Live;
}

void ADoor::CancelReleaseTimer(const APawn* Pawn)
{
    UWorld* World = GetWorld();
    std::erase_if(PassageReleaseTimers, [&](auto& Entry) {
        // Entries of pawns that no longer exist are swept out along with the requested one, which
        // keeps the list from filling up with dead timers.
        const bool bMatch = Entry.first.Get() == Pawn || !Entry.first.IsValid();
        if (bMatch && World)
        {
            World->GetTimerManager().ClearTimer(Entry.second);
        }
        return bMatch;
    });
}

void ADoor::StartReleaseTimer(APawn& Pawn)
{
    // Cancelling first keeps at most one timer per pawn, and a repeated exit starts the delay
    // afresh.
    CancelReleaseTimer(&Pawn);
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FTimerHandle Handle;
    const TWeakObjectPtr<APawn> Weak(&Pawn);
    // The timer runs once. The weak lambda does not fire after the door is gone, and the pawn is
    // captured weakly because it may be destroyed during the delay.
    World->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateWeakLambda(this, [this, Weak] { OnReleaseTimer(Weak); }), WaitReleaseDelay, false);
    PassageReleaseTimers.emplace_back(Weak, Handle);
}

void ADoor::OnReleaseTimer(TWeakObjectPtr<APawn> Weak)
{
    // The weak pointers themselves are compared, so the entry is found even when its pawn has
    // died. It goes first because this timer has already fired.
    std::erase_if(PassageReleaseTimers, [&](const auto& Entry) { return Entry.first == Weak; });
    APawn* Pawn = Weak.Get();
    if (!Pawn)
    {
        std::erase_if(WaitingPawns, [&](const TWeakObjectPtr<APawn>& Entry) { return Entry == Weak || !Entry.IsValid(); });
        return;
    }
    // The order counts: a pawn that came back into either box keeps its place in the queue, since
    // the erase on the right is not reached. A pawn that is no longer waiting gets no message.
    if (IsActorInPassage(Pawn) || !ListErase(WaitingPawns, Pawn))
    {
        return;
    }
    if (IVantrelPassageUser* User = PassageUserOf(Pawn))
    {
        User->OnPassageReleasedWithoutResume(this);
    }
}

void ADoor::RemoveFromQueue(APawn* Pawn) { ListErase(WaitingPawns, Pawn); }

// Clears the pawn from the timers, the queue and the occupants but does not serve the queue.
// Callers that free the door this way must call ServeQueue themselves.
void ADoor::RemoveOccupant(APawn* Pawn)
{
    CancelReleaseTimer(Pawn);
    RemoveFromQueue(Pawn);
    ListErase(CurrentOccupants, Pawn);
}

void ADoor::ReleaseUser(APawn* Pawn)
{
    if (!Pawn)
    {
        return;
    }
    CancelReleaseTimer(Pawn);
    const bool bWasWaiting = ListErase(WaitingPawns, Pawn);
    const bool bWasOccupant = ListErase(CurrentOccupants, Pawn);
    // The queue moves on only if this call really removed the pawn and no living occupant remains,
    // so releasing a stranger has no effect on those waiting.
    if ((bWasWaiting || bWasOccupant) && LiveOccupants().empty())
    {
        ServeQueue();
    }
}

// Returns true when the pawn is an occupant at the end, whether it was one before or has just been
// added. It never queues a refused pawn; HandlePawnApproach decides that.
bool ADoor::TryAdmit(APawn& Pawn)
{
    // Those inside first: an occupant that may no longer pass, or left both boxes, goes.
    for (APawn* Occupant : LiveOccupants())
    {
        const IVantrelPassageUser* User = PassageUserOf(Occupant);
        const bool bInside = BoxOverlapsActor(TraversalAreaTrigger, Occupant) ||
                             BoxOverlapsActor(ApproachTrigger, Occupant);
        if (!User || !User->CanUsePassage() || !IsDoorUnlocked() || !bInside)
        {
            RemoveOccupant(Occupant);
        }
    }
    // Expired occupants are absent from LiveOccupants, so the loop above cannot remove them. Left
    // in place, they would make the door look occupied in the empty() tests below.
    std::erase_if(CurrentOccupants, [](const TWeakObjectPtr<APawn>& Entry) { return !Entry.IsValid(); });
    IVantrelPassageUser* User = PassageUserOf(&Pawn);
    if (!User)
    {
        return false;
    }
    if (!User->CanUsePassage())
    {
        RemoveFromQueue(&Pawn);
        // The eviction above may have just emptied the door without serving anyone, so the next in
        // line gets its turn here.
        if (CurrentOccupants.empty() && !WaitingPawns.empty())
        {
            ServeQueue();
        }
        return false;
    }
    if (IsOccupant(&Pawn))
    {
        return true;
    }
    if (!CurrentOccupants.empty() && User->CanEnterPassage(LiveOccupants()))
    {
        return false;
    }
    CurrentOccupants.emplace_back(&Pawn);
    RemoveFromQueue(&Pawn);
    User->AddUsedPassage(this);
    return true;
}

void ADoor::ServeQueue()
{
    if (!LiveOccupants().empty())
    {
        return;
    }
    // Only expired entries can be left at this point. They must go, or the loop below, which runs
    // while the list is empty, would not start.
    CurrentOccupants.clear();
    if (TraversalAreaTrigger)
    {
        // A waiting pawn already standing in the traversal area goes first.
        const auto Ready = std::find_if(WaitingPawns.begin(), WaitingPawns.end(), [this](const TWeakObjectPtr<APawn>& Entry) {
            APawn* Pawn = Entry.Get();
            const IVantrelPassageUser* User = PassageUserOf(Pawn);
            return IsValid(Pawn) && User && User->CanEnterPassage({}) && BoxOverlapsActor(TraversalAreaTrigger, Pawn);
        });
        if (Ready != WaitingPawns.end() && Ready != WaitingPawns.begin())
        {
            // Moves just that one entry to the front and keeps the order of the rest: with A, B, C
            // waiting and C ready, the queue becomes C, A, B.
            std::rotate(WaitingPawns.begin(), Ready, Ready + 1);
        }
    }
    while (!WaitingPawns.empty() && CurrentOccupants.empty())
    {
        const TWeakObjectPtr<APawn> Front = WaitingPawns.front();
        // The entry leaves the queue before its controller is called, so each turn shortens the
        // queue and the loop ends even if nobody can be admitted.
        WaitingPawns.erase(WaitingPawns.begin());
        APawn* Pawn = Front.Get();
        if (!IsValid(Pawn))
        {
            CancelReleaseTimer(Pawn);
            continue;
        }
        IVantrelPassageUser* User = PassageUserOf(Pawn);
        if (!User)
        {
            continue;
        }
        if (IsOccupant(Pawn))
        {
            User->OnPassageReleasedWithResume(this);
            continue;
        }
        // A door without an approach trigger treats every waiting pawn as inside. Otherwise the
        // pawn must still overlap one of the two boxes.
        const bool bInside = BoxOverlapsActor(TraversalAreaTrigger, Pawn) ||
                             (!ApproachTrigger || BoxOverlapsActor(ApproachTrigger, Pawn));
        if (!User->CanEnterPassage({}) || !bInside)
        {
            // The pawn loses its place and is told that it was not let through; the loop then
            // tries the next one.
            User->OnPassageReleasedWithoutResume(this);
            continue;
        }
        // A pawn that may enter but not use the passage is still told to go on, yet takes no
        // place. The door stays empty, so the loop also serves the pawn behind it.
        if (User->CanUsePassage())
        {
            CurrentOccupants.emplace_back(Pawn);
            User->AddUsedPassage(this);
        }
        CancelReleaseTimer(Pawn);
        User->OnPassageReleasedWithResume(this);
    }
}

void ADoor::HandlePawnApproach(APawn& Pawn)
{
    // The tag is set before the checks below, so it marks a pawn near a locked door too. Leaving
    // the approach trigger removes it.
    if (UOstraAIBoard* Board = GetAIBoardOf(&Pawn); Board && !Board->Tags.HasTagExact(TAG_OstraAI_Flag_UsingDoor))
    {
        Board->AddTag(TAG_OstraAI_Flag_UsingDoor);
    }
    IVantrelPassageUser* User = PassageUserOf(&Pawn);
    if (!IsDoorUnlocked() || !User || !User->WantsToUsePassages() || !User->WillCrossPassage(this, TraversalAreaTrigger, ClosedMeshBounds))
    {
        return;
    }
    // The pawn is back at the door, so a release timer left from an earlier exit must not take it
    // out of the queue.
    CancelReleaseTimer(&Pawn);
    // Both triggers lead here, so the same pawn can arrive twice. The waiting test prevents a
    // second queue entry.
    if (TryAdmit(Pawn) || IsWaiting(&Pawn))
    {
        return;
    }
    // WaitForPassage comes last because it addresses the controller: it is called only once the
    // other conditions hold, and the pawn is queued only if it returns true.
    if (!CurrentOccupants.empty() && User->CanEnterPassage(LiveOccupants()) && User->WaitForPassage(this))
    {
        WaitingPawns.emplace_back(&Pawn);
    }
}

void ADoor::OnApproachTriggerBeginOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
    if (APawn* Pawn = LivePassagePawn(Other))
    {
        HandlePawnApproach(*Pawn);
    }
}

void ADoor::OnApproachTriggerEndOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32)
{
    APawn* Pawn = LivePassagePawn(Other);
    if (!Pawn)
    {
        return;
    }
    if (UOstraAIBoard* Board = GetAIBoardOf(Pawn); Board && Board->Tags.HasTagExact(TAG_OstraAI_Flag_UsingDoor))
    {
        Board->RemoveTag(TAG_OstraAI_Flag_UsingDoor);
    }
    if (IsWaiting(Pawn))
    {
        // A waiting pawn that steps out is not dropped at once. It keeps its place for
        // WaitReleaseDelay, and OnReleaseTimer then checks whether it has returned.
        StartReleaseTimer(*Pawn);
    }
    // An occupant usually leaves the approach box on its way through, so it keeps the door while
    // it still overlaps the traversal area.
    if (IsOccupant(Pawn) && !BoxOverlapsActor(TraversalAreaTrigger, Pawn))
    {
        RemoveOccupant(Pawn);
        ServeQueue();
    }
}

void ADoor::OnTraversalAreaBeginOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
    APawn* Pawn = LivePassagePawn(Other);
    if (!Pawn)
    {
        return;
    }
    if (!Pawn->IsPlayerControlled())
    {
        if (FNavigationPath* Path = CurrentPathOf(*Pawn))
        {
            Path->UserFlags |= PassagePathFlag;
        }
        auto* Movement = Pawn->FindComponentByClass<UOstraCharacterMovement>();
        UOstraAIBoard* Board = GetAIBoardOf(Pawn);
        UOstraAIStub* Target = Board ? Board->Target.Get() : nullptr;
        // The blocker is set only for a pawn with a target for which the combat path check fails.
        // The list test stops a second entry and records that this door must undo the change.
        if (Movement && Target && !Board->CheckCombatPathToStub(Target) && !ListHolds(PawnsWithNavmeshLockDisabledByThisDoor, Pawn))
        {
            Movement->SetMovementBlocker(4, true, false);
            PawnsWithNavmeshLockDisabledByThisDoor.emplace_back(Pawn);
        }
    }
    // A pawn can reach the traversal area without a successful approach, so admission is tried
    // again here. For a valid occupant this changes nothing in the lists.
    HandlePawnApproach(*Pawn);
}

void ADoor::ReleaseNavmeshLock(APawn& Pawn)
{
    // Only a pawn recorded by this door is restored, so a blocker set elsewhere is not cleared by
    // a pawn merely passing through.
    if (!ListErase(PawnsWithNavmeshLockDisabledByThisDoor, &Pawn))
    {
        return;
    }
    if (auto* Movement = Pawn.FindComponentByClass<UOstraCharacterMovement>())
    {
        Movement->SetMovementBlocker(4, false, false);
    }
}

void ADoor::OnTraversalAreaEndOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32)
{
    APawn* Pawn = LivePassagePawn(Other);
    // An end event while the pawn still counts as inside the box is ignored. Acting on it would
    // free the door and restore the lock in mid-crossing.
    if (!Pawn || (TraversalAreaTrigger && IsActorInsideBox(*Pawn, *TraversalAreaTrigger)))
    {
        return;
    }
    if (!Pawn->IsPlayerControlled())
    {
        if (FNavigationPath* Path = CurrentPathOf(*Pawn))
        {
            Path->UserFlags &= ~PassagePathFlag;
        }
    }
    ReleaseNavmeshLock(*Pawn);
    // Leaving the traversal area ends the occupancy even if the pawn still stands in the approach
    // box. Removal comes before ServeQueue, which returns at once while a living occupant is
    // listed.
    if (IsOccupant(Pawn))
    {
        RemoveOccupant(Pawn);
        ServeQueue();
    }
    else if (IsWaiting(Pawn) && !BoxOverlapsActor(ApproachTrigger, Pawn))
    {
        StartReleaseTimer(*Pawn);
    }
}

void ADoor::OnPassageUnlockChanged(bool bUnlocked)
{
    if (!bUnlocked)
    {
        DropPassageUsers();
        return;
    }
    // Pawns already standing in the boxes cause no new begin overlap when the door unlocks, so
    // they are looked up and handled as if they had just arrived.
    std::vector<AActor*> Inside;
    for (UBoxComponent* Box : {TraversalAreaTrigger, ApproachTrigger})
    {
        if (Box)
        {
            Box->GetOverlappingActors(Inside, APawn::StaticClass());
        }
    }
    std::vector<APawn*> Seen;
    for (AActor* Actor : Inside)
    {
        APawn* Pawn = LivePassagePawn(Actor);
        // A pawn that appears more than once in the list is handled once.
        if (Pawn && std::find(Seen.begin(), Seen.end(), Pawn) == Seen.end())
        {
            Seen.push_back(Pawn);
            HandlePawnApproach(*Pawn);
        }
    }
}

void ADoor::DropPassageUsers()
{
    UWorld* World = GetWorld();
    for (auto& [Pawn, Handle] : PassageReleaseTimers)
    {
        if (World)
        {
            World->GetTimerManager().ClearTimer(Handle);
        }
    }
    PassageReleaseTimers.clear();
    // The queue is moved into a local list and the members are emptied before any controller is
    // called, so a callback that changes the door's queue cannot disturb the loop below.
    const std::vector<TWeakObjectPtr<APawn>> Waiting = std::move(WaitingPawns);
    WaitingPawns.clear();
    // Occupants are dropped without a message. Their tags and navigation-mesh locks stay until the
    // exit handlers or UnbindPassageTriggers undo them.
    CurrentOccupants.clear();
    for (const TWeakObjectPtr<APawn>& Entry : Waiting)
    {
        if (IVantrelPassageUser* User = PassageUserOf(Entry.Get()))
        {
            User->OnPassageReleasedWithoutResume(this);
        }
    }
}

// Both triggers must exist before this runs. Call it once per UnbindPassageTriggers, since a
// second call would add the handlers again and run them twice per event.
void ADoor::BindPassageTriggers()
{
    ApproachTrigger->OnComponentBeginOverlap.AddUObject(this, &ThisClass::OnApproachTriggerBeginOverlap);
    ApproachTrigger->OnComponentEndOverlap.AddUObject(this, &ThisClass::OnApproachTriggerEndOverlap);
    TraversalAreaTrigger->OnComponentBeginOverlap.AddUObject(this, &ThisClass::OnTraversalAreaBeginOverlap);
    TraversalAreaTrigger->OnComponentEndOverlap.AddUObject(this, &ThisClass::OnTraversalAreaEndOverlap);
}

void ADoor::UnbindPassageTriggers()
{
    for (UBoxComponent* Box : {ApproachTrigger, TraversalAreaTrigger})
    {
        Box->OnComponentBeginOverlap.RemoveAll(this);
        Box->OnComponentEndOverlap.RemoveAll(this);
    }
    // The loop walks a copy because ReleaseNavmeshLock erases from the member list. With the
    // handlers gone no end overlap will restore these pawns, so it has to happen here.
    for (const TWeakObjectPtr<APawn>& Entry : std::vector<TWeakObjectPtr<APawn>>(PawnsWithNavmeshLockDisabledByThisDoor))
    {
        if (APawn* Pawn = Entry.Get())
        {
            ReleaseNavmeshLock(*Pawn);
        }
    }
    // Entries of pawns that died in the meantime were skipped above and are dropped here.
    PawnsWithNavmeshLockDisabledByThisDoor.clear();
}
