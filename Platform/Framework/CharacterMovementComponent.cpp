#include "Framework/CharacterMovementComponent.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCharacterMovementComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, MaxWalkSpeed);
    QS_PROPERTY(C, bAllowPhysicsRotationDuringAnimRootMotion);
})

UCharacterMovementComponent::UCharacterMovementComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // After the controller and the pawn have added this frame's input.
    PrimaryComponentTick.TickGroup = ETickingGroup::TG_DuringPhysics;
}

APawn* UCharacterMovementComponent::GetPawnOwner() const { return Cast<APawn>(GetOwner()); }

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UActorComponent::TickComponent(DeltaTime, TickType);
    APawn* Pawn = GetPawnOwner();
    if (!Pawn)
    {
        return;
    }
    FVector Input = Pawn->ConsumeMovementInputVector();
    Input.Z = 0.0;
    if (Input.SizeSquared() > 1.0)
    {
        Input = Input.GetSafeNormal();
    }
    Velocity = Input * double(MaxWalkSpeed);
    if (!Velocity.IsZero())
    {
        Pawn->SetActorLocation(Pawn->GetActorLocation() + Velocity * double(DeltaTime));
    }
}

void UCharacterMovementComponent::SetGravityDirection(const FVector& Direction)
{
    const FVector Normal = Direction.GetSafeNormal();
    if (Normal.IsZero())
    {
        return;
    }
    GravityDirection = Normal;
    bHasCustomGravity = !Normal.Equals(FVector(0, 0, -1));
}

FQuat UCharacterMovementComponent::GetWorldToGravityTransform() const
{
    // The shortest rotation taking the gravity direction onto the world's down.
    const FVector From = GravityDirection;
    const FVector To(0, 0, -1);
    const double W = 1.0 + From.Dot(To);
    if (W < 1e-8)
    {
        // Opposite: half a turn about any axis at right angles.
        return FQuat(1, 0, 0, 0);
    }
    const FVector Axis = From.Cross(To);
    return FQuat(Axis.X, Axis.Y, Axis.Z, W).GetNormalized();
}
