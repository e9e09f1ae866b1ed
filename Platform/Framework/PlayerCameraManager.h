#pragma once
// The player's point of view: the view target's eye point, updated every frame.
#include "Core/SpinLock.h"
#include "Framework/Actor.h"
#include "Framework/CameraShake.h"
#include "Framework/MinimalViewInfo.h"
#include "Object/SubclassOf.h"

#include <vector>

class APlayerController;
class UCanvas;
struct FDebugDisplayInfo;

class APlayerCameraManager : public AActor
{
    QS_CLASS(APlayerCameraManager, AActor)
public:
    APlayerController* GetOwningPlayerController() const;
    AActor* GetViewTarget() const { return ViewTarget.Get(); }
    // Raises the game-wide view-target-changed event when the target changes.
    void SetViewTarget(AActor* NewTarget);
    // Recomputes the point of view from the view target's CalcCamera (on the game thread); a pending control
    // rotation is applied first. Safe to call while the world is paused.
    virtual void UpdateCamera(float DeltaTime);
    // Applies the frame's rotation input to the view rotation (DeltaRot is consumed).
    virtual void ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRot);

    // A control rotation the camera gives its controller on its next update, unless cancelled first (the
    // controller's own SetControlRotation cancels it). Taken and applied under the manager's own lock, so a view
    // evaluated on another thread may set it.
    void SetPendingControlRotation(const FRotator& Rotation);
    void ClearPendingControlRotation();
    bool HasPendingControlRotation() const;
    FRotator GetPendingControlRotation() const;
    const FMinimalViewInfo& GetCameraCacheView() const { return CameraCache; }
    FVector GetCameraLocation() const { return CameraCache.Location; }
    FRotator GetCameraRotation() const { return CameraCache.Rotation; }
    // The unit direction the camera looks along.
    FVector GetCameraForward() const { return CameraCache.Rotation.Vector(); }
    float GetFOVAngle() const { return CameraCache.FOV; }

    // --- shakes: each answers the started shake, or null when none started ---
    virtual UCameraShakeBase* StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, const FAddCameraShakeParams& Params);
    virtual UCameraShakeBase* StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, float Scale,
                                               ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal, FRotator UserPlaySpaceRot = FRotator());
    virtual UCameraShakeBase* StartCameraShakeFromSource(TSubclassOf<UCameraShakeBase> ShakeClass, UCameraShakeSourceComponent* SourceComponent,
                                                         float Scale = 1.0f, ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal,
                                                         FRotator UserPlaySpaceRot = FRotator());
    const std::vector<UCameraShakeBase*>& GetActiveShakes() const { return ActiveShakes; }

    // The "showdebug" lines of the manager: its view target and point of view.
    virtual void DisplayDebug(UCanvas* Canvas, const FDebugDisplayInfo& DebugDisplay, float& YL, float& YPos);

    float DefaultFOV = 90.0f;
    float DefaultAspectRatio = 16.0f / 9.0f;

protected:
    FMinimalViewInfo CameraCache;

private:
    TWeakObjectPtr<AActor> ViewTarget;
    mutable FSpinLock PendingLock;
    FRotator PendingControlRotation;
    bool bHasPendingControlRotation = false;
    std::vector<UCameraShakeBase*> ActiveShakes;
};

// The game-wide view-target-changed event: (controller, old target, new target).
TMulticastDelegate<void(APlayerController*, AActor*, AActor*)>& GetViewTargetChangedDelegate();
