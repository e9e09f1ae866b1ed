/*
 * Moves the link between a controller and its pawn: Possess first frees both sides from their old
 * partners, then OnPossess sets the pawn, aim and player state and broadcasts the change, which
 * OnUnPossess takes back apart from the aim. Ignored move and look input is counted rather than
 * switched.
 */
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AController, "Engine")

AController::AController()
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("TransformComponent");
    // Controllers are not seen in the world.
    SetActorHiddenInGame(true);
}

void AController::Possess(APawn* InPawn)
{
    if (!InPawn || InPawn == GetPawn())
    {
        return;
    }
    if (AController* Previous = InPawn->GetController())
    {
        // The pawn's former controller lets go first, so its own player state and listeners hear
        // of the loss.
        Previous->UnPossess();
    }
    if (GetPawn())
    {
        UnPossess();
    }
    OnPossess(InPawn);
}

void AController::OnPossess(APawn* InPawn)
{
    APawn* Old = GetPawn();
    Pawn = InPawn;
    InPawn->PossessedBy(this);
    SetControlRotation(InPawn->GetActorRotation());
    if (PlayerState)
    {
        PlayerState->SetPawnPrivate(InPawn);
    }
    OnPossessedPawnChanged.Broadcast(Old, InPawn);
}

void AController::UnPossess()
{
    if (GetPawn())
    {
        OnUnPossess();
    }
}

void AController::PawnPendingDestroy(APawn* InPawn)
{
    if (!InPawn || InPawn != GetPawn())
    {
        return;
    }
    UnPossess();
    if (!IsPlayerController())
    {
        Destroy();
    }
}

void AController::OnUnPossess()
{
    APawn* Old = GetPawn();
    // Cleared before the pawn and the listeners are told, so GetPawn already answers null inside
    // their calls.
    Pawn.Reset();
    if (Old)
    {
        Old->UnPossessed();
    }
    if (PlayerState)
    {
        PlayerState->SetPawnPrivate(nullptr);
    }
    OnPossessedPawnChanged.Broadcast(Old, nullptr);
}

void AController::SetInitialLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    SetActorLocationAndRotation(Location, Rotation);
    SetControlRotation(Rotation);
}

bool AController::IsPlayerController() const { return IsA(APlayerController::StaticClass()); }

// Calls nest: after two with true, one false leaves the count at 1 and input still ignored; a
// surplus false stays at 0.
void AController::SetIgnoreMoveInput(bool bIgnore) { IgnoreMoveInput = FMath::Max(IgnoreMoveInput + (bIgnore ? 1 : -1), 0); }
void AController::SetIgnoreLookInput(bool bIgnore) { IgnoreLookInput = FMath::Max(IgnoreLookInput + (bIgnore ? 1 : -1), 0); }

void AController::ResetIgnoreInputFlags()
{
    IgnoreMoveInput = 0;
    IgnoreLookInput = 0;
}

void AController::EndPlay(EEndPlayReason Reason)
{
    AActor::EndPlay(Reason);
}
