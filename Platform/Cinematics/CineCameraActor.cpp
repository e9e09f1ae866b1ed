#include "Cinematics/CineCameraActor.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UCineCameraComponent, "CinematicCamera", [](auto& C) {
    QS_PROPERTY(C, ManualFocusDistance);
    QS_PROPERTY(C, SensorWidth);
    QS_PROPERTY(C, CurrentFocalLength);
})

void UCineCameraComponent::SetFieldOfView(float InFieldOfView)
{
    FieldOfView = InFieldOfView;
    if (InFieldOfView > 0.0f && InFieldOfView < 180.0f)
    {
        const double HalfAngle = double(InFieldOfView) * 0.5 * 3.14159265358979323846 / 180.0;
        CurrentFocalLength = float((double(SensorWidth) * 0.5) / std::tan(HalfAngle));
    }
}
QS_IMPLEMENT_CLASS(ACineCameraActor, "CinematicCamera")

ACineCameraActor::ACineCameraActor()
{
    CameraComponent = CreateDefaultSubobject<UCineCameraComponent>("CameraComponent");
    SetRootComponent(CameraComponent);
}
