#pragma once
// The game's character movement: the locomotion movement with the budgeted tick and the axis values of movement
// input, the traversal's stop animations and movement blockers, and the owner's motion warping.
#include "Animation/MotionWarpingComponent.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Object/WeakObjectPtr.h"
#include "OstraCharacterMovement.h"

#include <array>
#include <vector>

class UQuillstoneTraversalMontageSet;

class UQuillstoneCharacterMovement : public UOstraCharacterMovement
{
    QS_CLASS(UQuillstoneCharacterMovement, UOstraCharacterMovement)
public:
    // The share of frames the population grants the movement, 0..1 (clamped), by its movement-quality pass. The
    // movement's tick significance is the lower of it and the AI's (SetTickSignificance), and both tick functions
    // (the primary and the asynchronous step) tick every (1 - that) x MaxTickInterval seconds.
    void SetMovementBudget(float Budget, float MaxTickInterval);
    float GetMovementBudget() const { return MovementBudget; }
    float GetBudgetedTickInterval() const { return BudgetedTickInterval; }
    // The AI's significance of the character (its rank in the animation budget), 0..1 (clamped; 1 when not finite).
    void SetTickSignificance(float Significance) override;
    float GetAITickSignificance() const { return AITickSignificance; }

    // The axis values of the last forward and right movement input.
    float ForwardAxisValue = 0.0f;
    float RightAxisValue = 0.0f;
    // Off while the character speaks a response of a gameplay dialogue that holds its movement.
    bool bMovementDuringResponseEnabled = true;

    // The record step also waits while the character's motion warping is active.
    bool IsAsyncMovementEnabled() const override;

    // A cinematic released the character: it takes up its movement again.
    virtual void OnCinematicStopped() { ++CinematicStopCount; }
    int32 CinematicStopCount = 0;

    // The montages that stop the character at a ledge or an obstacle, and those an NPC enters an action point with.
    UQuillstoneTraversalMontageSet* StopAnimationsForAP = nullptr;

    // Five blocker slots, each a request and an enable flag. Slot 4, enabled, decides alone (its request); else any
    // of slots 1 to 3 both enabled and requested blocks; slot 0 is kept but decides nothing. Answers the combined
    // state; an index outside 0..4 changes nothing. A change of the combined state, or a pending reset, clears
    // bMovementBlockApplied, the flag the locomotion sets once it has applied the state.
    bool SetMovementBlocker(int32 Index, bool bEnable, bool bRequest) override;
    bool IsMovementBlocked() const { return bMovementBlocked; }
    static constexpr int32 NumMovementBlockers = 5;
    std::array<bool, NumMovementBlockers> MovementBlockerRequests{};
    std::array<bool, NumMovementBlockers> MovementBlockerEnables{};
    bool bMovementBlockApplied = false;
    bool bMovementBlockResetPending = false;

    // The owner's motion warping, stored at registration and again at begin play (a component added after the
    // movement registered is found then).
    UMotionWarpingComponent* GetMotionWarpingComponent() const { return MotionWarpingComponent.Get(); }

protected:
    void OnRegister() override;
    void BeginPlay() override;
    // No motion-warping component on the character, or it is not warping. The record step asks several times a
    // frame: a stored component answers inline.
    bool IsMotionWarpingIdle() const
    {
        const UMotionWarpingComponent* Warping = MotionWarpingComponent.Get();
        return Warping ? !Warping->bWarpingActive : IsMotionWarpingIdleWithoutStored();
    }

private:
    void StoreMotionWarpingComponent();
    bool IsMotionWarpingIdleWithoutStored() const;
    mutable TWeakObjectPtr<UMotionWarpingComponent> MotionWarpingComponent;
    // The owner's components revision at the last lookup of a missing motion-warping component.
    mutable uint32 MotionWarpingLookupRevision = ~0u;
    bool bMovementBlocked = false;
    float MovementBudget = 1.0f;
    float AITickSignificance = 1.0f;
    // The population's last maximum interval; below 0 until it sets a budget (the locomotion's variable holds then).
    float BudgetMaxTickInterval = -1.0f;
    // Both significances applied as one.
    void ApplyTickSignificance();
    float BudgetedTickInterval = 0.0f;
};
