#include "VantrelStatsConsoleVariables.h"
#include "VantrelStatsSettings.h"
#include "NewGamePlusConfig.h"
#include "StatsConfig.h"
#include "VantrelStatsModule.h"
#include "Object/ClassRegistration.h"

QS_DEFINE_LOG_CATEGORY(LogVantrelStats, Log);
QS_IMPLEMENT_MODULE(FVantrelStatsModule, VantrelStats)

FVantrelStatsModule* FVantrelStatsModule::Get()
{
    return static_cast<FVantrelStatsModule*>(FModuleManager::Get().GetModule(FName("VantrelStats")));
}

void FVantrelStatsModule::StartupModule() { FLog::AddOutputDevice(this); }

void FVantrelStatsModule::ShutdownModule() { FLog::RemoveOutputDevice(this); }

void FVantrelStatsModule::Serialize(std::string_view Message, ELogVerbosity, std::string_view Category)
{
    if (bCaptureEnabled && Category == LogVantrelStats.Name)
    {
        CapturedLines.emplace_back(Message);
    }
}
QS_IMPLEMENT_CLASS(UVantrelStatsSettings, "VantrelStats", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, StatsConfig);
})
QS_IMPLEMENT_CLASS(UStatsConfig, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, NewGamePlusConfig);
    QS_PROPERTY(C, PermanentParametersEffectClass);
})
QS_IMPLEMENT_CLASS(UNewGamePlusConfig, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, RegionsLevelOffset);
    QS_PROPERTY(C, BossesLevelOffset);
    QS_PROPERTY(C, BramClawDamageMultiplier);
    QS_PROPERTY(C, EnemyDamageMultiplier);
    QS_PROPERTY(C, EnemyHealthMultiplier);
    QS_PROPERTY(C, VendorCurrencyMultiplier);
})

UStatsConfig* UVantrelStatsSettings::GetStatsConfig() const
{
    if (UStatsConfig* Loaded = LoadedStatsConfig.Get())
    {
        return Loaded;
    }
    UStatsConfig* Loaded = StatsConfig.LoadSynchronous();
    if (Loaded)
    {
        Loaded->AddToRoot();
    }
    LoadedStatsConfig = Loaded;
    return Loaded;
}

TAutoConsoleVariable<bool> CVarDisableProficiencyPenalties("DisableProficiencyPenalties", false, "Disable decreased item stats due to the lack of proficiency.");
TAutoConsoleVariable<bool> CVarPrintActionSlotRegenerationStats("PrintActionSlotRegenerationStats", false, "Printing action slot regeneration stats.");
TAutoConsoleVariable<bool> CVarPrintActiveAbilitiesCooldownStats("PrintActiveAbilitiesCooldownStats", false, "Printing Active Abilities cooldown stats.");
TAutoConsoleVariable<bool> CVarPrintBloodRegenerationStats("PrintBloodRegenerationStats", false, "Printing blood regeneration stats.");
TAutoConsoleVariable<bool> CVarPrintBloodRestorationStats("PrintBloodRestorationStats", false, "Printing blood restoration stats.");
TAutoConsoleVariable<bool> CVarPrintCombatDamageStats("PrintCombatDamageStats", false, "Printing combat damage stats.");
TAutoConsoleVariable<bool> CVarPrintStaminaCostStats("PrintStaminaCostStats", false, "Printing stamina cost stats.");
TAutoConsoleVariable<bool> CVarPrintStaminaRegenerationStats("PrintStaminaRegenerationStats", false, "Printing stamina regeneration stats.");
TAutoConsoleVariable<bool> CVarEachAttackShouldBeInstantKill("EachAttackShouldBeInstantKill", false, "Each Attack will be counter as Instant Kill.");
TAutoConsoleVariable<bool> CVarPrintActiveEffectsProlongStats("PrintActiveEffectsProlongStats", false, "Printing info when existing effect is prolonged.");
TAutoConsoleVariable<bool> CVarShowEnemyLevel("ShowEnemyLevel", false, "Should display exact enemy level next to the difference icon.");

bool UVantrelStatsSettings::ShouldDisableProficiencyPenalties() { return CVarDisableProficiencyPenalties.GetValueOnGameThread(); }
