#include "Framework/DefaultPawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADefaultPawn, "Engine", [](auto& C) { QS_PROPERTY(C, MaxSpeed); })

ADefaultPawn::ADefaultPawn() { PrimaryActorTick.bCanEverTick = true; }

void ADefaultPawn::Tick(float DeltaSeconds)
{
    APawn::Tick(DeltaSeconds);
    FVector Input = ConsumeMovementInputVector();
    if (Input.SizeSquared() > 1.0)
    {
        Input = Input.GetSafeNormal();
    }
    if (!Input.IsZero())
    {
        SetActorLocation(GetActorLocation() + Input * (double(MaxSpeed) * DeltaSeconds));
    }
}
