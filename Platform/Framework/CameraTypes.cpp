/*
 * Registers the view-target transition with its five blend settings as reflected properties, and
 * the cinematic camera actor's class.
 */
#include "Framework/CameraTypes.h"
#include "Content/Curves.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FViewTargetTransitionParams, "Engine", [](auto& S) {
    QS_PROPERTY(S, BlendTime);
    QS_PROPERTY(S, BlendFunction);
    QS_PROPERTY(S, BlendExp);
    QS_PROPERTY(S, BlendCurve);
    QS_PROPERTY(S, bLockOutgoing);
})
QS_IMPLEMENT_CLASS(ACinematicCameraActor, "Engine")
