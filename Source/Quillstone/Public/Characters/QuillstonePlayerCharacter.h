#pragma once
// The player's character. Declared with what the game's framework binds and drives; the character itself
// (appearance, abilities, combat, powers) is built with the characters.
#include "Characters/InputLimitingInterface.h"
#include "Characters/Player/PlayerCharacterStateRules.h"
#include "Interfaces/CharacterStateProvider.h"
#include "Core/Delegate.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "QuillstoneAudioBoneVelocities.h"
#include "QuillstoneInventoryProvider.h"

class UInventoryComponent;
class UOstraCharacterMovement;
class UPlayerCombatComponent;
class UQSCharacterAntiGravComponent;

class AQuillstonePlayerCharacter : public AQuillstoneCharacterBase,
                                   public IInputLimitingInterface,
                                   public ICharacterStateProvider,
                                   public IQuillstoneAudioBoneVelocities,
                                   public IQuillstoneInventoryProvider
{
    QS_CLASS(AQuillstonePlayerCharacter, AQuillstoneCharacterBase)
public:
    AQuillstonePlayerCharacter();

    // The level of the character development (0 without it), and its level cap (50 without it).
    int32 GetCharacterLevel() const override;
    uint8 GetMaxCharacterLevel() const override;

    // The player's inventory (the inventory's component; none until the inventory provides it).
    UInventoryComponent* GetInventoryComponentInterface() const override { return InventoryComponent; }

    TMulticastDelegate<void()> OnPlayerDied;
    TMulticastDelegate<void()> OnPlayerResurrected;

    // --- input operations (from the player controller) ---
    // Stores the axis value, then moves along the controller's yaw-only forward (right) direction.
    virtual void MoveForward(float Value);
    virtual void MoveRight(float Value);
    // Pressed starts the interaction of the character's interactable activator, released stops it.
    virtual void InputInteraction(bool bValue) { bInteractionPressed = bValue; }
    void SetInputLimitedToMovement(bool bLimited) override { bInputLimitedByFade = bLimited; }
    // Development: brings the hostile NPCs closer than 1500 units to the player to the brink of death; those run by
    // the AI are told to die, the others are killed. Mode 0: only the locked-on enemy when there is one; 1: all but
    // those under the quest settings' immortality effect; 2: all.
    virtual void DebugKillNearbyEnemies(uint8 Mode);

    // Measures the velocities of the hand and foot bones over the tick.
    void Tick(float DeltaSeconds) override;
    FVector GetFootRightBoneVelocity() const override { return FootRightVelocity; }
    FVector GetFootLeftBoneVelocity() const override { return FootLeftVelocity; }
    FVector GetHandRightBoneVelocity() const override { return HandRightVelocity; }
    FVector GetHandLeftBoneVelocity() const override { return HandLeftVelocity; }

    // Created with the character's combat; none until then.
    UPlayerCombatComponent* CombatComponent = nullptr;
    // Created with the character's traversal powers; none until then.
    UQSCharacterAntiGravComponent* AntiGravComponent = nullptr;

    // Whether the actor's tags hold "FireMesh".
    bool HasFireMeshTag() const;
    // What the overlap handling tests overlapped actors with.
    FBurningStateRule BurningRule;
    FVinesStateRule VinesRule;

    // The axis values of the last movement input.
    float ForwardInputValue = 0.0f;
    float RightInputValue = 0.0f;
    bool bInteractionPressed = false;
    // The character's own switch of movement-only input, and the fade's limit told through the interface.
    bool bOnlyMovementInput = false;
    bool bInputLimitedByFade = false;

private:
    FVector ControlDirection(bool bRight) const;
    void UpdateBoneVelocities(float DeltaSeconds);
    // The velocities in world units per second, and the bones' world positions at the last tick.
    FVector HandRightVelocity = FVector::ZeroVector();
    FVector HandLeftVelocity = FVector::ZeroVector();
    FVector FootRightVelocity = FVector::ZeroVector();
    FVector FootLeftVelocity = FVector::ZeroVector();
    FVector HandRightPosition = FVector::ZeroVector();
    FVector HandLeftPosition = FVector::ZeroVector();
    FVector FootRightPosition = FVector::ZeroVector();
    FVector FootLeftPosition = FVector::ZeroVector();
};
