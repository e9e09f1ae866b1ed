#include "MappinSystemInterface.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelMap)
QS_IMPLEMENT_CLASS(UMappinSystemInterface, "VantrelMap", [](auto& C) { C.Abstract(); })

