/*
 * Registers the camera shake source component class under "Engine".
 */
#include "Framework/CameraShakeSourceComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCameraShakeSourceComponent, "Engine")
