/*
 * Registers the combat structs with the reflection system, so that their listed members can be
 * reached by name, and turns combat enums into gameplay tags. The property lists hold no values or
 * logic; the two tag functions are plain switches whose default case gives a usable tag for values
 * they do not list. FAttackData also has a one-line text form for logs.
 */
#include "VantrelCombatTypes.h"
#include "Animation/AnimMontage.h"
#include "Components/CombatComponentBase.h"
#include "Data/CombatAction.h"
#include "Object/ClassRegistration.h"
#include "Weapons/WeaponBase.h"
#include "VantrelCombatTags.h"

// Members are registered under their own names, so renaming one here also changes the name by
// which content refers to it.
QS_IMPLEMENT_STRUCT(FAttackData, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, Action);
    QS_PROPERTY(C, PlayedAttackMontageInstanceID);
    QS_PROPERTY(C, PlayedAttackMontage);
    QS_PROPERTY(C, Direction);
    QS_PROPERTY(C, Target);
    QS_PROPERTY(C, Instigator);
    QS_PROPERTY(C, Weapon);
    QS_PROPERTY(C, ChainCount);
    QS_PROPERTY(C, TimePerformed);
    QS_PROPERTY(C, bIsUnblockable);
    QS_PROPERTY(C, CustomParryWindowMultiplierPerAttack);
    QS_PROPERTY(C, AttackType);
    QS_PROPERTY(C, AttackTags);
})

FString FAttackData::ToString() const
{
    // A null object prints as "None". The strings returned here are temporaries that live until
    // the whole Printf expression ends, which keeps their c_str() pointers valid during the call.
    auto NameOf = [](const UObject* Object) { return Object ? Object->GetName() : FString("None"); };
    // Arguments match the format by position, so a new field needs its specifier and its argument
    // at the same place. Enums are cast to int and print as numbers: a Direction whose value is 2
    // shows as Direction=2.
    return QS::Printf("Action=%s Montage=%s Direction=%d Target=%s Instigator=%s Weapon=%s Chain=%d Time=%.3f Unblockable=%d Type=%d Tags=%s",
                      NameOf(Action).c_str(), NameOf(PlayedAttackMontage).c_str(), int(Direction), NameOf(Target).c_str(), NameOf(Instigator).c_str(),
                      NameOf(Weapon).c_str(), ChainCount, TimePerformed, bIsUnblockable ? 1 : 0, int(AttackType), AttackTags.ToStringSimple().c_str());
}

QS_IMPLEMENT_STRUCT(FSlidingConfig, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, StandardAttackDistance);
    QS_PROPERTY(C, MinimumAttackDistance);
    QS_PROPERTY(C, DefenseDistanceIncrease);
    QS_PROPERTY(C, ActiveFrameStartTime);
    QS_PROPERTY(C, MaxPredictedDistance);
    QS_PROPERTY(C, MinSlidingScale);
    QS_PROPERTY(C, MaxSlidingScale);
    QS_PROPERTY(C, MaxSlidingScaleIfEnemyIsMovingBack);
})
QS_IMPLEMENT_STRUCT(FMetricsScalingSettings, "VantrelCombat", [](auto& C) {
    // Every playrate below except TurnInPlacePlayrate has a metric of the same stem, such as
    // DodgePlayrate and DodgeMetric. A new action normally needs both entries.
    QS_PROPERTY(C, DefaultRootMotionScaling);
    QS_PROPERTY(C, AttackPlayrate);
    QS_PROPERTY(C, StrongAttackPlayrate);
    QS_PROPERTY(C, DodgePlayrate);
    QS_PROPERTY(C, ShadowDodgePlayrate);
    QS_PROPERTY(C, BlockPlayrate);
    QS_PROPERTY(C, BlockReactionPlayrate);
    QS_PROPERTY(C, ParryPlayrate);
    QS_PROPERTY(C, ParryVsUnarmedPlayrate);
    QS_PROPERTY(C, ParryReactionPlayrate);
    QS_PROPERTY(C, HitReactionPlayrate);
    QS_PROPERTY(C, StrongHitReactionPlayrate);
    QS_PROPERTY(C, TauntPlayrate);
    QS_PROPERTY(C, TurnInPlacePlayrate);
    QS_PROPERTY(C, AttackMetric);
    QS_PROPERTY(C, StrongAttackMetric);
    QS_PROPERTY(C, DodgeMetric);
    QS_PROPERTY(C, ShadowDodgeMetric);
    QS_PROPERTY(C, BlockMetric);
    QS_PROPERTY(C, BlockReactionMetric);
    QS_PROPERTY(C, ParryMetric);
    QS_PROPERTY(C, ParryVsUnarmedMetric);
    QS_PROPERTY(C, ParryReactionMetric);
    QS_PROPERTY(C, HitReactionMetric);
    QS_PROPERTY(C, StrongHitReactionMetric);
    QS_PROPERTY(C, TauntMetric);
})
// Bit flags cannot be addressed by member: the stance is carried, not set from content.
QS_IMPLEMENT_STRUCT(FQSLeftPoseSettings, "VantrelCombat")

FGameplayTag GetActionDirectionTag(EWeaponSwingDirection Direction)
{
    // Top has no case of its own: it shares the default with any value not listed, so a direction
    // added to the enum reads as Top until it gets a case.
    switch (Direction)
    {
    case EWeaponSwingDirection::Left: return TAG_Combat_ActionDirection_Left;
    case EWeaponSwingDirection::Right: return TAG_Combat_ActionDirection_Right;
    case EWeaponSwingDirection::Bottom: return TAG_Combat_ActionDirection_Bottom;
    default: return TAG_Combat_ActionDirection_Top;
    }
}

FGameplayTag GetAttackStrengthTag(EAttackStrength Strength)
{
    // None gives an empty tag, so callers must be ready for an invalid one. Light falls to the
    // default together with any unlisted value.
    switch (Strength)
    {
    case EAttackStrength::None: return FGameplayTag();
    case EAttackStrength::Unarmed: return TAG_Combat_AttackStrength_Unarmed;
    case EAttackStrength::Medium: return TAG_Combat_AttackStrength_Medium;
    case EAttackStrength::Strong: return TAG_Combat_AttackStrength_Strong;
    default: return TAG_Combat_AttackStrength_Light;
    }
}
