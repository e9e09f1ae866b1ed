/*
 * Holds the tuning values of an agent and answers the two questions that need more than reading a
 * field: which actions may be interrupted, and how long a helper's cooldown lasts. Properties are
 * registered by name with the class, and a new config starts with the default interruptible
 * actions. Lookups go from the most specific override to the general list, while cooldowns are
 * drawn at random between a configured minimum and maximum.
 */
#include "OstraAIConfig.h"

#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "OstraAINPCSoundConfig.h"
#include "OstraAITags.h"

// The two names together form the key of the phase and behavior override map.
QS_IMPLEMENT_STRUCT(FOstraAIPhaseBehaviorPair, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, PhaseName);
    QS_PROPERTY(S, BehaviorName);
})
QS_IMPLEMENT_STRUCT(FSmartRandomOverride, "OstraAI")

QS_IMPLEMENT_CLASS(UOstraAIConfig, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, Tags);
    QS_PROPERTY(C, bCanAttackParry);
    QS_PROPERTY(C, bCanGetTicketWithoutPath);
    QS_PROPERTY(C, AttackParryCoverPercent);
    QS_PROPERTY(C, bBramAttackAfterBlockTag);
    QS_PROPERTY(C, bBramAttackAfterParryTag);
    QS_PROPERTY(C, bBramAttackAfterHitTag);
    QS_PROPERTY(C, bCanBlock);
    QS_PROPERTY(C, bHideIndicatorWhenFarAway);
    QS_PROPERTY(C, bWantsRightPose);
    QS_PROPERTY(C, bLeftPoseEnabled);
    QS_PROPERTY(C, MovementGoalTolerance);
    QS_PROPERTY(C, bShowCombatBar);
    QS_PROPERTY(C, bShowStaminaBar);
    QS_PROPERTY(C, SoundConfig);
    QS_PROPERTY(C, bIgnoreGuardAreas);
    QS_PROPERTY(C, FallbackCombatGuardAreaRadius);
    QS_PROPERTY(C, PersuadeIntruderToLeaveGuardAreaCombatDistanceModifier);
    QS_PROPERTY(C, bAlwaysKeepStandardTicket);
    QS_PROPERTY(C, BlockTicketWhenAttackedWithoutTicketTime);
    QS_PROPERTY(C, HealthThresholdForDecreasedCooldowns);
    QS_PROPERTY(C, MinOrbitWhenWithoutTicket);
    QS_PROPERTY(C, DistanceBetweenOrbitsWhenWithoutTicket);
    QS_PROPERTY(C, MaxAngleToPlayerWhenWithoutTicket);
    QS_PROPERTY(C, bMoveAround);
    QS_PROPERTY(C, FatigueStunDuration);
    QS_PROPERTY(C, FatigueStunLevel);
    QS_PROPERTY(C, RandomStunDuration);
    QS_PROPERTY(C, RandomStunLevel);
    QS_PROPERTY(C, bEnemyAllowsFinishers);
    QS_PROPERTY(C, BaseStaminaCostForDodge);
    QS_PROPERTY(C, FinishersHPPercentage);
    QS_PROPERTY(C, FinishersDistance);
    QS_PROPERTY(C, InterruptibleActions);
    QS_PROPERTY(C, TEMP_ActionsAllowedDuringCinematics);
    QS_PROPERTY(C, InterruptibleActionsPhaseOverride);
    QS_PROPERTY(C, InterruptibleActionsPhaseBehaviorOverride);
    QS_PROPERTY(C, bCanMakeNoise);
    QS_PROPERTY(C, RandomPlayrateModifiersPerActionType);
    QS_PROPERTY(C, MinHelperTicketCooldown);
    QS_PROPERTY(C, MaxHelperTicketCooldown);
    QS_PROPERTY(C, MinHelperTicketCooldownWhenHealthIsLow);
    QS_PROPERTY(C, MaxHelperTicketCooldownWhenHealthIsLow);
    QS_PROPERTY(C, MinHelperRangedAttackCooldown);
    QS_PROPERTY(C, MaxHelperRangedAttackCooldown);
})

UOstraAIConfig::UOstraAIConfig() : InterruptibleActions(GetDefaultInterruptibleActions()) {}

const FGameplayTagContainer& UOstraAIConfig::GetDefaultInterruptibleActions()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays good. The constructor copies it, so editing one config's list does not change the
    // defaults.
    static const FGameplayTagContainer Defaults = [] {
        FGameplayTagContainer Tags;
        Tags.AddTag(TAG_OstraAI_Action_Generic_Wait);
        Tags.AddTag(TAG_OstraAI_Action_Move);
        return Tags;
    }();
    return Defaults;
}

const FGameplayTagContainer& UOstraAIConfig::GetInterruptibleActions(FName PhaseName, FName BehaviorName) const
{
    // The first match wins and replaces the wider lists; nothing is merged. An entry for the exact
    // pair beats one for the phase, which beats the general list. An override with an empty
    // container therefore means that no action may be interrupted, not that the search goes on.
    if (auto It = InterruptibleActionsPhaseBehaviorOverride.find({PhaseName, BehaviorName}); It != InterruptibleActionsPhaseBehaviorOverride.end())
    {
        return It->second;
    }
    if (auto It = InterruptibleActionsPhaseOverride.find(PhaseName); It != InterruptibleActionsPhaseOverride.end())
    {
        return It->second;
    }
    return InterruptibleActions;
}

// Scales one random draw onto the range: with Min 4, Max 10 and a draw of 0.25 the result is 4 + 6
// * 0.25 = 5.5. Equal bounds give a fixed value.
float OstraAIRandomInRange(float Min, float Max) { return Min + (Max - Min) * FMath::FRand(); }

// Each call draws again, so a caller that needs one steady cooldown must keep the result. The stub
// is not used, here or in the two methods below.
float UOstraAIConfig::GetHelperTicketCooldown(UOstraAIStub*) const
{
    return OstraAIRandomInRange(MinHelperTicketCooldown, MaxHelperTicketCooldown);
}

// Does not look at health or at HealthThresholdForDecreasedCooldowns; the caller decides when this
// range replaces the normal one.
float UOstraAIConfig::GetHelperTicketCooldownWhenHealthIsLow(UOstraAIStub*) const
{
    return OstraAIRandomInRange(MinHelperTicketCooldownWhenHealthIsLow, MaxHelperTicketCooldownWhenHealthIsLow);
}

float UOstraAIConfig::GetHelperRangedAttackCooldown(UOstraAIStub*) const
{
    return OstraAIRandomInRange(MinHelperRangedAttackCooldown, MaxHelperRangedAttackCooldown);
}
