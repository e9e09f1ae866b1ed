#include "Framework/CameraTypes.h"
#include "Content/Curves.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FViewTargetTransitionParams, "Engine", [](auto& S) {
    S.Property("BlendTime", &FViewTargetTransitionParams::BlendTime);
    S.Property("BlendFunction", &FViewTargetTransitionParams::BlendFunction);
    S.Property("BlendExp", &FViewTargetTransitionParams::BlendExp);
    S.Property("BlendCurve", &FViewTargetTransitionParams::BlendCurve);
    S.Property("bLockOutgoing", &FViewTargetTransitionParams::bLockOutgoing);
})
QS_IMPLEMENT_CLASS(ACinematicCameraActor, "Engine")
