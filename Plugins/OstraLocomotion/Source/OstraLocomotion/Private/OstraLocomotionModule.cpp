#include "Character/OstraCharacterInterface.h"
#include "Character/OstraHorsePlayerControllerInterface.h"
#include "Character/OstraHorseRiderInterface.h"
#include "Character/OstraPreTeleportHandlerInterface.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraLocomotion)
QS_IMPLEMENT_CLASS(UOstraCharacterInterface, "OstraLocomotion")
QS_IMPLEMENT_CLASS(UOstraHorsePlayerControllerInterface, "OstraLocomotion")
QS_IMPLEMENT_CLASS(UOstraPreTeleportHandlerInterface, "OstraLocomotion")
QS_IMPLEMENT_CLASS(UOstraHorseRiderInterface, "OstraLocomotion")
