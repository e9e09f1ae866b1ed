/*
 * Registers the module with the default implementation, and two character interfaces as classes
 * that list no properties.
 */
#include "Character/OstraCharacterInterface.h"
#include "Character/OstraPreTeleportHandlerInterface.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraLocomotion)
QS_IMPLEMENT_CLASS(UOstraCharacterInterface, "OstraLocomotion")
QS_IMPLEMENT_CLASS(UOstraPreTeleportHandlerInterface, "OstraLocomotion")

