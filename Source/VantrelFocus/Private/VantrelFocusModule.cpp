/*
 * Defines the module, its log category and the registrations of three types, none of which lists
 * properties.
 */
#include "DrinkBloodSubsystem.h"
#include "FocusAbilityInterface.h"
#include "FocusAbilityTargetable.h"
#include "VantrelFocusLog.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelFocus)
QS_DEFINE_LOG_CATEGORY(LogVantrelFocus, Log);
// Registered as abstract because methods such as GetEscapeChance are pure virtual.
QS_IMPLEMENT_ABSTRACT_CLASS(UDrinkBloodSubsystem, "VantrelFocus")
QS_IMPLEMENT_CLASS(UFocusAbilityInterface, "VantrelFocus")
QS_IMPLEMENT_CLASS(UFocusAbilityTargetable, "VantrelFocus")
