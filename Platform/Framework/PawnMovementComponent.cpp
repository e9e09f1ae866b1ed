/*
 * Hands movement input to the pawn that owns the component. Nothing is kept here: adding, reading
 * and consuming act on the pawn's pending vector, and without an owning pawn an add is dropped and
 * a read or consume gives zero.
 */
#include "Framework/PawnMovementComponent.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPawnMovementComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, bUseRVOAvoidance);
    QS_PROPERTY(C, AvoidanceWeight);
})

APawn* UPawnMovementComponent::GetPawnOwner() const { return Cast<APawn>(GetOwner()); }

void UPawnMovementComponent::AddInputVector(const FVector& WorldVector, bool bForce)
{
    if (APawn* Pawn = GetPawnOwner())
    {
        Pawn->AddMovementInput(WorldVector, 1.0f, bForce);
    }
}

// Forced, so the input counts whatever the controller's blocks.
void UPawnMovementComponent::RequestPathMove(const FVector& MoveInput) { AddInputVector(MoveInput, true); }

FVector UPawnMovementComponent::GetActorFeetLocation() const { return UpdatedComponent ? UpdatedComponent->GetComponentLocation() : FVector(); }

float UPawnMovementComponent::GetPathFollowingBrakingDistance(float MaxSpeed) const
{
    // With MaxSpeed 600 and no fixed distance, braking starts 600 cm out.
    return bUseFixedBrakingDistanceForPaths ? FixedPathBrakingDistance : MaxSpeed;
}

FVector UPawnMovementComponent::GetPendingInputVector() const
{
    const APawn* Pawn = GetPawnOwner();
    return Pawn ? Pawn->GetPendingMovementInputVector() : FVector();
}

FVector UPawnMovementComponent::ConsumeInputVector()
{
    APawn* Pawn = GetPawnOwner();
    return Pawn ? Pawn->ConsumeMovementInputVector() : FVector();
}
