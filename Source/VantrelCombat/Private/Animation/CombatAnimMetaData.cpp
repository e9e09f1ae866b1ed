/*
 * Registers the combat metadata attached to montages and the blend time row, with their
 * properties.
 */
#include "Animation/CombatAnimMetaData.h"
#include "Animation/AnimSequence.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatAnimMetaData, "VantrelCombat", [](auto& C) {
    // UAnimationSet::GetAnimation tests this against the requested tags; one matching entry is
    // enough to select its montage.
    QS_PROPERTY(C, TagQuery);
    QS_PROPERTY(C, AnimationMontageType);
    QS_PROPERTY(C, AdditionalMontageTags);
    QS_PROPERTY(C, CustomBlendPerPreviousAnimation);
    QS_PROPERTY(C, CustomMetricsRootMotionScale);
    QS_PROPERTY(C, CustomRootMultiplayer);
})
QS_IMPLEMENT_CLASS(UCombatAnimAttackLevelData, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, ExpertiseAnimationSequences);
    // Selecting a montage by tags puts a random one of these into its first segment, provided
    // there are at least two.
    QS_PROPERTY(C, RandomAnimationSequences);
})
QS_IMPLEMENT_CLASS(UCombatDefenseAnimMetaData, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, WeaponSlot);
})
QS_IMPLEMENT_STRUCT(FQSBlendTimeMatrixRow, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, NoAnimation);
    QS_PROPERTY(C, Attack);
    QS_PROPERTY(C, Guard);
    QS_PROPERTY(C, Block);
    QS_PROPERTY(C, Parry);
    QS_PROPERTY(C, Hit);
    QS_PROPERTY(C, BlockReaction);
    QS_PROPERTY(C, ParryReaction);
    QS_PROPERTY(C, Dodge);
    QS_PROPERTY(C, Taunt);
    QS_PROPERTY(C, TurnInPlace);
    QS_PROPERTY(C, Finisher);
    QS_PROPERTY(C, ShadowDodge);
})
