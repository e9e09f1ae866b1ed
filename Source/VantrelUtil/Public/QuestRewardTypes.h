#pragma once
// The sizes and kinds of what quest rewards give, shared by the quests, the inventory and the character
// development that turn them into amounts.
#include "ItemHandle.h"
#include "Content/PrimaryAssetId.h"

#include <vector>

QS_ENUM(EQuestCurrencyTransactionType, uint8, None = 0, VerySmall = 1, Small = 2, Medium = 3, Large = 4, VeryLarge = 5, Huge = 6, Custom = 7)
QS_ENUM(EQuestExperienceRewardAmount, uint8, None = 0, VerySmall = 1, Small = 2, Medium = 3, Large = 4, VeryLarge = 5, AdditionalSmall = 6,
        AdditionalMedium = 7, AdditionalLarge = 8, Vista = 9, InspectionSmall = 10, InspectionMedium = 11, InspectionLarge = 12, NanoPoiSmall = 13,
        NanoPoiMedium = 14, NanoPoiLarge = 15, DemoHandsOff2025Start = 16)
// A change of the court's alert level; its meaning is the court's.
QS_ENUM(EAlertChange, uint8, ToMinimum = 0, BigMinus = 1, MediumMinus = 2, SmallMinus = 3, Plus1 = 4, Plus2 = 5, Plus3 = 6, Plus4 = 7, Plus5 = 8,
        Plus6 = 9, Plus7 = 10, Plus8 = 11, Plus9 = 12, Plus10 = 13, Plus11 = 14, Plus12 = 15, ToMaximum = 16)
QS_ENUM(ECurrencyType, uint8, Coin = 0)

// A skill that a quest grants, obtains, unblocks or levels.
struct FQuestSkillReward
{
    QS_STRUCT(FQuestSkillReward)
    FPrimaryAssetId Skill;
    int32 TargetLevel = 0;
    bool bObtain = false;
    bool bUnblock = false;
    bool bIsAdditive = false;
    bool bDisplayObtainedNotification = false;
};

// What a grant gave, for the quest-end notification.
struct FQuestRewardInfo
{
    QS_STRUCT(FQuestRewardInfo)
    // In the order granted; only what the inventory took.
    std::vector<FCountedItem> Items;
    std::vector<FQuestSkillReward> Skills;
    int32 Coins = 0;
    int32 Experience = 0;
    int32 TraitPoints = 0;
    int32 VampireMutation = 0;
};
