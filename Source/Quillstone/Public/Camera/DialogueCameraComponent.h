#pragma once
// The camera component of the game's dialogue cameras (configuration file "Engine"): its lens answers the dialogue
// camera interface, and it keeps the handle under which the player camera shows it.
#include "Camera/DialogueCameraInterface.h"
#include "Cinematic/CinematicCameraComponent.h"

#include <vector>

class UMaterialInstanceDynamic;

class UDialogueCameraComponent : public UCinematicCameraComponent, public IDialogueCameraInterface
{
    QS_CLASS(UDialogueCameraComponent, UCinematicCameraComponent)
public:
    // The cine camera's setter: the field of view and the focal length that gives it.
    void SetCameraFOV(float NewFOV) override { SetFieldOfView(NewFOV); }
    float GetCameraFOV() const override { return FieldOfView; }
    void SetCameraHandle(const FCameraSpecHandle& Handle) override { CameraHandle = Handle; }
    FCameraSpecHandle GetCameraHandle() const override { return CameraHandle; }
    // The speaker of the active dialogue tagged FocusActorTag; none without an active dialogue.
    AActor* GetFocusActor() const override;

    // The post-process materials made for the shot (transient).
    std::vector<UMaterialInstanceDynamic*> CachedPostProcessMaterialInstanceDynamics;
    // How much nearer (negative: farther) a shot's zoom puts the camera, in world units.
    float CameraDistanceZoomOffset = 0.0f;
    // The shot tracks its owner's unit even when it would track another.
    bool ForceTrackOwnerUnit = false;

protected:
    FCameraSpecHandle CameraHandle;
};
