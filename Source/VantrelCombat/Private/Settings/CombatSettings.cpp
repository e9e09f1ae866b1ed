/*
 * Registers the combat config class and the settings class that points to it with the reflection
 * system.
 */
#include "Settings/CombatConfig.h"
#include "Settings/VantrelCombatSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatConfig, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, PlayerWeaponAttackSpeeds); })
QS_IMPLEMENT_CLASS(UVantrelCombatSettings, "VantrelCombat", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, Config);
})
