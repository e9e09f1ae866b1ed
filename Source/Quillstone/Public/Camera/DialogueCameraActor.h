#pragma once
// The dialogue's placed camera: a cinematic camera whose component is a dialogue camera component ("CameraComponent",
// a subclass may register another class for it), and which answers the dialogue camera interface with its
// component's answers. Without a dialogue camera component every answer is neutral (field of view 0, no handle) and
// the setters do nothing.
#include "Camera/DialogueCameraInterface.h"
#include "Framework/CameraTypes.h"

class UDialogueCameraComponent;

class ADialogueCameraActor : public ACinematicCameraActor, public IDialogueCameraInterface
{
    QS_CLASS(ADialogueCameraActor, ACinematicCameraActor)
public:
    ADialogueCameraActor();

    float GetCameraFOV() const override;
    void SetCameraFOV(float NewFOV) override;
    FCameraSpecHandle GetCameraHandle() const override;
    void SetCameraHandle(const FCameraSpecHandle& Handle) override;

    // The camera component when it is a dialogue camera component; null otherwise.
    UDialogueCameraComponent* DialogueCameraComponent = nullptr;
};
