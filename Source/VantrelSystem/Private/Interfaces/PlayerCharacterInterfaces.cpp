/*
 * Registers the class side of the interfaces used around the player character. All are registered
 * as abstract, and no behaviour is defined here.
 */
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(USheathedWeaponHolder, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UPlayerCombatComponentProvider, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuillstoneBuffContainerProvider, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UDebugCheatProvider, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UCombatComponentGetterInterface, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UCharacterDevelopmentPawn, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UTorchUser, "VantrelSystem")
