/*
 * Registers the arm's settings and computes its end afresh at each call; the lag settings play no
 * part in that.
 */
#include "Framework/SpringArmComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USpringArmComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, TargetArmLength);
    QS_PROPERTY(C, bEnableCameraLag);
    QS_PROPERTY(C, bEnableCameraRotationLag);
    QS_PROPERTY(C, CameraLagSpeed);
    QS_PROPERTY(C, CameraRotationLagSpeed);
})

FTransform USpringArmComponent::GetSocketTransform(FName) const
{
    // The offset is in the component's frame, so it turns with it.
    return FTransform(FVector(-TargetArmLength, 0.0, 0.0)) * GetComponentTransform();
}
