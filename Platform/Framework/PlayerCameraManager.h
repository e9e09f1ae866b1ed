#pragma once
// The player's point of view: the view target's eye point, updated every frame.
#include "Framework/Actor.h"

class APlayerController;

struct FMinimalViewInfo
{
    FVector Location;
    FRotator Rotation;
    float FOV = 90.0f;
    float AspectRatio = 16.0f / 9.0f;
};

class APlayerCameraManager : public AActor
{
    QS_CLASS(APlayerCameraManager, AActor)
public:
    APlayerController* GetOwningPlayerController() const;
    AActor* GetViewTarget() const { return ViewTarget.Get(); }
    void SetViewTarget(AActor* NewTarget) { ViewTarget = NewTarget; }
    // Recomputes the point of view from the view target.
    virtual void UpdateCamera(float DeltaTime);
    const FMinimalViewInfo& GetCameraCacheView() const { return CameraCache; }
    FVector GetCameraLocation() const { return CameraCache.Location; }
    FRotator GetCameraRotation() const { return CameraCache.Rotation; }
    float GetFOVAngle() const { return CameraCache.FOV; }

    float DefaultFOV = 90.0f;
    float DefaultAspectRatio = 16.0f / 9.0f;

protected:
    FMinimalViewInfo CameraCache;

private:
    TWeakObjectPtr<AActor> ViewTarget;
};
