#include "Settings/CombatConfig.h"
#include "Settings/VantrelCombatSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatConfig, "VantrelCombat", [](auto& C) { C.Property("PlayerWeaponAttackSpeeds", &UCombatConfig::PlayerWeaponAttackSpeeds); })
QS_IMPLEMENT_CLASS(UVantrelCombatSettings, "VantrelCombat", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("Config", &UVantrelCombatSettings::Config);
})
