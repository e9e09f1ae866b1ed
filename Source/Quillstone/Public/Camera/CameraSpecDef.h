#pragma once
// A camera that dialogue and gameplay push onto the view: how it blends in, when it leaves the stack, and
// which camera it is.
#include "Framework/CameraTypes.h"
#include "Object/SubclassOf.h"

QS_ENUM(ECameraPopPolicy, uint8, PopOnBlendedOut = 0, Manual = 1, PopOnBlendedOutFromTop = 2, Persistent = 3)

struct FCameraSpecDef
{
    QS_STRUCT(FCameraSpecDef)
    FViewTargetTransitionParams BlendParams;
    ECameraPopPolicy PopPolicy = ECameraPopPolicy::PopOnBlendedOut;
    // An object implementing the dialogue camera interface, or none.
    UObject* TargetCamera = nullptr;
    TSubclassOf<ACinematicCameraActor> GameplayCameraClass;
};
