#include "PopulationSystemInterface.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, Population)
QS_IMPLEMENT_CLASS(UPopulationSystemInterface, "Population", [](auto& C) { C.Abstract(); })
