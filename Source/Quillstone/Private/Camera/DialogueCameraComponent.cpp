#include "Camera/DialogueCameraComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UDialogueCameraInterface, "Quillstone")
QS_IMPLEMENT_STRUCT(FCameraSpecHandle, "Quillstone", [](auto& S) { QS_PROPERTY(S, Id); })
QS_IMPLEMENT_CLASS(UDialogueCameraComponent, "Quillstone", [](auto& C) {
    C.Config("Engine");
    C.template Interface<IDialogueCameraInterface>();
    QS_PROPERTY(C, CameraDistanceZoomOffset);
    QS_PROPERTY(C, ForceTrackOwnerUnit);
    QS_PROPERTY(C, CameraHandle);
})
