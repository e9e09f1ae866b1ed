#include "Framework/SpringArmComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USpringArmComponent, "Engine", [](auto& C) {
    C.Property("TargetArmLength", &USpringArmComponent::TargetArmLength);
    C.Property("bEnableCameraLag", &USpringArmComponent::bEnableCameraLag);
    C.Property("bEnableCameraRotationLag", &USpringArmComponent::bEnableCameraRotationLag);
    C.Property("CameraLagSpeed", &USpringArmComponent::CameraLagSpeed);
    C.Property("CameraRotationLagSpeed", &USpringArmComponent::CameraRotationLagSpeed);
})
