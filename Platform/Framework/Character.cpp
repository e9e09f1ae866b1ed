/*
 * Builds the character's capsule, movement and mesh, and keeps the jump state that the movement
 * component works on. Jump, Crouch and LaunchCharacter record a request, which the next movement
 * step carries out. During that step CheckJumpInput runs before the move and ClearJumpInput after
 * it, while mode changes come back through OnMovementModeChanged.
 */
#include "Framework/Character.h"
#include "Core/Log.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/MeshComponent.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(ACharacter, "Engine", [](auto& C) {
    QS_PROPERTY(C, JumpMaxHoldTime);
    QS_PROPERTY(C, JumpMaxCount);
})

const FName ACharacter::CapsuleComponentName("CollisionCylinder");
const FName ACharacter::CharacterMovementComponentName("CharMoveComp");
const FName ACharacter::MeshComponentName("CharacterMesh0");

bool ACharacter::SetDefaultSubobjectClass(UClass* CharacterClass, FName SubobjectName, UClass* ReplacementClass)
{
    // Compared by text: subclasses register during static initialisation, maybe before the names above exist. The
    // mesh is checked against the seam: the skeletal class may not be registered yet.
    UClass* Base = SubobjectName == FName("CharMoveComp")        ? UCharacterMovementComponent::StaticClass()
                   : SubobjectName == FName("CollisionCylinder") ? UCapsuleComponent::StaticClass()
                   : SubobjectName == FName("CharacterMesh0")    ? UMeshComponent::StaticClass()
                                                                 : nullptr;
    // A null replacement skips the type check and is passed on to AActor, as is a replacement for
    // a name without a Base here.
    if (!CharacterClass || !CharacterClass->IsChildOf(StaticClass()) || (Base && ReplacementClass && !ReplacementClass->IsChildOf(Base)))
    {
        QS_LOG(LogCore, Error, "ACharacter::SetDefaultSubobjectClass: %s cannot replace the sub-object %s of %s",
               ReplacementClass ? ReplacementClass->GetName().c_str() : "null", SubobjectName.ToString().c_str(),
               CharacterClass ? CharacterClass->GetName().c_str() : "null");
        return false;
    }
    return AActor::SetDefaultSubobjectClass(CharacterClass, SubobjectName, ReplacementClass);
}

ACharacter::ACharacter() : APawn(FNoDefaultRoot{})
{
    // The object's class is the most derived one already, so a subclass's replacement applies here.
    UClass* CapsuleClass = GetDefaultSubobjectClass(CapsuleComponentName, UCapsuleComponent::StaticClass());
    // The capsule has to come first: it becomes the root, the component the movement moves and the
    // mesh's parent.
    CapsuleComponent = NewObject<UCapsuleComponent>(this, CapsuleClass, CapsuleComponentName);
    AddOwnedComponent(CapsuleComponent);
    CapsuleComponent->SetCapsuleSize(34.0f, 88.0f);
    CapsuleComponent->SetCollisionObjectType(ECollisionChannel::ECC_Pawn);
    CapsuleComponent->SetCollisionResponseToChannel(ECollisionChannel::ECC_Visibility, ECollisionResponse::ECR_Ignore);
    // A character walks on the navigation mesh and is never part of it, so its moves tell navigation nothing.
    CapsuleComponent->SetCanEverAffectNavigation(false);
    RootComponent = CapsuleComponent;

    UClass* MovementClass = GetDefaultSubobjectClass(CharacterMovementComponentName, UCharacterMovementComponent::StaticClass());
    CharacterMovement = NewObject<UCharacterMovementComponent>(this, MovementClass, CharacterMovementComponentName);
    AddOwnedComponent(CharacterMovement);
    CharacterMovement->SetUpdatedComponent(CapsuleComponent);

    // Made after the movement: a replacement that ticks in the movement's group still ticks after it. Looked up each
    // time: a class default object may be made before the animation layer registered its classes.
    if (UClass* MeshClass = GetDefaultSubobjectClass(MeshComponentName, UClass::FindClass("/Script/Engine.SkeletalMeshComponent")))
    {
        Mesh = NewObject<UMeshComponent>(this, MeshClass, MeshComponentName);
        AddOwnedComponent(Mesh);
        Mesh->SetCanEverAffectNavigation(false);
        Mesh->SetupAttachment(CapsuleComponent);
    }
}

void ACharacter::SetAnimRootMotionTranslationScale(float InAnimRootMotionTranslationScale)
{
    if (!std::isfinite(InAnimRootMotionTranslationScale))
    {
        QS_LOG(LogCore, Error, "ACharacter::SetAnimRootMotionTranslationScale: %s refuses a scale that is not finite", GetName().c_str());
        return;
    }
    AnimRootMotionTranslationScale = InAnimRootMotionTranslationScale;
}

void ACharacter::Jump()
{
    bPressedJump = true;
    JumpKeyHoldTime = 0.0f;
}

void ACharacter::StopJumping()
{
    bPressedJump = false;
    ResetJumpState();
}

bool ACharacter::CanJumpInternal() const
{
    if (bIsCrouched || !CharacterMovement || !CharacterMovement->CanAttemptJump())
    {
        return false;
    }
    // A fresh jump is judged by its count. After walking off a ledge the count 0 is taken as 1, so
    // JumpMaxCount 1 refuses and 2 allows one jump in the air.
    if (!bWasJumping || JumpMaxHoldTime <= 0.0f)
    {
        // Walking off a ledge used up the first jump.
        const bool bFellOff = JumpCurrentCount == 0 && CharacterMovement->IsFalling();
        return (bFellOff ? JumpCurrentCount + 1 : JumpCurrentCount) < JumpMaxCount;
    }
    // Still holding the jump that is pushing.
    return bPressedJump && JumpKeyHoldTime < JumpMaxHoldTime && (JumpCurrentCount < JumpMaxCount || (bWasJumping && JumpCurrentCount == JumpMaxCount));
}

void ACharacter::CheckJumpInput(float)
{
    if (!CharacterMovement || !bPressedJump)
    {
        return;
    }
    // Uses up the ground jump for a character that fell without jumping, as CanJumpInternal
    // assumed.
    if (JumpCurrentCount == 0 && CharacterMovement->IsFalling())
    {
        ++JumpCurrentCount;
    }
    const bool bDidJump = CanJump() && CharacterMovement->DoJump();
    // While the jump is held, DoJump succeeds again step after step; bWasJumping makes the count,
    // the force time and OnJumped happen just at the start.
    if (bDidJump && !bWasJumping)
    {
        ++JumpCurrentCount;
        JumpForceTimeRemaining = JumpMaxHoldTime;
        OnJumped();
    }
    bWasJumping = bDidJump;
}

void ACharacter::ClearJumpInput(float DeltaTime)
{
    if (bPressedJump)
    {
        // With JumpMaxHoldTime 0 a press lasts one step. With 0.25 and steps of 0.1 it ends after
        // the third, at 0.3.
        JumpKeyHoldTime += DeltaTime;
        // Held past its time the jump stops counting as pressed.
        if (JumpKeyHoldTime >= JumpMaxHoldTime)
        {
            bPressedJump = false;
        }
    }
    else
    {
        JumpForceTimeRemaining = 0.0f;
        bWasJumping = false;
    }
}

void ACharacter::ResetJumpState()
{
    bPressedJump = false;
    bWasJumping = false;
    JumpKeyHoldTime = 0.0f;
    JumpForceTimeRemaining = 0.0f;
    // Letting go in mid-air must not give jumps back, so the count waits for a mode other than
    // falling.
    if (CharacterMovement && !CharacterMovement->IsFalling())
    {
        JumpCurrentCount = 0;
    }
}

bool ACharacter::CanCrouch() const { return !bIsCrouched && CharacterMovement && CharacterMovement->CanCrouchInCurrentState(); }

void ACharacter::Crouch()
{
    if (CharacterMovement && CanCrouch())
    {
        // Just a wish: UpdateCharacterStateBeforeMovement shrinks the capsule on the next step,
        // and until the wish is withdrawn CanAttemptJump refuses jumps.
        CharacterMovement->bWantsToCrouch = true;
    }
}

void ACharacter::UnCrouch()
{
    if (CharacterMovement)
    {
        CharacterMovement->bWantsToCrouch = false;
    }
}

void ACharacter::LaunchCharacter(const FVector& LaunchVelocity, bool bXYOverride, bool bZOverride)
{
    if (!CharacterMovement)
    {
        return;
    }
    // At velocity (300, 0, -200) a launch of (0, 0, 500) gives (300, 0, 300), or (300, 0, 500)
    // with bZOverride.
    FVector Final = LaunchVelocity;
    const FVector Current = CharacterMovement->Velocity;
    if (!bXYOverride)
    {
        Final.X += Current.X;
        Final.Y += Current.Y;
    }
    if (!bZOverride)
    {
        Final.Z += Current.Z;
    }
    CharacterMovement->Launch(Final);
}

void ACharacter::Landed(const FHitResult& Hit) { LandedDelegate.Broadcast(Hit); }

void ACharacter::OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode)
{
    // DoJump itself switches to falling with the jump still pressed; resetting then would end the
    // hold at once. Other changes reset, and a landing sets the count back to 0.
    if (!bPressedJump || !CharacterMovement || !CharacterMovement->IsFalling())
    {
        ResetJumpState();
    }
    MovementModeChangedDelegate.Broadcast(this, PrevMovementMode, PreviousCustomMode);
}

float ACharacter::GetTeleportHeightOffset() const { return CapsuleComponent ? CapsuleComponent->GetScaledCapsuleHalfHeight() : 0.0f; }
