#pragma once
// Settings of character development (the game configuration's section of this class).
#include "CharDevPersistentData.h"
#include "Abilities/GameplayEffect.h"
#include "Content/MediaSource.h"
#include "Content/DataTable.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "TimeSystem/TimeSystemTypes.h"

#include <map>

class UTraitAsset;

// The unblock videos of one key, as the settings name them.
struct FTraitUnblockVideosSoftRefs
{
    QS_STRUCT(FTraitUnblockVideosSoftRefs)
    std::vector<TSoftObjectPtr<UMediaSource>> Videos;
};

class UVantrelCharacterDevelopmentSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelCharacterDevelopmentSettings, UDeveloperSettings)
public:
    // "ov.PlayerLevelOverride": above 0 sets the player's level on start.
    static int32 GetPlayerLevelOverride();
    // Sets it with the set-by-code priority.
    static void SetPlayerLevelOverride(int32 NewLevel);

    // Trait points paid when the day turns to each phase.
    std::map<EDayPhase, int32> PhaseChangeReward;
    // Rows of the abilities' skill tabs.
    TSoftObjectPtr<UDataTable> AbilitySkillsTable;
    // Rows of FXPQuestRewardTypeRow: experience per quest reward size.
    TSoftObjectPtr<UDataTable> ExperienceQuestRewardTable;
    // Rows of FLevelUpXPRequirementRow: experience and trait points per level.
    TSoftObjectPtr<UDataTable> LevelExperienceRequirementTable;
    // Read by content only.
    TSoftObjectPtr<UDataTable> VampireMutationLevelsTable;
    TSoftObjectPtr<UDataTable> TraitLevelRequirementTable;
    // Rows of FCombatReward: experience for kills.
    TSoftObjectPtr<UDataTable> CombatRewardsTable;
    // Not the cap in force (that is the balance settings').
    int8 LevelCap = 0;
    // Videos played when a trait level is unblocked, by ability type.
    std::map<ECharacterDevelopmentAbilityType, FTraitUnblockVideosSoftRefs> TraitUnblockVideos;
    // Videos are chosen by the trait's tree rather than its type.
    bool bPlayVideosForPassiveAbilities = true;
    // Unblocked when the player first carries "CharDev.AntigravSlam".
    TSoftObjectPtr<UTraitAsset> AntigravSlamTrait;
    // The tier of the ultimate traits.
    int32 UltimateTier = 4;
    // The switches the quest nodes turn on and off.
    TSoftClassPtr<UGameplayEffect> VampireMutationDisabledEffectClass;
    TSoftClassPtr<UGameplayEffect> ShadowstepDisabledEffectClass;
    TSoftClassPtr<UGameplayEffect> AntiGravDisabledEffectClass;
    TSoftClassPtr<UGameplayEffect> ClawRideDisabledEffectClass;
    TSoftClassPtr<UGameplayEffect> AllowHumanAbilitiesEffectClass;
    TSoftClassPtr<UGameplayEffect> AllowVampireAbilitiesEffectClass;
};
