/*
 * Throttles a character's movement ticks, tells whether asynchronous movement may run, and decides
 * whether movement is blocked. A budget and an AI significance are stored separately and merged
 * again whenever one is set. Active motion warping rules out asynchronous movement, so the warping
 * component is found at registration and begin play, and searched for again once the owner's
 * component revision has changed. Blocker slots are evaluated afresh on each call with a valid
 * index.
 */
#include "Characters/QuillstoneCharacterMovement.h"
#include "Traversal/QuillstoneTraversalMontageSet.h"
#include "Animation/MotionWarpingComponent.h"
#include "Core/Math.h"
#include "Core/Tasks.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuillstoneCharacterMovement, "Quillstone", [](auto& C) { QS_PROPERTY(C, StopAnimationsForAP); })

void UQuillstoneCharacterMovement::SetMovementBudget(float Budget, float MaxTickInterval)
{
    // A NaN or infinite budget counts as a full one, so bad input does not throttle the character.
    MovementBudget = std::isfinite(Budget) ? FMath::Clamp(Budget, 0.0f, 1.0f) : 1.0f;
    BudgetMaxTickInterval = std::max(MaxTickInterval, 0.0f);
    ApplyTickSignificance();
}

void UQuillstoneCharacterMovement::SetTickSignificance(float Significance)
{
    AITickSignificance = std::isfinite(Significance) ? FMath::Clamp(Significance, 0.0f, 1.0f) : 1.0f;
    ApplyTickSignificance();
}

void UQuillstoneCharacterMovement::ApplyTickSignificance()
{
    // Whichever asks for fewer steps wins; the asynchronous step slows with the primary tick.
    const float Significance = std::min(MovementBudget, AITickSignificance);
    UOstraCharacterMovement::SetTickSignificance(Significance);
    // With a budget of 0.25, an AI value of 0.5 and a limit of 0.5 s, the lower value gives (1 -
    // 0.25) * 0.5 = 0.375 s between ticks. Full significance gives an interval of 0.
    if (BudgetMaxTickInterval >= 0.0f)
    {
        SetComponentTickInterval((1.0f - Significance) * BudgetMaxTickInterval);
        AsyncMovementTickFunction.TickInterval = PrimaryComponentTick.TickInterval;
    }
    BudgetedTickInterval = PrimaryComponentTick.TickInterval;
}

// The inline warping check first, so that the schedule's own answer ends it without a frame of its own.
bool UQuillstoneCharacterMovement::IsAsyncMovementEnabled() const { return IsMotionWarpingIdle() && UOstraCharacterMovement::IsAsyncMovementEnabled(); }

[[gnu::noinline]] bool UQuillstoneCharacterMovement::IsMotionWarpingIdleWithoutStored() const
{
    // One added after begin play is looked up, once per change of the owner's components: the movement asks
    // several times a frame. Only the game thread keeps what it found.
    const UMotionWarpingComponent* Warping = nullptr;
    const AActor* Owner = GetOwner();
    // While the revision is unchanged, Warping stays null and the answer is idle, without a
    // search.
    if (Owner && Owner->GetComponentsRevision() != MotionWarpingLookupRevision)
    {
        UMotionWarpingComponent* Found = Owner->FindComponentByClass<UMotionWarpingComponent>();
        if (FGameThreadQueue::IsInGameThread())
        {
            MotionWarpingComponent = Found;
            MotionWarpingLookupRevision = Owner->GetComponentsRevision();
        }
        Warping = Found;
    }
    return !Warping || !Warping->bWarpingActive;
}

void UQuillstoneCharacterMovement::StoreMotionWarpingComponent()
{
    const AActor* Owner = GetOwner();
    MotionWarpingComponent = Owner ? Owner->FindComponentByClass<UMotionWarpingComponent>() : nullptr;
    MotionWarpingLookupRevision = Owner ? Owner->GetComponentsRevision() : ~0u;
}

void UQuillstoneCharacterMovement::OnRegister()
{
    UOstraCharacterMovement::OnRegister();
    StoreMotionWarpingComponent();
}

void UQuillstoneCharacterMovement::BeginPlay()
{
    UOstraCharacterMovement::BeginPlay();
    StoreMotionWarpingComponent();
}

bool UQuillstoneCharacterMovement::SetMovementBlocker(int32 Index, bool bEnable, bool bRequest)
{
    if (Index < 0 || Index >= NumMovementBlockers)
    {
        return bMovementBlocked;
    }
    MovementBlockerEnables[size_t(Index)] = bEnable;
    MovementBlockerRequests[size_t(Index)] = bRequest;
    bool bBlocked = false;
    // An enabled slot 4 overrides slots 1 to 3: without a request of its own it unblocks movement
    // even if slot 2 is enabled and requests a block. Otherwise one enabled, requesting slot is
    // enough.
    if (MovementBlockerEnables[4])
    {
        bBlocked = MovementBlockerRequests[4];
    }
    else
    {
        for (size_t Slot = 1; Slot <= 3; ++Slot)
        {
            bBlocked = bBlocked || (MovementBlockerEnables[Slot] && MovementBlockerRequests[Slot]);
        }
    }
    // An unchanged result leaves the applied flag alone unless a reset is pending, so repeating a
    // call does not mark the block as unapplied again.
    if (bBlocked != bMovementBlocked || bMovementBlockResetPending)
    {
        bMovementBlocked = bBlocked;
        bMovementBlockApplied = false;
        bMovementBlockResetPending = false;
    }
    return bMovementBlocked;
}
