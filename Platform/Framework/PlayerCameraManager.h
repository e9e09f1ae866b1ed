#pragma once
// The player's point of view: the view target's eye point, updated every frame.
#include "Framework/Actor.h"
#include "Framework/MinimalViewInfo.h"

class APlayerController;

class APlayerCameraManager : public AActor
{
    QS_CLASS(APlayerCameraManager, AActor)
public:
    APlayerController* GetOwningPlayerController() const;
    AActor* GetViewTarget() const { return ViewTarget.Get(); }
    void SetViewTarget(AActor* NewTarget) { ViewTarget = NewTarget; }
    // Recomputes the point of view from the view target's CalcCamera; a pending control rotation is applied
    // first. Safe to call while the world is paused.
    virtual void UpdateCamera(float DeltaTime);
    // Applies the frame's rotation input to the view rotation (DeltaRot is consumed).
    virtual void ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRot);

    // A control rotation the camera gives its controller on its next update, unless cancelled first (the
    // controller's own SetControlRotation cancels it).
    void SetPendingControlRotation(const FRotator& Rotation);
    void ClearPendingControlRotation() { bHasPendingControlRotation = false; }
    bool HasPendingControlRotation() const { return bHasPendingControlRotation; }
    const FRotator& GetPendingControlRotation() const { return PendingControlRotation; }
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
    FRotator PendingControlRotation;
    bool bHasPendingControlRotation = false;
};
