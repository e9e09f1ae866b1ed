/*
 * Registers the plugin's module, its two interface classes and the empty dismount record with the
 * object system under "OstraHorse".
 */
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"
#include "OstraHorsePlayerControllerInterface.h"
#include "OstraHorseRiderInterface.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraHorse)
QS_IMPLEMENT_CLASS(UOstraHorsePlayerControllerInterface, "OstraHorse")
QS_IMPLEMENT_CLASS(UOstraHorseRiderInterface, "OstraHorse")
QS_IMPLEMENT_STRUCT(FOstraHorseRiderDismountInfo, "OstraHorse")
