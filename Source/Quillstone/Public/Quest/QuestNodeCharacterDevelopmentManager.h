#pragma once
// The quest node that edits the player's character development in one go: demo abilities, player level and trait
// points, skills raised, unblocked and unhidden, the day-phase rewards, the trees and ability kinds, equipped
// abilities, the mutation, the human and vampire abilities and quick-slot bindings. Each edit runs only when its
// guard is set, in the order of the fields below. Fires "Out".
#include "QuestNode.h"
#include "Object/ObjectPathLess.h"
#include "TraitAsset.h"

#include <map>
#include <set>

// How a quest raises a trait: to its maximum, or to a level (one level above the owned one when additive and
// already reached), with or without the notice of each new level.
struct FTraitUpgradeConfig
{
    QS_STRUCT(FTraitUpgradeConfig)
    bool bToMaxLevel = false;
    int32 TargetLevel = 0;
    bool bIsAdditive = false;
    bool bShowNotification = false;
};

QS_ENUM(ETraitUnblockType, uint8, AddLevels = 0, SetLevel = 1, ToMaxLevel = 2)

// How far a quest unblocks a trait's levels.
struct FTraitUnblockConfig
{
    QS_STRUCT(FTraitUnblockConfig)
    ETraitUnblockType Type = ETraitUnblockType::AddLevels;
    int32 Value = 0;
};

class UQuestNodeCharacterDevelopmentManager : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeCharacterDevelopmentManager, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // The level a skill edit raises the trait to from its owned level (never above the trait's maximum).
    static int32 TargetTraitLevel(const FTraitUpgradeConfig& Config, int32 CurrentLevel, int32 MaxLevel);

    bool bModifyUseDemoActiveAbilities = false;
    bool bIncreasePlayerLevel = false;
    bool bOverrideTraitPointsAmount = false;
    bool bUnlockSkills = false;
    bool bUnblockSkills = false;
    bool bUnhideSkillsDescription = false;
    bool bModifyDayPhaseChangeRewardsLocked = false;
    bool bModifyEnabledTrees = false;
    bool bModifyCombatAbilitiesTreeEnabled = false;
    bool bModifyVampireAbilitiesTreeEnabled = false;
    bool bModifyMagicAbilitiesTreeEnabled = false;
    bool bModifyEquippedAbilities = false;
    bool bModifyVampireMutationEnabled = false;
    bool bModifyHumanActiveAbilities = false;
    bool bModifyVampireActiveAbilities = false;
    bool bBindQuickslots = false;

    bool bUseDemoActiveAbilities = false;
    int32 TargetPlayerLevel = 1;
    bool bDontAddTraitPoints = false;
    int32 TraitPointsAmount = 0;
    std::map<UTraitAsset*, FTraitUpgradeConfig, FObjectPathLess> SkillsToUnlock;
    std::map<UTraitAsset*, FTraitUnblockConfig, FObjectPathLess> SkillsToUnblock;
    std::set<UTraitAsset*, FObjectPathLess> SkillDescriptionsToUnhide;
    bool bDayPhaseChangeRewardsLocked = false;
    bool bHuman = true;
    bool bVampire = true;
    bool bShared = true;
    bool bCombatFocus = true;
    bool bCombatAbilities = true;
    bool bVampireAbilities = true;
    bool bMagicAbilities = true;
    bool bAllowHumanAbilities = true;
    bool bAllowVampireAbilities = true;
    std::map<UTraitAsset*, bool, FObjectPathLess> AbilitiesEquippedState;
    bool bVampireMutationEnabled = true;
    std::set<UTraitAsset*, FObjectPathLess> AbilitesToBindToQuickslot;
};
