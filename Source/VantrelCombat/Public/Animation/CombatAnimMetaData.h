#pragma once
// What a combat montage is, carried in its meta-data list: its animation type, the tag query by which animation sets
// select it, its own blend-in per previous animation type and overrides of its root-motion scaling; the
// alternative sequences by skill level or at random; the weapon slot of a defense.
#include "Animation/AnimMontage.h"
#include "Content/DataTable.h"
#include "Tags/GameplayTagQuery.h"
#include "VantrelCombatTypes.h"

class UAnimSequenceBase;

class UCombatAnimMetaData : public UAnimMetaData
{
    QS_CLASS(UCombatAnimMetaData, UAnimMetaData)
public:
    FGameplayTagQuery TagQuery;
    // One of the "Animation.*" types.
    FGameplayTag AnimationMontageType;
    FGameplayTagContainer AdditionalMontageTags;
    // The blend-in after a montage of the key's type.
    std::map<FGameplayTag, FAlphaBlend> CustomBlendPerPreviousAnimation;
    // The metric distance (units) replacing the combat mode's; below 0 none.
    float CustomMetricsRootMotionScale = -1.0f;
    // Multiplier of the root-motion scale; below 0 none (1).
    float CustomRootMultiplayer = -1.0f;
};

class UCombatAnimAttackLevelData : public UAnimMetaData
{
    QS_CLASS(UCombatAnimAttackLevelData, UAnimMetaData)
public:
    std::map<EPlayerAnimationLevel, UAnimSequenceBase*> ExpertiseAnimationSequences;
    std::vector<UAnimSequenceBase*> RandomAnimationSequences;
};

class UCombatDefenseAnimMetaData : public UAnimMetaData
{
    QS_CLASS(UCombatDefenseAnimMetaData, UAnimMetaData)
public:
    EWeaponSlot WeaponSlot = EWeaponSlot::None;
};

// A blend-time matrix row: the row of a previous animation type (named by its tag's last part) gives the blend time
// (seconds) to each next type, the member named by that type's last part.
struct FQSBlendTimeMatrixRow : FTableRowBase
{
    QS_DERIVED_STRUCT(FQSBlendTimeMatrixRow, FTableRowBase)
    float NoAnimation = 0.0f;
    float Attack = 0.0f;
    float Guard = 0.0f;
    float Block = 0.0f;
    float Parry = 0.0f;
    float Hit = 0.0f;
    float BlockReaction = 0.0f;
    float ParryReaction = 0.0f;
    float Dodge = 0.0f;
    float Taunt = 0.0f;
    float TurnInPlace = 0.0f;
    float Finisher = 0.0f;
    float ShadowDodge = 0.0f;
};
