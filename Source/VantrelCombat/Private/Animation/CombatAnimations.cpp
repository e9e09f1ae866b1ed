/*
 * Registers the combat animation data types and answers two kinds of query on them. A reaction set
 * turns a combat notify and the attacker's action into a montage, using tag-driven animation sets
 * or, for block and parry reactions, stored maps by direction. An animation config finds the
 * attack ability whose tags fit a request.
 */
#include "Animation/CombatAnimations.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Data/CombatAction.h"
#include "Data/CombatAttackPattern.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FSpecialAttackReactionList, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, Reactions);
})
QS_IMPLEMENT_STRUCT(FAnimMontageSet, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, AnimMontages);
})
QS_IMPLEMENT_STRUCT(FAnimMontageSetWithTags, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, Tags);
})
QS_IMPLEMENT_STRUCT(FAnimMontageSetOverride, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, Creatures);
    QS_PROPERTY(C, AdditionalTags);
    QS_PROPERTY(C, Anims);
})
QS_IMPLEMENT_STRUCT(FFinisherAttackData, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, NewCombatAnimationConfigs);
})
QS_IMPLEMENT_CLASS(UCombatReactionAnimationSet, "VantrelCombat", [](auto& C) {
    // Consulted only when BlockReactionsAnimationSet is null; ParryReactions stands in the same
    // relation to its own set.
    QS_PROPERTY(C, BlockReactions);
    QS_PROPERTY(C, ParryReactions);
    QS_PROPERTY(C, SpecialAttackReactions);
    QS_PROPERTY(C, StunMontage);
    QS_PROPERTY(C, KnockdownHitReactions);
    QS_PROPERTY(C, BlockAnimationSet);
    QS_PROPERTY(C, ParryAnimationSet);
    QS_PROPERTY(C, HitAnimationSet);
    QS_PROPERTY(C, BlockReactionsAnimationSet);
    QS_PROPERTY(C, ParryReactionsAnimationSet);
})
QS_IMPLEMENT_CLASS(UCombatAnimations, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, ReactionAnimations);
    QS_PROPERTY(C, DodgeAnimations);
    QS_PROPERTY(C, AttackAnimations);
    QS_PROPERTY(C, ReturnAnimation);
    QS_PROPERTY(C, AnimLayers);
})
QS_IMPLEMENT_CLASS(UNPCCombatAnimations, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, Attacks);
    QS_PROPERTY(C, TauntAnimations);
})
QS_IMPLEMENT_CLASS(UCombatAnimationConfig, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, Dodges);
    QS_PROPERTY(C, Taunts);
    QS_PROPERTY(C, Blocks);
    QS_PROPERTY(C, Parries);
    QS_PROPERTY(C, SpecialParriesPerCreatureType);
    QS_PROPERTY(C, Hits);
    QS_PROPERTY(C, BlockReacts);
    QS_PROPERTY(C, ParryReacts);
    QS_PROPERTY(C, AttackParryReacts);
    QS_PROPERTY(C, Attacks);
    QS_PROPERTY(C, ComboAttacks);
    QS_PROPERTY(C, SpecialAttacksPerCreatureType);
    QS_PROPERTY(C, Deaths);
    QS_PROPERTY(C, FaceAnimations);
    QS_PROPERTY(C, FinishersCategoryTag);
    QS_PROPERTY(C, Finishers);
    // Order matters: FindAttackAbilityForTags returns the first class that fits.
    QS_PROPERTY(C, AttackAbilities);
    QS_PROPERTY(C, SpecialAttackReactions);
    QS_PROPERTY(C, StunMontage);
    QS_PROPERTY(C, KnockdownHitReactions);
    QS_PROPERTY(C, ReturnAnimation);
    QS_PROPERTY(C, AnimLayers);
    QS_PROPERTY(C, AttackAnimations);
    QS_PROPERTY(C, NPCAttacks);
})

namespace
{
// Without an action the strength is None, which reduces the set's search to a single lookup by
// direction and the tags passed in.
EAttackStrength StrengthOf(const UCombatAction* Action) { return Action ? Action->AttackStrength : EAttackStrength::None; }

// Tags is a reference because the selection adds direction and strength tags to it. The public
// getters take their container by value, so these additions never reach their callers.
UAnimMontage* SelectFrom(const UBlockAnimationSet* Set, FGameplayTagContainer& Tags, EWeaponSwingDirection Direction, const UCombatAction* Action)
{
    return Set ? Set->SelectAnimationForAttack(Tags, Direction, StrengthOf(Action)) : nullptr;
}

// A direction with no entry gives null, the same as an entry that holds null.
UAnimMontage* Stored(const std::map<EWeaponSwingDirection, UAnimMontage*>& Montages, EWeaponSwingDirection Direction)
{
    const auto Found = Montages.find(Direction);
    return Found != Montages.end() ? Found->second : nullptr;
}
} // namespace

// The defender faces the attacker, so a swing marked Left is looked up as Right. Hit and parry
// animations mirror in the same way.
UAnimMontage* UCombatReactionAnimationSet::GetBlockAnimation(FGameplayTagContainer Tags, const FCombatNotifyData& Notify, const UCombatAction* AttackAction) const
{
    return SelectFrom(BlockAnimationSet, Tags, GetMirroredReaction(Notify.ActionDirection), AttackAction);
}
UAnimMontage* UCombatReactionAnimationSet::GetHitAnimation(FGameplayTagContainer Tags, const FCombatNotifyData& Notify, const UCombatAction* AttackAction) const
{
    return SelectFrom(HitAnimationSet, Tags, GetMirroredReaction(Notify.ActionDirection), AttackAction);
}
UAnimMontage* UCombatReactionAnimationSet::GetParryAnimation(FGameplayTagContainer Tags, const FCombatNotifyData& Notify, const UCombatAction* AttackAction) const
{
    return SelectFrom(ParryAnimationSet, Tags, GetMirroredReaction(Notify.ActionDirection), AttackAction);
}
// The direction is used unmirrored here, unlike in the block, hit and parry getters. The choice of
// source depends on whether the set exists, not on its result: a set without a match gives null
// and the map is not tried. The map ignores both the tags and the attack action.
UAnimMontage* UCombatReactionAnimationSet::GetBlockReaction(FGameplayTagContainer Tags, const FCombatNotifyData& Notify, const UCombatAction* AttackAction) const
{
    return BlockReactionsAnimationSet ? SelectFrom(BlockReactionsAnimationSet, Tags, Notify.ActionDirection, AttackAction)
                                      : Stored(BlockReactions, Notify.ActionDirection);
}
UAnimMontage* UCombatReactionAnimationSet::GetParryReaction(FGameplayTagContainer Tags, const FCombatNotifyData& Notify, const UCombatAction* AttackAction) const
{
    return ParryReactionsAnimationSet ? SelectFrom(ParryReactionsAnimationSet, Tags, Notify.ActionDirection, AttackAction)
                                      : Stored(ParryReactions, Notify.ActionDirection);
}

// Only Left and Right swap; other directions come back unchanged.
EWeaponSwingDirection UCombatReactionAnimationSet::GetMirroredReaction(EWeaponSwingDirection Direction)
{
    switch (Direction)
    {
    case EWeaponSwingDirection::Left: return EWeaponSwingDirection::Right;
    case EWeaponSwingDirection::Right: return EWeaponSwingDirection::Left;
    default: return Direction;
    }
}

// The order of AttackAbilities outranks the order of the tags, since all tags are tried on one
// ability before the next is looked at. An empty container, or no fit, gives null.
TSubclassOf<UGameplayAbility> UCombatAnimationConfig::FindAttackAbilityForTags(const FGameplayTagContainer& Tags) const
{
    for (const TSubclassOf<UGameplayAbility>& AbilityClass : AttackAbilities)
    {
        // Tags are read from the class default object, so no ability has to be instantiated; empty
        // class entries are skipped.
        const auto* Ability = AbilityClass.Get() ? Cast<UGameplayAbility>(AbilityClass.Get()->GetDefaultObject()) : nullptr;
        if (!Ability)
        {
            continue;
        }
        // The ability's own tags first, then their parents; compared by identity.
        const FGameplayTagContainer Parents = Ability->AbilityTags.GetGameplayTagParents();
        for (const FGameplayTag& Tag : Tags)
        {
            // Parents widen the match in one direction only. An ability tagged A.B fits a request
            // for A.B or A, but not one for A.B.C.
            if (Ability->AbilityTags.HasTagExact(Tag) || Parents.HasTagExact(Tag))
            {
                return AbilityClass;
            }
        }
    }
    return nullptr;
}
