#include "Cinematics/CineCameraActor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCineCameraComponent, "CinematicCamera", [](auto& C) { QS_PROPERTY(C, ManualFocusDistance); })
QS_IMPLEMENT_CLASS(ACineCameraActor, "CinematicCamera")

ACineCameraActor::ACineCameraActor()
{
    CameraComponent = CreateDefaultSubobject<UCineCameraComponent>("CameraComponent");
    SetRootComponent(CameraComponent);
}
