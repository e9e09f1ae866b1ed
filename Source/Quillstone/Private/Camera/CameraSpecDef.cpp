#include "Camera/CameraSpecDef.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCameraSpecDef, "Quillstone", [](auto& S) {
    S.Property("BlendParams", &FCameraSpecDef::BlendParams);
    S.Property("PopPolicy", &FCameraSpecDef::PopPolicy);
    S.Property("TargetCamera", &FCameraSpecDef::TargetCamera);
    S.Property("GameplayCameraClass", &FCameraSpecDef::GameplayCameraClass);
})
