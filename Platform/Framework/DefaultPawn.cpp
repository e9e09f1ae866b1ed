/*
 * Registers the default and spectator pawn classes, and gives the default pawn a tick and the
 * floating movement component that it returns as its movement.
 */
#include "Framework/DefaultPawn.h"
#include "Framework/SpectatorPawn.h"
#include "Framework/FloatingPawnMovement.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADefaultPawn, "Engine")

ADefaultPawn::ADefaultPawn()
{
    PrimaryActorTick.bCanEverTick = true;
    MovementComponent = CreateDefaultSubobject<UFloatingPawnMovement>("MovementComponent");
}

QS_IMPLEMENT_CLASS(ASpectatorPawn, "Engine")

UPawnMovementComponent* ADefaultPawn::GetMovementComponent() const { return MovementComponent; }
