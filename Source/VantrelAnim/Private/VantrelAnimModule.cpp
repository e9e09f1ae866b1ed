#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"
#include "VantrelAnimInstance.h"
#include "VantrelCharacterAnimInstance_AnimLayer.h"
#include "VantrelCinematicAnimInstance_AnimLayer.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelAnim)
QS_IMPLEMENT_CLASS(UVantrelAnimInstance, "VantrelAnim")
QS_IMPLEMENT_CLASS(UVantrelCharacterAnimInstance_AnimLayer, "VantrelAnim")
QS_IMPLEMENT_CLASS(UVantrelCinematicAnimInstance_AnimLayer, "VantrelAnim")
