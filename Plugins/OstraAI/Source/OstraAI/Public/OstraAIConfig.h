#pragma once
// The AI configuration of a kind of NPC: its combat and behaviour tuning. The definition names the class and every
// user reads that class's default object, never an instance; the game's configuration class derives this one and
// overrides the tuning operations.
#include "Core/Name.h"
#include "Object/Object.h"
#include "Object/Range.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <optional>

class UAnimInstance;
class UAnimMontage;
class UObject;
class UOstraAINPCSoundConfig;
class UOstraAIStub;

// A logic-tree phase and one of its behaviours, by name.
struct FOstraAIPhaseBehaviorPair
{
    QS_STRUCT(FOstraAIPhaseBehaviorPair)
    FName PhaseName;
    FName BehaviorName;

    bool operator==(const FOstraAIPhaseBehaviorPair&) const = default;
    bool operator<(const FOstraAIPhaseBehaviorPair& Other) const
    {
        return PhaseName != Other.PhaseName ? PhaseName.LexicalLess(Other.PhaseName) : BehaviorName.LexicalLess(Other.BehaviorName);
    }
};

// What an override of random choices holds for one action tag; filled by the game's level scaling. It replaces the
// smart-random filter's four parameters for one roll.
struct FSmartRandomOverride
{
    QS_STRUCT(FSmartRandomOverride)
    float BaseThreshold = 50.0f;
    float IncreaseOnFailure = 10.0f;
    float DecreaseOnSuccess = 10.0f;
    // Per second.
    float GradualReturn = 5.0f;
};

class UOstraAIConfig : public UObject
{
    QS_CLASS(UOstraAIConfig, UObject)
public:
    UOstraAIConfig();

    FGameplayTagContainer Tags;
    // Combat: whether the NPC may attack into the player's parry, and what share of its cover that risks.
    bool bCanAttackParry = true;
    // An attack ticket may be given without a navigation path to the opponent.
    bool bCanGetTicketWithoutPath = false;
    float AttackParryCoverPercent = 0.5f;
    // The player's special attacks allowed against this NPC: after it blocked, was parried, or was hit.
    bool bBramAttackAfterBlockTag = true;
    bool bBramAttackAfterParryTag = true;
    bool bBramAttackAfterHitTag = true;
    bool bCanBlock = false;
    // The attack indicator above the NPC hides while it is far away.
    bool bHideIndicatorWhenFarAway = true;
    // Combat poses the NPC takes.
    bool bWantsRightPose = true;
    bool bLeftPoseEnabled = true;
    // Distance (units) at which a move goal counts as reached.
    float MovementGoalTolerance = 10.0f;
    bool bShowCombatBar = true;
    bool bShowStaminaBar = true;
    // Sound events of the NPC kind; none plays the settings' DefaultSoundConfig.
    UOstraAINPCSoundConfig* SoundConfig = nullptr;
    bool bIgnoreGuardAreas = false;
    // Combat radius (units) when no guard area applies.
    float FallbackCombatGuardAreaRadius = 4000.0f;
    float PersuadeIntruderToLeaveGuardAreaCombatDistanceModifier = 0.0f;
    bool bAlwaysKeepStandardTicket = false;
    // Seconds an attack ticket stays blocked after the NPC was attacked by one without a ticket.
    float BlockTicketWhenAttackedWithoutTicketTime = 2.0f;
    // Health percentage (0 to 100) below which the low-health cooldowns apply.
    float HealthThresholdForDecreasedCooldowns = 40.0f;
    // Orbits of NPCs waiting without a ticket: the innermost radius and the step between orbits (units), and the
    // widest angle (degrees) from the player's facing.
    float MinOrbitWhenWithoutTicket = 400.0f;
    float DistanceBetweenOrbitsWhenWithoutTicket = 125.0f;
    float MaxAngleToPlayerWhenWithoutTicket = 60.0f;
    // Waiting NPCs keep their side and angle instead of being spread.
    bool bMoveAround = false;
    // Stuns: seconds and level.
    float FatigueStunDuration = 5.0f;
    int32 FatigueStunLevel = 3;
    float RandomStunDuration = 4.0f;
    int32 RandomStunLevel = 3;
    // The player may finish this NPC below FinishersHPPercentage of its health (a fraction 0 to 1), within the
    // combat configuration's finisher distance plus FinishersDistance (units).
    bool bEnemyAllowsFinishers = true;
    // Multiplied into the stamina cost of a dodge action.
    float BaseStaminaCostForDodge = 0.0f;
    float FinishersHPPercentage = 0.1f;
    float FinishersDistance = 180.0f;
    // Actions that may be interrupted, and the replacements for a logic-tree phase and for a phase and behaviour.
    FGameplayTagContainer InterruptibleActions;
    // Actions kept while an outside behaviour (a cinematic) suspends the NPC.
    FGameplayTagContainer TEMP_ActionsAllowedDuringCinematics;
    std::map<FName, FGameplayTagContainer> InterruptibleActionsPhaseOverride;
    std::map<FOstraAIPhaseBehaviorPair, FGameplayTagContainer> InterruptibleActionsPhaseBehaviorOverride;
    bool bCanMakeNoise = false;
    // Random play-rate factor per action tag.
    std::map<FGameplayTag, FFloatRange> RandomPlayrateModifiersPerActionType;
    // Cooldowns (seconds) between helper tickets, when health is low, and between helper ranged attacks.
    float MinHelperTicketCooldown = 8.0f;
    float MaxHelperTicketCooldown = 12.0f;
    float MinHelperTicketCooldownWhenHealthIsLow = 4.0f;
    float MaxHelperTicketCooldownWhenHealthIsLow = 6.0f;
    float MinHelperRangedAttackCooldown = 10.0f;
    float MaxHelperRangedAttackCooldown = 20.0f;

    // The interruptible actions in force for a logic-tree phase and behaviour: the pair's override, else the
    // phase's, else InterruptibleActions.
    const FGameplayTagContainer& GetInterruptibleActions(FName PhaseName, FName BehaviorName) const;
    // A new configuration's InterruptibleActions, and what is in force for an agent without a configuration: Wait
    // and Move.
    static const FGameplayTagContainer& GetDefaultInterruptibleActions();

    // --- tuning the game's configuration overrides; the base ignores the difficulty ---
    // Blend-in time (seconds) from the montage now playing to the new one; 0 by default.
    virtual float GetBlendTime(const UAnimMontage* NewMontage, const UAnimMontage* CurrentMontage, UOstraAIStub* Stub) const
    {
        return 0.0f;
    }
    // Play-rate factor of the montage; 1 by default. The third argument is the stub.
    virtual float GetMontagePlayRate(UAnimInstance* WorldContext, const UAnimMontage* Montage, UOstraAIStub* Stub) const { return 1.0f; }
    // A factor no caller reads; 1, kept for configurations that override it.
    virtual float GetUnusedFloatValue() const { return 1.0f; }
    // The extra cooldown (s) a cooldown decorator adds for the agent (the world context) at the current difficulty; the
    // game's configuration reads its difficulty's level scaling.
    virtual float GetCooldownBasedOnCurrentDifficulty(UObject* WorldContext) const { return 0.0f; }
    // Uniform draws between the Min and Max fields (seconds).
    virtual float GetHelperTicketCooldown(UOstraAIStub* Stub) const;
    virtual float GetHelperTicketCooldownWhenHealthIsLow(UOstraAIStub* Stub) const;
    virtual float GetHelperRangedAttackCooldown(UOstraAIStub* Stub) const;
    // The parry window's factor for the NPC; 1 by default.
    virtual float GetParryWindowMultiplier(UOstraAIStub* Stub) const { return 1.0f; }
    // An override of the random choices for the action tag; none by default.
    virtual std::optional<FSmartRandomOverride> GetSmartRandomOverride(UOstraAIStub* Stub, const FGameplayTag& Tag) const { return std::nullopt; }
};

// Min + (Max - Min) x r, r a fraction in [0, 1] from the shared generator.
float OstraAIRandomInRange(float Min, float Max);
