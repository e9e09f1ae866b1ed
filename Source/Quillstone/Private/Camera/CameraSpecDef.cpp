/*
 * Registers the fields of FCameraSpecDef as properties, so that reflection can reach them.
 */
#include "Camera/CameraSpecDef.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCameraSpecDef, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, BlendParams);
    QS_PROPERTY(S, PopPolicy);
    QS_PROPERTY(S, TargetCamera);
    QS_PROPERTY(S, GameplayCameraClass);
})
