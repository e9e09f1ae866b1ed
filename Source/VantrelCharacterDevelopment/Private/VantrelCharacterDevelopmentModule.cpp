#include "VantrelCharacterDevelopmentConsoleVariables.h"
#include "TraitAsset.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelCharacterDevelopment)
QS_IMPLEMENT_STRUCT(FTraitUnblockVideosSoftRefs, "VantrelCharacterDevelopment", [](auto& S) { QS_PROPERTY(S, Videos); })
QS_IMPLEMENT_CLASS(UVantrelCharacterDevelopmentSettings, "VantrelCharacterDevelopment", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, PhaseChangeReward);
    QS_CONFIG_PROPERTY(C, AbilitySkillsTable);
    QS_CONFIG_PROPERTY(C, ExperienceQuestRewardTable);
    QS_CONFIG_PROPERTY(C, LevelExperienceRequirementTable);
    QS_CONFIG_PROPERTY(C, VampireMutationLevelsTable);
    QS_CONFIG_PROPERTY(C, TraitLevelRequirementTable);
    QS_CONFIG_PROPERTY(C, CombatRewardsTable);
    QS_CONFIG_PROPERTY(C, LevelCap);
    QS_CONFIG_PROPERTY(C, TraitUnblockVideos);
    QS_CONFIG_PROPERTY(C, bPlayVideosForPassiveAbilities);
    QS_CONFIG_PROPERTY(C, AntigravSlamTrait);
    QS_CONFIG_PROPERTY(C, UltimateTier);
    QS_CONFIG_PROPERTY(C, VampireMutationDisabledEffectClass);
    QS_CONFIG_PROPERTY(C, ShadowstepDisabledEffectClass);
    QS_CONFIG_PROPERTY(C, AntiGravDisabledEffectClass);
    QS_CONFIG_PROPERTY(C, ClawRideDisabledEffectClass);
    QS_CONFIG_PROPERTY(C, AllowHumanAbilitiesEffectClass);
    QS_CONFIG_PROPERTY(C, AllowVampireAbilitiesEffectClass);
})

TAutoConsoleVariable<int32> CVarPlayerLevelOverride("ov.PlayerLevelOverride", 0, "If higher than 0, sets player level on start.");
TAutoConsoleVariable<bool> CVarUnlockMeleeActions("ov.UnlockMeleeActions", false, "Unlocks parry, riposte and followups.");

int32 UVantrelCharacterDevelopmentSettings::GetPlayerLevelOverride() { return CVarPlayerLevelOverride.GetValueOnGameThread(); }

void UVantrelCharacterDevelopmentSettings::SetPlayerLevelOverride(int32 NewLevel)
{
    CVarPlayerLevelOverride->Set(std::to_string(NewLevel), EConsoleSetBy::Code);
}
