#pragma once
// The component that makes a character able to fight. Declared with what the game's framework reads; the
// combat state machine, attacks and weapons come with combat.
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <vector>

class AActor;
class UOstraAIStub;

QS_ENUM(ECombatState, uint8, Idle = 0, Startup = 1, Active = 2, Recovery = 3, ParryRecovery = 4, BlockRecovery = 5, Hitstun = 6, Blocking = 7,
        Dashing = 8, Stunned = 9, Dead = 10, Synchronised = 11, AbilityCasting = 12)

class UCombatComponentBase : public UActorComponent
{
    QS_CLASS(UCombatComponentBase, UActorComponent)
public:
    // The direction the character faces in combat (world space).
    virtual FVector GetFacingDirection() const = 0;
    FRotator GetAdditiveCharacterRotation() const { return AdditiveCharacterRotation; }
    // The owner's root location minus the position the character fights from; zero until combat places it.
    virtual FVector GetCombatOffset() const { return FVector::ZeroVector(); }

    // Whether the owner is a pawn run by the stub-based AI; asked of the AI once and kept for the component's life.
    virtual bool UsesStubAI() const;
    // The owner's AI agent, or none.
    UOstraAIStub* GetAIStub() const { return AIStub.Get(); }

    // Brings the owner's health to the fraction (0 to 1) of its maximum; a health lock holds on at the new value.
    virtual void SetHealthPercent(float InPercent) = 0;
    // Kills the owner through the kill effect, then reacts as to damage taken.
    virtual void Kill() = 0;

    // The combat state changed (the new state); weapons follow it.
    TMulticastDelegate<void(ECombatState)> OnCombatStateChangedNative;

    // Whether the component may change to the state. Until the combat state machine lands every state is allowed.
    virtual bool CanEnterState(ECombatState State) const { return true; }
    // The state of a paired animation with another character, and back to Idle from it (told to the listeners).
    void EnterSynchronised() { ChangeState(ECombatState::Synchronised); }
    void LeaveSynchronised()
    {
        if (CurrentState == ECombatState::Synchronised)
        {
            ChangeState(ECombatState::Idle);
        }
    }
    // Puts the character back into its combat mode after a paired animation was broken off; nothing until combat
    // fills it.
    virtual void ResetCombatMode() {}

    // The owner became, or stopped being, the target of a focus ability.
    TMulticastDelegate<void(bool bTargeted)> OnTargetedByFocusStateChanged;
    // The owner was hit (by the instigator, which may be null).
    TMulticastDelegate<void(AActor* Instigator)> OnHitReceived;

    ECombatState CurrentState = ECombatState::Idle;
    FRotator AdditiveCharacterRotation;
    TWeakObjectPtr<UOstraAIStub> AIStub;

private:
    void ChangeState(ECombatState State)
    {
        CurrentState = State;
        OnCombatStateChangedNative.Broadcast(State);
    }
    mutable bool bUsesStubAIKnown = false;
    mutable bool bUsesStubAI = false;
};

// The player's combat component. The player character creates it; until the player's combat is built it faces
// along its owner and leaves health alone (SetHealthPercent and Kill do nothing).
class UPlayerCombatComponent : public UCombatComponentBase
{
    QS_CLASS(UPlayerCombatComponent, UCombatComponentBase)
public:
    // The player is never run by the AI.
    bool UsesStubAI() const override { return false; }
    FVector GetFacingDirection() const override;
    void SetHealthPercent(float InPercent) override {}
    void Kill() override {}

    // The player's movement input, as the player controller hands it on each frame.
    virtual void OnForwardMovementAction(float InputValue) { ForwardMovementInput = InputValue; }
    virtual void OnRightMovementAction(float InputValue) { RightMovementInput = InputValue; }

    float ForwardMovementInput = 0.0f;
    float RightMovementInput = 0.0f;
    // The enemy the player is locked on to (its combat component), or none.
    TWeakObjectPtr<UCombatComponentBase> CurrentLockTarget;
    bool bCameraDetachedFromTarget = false;
    // The fair-random history of montage sections: by montage name the sections used since the last reset, and the
    // last section picked by a choice that avoids repeating it.
    std::map<FName, std::vector<uint8>> UsedMontageSections;
    int32 LastMontageSectionIndex = -1;
};
