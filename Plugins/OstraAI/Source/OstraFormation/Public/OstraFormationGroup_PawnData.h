#pragma once
// One pawn of a formation group: its slot, its spawned pawn and the state of its marching (sway, direct steering,
// the animation-speed override). Owned by its group (its outer).
#include "Core/Math.h"
#include "Object/Object.h"
#include "Object/SubclassOf.h"
#include "OstraFormationGroupDefinition.h"
#include "OstraFormationTypes.h"
#include "Tags/GameplayTagContainer.h"

class AActor;
class APawn;
class AOstraFormationPopulationSimpleSpawner;
class UOstraCharacterMovementProfile;
class UOstraFormationGroup;

class UOstraFormationGroup_PawnData : public UObject
{
    QS_CLASS(UOstraFormationGroup_PawnData, UObject)
public:
    // The spawned pawn; none while it has none.
    APawn* PawnPtr = nullptr;
    // The slot among the pawns of its Type; −1: none (dead or disabled).
    int32 PositionIndex = -1;
    // A copy of the slot's definition.
    FOstraFormationPawnDefinition PawnSpawnData;
    // Stands at the pawn's current target; the pawn's AI controller walks to it.
    AActor* MovingHelper = nullptr;
    // 0: guard, 1: payload.
    int32 Type = 0;
    EOstraFormationPawnState PawnState = EOstraFormationPawnState::NotExisting;
    // The sway about the slot, in units of the definition's Sterring: the current one and the one it moves to.
    FVector2D ActualSteering;
    FVector2D TargetSteering;
    // The definition row the pawn came from.
    FName RowName;
    TSubclassOf<UObject> OverridenReactionProfile;
    // Spawns and despawns the pawn; made on the first spawn and kept for respawns.
    AOstraFormationPopulationSimpleSpawner* Spawner = nullptr;
    UOstraCharacterMovementProfile* MovementProfile = nullptr;

    // World seconds when the pawn began to change position; −1: it does not.
    float ChangePositionStartTime = -1.0f;
    bool bSpawnRequested = false;
    // The pawn's sway runs and its steering counts.
    bool bActive = false;
    // The definition's sway is not zero.
    bool bHasSteering = false;
    // The definition overrides the payload pawn's hostility; bHostile then says which way.
    bool bHostilityOverridden = false;
    // A payload pawn that fights like a guard.
    bool bHostile = false;
    // The pawn's AI board knows its group (the game links it once the agent is initialised).
    bool bBoardLinked = false;
    // The pawn data holds (or waits for) a pawn of its spawner.
    bool bWantsPawn = false;
    // Direct steering drives the pawn (its helper is within the auto-path distance).
    bool bCloseMovement = false;
    FVector CloseMoveVelocity;
    bool bAnimSpeedOverridden = false;
    float SavedAnimSpeed = 1.0f;
    float AnimSpeed = 1.0f;
    // The handle of the profile pushed on the pawn's movement; −1: none.
    int32 PushedProfileHandle = -1;
    // The label that the last member update built for the pawn.
    FString DebugLabel;
    // The member's situation filter, which the AI's reactions write and read: the filter mode (the reactions' mode
    // enumeration, 0 for none) and the situations it lists. Not saved.
    uint8 FilterMode = 0;
    FGameplayTagContainer Situations;

    UOstraFormationGroup* GetGroup() const;

    virtual void SetFighting();
    // Active unless dead.
    virtual void SetActive();
    virtual void PawnDataSlot3() {}
    virtual void SetDead();

    // Wants a pawn and has none.
    bool IsWaitingForPawn() const { return bWantsPawn && PawnPtr == nullptr; }
    bool IsActive() const { return bActive && PawnState != EOstraFormationPawnState::Dead && PawnState != EOstraFormationPawnState::Disabled; }
    bool IsDeadOrDisabled() const { return PawnState == EOstraFormationPawnState::Dead || PawnState == EOstraFormationPawnState::Disabled; }
    // The group reports no alert level, or one inside the definition's range.
    bool IsInAlertRange() const;
    bool IsChangingPosition() const;
    void StartChangingPosition(bool bStart);

    // --- movement ---
    // Walks the pawn towards Target facing Direction: by path following far from its helper, by direct steering
    // close to it, or at once when teleporting.
    void UpdatePawn(float DeltaTime, const FVector& Target, const FVector& Direction, bool bTeleport);
    void MoveClose(const FVector& Direction);
    void UpdateSteering(float DeltaTime);
    void SetAnimSpeed(float Value);
    void EndAnimSpeed();
    // Leaves direct steering (path following or a teleport takes over).
    void LeaveCloseMovement();
};
