/*
 * Describes the module's configuration data to the object system. Each registration pairs a type
 * with a lambda that lists its properties, so a new field needs its own line here to be
 * registered. The structs are the building blocks for montage choice and creature-dependent
 * reactions; UVantrelFocusConfig is the asset itself. UFocusAbilitiesSubsystem loads that asset in
 * Initialize and hands it out through GetConfig, which can return null.
 */
#include "VantrelFocusConfig.h"
#include "FocusAbilityBase.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayEffect.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "Animation/AnimMontage.h"
#include "Content/StringTable.h"
#include "Framework/Actor.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FTaggedMontage, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, MontageTag);
    QS_PROPERTY(S, TaggedMontage);
})
QS_IMPLEMENT_STRUCT(FFocusCreatureMontagePair, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, BramMontage);
    QS_PROPERTY(S, bUseMontagesPerCombatStance);
    QS_PROPERTY(S, bUseMontagesPerWeaponType);
    QS_PROPERTY(S, BramSwordLikeWeaponMontage);
    QS_PROPERTY(S, BramHandToHandMontage);
    QS_PROPERTY(S, BramVampSwordMontage);
    QS_PROPERTY(S, BramVampClawsMontage);
    // Transient keeps these two out of the saved data: they are working state, unlike the authored
    // montages around them.
    QS_PROPERTY(S, AssignedBramMontage, EPropertyFlags::Transient);
    QS_PROPERTY(S, AssignedEnemyMontage, EPropertyFlags::Transient);
    QS_PROPERTY(S, EnemyMontage);
    QS_PROPERTY(S, MontagePairTags);
    QS_PROPERTY(S, MustHaveTargetTags);
    QS_PROPERTY(S, bUseAdditionalFaceAnimation);
    QS_PROPERTY(S, BramFaceMontage);
    QS_PROPERTY(S, EnemyFaceMontage);
    QS_PROPERTY(S, bUseArrayOfEnemyMontages);
    QS_PROPERTY(S, EnemyMontages);
    // The index state is transient too, so it is not stored beside the authored EnemyMontages
    // list.
    QS_PROPERTY(S, RandomMontageIndex, EPropertyFlags::Transient);
    QS_PROPERTY(S, AvailableIndexes, EPropertyFlags::Transient);
})
QS_IMPLEMENT_STRUCT(FMontageSetCreatureTypeBased, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, Allowed);
    QS_PROPERTY(S, MustHaveTargetTags);
})
QS_IMPLEMENT_STRUCT(FWaitingReactionMontageSet, "VantrelFocus", [](auto& S) { QS_PROPERTY(S, WaitingMontage); })
QS_IMPLEMENT_STRUCT(FReactionMontageSet, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, Montage);
    QS_PROPERTY(S, bSkipDeathAnimationAfterThis);
})
QS_IMPLEMENT_STRUCT(FHitReactionMontageSet, "VantrelFocus", [](auto& S) {
    // PlayMontageForActor plays a death reaction only when the actor is dead and may die, else a
    // hit reaction. Within a list, each entry is used once before any repeats, and an empty list
    // gives no montage.
    QS_PROPERTY(S, HitMontages);
    QS_PROPERTY(S, DeathMontages);
})
QS_IMPLEMENT_STRUCT(FCreatureTypeToGameplayTag, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, Allowed);
    QS_PROPERTY(S, Tag);
})
QS_IMPLEMENT_STRUCT(FCreatureWithTagToAbilityReact, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, Allowed);
    QS_PROPERTY(S, MustHaveTagsToActivateAbility);
    // FindReactAbility looks this up by the actor's creature type and tags, and gives null when no
    // entry fits.
    QS_PROPERTY(S, ReactAbility);
})

QS_IMPLEMENT_CLASS(UVantrelFocusConfig, "VantrelFocus", [](auto& C) {
    QS_PROPERTY(C, InstaKillEffect);
    QS_PROPERTY(C, TimeDurationEffects);
    // The subsystem loads this effect together with the configuration;
    // ApplyMinimumHealthAfterCastEffect replaces the player's earlier one, so the effects do not
    // stack.
    QS_PROPERTY(C, MinimumHpAfterCastEffect);
    QS_PROPERTY(C, WaitingForHitMontages);
    QS_PROPERTY(C, BramDashForwardMontage);
    QS_PROPERTY(C, BramDashBackwardsMontage);
    QS_PROPERTY(C, TagsToBlockSwordAbilities);
    QS_PROPERTY(C, StaminaShieldBloodDrainDamageMultiplier);
    QS_PROPERTY(C, InstaKillFactConditionsForCreatureType);
    QS_PROPERTY(C, CreaturesWithTagToAbilityReact);
    QS_PROPERTY(C, ReactionEarlyBlendOutTime);
    QS_PROPERTY(C, FirstSequenceSlowMotionValue);
    // The hold is counted in real time because the world's clock is slowed meanwhile: at a quarter
    // of normal speed, one second of world time would last four real seconds.
    QS_PROPERTY(C, FirstSequenceSlowMotionDuration);
    QS_PROPERTY(C, FirstSequenceSlowMotionSmoothOutDuration);
    QS_PROPERTY(C, SequencePositionSystemParameters);
    QS_PROPERTY(C, CollisionProfileName);
    QS_PROPERTY(C, SpotVisibilityProfileName);
    QS_PROPERTY(C, SpotVisibilityRadius);
    QS_PROPERTY(C, GroundCheckPassPercentage);
    QS_PROPERTY(C, FocusTargetFilterClass);
    QS_PROPERTY(C, FocusTargetRange);
    QS_PROPERTY(C, SwordAbilitiesRange);
    QS_PROPERTY(C, VampireAbilitiesRange);
    QS_PROPERTY(C, SpellAbilitiesRange);
    QS_PROPERTY(C, CameraVerticalOffsetWhileTargetingHeads);
    QS_PROPERTY(C, CameraVerticalOffsetWhileTargetingHeadsNewFlow);
    QS_PROPERTY(C, CameraVerticalOffsetWhileTargetingNecrospeak);
    QS_PROPERTY(C, CameraVerticalOffsetWhileTargetingNecrospeakNewFlow);
    QS_PROPERTY(C, TagsToBlockAbilityWheelTargeting);
    QS_PROPERTY(C, TagsToBlockAbilityUsage);
    QS_PROPERTY(C, TagsToBlockStun);
    QS_PROPERTY(C, TagsToBlockBleed);
    // The answer can arrive after another sequence has started, so the subsystem compares its
    // count of played sequences and lets only the request that asked receive it.
    QS_PROPERTY(C, TeleportAfterSequenceQuery);
    QS_PROPERTY(C, AbilityTargetScreenWidthPercent);
    QS_PROPERTY(C, AbilityTargetScreenHeightPercent);
    // Loaded along with the configuration and kept in the subsystem's FocusStringTable.
    QS_PROPERTY(C, FocusAbilitiesStringTable);
    QS_PROPERTY(C, EffectNotAppliesToLocalizedText);
    QS_PROPERTY(C, ActionSlotsGainEffect);
    QS_PROPERTY(C, ActionSlotsRegenEffect);
    QS_PROPERTY(C, ActionsSlotsSetEffect);
    QS_PROPERTY(C, FocusChargeBaseRegenPerSecond);
    QS_PROPERTY(C, FocusChargeBaseActionRegen);
    QS_PROPERTY(C, bMultiplyActionRegenByChargeSlotMultiplier);
    QS_PROPERTY(C, ActionSlotsGainOnHit);
    QS_PROPERTY(C, ActionSlotsGainOnBlock);
    QS_PROPERTY(C, ActionSlotsGainOnParry);
    QS_PROPERTY(C, ChargedSlotMultiplier_1);
    QS_PROPERTY(C, ChargedSlotMultiplier_2);
    QS_PROPERTY(C, ChargedSlotMultiplier_3);
    QS_PROPERTY(C, ChargedSlotMultiplier_4);
    QS_PROPERTY(C, WorldActivatedAbilitiesSlot1);
    QS_PROPERTY(C, AbilityInputSlot1);
    QS_PROPERTY(C, WorldActivatedAbilitiesSlot2);
    QS_PROPERTY(C, AbilityInputSlot2);
})
