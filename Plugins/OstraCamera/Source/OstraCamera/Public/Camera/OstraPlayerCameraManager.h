#pragma once
// The game's player camera manager: camera shakes honour the player's accessibility setting, and the
// "showdebug OstraCamera" display lists the player camera's mode stack.
#include "Framework/PlayerCameraManager.h"

class AOstraPlayerCameraManager : public APlayerCameraManager
{
    QS_CLASS(AOstraPlayerCameraManager, APlayerCameraManager)
public:
    // Each answers null and starts nothing while camera shakes are switched off.
    UCameraShakeBase* StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, const FAddCameraShakeParams& Params) override;
    UCameraShakeBase* StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, float Scale, ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal,
                                       FRotator UserPlaySpaceRot = FRotator()) override;
    UCameraShakeBase* StartCameraShakeFromSource(TSubclassOf<UCameraShakeBase> ShakeClass, UCameraShakeSourceComponent* SourceComponent, float Scale = 1.0f,
                                                 ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal, FRotator UserPlaySpaceRot = FRotator()) override;
    // Only while the "OstraCamera" category is on: the manager's line, the engine's lines, the camera's stack.
    void DisplayDebug(UCanvas* Canvas, const FDebugDisplayInfo& DebugDisplay, float& YL, float& YPos) override;

private:
    bool AreCameraShakesEnabled() const;
};
