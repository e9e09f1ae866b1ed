#include "PopulationSystemInterface.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, Population)
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationSystemInterface, "Population")
