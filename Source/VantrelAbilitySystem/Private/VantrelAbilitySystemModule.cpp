/*
 * Registers the module with the default implementation and defines its log category.
 */
#include "Core/ModuleManager.h"
#include "VantrelAbilitySystemLog.h"

QS_DEFINE_LOG_CATEGORY(LogVantrelAbilitySystem, Log);
QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelAbilitySystem)
