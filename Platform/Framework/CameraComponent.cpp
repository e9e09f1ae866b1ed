#include "Framework/CameraComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCameraComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, FieldOfView);
    QS_PROPERTY(C, AspectRatio);
})

void UCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
    DesiredView.Location = GetComponentLocation();
    DesiredView.Rotation = GetComponentRotation();
    DesiredView.FOV = FieldOfView;
    DesiredView.AspectRatio = AspectRatio;
    LastView = DesiredView;
}
