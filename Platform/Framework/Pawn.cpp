/*
 * Ties a pawn to the controller that drives it. Possession changes swap the link and announce it,
 * and view, aim and look input go through the controller, with a fallback when there is none.
 * Movement input is gathered over any number of calls and handed over in one go when consumed.
 */
#include "Framework/Pawn.h"
#include "Framework/Controller.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(APawn, "Engine", [](auto& C) {
    QS_PROPERTY(C, BaseEyeHeight);
    QS_PROPERTY(C, bUseControllerRotationYaw);
    QS_PROPERTY(C, bUseControllerRotationPitch);
    QS_PROPERTY(C, bUseControllerRotationRoll);
    QS_PROPERTY(C, AIControllerClass);
    QS_PROPERTY(C, AutoPossessAI);
})

APawn::APawn() { RootComponent = CreateDefaultSubobject<USceneComponent>("DefaultSceneRoot"); }

APlayerState* APawn::GetPlayerState() const
{
    AController* C = GetController();
    return C ? C->PlayerState : nullptr;
}

bool APawn::IsLocallyControlled() const
{
    AController* C = GetController();
    return C && C->IsLocalController();
}

bool APawn::IsPlayerControlled() const
{
    AController* C = GetController();
    return C && C->IsPlayerController();
}

void APawn::PossessedBy(AController* NewController)
{
    AController* Old = Controller.Get();
    // The old controller is read first because the event reports both. The link changes before
    // listeners run, and possession by the same controller again announces nothing.
    Controller = NewController;
    if (Old != NewController)
    {
        NotifyControllerChanged();
        ReceiveControllerChangedDelegate.Broadcast(this, Old, NewController);
    }
}

void APawn::PostInitializeComponents()
{
    AActor::PostInitializeComponents();
    const UWorld* World = GetWorld();
    if (!World || GetController() || AutoPossessAI == EAutoPossessAI::Disabled)
    {
        return;
    }
    // The map's actors initialise together before play; anything later was spawned.
    const bool bPlaced = !World->AreActorsInitialized();
    // Disabled has already returned and the combined setting is tested first, so the equality
    // covers the rest: PlacedInWorld needs a placed pawn, and the spawned-only setting, where the
    // left side is false, needs bPlaced false.
    if (AutoPossessAI == EAutoPossessAI::PlacedInWorldOrSpawned || (AutoPossessAI == EAutoPossessAI::PlacedInWorld) == bPlaced)
    {
        SpawnDefaultController();
    }
}

void APawn::SpawnDefaultController()
{
    UWorld* World = GetWorld();
    // An existing controller is never replaced here, and without a controller class the pawn stays
    // uncontrolled.
    if (GetController() || !World || !AIControllerClass.Get())
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Instigator = this;
    Params.OverrideLevel = GetLevel();
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    if (AController* NewController = World->SpawnActor<AController>(AIControllerClass.Get(), GetActorTransform(), Params))
    {
        NewController->Possess(this);
    }
}

void APawn::Destroyed()
{
    if (AController* C = GetController())
    {
        // Told before the base class handles the destruction, while the pawn still has its
        // controller link.
        C->PawnPendingDestroy(this);
    }
    AActor::Destroyed();
}

void APawn::UnPossessed()
{
    AController* Old = Controller.Get();
    Controller.Reset();
    NotifyControllerChanged();
    ReceiveControllerChangedDelegate.Broadcast(this, Old, nullptr);
}

void APawn::FaceRotation(const FRotator& NewControlRotation, float DeltaTime)
{
    // Starts from the current rotation so unflagged axes stay put: with only the yaw flag, a
    // control rotation of pitch 30 and yaw 90 changes yaw alone.
    FRotator Facing = GetActorRotation();
    if (bUseControllerRotationYaw)
        Facing.Yaw = NewControlRotation.Yaw;
    if (bUseControllerRotationPitch)
        Facing.Pitch = NewControlRotation.Pitch;
    if (bUseControllerRotationRoll)
        Facing.Roll = NewControlRotation.Roll;
    SetActorRotation(Facing);
}

void APawn::AddMovementInput(const FVector& WorldDirection, float ScaleValue, bool bForce)
{
    if (ScaleValue == 0.0f || WorldDirection.IsZero())
    {
        return;
    }
    const AController* C = GetController();
    // bForce overrides both the pawn's own ignore flag and the controller's.
    if (!bForce && (bIgnoreMoveInput || (C && C->IsMoveInputIgnored())))
    {
        return;
    }
    // Inputs add up unclamped: (1,0,0) at scales 1 and 0.5 leaves (1.5,0,0) pending.
    PendingMovementInput += WorldDirection * double(ScaleValue);
}

void APawn::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    if (CalcCameraFromComponent(DeltaTime, OutResult))
    {
        return;
    }
    OutResult.Location = GetPawnViewLocation();
    OutResult.Rotation = GetViewRotation();
}

FVector APawn::ConsumeMovementInputVector()
{
    // Reading empties the pending input, so a second call with no new input returns zero and
    // overwrites the last input with zero too.
    LastMovementInput = PendingMovementInput;
    PendingMovementInput = FVector();
    return LastMovementInput;
}

void APawn::AddControllerYawInput(float Value)
{
    // Does nothing unless the controller is a player controller, as the cast yields null
    // otherwise.
    if (auto* PC = Cast<APlayerController>(GetController()); PC && Value != 0.0f)
        PC->AddYawInput(Value);
}

void APawn::AddControllerPitchInput(float Value)
{
    if (auto* PC = Cast<APlayerController>(GetController()); PC && Value != 0.0f)
        PC->AddPitchInput(Value);
}

void APawn::AddControllerRollInput(float Value)
{
    if (auto* PC = Cast<APlayerController>(GetController()); PC && Value != 0.0f)
        PC->AddRollInput(Value);
}

FRotator APawn::GetControlRotation() const
{
    AController* C = GetController();
    // Without a controller this is a zero rotation, unlike GetViewRotation and GetBaseAimRotation,
    // which fall back to the actor's own.
    return C ? C->GetControlRotation() : FRotator();
}

FRotator APawn::GetViewRotation() const
{
    AController* C = GetController();
    return C ? C->GetControlRotation() : GetActorRotation();
}

// The eye height is added along world Z whatever the pawn's rotation: an actor at Z 100 with a
// height of 64 views from 164.
FVector APawn::GetPawnViewLocation() const { return GetActorLocation() + FVector(0, 0, BaseEyeHeight); }

FRotator APawn::GetBaseAimRotation() const
{
    AController* C = GetController();
    return C ? C->GetControlRotation() : GetActorRotation();
}
