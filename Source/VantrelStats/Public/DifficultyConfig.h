#pragma once
// The difficulties' texts and images, and per difficulty the action-combat tuning and the role-play multipliers.
// The combat service owns the asset and reads an entry by the current difficulty; menus read the texts.
#include "Content/DataAsset.h"
#include "Content/Texture2D.h"
#include "Core/Text.h"
#include "Object/SoftObjectPtr.h"
#include "OstraSettingsTypes.h"

#include <map>

class UDataTable;

struct FVantrelActionDifficulty
{
    QS_STRUCT(FVantrelActionDifficulty)
    float AttackAnimationSpeedMultiplier = 1.0f;
    float AttackParryCoverWindowMultiplier = 1.0f;
    // By platform name.
    std::map<FString, float> ParryWindowMultipliers{{"Windows", 1.0f}, {"PS5", 1.0f}, {"XSX", 1.0f}};
    bool AutoSelectBlockDirection = false;
    bool bAllowAttackingWhileAnotherNPCIsPerformingBestNodeInject = false;
    bool bAllowAttackingWhileAnotherNPCIsAttacking = false;
    bool bAllowAttackingWhileAnotherNPCIsInParryReaction = false;
    bool bAllowAttackingWhileAnotherNPCIsInBlockReaction = false;
    bool bAllowAttackingWhileAnotherNPCIsInOmniblockReaction = false;
    float HelperTicketCooldownMultiplier = 1.0f;
    float LowHealthHelperTicketCooldownMultiplier = 1.0f;
    float HelperRangedAttackCooldownMultiplier = 1.0f;
    bool bBlockInputHasHigherPriorityThanAttack = false;
    bool bAttackParryAlwaysWhenYouAreAttackingAndRemoveAdditiveHits = false;
    bool bAlwaysRiposteAfterAttackParry = false;
    UDataTable* GlobalAILevelScaling = nullptr;
    float ElectricFieldDamageMultiplier = 0.1f;
};

struct FVantrelRPGDifficulty
{
    QS_STRUCT(FVantrelRPGDifficulty)
    float HealthMultiplier = 1.0f;
    float DamageMultiplier = 1.0f;
    float PlayerCombatStaminaCostsMultiplier = 1.0f;
};

// The difficulty levels of the debug quest node that sets the difficulty.
QS_ENUM(EQSDifficultyLevel, uint8, Story = 0, Normal = 1, Immersive = 2, NewHard = 3)

class UDifficultyConfig : public UDataAsset
{
    QS_CLASS(UDifficultyConfig, UDataAsset)
public:
    std::map<EOstraGameDifficulty, FText> DifficultyNames;
    std::map<EOstraGameDifficulty, FText> ShortDifficultyDescriptions;
    std::map<EOstraGameDifficulty, TSoftObjectPtr<UTexture2D>> DifficultyImage;
    std::map<EOstraGameDifficulty, FVantrelActionDifficulty> ActionDifficulties;
    std::map<EOstraGameDifficulty, FVantrelRPGDifficulty> RPGDifficulties;
};
