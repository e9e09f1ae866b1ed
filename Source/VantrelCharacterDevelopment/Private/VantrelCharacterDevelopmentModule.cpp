#include "VantrelCharacterDevelopmentConsoleVariables.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelCharacterDevelopment)
QS_IMPLEMENT_CLASS(UVantrelCharacterDevelopmentSettings, "VantrelCharacterDevelopment", [](auto& C) { C.Config("Game"); })

TAutoConsoleVariable<int32> CVarPlayerLevelOverride("ov.PlayerLevelOverride", 0, "If higher than 0, sets player level on start.");
TAutoConsoleVariable<bool> CVarUnlockMeleeActions("ov.UnlockMeleeActions", false, "Unlocks parry, riposte and followups.");

int32 UVantrelCharacterDevelopmentSettings::GetPlayerLevelOverride() { return CVarPlayerLevelOverride.GetValueOnGameThread(); }

void UVantrelCharacterDevelopmentSettings::SetPlayerLevelOverride(int32 NewLevel)
{
    CVarPlayerLevelOverride->Set(std::to_string(NewLevel), EConsoleSetBy::Code);
}
