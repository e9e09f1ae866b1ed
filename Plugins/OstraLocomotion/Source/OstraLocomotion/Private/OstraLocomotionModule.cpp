#include "Camera/OstraCameraSettings.h"
#include "Camera/OstraPlayerCameraManager.h"
#include "Character/OstraCharacterInterface.h"
#include "Character/OstraHorsePlayerControllerInterface.h"
#include "Character/OstraHorseRiderInterface.h"
#include "Character/OstraPreTeleportHandlerInterface.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraLocomotion)
QS_IMPLEMENT_CLASS(AOstraPlayerCameraManager, "OstraLocomotion")
QS_IMPLEMENT_CLASS(UOstraCameraSettings, "OstraLocomotion", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, bUseActorUpForTPP);
})
QS_IMPLEMENT_CLASS(UOstraCharacterInterface, "OstraLocomotion")
QS_IMPLEMENT_CLASS(UOstraHorsePlayerControllerInterface, "OstraLocomotion")
QS_IMPLEMENT_CLASS(UOstraPreTeleportHandlerInterface, "OstraLocomotion")
QS_IMPLEMENT_CLASS(UOstraHorseRiderInterface, "OstraLocomotion")
