#include "Characters/QuillstonePlayerCharacter.h"
#include "OstraCharacterMovement.h"
#include "Framework/Controller.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuillstonePlayerCharacter, "Quillstone", [](auto& C) { C.template Interface<IInputLimitingInterface>(); })
QS_IMPLEMENT_CLASS(UInputLimitingInterface, "Quillstone")

QS_DECLARE_LOG_CATEGORY(LogQuillstoneCharacter);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneCharacter, Log);

AQuillstonePlayerCharacter::AQuillstonePlayerCharacter()
{
    OstraCharacterMovement = CreateDefaultSubobject<UOstraCharacterMovement>("CharMoveComp");
    bUseControllerRotationYaw = true;
}

FVector AQuillstonePlayerCharacter::ControlDirection(bool bRight) const
{
    const AController* C = GetController();
    const FRotator YawOnly(0.0, C ? C->GetControlRotation().Yaw : 0.0, 0.0);
    return YawOnly.RotateVector(bRight ? FVector::RightVector() : FVector::ForwardVector());
}

void AQuillstonePlayerCharacter::MoveForward(float Value)
{
    ForwardInputValue = Value;
    AddMovementInput(ControlDirection(false), Value);
}

void AQuillstonePlayerCharacter::MoveRight(float Value)
{
    RightInputValue = Value;
    AddMovementInput(ControlDirection(true), Value);
}

void AQuillstonePlayerCharacter::DebugKillNearbyEnemies(uint8 Mode)
{
    // The NPCs' combat components, attitudes and effects arrive with the characters and combat.
    QS_LOG(LogQuillstoneCharacter, Warning, "DebugKillNearbyEnemies(%d): no NPC can be killed before the NPCs' combat exists", int32(Mode));
}
