#pragma once
// A pawn that walks: a capsule as its root, moved by its character movement component, and a skeletal mesh attached
// to the capsule, whose root-motion montages move the character through that component.
//
// All three are default sub-objects by fixed names ("CollisionCylinder", "CharMoveComp", "CharacterMesh0"); a
// subclass replaces their class by registering the replacement for its class (SetDefaultSubobjectClass) before the
// first one is made, so that the base constructor creates the replacement in their place.
//
// The animation layer builds on this one, so the mesh is made by its registered class name and held as the mesh
// seam (UMeshComponent); GetMesh() answers the skeletal type to callers that include its header. A program that
// links no animation gets no mesh.
#include "Framework/CharacterMovementComponent.h"
#include "Framework/Pawn.h"

class UCapsuleComponent;
class UMeshComponent;
class USkeletalMeshComponent;

class ACharacter : public APawn
{
    QS_CLASS(ACharacter, APawn)
public:
    ACharacter();

    static const FName CapsuleComponentName;
    static const FName CharacterMovementComponentName;
    static const FName MeshComponentName;
    // AActor's registration of a sub-object's class for CharacterClass and its subclasses. For the capsule, movement
    // and mesh it is refused, with an error, unless the replacement derives from the base's class for them; another
    // sub-object's base checks its replacement when it creates it (GetDefaultSubobjectClass).
    static bool SetDefaultSubobjectClass(UClass* CharacterClass, FName SubobjectName, UClass* ReplacementClass);
    template <typename TCharacter, typename TComponent>
    static bool SetDefaultSubobjectClass(FName SubobjectName)
    {
        return SetDefaultSubobjectClass(TCharacter::StaticClass(), SubobjectName, TComponent::StaticClass());
    }

    UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
    // A teleport to a ground point lifts the character by its capsule's half height, so it arrives standing.
    float GetTeleportHeightOffset() const override;
    UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }
    UPawnMovementComponent* GetMovementComponent() const override { return CharacterMovement; }
    // The mesh as its skeletal type (or a subclass of it); needs the animation header where it is called.
    template <typename TMesh = USkeletalMeshComponent>
    TMesh* GetMesh() const
    {
        return Cast<TMesh>(Mesh);
    }
    UMeshComponent* GetMeshComponent() const { return Mesh; }
    // Makes another of the character's components its mesh (a substitute body); null is refused.
    void SetMeshComponent(UMeshComponent* NewMesh)
    {
        if (NewMesh)
        {
            Mesh = NewMesh;
        }
    }
    UPrimitiveComponent* GetMovementBase() const { return CharacterMovement ? CharacterMovement->GetMovementBase() : nullptr; }

    // --- root motion ---
    // Scales the translation of the mesh's root motion as the movement takes it (0 stops it; the rotation stays).
    // A value that is not finite is refused and the scale kept.
    void SetAnimRootMotionTranslationScale(float InAnimRootMotionTranslationScale = 1.0f);
    float GetAnimRootMotionTranslationScale() const { return AnimRootMotionTranslationScale; }

    // --- jumping ---
    // Asks for a jump on the next movement step (held for up to JumpMaxHoldTime).
    virtual void Jump();
    virtual void StopJumping();
    bool CanJump() const { return CanJumpInternal(); }
    // Not crouched, the movement allows it, and jumps are left (or the held jump still pushes).
    virtual bool CanJumpInternal() const;
    // A jump started.
    virtual void OnJumped() {}
    // The movement step's jump handling: before the move, and after it.
    void CheckJumpInput(float DeltaTime);
    void ClearJumpInput(float DeltaTime);
    void ResetJumpState();
    // The rising jump turned to falling.
    virtual void NotifyJumpApex() { OnReachedJumpApex.Broadcast(); }
    TMulticastDelegate<void()> OnReachedJumpApex;
    bool bPressedJump = false;
    bool bWasJumping = false;
    float JumpKeyHoldTime = 0.0f;
    // Seconds the held jump still pushes.
    float JumpForceTimeRemaining = 0.0f;
    float JumpMaxHoldTime = 0.0f;
    int32 JumpMaxCount = 1;
    int32 JumpCurrentCount = 0;

    // --- crouching ---
    // Asks the movement to crouch (or stand) on its next step; standing waits until there is room.
    virtual void Crouch();
    virtual void UnCrouch();
    bool CanCrouch() const;
    bool bIsCrouched = false;
    // The standing half height while crouched, unscaled.
    float UncrouchedHalfHeight = 0.0f;
    // After the capsule shrank (grew) by the half-height difference: the game's events.
    virtual void OnStartCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust) {}
    virtual void OnEndCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust) {}

    // --- movement events ---
    // Sets off a fall at the velocity on the next step; each override flag replaces that part rather than adding.
    virtual void LaunchCharacter(const FVector& LaunchVelocity, bool bXYOverride, bool bZOverride);
    virtual bool ShouldNotifyLanded(const FHitResult& Hit) { return true; }
    // A fall ended on the hit.
    virtual void Landed(const FHitResult& Hit);
    TMulticastDelegate<void(const FHitResult&)> LandedDelegate;
    virtual void OnWalkingOffLedge(const FVector& PreviousFloorImpactNormal, const FVector& PreviousFloorContactNormal, const FVector& PreviousLocation,
                                   float TimeDelta) {}
    virtual void MoveBlockedBy(const FHitResult& Hit) {}
    // After each movement-mode change, with the previous mode; broadcasts MovementModeChangedDelegate.
    virtual void OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode);
    // (character, previous mode, previous custom mode).
    TMulticastDelegate<void(ACharacter*, EMovementMode, uint8)> MovementModeChangedDelegate;

private:
    UCapsuleComponent* CapsuleComponent = nullptr;
    UCharacterMovementComponent* CharacterMovement = nullptr;
    UMeshComponent* Mesh = nullptr;
    float AnimRootMotionTranslationScale = 1.0f;
};
