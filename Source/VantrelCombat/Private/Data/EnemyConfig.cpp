/*
 * Registers the tuning data of an enemy, with no logic here. Small structs for defence odds, guard
 * changes and dash montages come first, and UEnemyConfig then lists the full set of fields:
 * attributes, defence, dodging, counter attacks, distances, stun, camera help and attack tickets.
 * Registration only tells the object system which fields exist. It makes no check across fields,
 * so a minimum and maximum pair reaches its readers just as it was authored.
 */
#include "Data/EnemyConfig.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimMontage.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Content/Curves.h"
#include "Content/DataTable.h"
#include "Data/CombatAction.h"
#include "Object/ClassRegistration.h"
#include "Weapons/WeaponBase.h"

QS_IMPLEMENT_STRUCT(FStandardDefenseConfig, "VantrelCombat", [](auto& C) {
    // The four values belong together: a base ratio, the steps by which it moves after a failure
    // or a success, and the rate of its return to the base. Changing one alone shifts the balance
    // of the others.
    QS_PROPERTY(C, BaseSuccessRatio);
    QS_PROPERTY(C, RatioIncreaseOnFail);
    QS_PROPERTY(C, RatioDecreaseOnSuccess);
    QS_PROPERTY(C, DeltaReturnToBase);
})
QS_IMPLEMENT_STRUCT(FDirectionalGuardConfig, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, GuardChangeCooldownMin);
    QS_PROPERTY(C, GuardChangeCooldownMax);
})
QS_IMPLEMENT_STRUCT(FDashMontageData, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, DashMontage);
    // The curve and the frame bounds are listed with their montage in one struct, so swapping the
    // montage means looking at these values again.
    QS_PROPERTY(C, DashCurve);
    QS_PROPERTY(C, DashFrameStart);
    QS_PROPERTY(C, DashFrameEnd);
})
QS_IMPLEMENT_STRUCT(FDashConfig, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, RandomMontages);
    // RandomMontages holds the alternatives, while the fields from here on are listed once for the
    // whole dash configuration and not for each montage.
    QS_PROPERTY(C, DesiredVectorFromTargetFrontAfterDash);
    QS_PROPERTY(C, bDontFollowPlayerCameraDuringDash);
    QS_PROPERTY(C, bDisablePlayerRotationTowardsCharacter);
    QS_PROPERTY(C, ExtraDelayBeforeReenablingPlayerRotation);
    QS_PROPERTY(C, bKeepOrientationToTarget);
})
QS_IMPLEMENT_CLASS(UEnemyConfig, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, Name);
    QS_PROPERTY(C, bOverrideAttributes);
    QS_PROPERTY(C, DayStats);
    QS_PROPERTY(C, NightStats);
    QS_PROPERTY(C, HealthSegments);
    QS_PROPERTY(C, HealthBarZOffset);
    QS_PROPERTY(C, SufficientStaminaRatio);
    QS_PROPERTY(C, bInfiniteParryWindow);
    QS_PROPERTY(C, ParryWindowRatio);
    QS_PROPERTY(C, ParryWindowTime);
    QS_PROPERTY(C, bLoseStaminaWhenParried);
    QS_PROPERTY(C, StaminaLossWhenParried);
    QS_PROPERTY(C, bDisableAnyReactionsDuringAttacks);
    QS_PROPERTY(C, bAllowAttackFromBehind);
    QS_PROPERTY(C, BaseMinimalTimeBetweenAttacks);
    // From here to the dodge entries, switches stand next to the numbers that tune the same
    // behaviour, so a change to a number should be read together with its switch.
    QS_PROPERTY(C, bCanUseDirectionalGuard);
    QS_PROPERTY(C, DirectionalGuardConfig);
    QS_PROPERTY(C, bCanUseNeutralGuard);
    QS_PROPERTY(C, NeutralGuardConfig);
    QS_PROPERTY(C, MinSuccessRationNeeded);
    QS_PROPERTY(C, NeutralGuardCooldown);
    QS_PROPERTY(C, NeutralGuardDuration);
    QS_PROPERTY(C, bCanParry);
    QS_PROPERTY(C, bCanParryDuringAllActions);
    QS_PROPERTY(C, bCanAttackParry);
    QS_PROPERTY(C, AttackParryHitWindowCoverPercent);
    QS_PROPERTY(C, bCanCounterAttack);
    QS_PROPERTY(C, CounterAttackChanceForDodge);
    QS_PROPERTY(C, CounterAttackChanceForParry);
    QS_PROPERTY(C, CounterAttackChanceForNoEscape);
    QS_PROPERTY(C, bCanDodge);
    QS_PROPERTY(C, bAlwaysDodgeWhenPlayerInFatigueState);
    QS_PROPERTY(C, bAlwaysDodgeWhenAttackDirectionIsPredictable);
    QS_PROPERTY(C, DodgeConfig);
    QS_PROPERTY(C, DodgeStaminaCost);
    QS_PROPERTY(C, SpecialDefenseActions);
    QS_PROPERTY(C, bBramAttackAfterParryTag);
    QS_PROPERTY(C, bBramAttackAfterBlockTag);
    QS_PROPERTY(C, bBramAttackAfterHitTag);
    // This favoured distance pair has a counterpart further down for an enemy without a ticket, so
    // the two pairs are tuned separately.
    QS_PROPERTY(C, FavoredDistanceMin);
    QS_PROPERTY(C, FavoredDistanceMax);
    QS_PROPERTY(C, LeftFlankAngle);
    QS_PROPERTY(C, RightFlankAngle);
    QS_PROPERTY(C, bEnableCombatDistanceCapsule);
    QS_PROPERTY(C, DistanceCapsuleRadius);
    QS_PROPERTY(C, DashConfig);
    QS_PROPERTY(C, DefaultCombatMovementProfile);
    QS_PROPERTY(C, LeftPoseSettings);
    QS_PROPERTY(C, MetricsScalingSettings);
    QS_PROPERTY(C, StunThreshold);
    QS_PROPERTY(C, MinimumStunChance);
    QS_PROPERTY(C, MaximumStunChance);
    QS_PROPERTY(C, CameraTurnAssistMultiplier);
    QS_PROPERTY(C, CameraZoomAssistMultiplier);
    QS_PROPERTY(C, FinisherAbilities);
    QS_PROPERTY(C, HandToHandWeapons);
    QS_PROPERTY(C, FistfightWeapons);
    QS_PROPERTY(C, StaminaRegenMultiply);
    QS_PROPERTY(C, BlockTicketWhenAttackedWithoutTicketTime);
    QS_PROPERTY(C, TicketChangeChance);
    QS_PROPERTY(C, ChanceForRandomTicket);
    QS_PROPERTY(C, TicketRefreshTimeMin);
    QS_PROPERTY(C, TicketRefreshTimeMax);
    QS_PROPERTY(C, IfSomeoneCloserTicketChangeChance);
    QS_PROPERTY(C, IfSomeoneCloserTicketRefreshTime);
    QS_PROPERTY(C, AttributesUsedToSelectNextAttacker);
    QS_PROPERTY(C, MinFavoredDistanceWithoutTicket);
    QS_PROPERTY(C, MaxFavoredDistanceWithoutTicket);
    QS_PROPERTY(C, MaxConeAngleForBackwardEnemies);
    QS_PROPERTY(C, MinConeAngleForBackwardEnemies);
})
