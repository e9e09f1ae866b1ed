#pragma once
// Two third-person camera modes of fights and abilities: one whose pivot follows a bone or socket of the
// character's mesh, one that sits at a fixed offset behind the character, along its own facing.
#include "Camera/OstraCameraModeTPP.h"

class UBoneCameraMode : public UOstraCameraModeTPP
{
    QS_CLASS(UBoneCameraMode, UOstraCameraModeTPP)
public:
    // A bone or socket of the character's mesh; one at the world origin counts as missing.
    FName CameraBoneName;

    FRotator GetPivotRotation_Implementation(float DeltaTime) override;
    FVector GetPivotLocation_Implementation(float DeltaTime) override;

private:
    // The socket's world transform, or false for the fallbacks.
    bool GetBoneTransform(FTransform& OutTransform) const;
};

class UFocusAbilityCameraMode : public UOstraCameraModeTPP
{
    QS_CLASS(UFocusAbilityCameraMode, UOstraCameraModeTPP)
public:
    void UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode) override;
};
