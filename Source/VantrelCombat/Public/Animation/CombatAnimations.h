#pragma once
// The combat animations of a character: reaction sets, dodges, attacks, the return animation and the layers linked
// while it fights; the NPCs' form adds attack patterns and taunts; the player's configuration lists its montage
// sets per weapon kind through its class default object.
#include "Animation/AnimationSets.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Creatures/CreatureTypes.h"
#include "Object/SoftObjectPtr.h"

#include <set>

class UAnimInstance;
class UCombatAction;
class UNPCAttacks;

struct FSpecialAttackReactionList
{
    QS_STRUCT(FSpecialAttackReactionList)
    std::vector<UAnimMontage*> Reactions;
};

class UCombatReactionAnimationSet : public UDataAsset
{
    QS_CLASS(UCombatReactionAnimationSet, UDataAsset)
public:
    // The attacker's reactions to being blocked or parried per direction (used without the matching set below).
    std::map<EWeaponSwingDirection, UAnimMontage*> BlockReactions;
    std::map<EWeaponSwingDirection, UAnimMontage*> ParryReactions;
    std::map<ESpecialAttackType, FSpecialAttackReactionList> SpecialAttackReactions;
    UAnimMontage* StunMontage = nullptr;
    std::map<EWeaponSwingDirection, UAnimMontage*> KnockdownHitReactions;
    UBlockAnimationSet* BlockAnimationSet = nullptr;
    UBlockAnimationSet* ParryAnimationSet = nullptr;
    UBlockAnimationSet* HitAnimationSet = nullptr;
    UBlockAnimationSet* BlockReactionsAnimationSet = nullptr;
    UBlockAnimationSet* ParryReactionsAnimationSet = nullptr;

    // The defender's animation, by the notify's mirrored direction and the strength of the attack's action (None
    // without an action); null without the set.
    UAnimMontage* GetBlockAnimation(FGameplayTagContainer Tags, const FCombatNotifyData& Notify, const UCombatAction* AttackAction) const;
    UAnimMontage* GetHitAnimation(FGameplayTagContainer Tags, const FCombatNotifyData& Notify, const UCombatAction* AttackAction) const;
    UAnimMontage* GetParryAnimation(FGameplayTagContainer Tags, const FCombatNotifyData& Notify, const UCombatAction* AttackAction) const;
    // The attacker's reaction, by the unmirrored direction; without the set, the montage stored for the direction.
    UAnimMontage* GetBlockReaction(FGameplayTagContainer Tags, const FCombatNotifyData& Notify, const UCombatAction* AttackAction) const;
    UAnimMontage* GetParryReaction(FGameplayTagContainer Tags, const FCombatNotifyData& Notify, const UCombatAction* AttackAction) const;
    // Left and Right swap; every other value stays.
    static EWeaponSwingDirection GetMirroredReaction(EWeaponSwingDirection Direction);
};

class UCombatAnimations : public UDataAsset
{
    QS_CLASS(UCombatAnimations, UDataAsset)
public:
    UCombatReactionAnimationSet* ReactionAnimations = nullptr;
    UDodgeAnimationSet* DodgeAnimations = nullptr;
    UAttackAnimationSet* AttackAnimations = nullptr;
    UAnimMontage* ReturnAnimation = nullptr;
    TSubclassOf<UAnimInstance> AnimLayers;
};

class UNPCCombatAnimations : public UCombatAnimations
{
    QS_CLASS(UNPCCombatAnimations, UCombatAnimations)
public:
    UNPCAttacks* Attacks = nullptr;
    UTauntAnimationSet* TauntAnimations = nullptr;
};

struct FAnimMontageSet
{
    QS_STRUCT(FAnimMontageSet)
    std::vector<UAnimMontage*> AnimMontages;
};
// The first montage of the set whose combat meta data's tag query matches the tags; null when none does.
UAnimMontage* FindMontageInSet(const FAnimMontageSet& Set, const FGameplayTagContainer& Tags);

struct FAnimMontageSetWithTags : FAnimMontageSet
{
    QS_DERIVED_STRUCT(FAnimMontageSetWithTags, FAnimMontageSet)
    FGameplayTagContainer Tags;
};
struct FAnimMontageSetOverride
{
    QS_STRUCT(FAnimMontageSetOverride)
    FCreatureTypeContainer Creatures;
    FGameplayTagContainer AdditionalTags;
    FAnimMontageSet Anims;
};

class UCombatAnimationConfig;
struct FFinisherAttackData
{
    QS_STRUCT(FFinisherAttackData)
    std::map<EWeaponAnimationType, TSoftClassPtr<UCombatAnimationConfig>> NewCombatAnimationConfigs;
};

// Used through its class default object, loaded by soft class reference.
class UCombatAnimationConfig : public UObject
{
    QS_CLASS(UCombatAnimationConfig, UObject)
public:
    FAnimMontageSet Dodges;
    FAnimMontageSet Taunts;
    FAnimMontageSet Blocks;
    FAnimMontageSet Parries;
    std::vector<FAnimMontageSetOverride> SpecialParriesPerCreatureType;
    FAnimMontageSet Hits;
    FAnimMontageSet BlockReacts;
    FAnimMontageSet ParryReacts;
    FAnimMontageSet AttackParryReacts;
    FAnimMontageSet Attacks;
    FAnimMontageSet ComboAttacks;
    std::vector<FAnimMontageSetOverride> SpecialAttacksPerCreatureType;
    FAnimMontageSet Deaths;
    std::vector<FAnimMontageSetWithTags> FaceAnimations;
    FGameplayTag FinishersCategoryTag;
    std::map<FGameplayTag, UAnimMontage*> Finishers;
    std::vector<TSubclassOf<UGameplayAbility>> AttackAbilities;
    std::map<ESpecialAttackType, FSpecialAttackReactionList> SpecialAttackReactions;
    UAnimMontage* StunMontage = nullptr;
    std::map<EWeaponSwingDirection, UAnimMontage*> KnockdownHitReactions;
    UAnimMontage* ReturnAnimation = nullptr;
    TSubclassOf<UAnimInstance> AnimLayers;
    // Not editable.
    UAttackAnimationSet* AttackAnimations = nullptr;
    UNPCAttacks* NPCAttacks = nullptr;

    // The first class of AttackAbilities whose asset tags (or their parents) hold one of the tags, by identity;
    // null when none does.
    TSubclassOf<UGameplayAbility> FindAttackAbilityForTags(const FGameplayTagContainer& Tags) const;
};
