#include "DrinkBloodSubsystem.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelFocus)
QS_IMPLEMENT_ABSTRACT_CLASS(UDrinkBloodSubsystem, "VantrelFocus")
