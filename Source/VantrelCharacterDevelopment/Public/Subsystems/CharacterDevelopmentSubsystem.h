#pragma once
// The player's character development: level, experience, traits. Declared with the state and operations the
// game's framework uses; the rules behind them (level tables, trait trees) come with character development,
// whose service overrides the operations below (they do nothing here).
#include "QuestRewardTypes.h"
#include "Content/Curves.h"
#include "Content/DataTable.h"
#include "Framework/Subsystems.h"

#include <vector>

// The experience for killing an enemy, scaled by the enemy's level above the player's.
struct FCombatReward : public FTableRowBase
{
    QS_DERIVED_STRUCT(FCombatReward, FTableRowBase)
    int32 XP = 0;
    // Multiplier by (enemy level - player level); a curve without keys gives 0.
    FRuntimeFloatCurve RewardMultiplierForLevelDifference;
};

class UCharacterDevelopmentSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UCharacterDevelopmentSubsystem, UGameInstanceSubsystem)
public:
    int32 GetCurrentLevel() const { return CurrentLevel; }

    // Adds experience to the player (bNotify: announce it) and levels up as the tables say.
    virtual void AddExperience(int32 Amount, bool bNotify) {}
    // Adds the experience of the amount class and answers it (0 for None).
    virtual int32 AddQuestXP(EQuestExperienceRewardAmount RewardAmount) { return 0; }
    virtual void ReceiveTraitPoints(int32 Value) {}
    virtual void AddMutationCharges(int32 ChargeValue) {}
    virtual void ReceiveQuestSkillRewards(const std::vector<FQuestSkillReward>& Rewards) {}

    // The player level, never below 1.
    int32 CurrentLevel = 1;
    // The highest reachable level; 0 until a game starts.
    int8 PlayerLevelCap = 0;
    // Rows of FCombatReward by the names the NPC definitions' kill rewards give.
    UDataTable* LoadedCombatRewardsTable = nullptr;
};
