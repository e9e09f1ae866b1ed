/*
 * Turns the input gathered since the last tick into a velocity and a direct move of the updated
 * component.
 */
#include "Framework/FloatingPawnMovement.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFloatingPawnMovement, "Engine", [](auto& C) { QS_PROPERTY(C, MaxSpeed); })

void UFloatingPawnMovement::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UPawnMovementComponent::TickComponent(DeltaTime, TickType);
    FVector Input = ConsumeInputVector();
    // Shortens only input above length 1; half input stays half, giving 300 cm/s at a MaxSpeed of
    // 600.
    if (Input.SizeSquared() > 1.0)
    {
        Input = Input.GetSafeNormal();
    }
    if (Input.IsZero() || !UpdatedComponent)
    {
        Velocity = FVector();
        return;
    }
    Velocity = Input * double(MaxSpeed);
    UpdatedComponent->SetWorldLocation(UpdatedComponent->GetComponentLocation() + Velocity * double(DeltaTime));
}
