#pragma once
// What an NPC attacks with, and the start of the attack. An attack is named by gameplay tags (direction, strength,
// kind) drawn from an attack pattern: the pattern whose distance band fits the target best, a flank pattern by the
// NPC's angle around the target, or a counter-attack pattern after a defence. Inside a pattern the tags come from its
// basic attacks and its cooldown groups by weight, and from combos that go on step by step while the same pattern is
// chosen again. Situation tags (after parry, after block, after hit) are added, then an attack ability of the NPC's
// animation configuration or the montage its tags select is started. One per NPC combat component, created with it
// and initialised by its legacy BeginPlay. Game thread.
//
// Random draws are the shared generator's FRand (0 to 1, both included); a uniform index among n is
// min(int(FRand × n), n − 1).
#include "Core/Delegate.h"
#include "Object/Object.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelCombatTypes.h"

#include <map>

class AActor;
class UAbilitySystemComponent;
class UCombatAttackPattern;
class UCombatConfig;
class UEnemyConfig;
class UGameplayAbility;
class UNPCAttacks;
class UNPCCombatComponent;
struct FAbilityEndedData;
struct FComboAttack;

class UNPCOffenseController : public UObject
{
    QS_CLASS(UNPCOffenseController, UObject)
public:
    void Init(UEnemyConfig* InEnemyConfig, UNPCCombatComponent* InOwner);
    void BeginDestroy() override;

    // Chooses CurrentPattern for the aggression target: a combo in progress goes on while the target stays within
    // its band widened by CurrentPatternTolerance and the NPC is not behind it (unless attacks from behind are
    // allowed); otherwise the usable pattern of the NPC's attack patterns that lies least outside its band, ties
    // drawn uniformly. The chosen band goes to the blackboard ("MinAttackRange", "MaxAttackRange").
    void SelectAttackPattern();
    // The flank test against the target: false when the NPC is behind it and attacks from behind are not allowed;
    // otherwise, with both flank patterns, the left one becomes current below LeftFlankAngle and the right one above
    // RightFlankAngle (the angle, in degrees, between the target's forward and the direction to the NPC).
    bool CanAttackTargetNow(UCombatComponentBase* Target);
    // The tags of the next attack of the pattern (empty when nothing can be drawn).
    FGameplayTagContainer SelectAttackTags(UCombatAttackPattern* Pattern);
    // Starts the next attack of Pattern (none: the current pattern after the combo and flank rules) on Target; true
    // when an attack started.
    bool PerformAttackFromPattern(UCombatComponentBase* Target, UCombatAttackPattern* Pattern);
    // The NPC's attack entry: the combo window's forced montage, else the pending counter attack, else the pattern.
    bool TryAttackTarget(UCombatComponentBase* Target);
    // A counter attack of the kind on Target (none: the owner's attack target) from the counter-attack patterns;
    // refusals name themselves in the log.
    bool TryCounterAttack(ECounterAttackType Kind, UCombatComponentBase* Target);
    bool IsDuringCombo() const { return ComboPattern.IsValid() && CurrentPatternIndex != -1; }
    // Ends the combo in progress.
    void ResetCombo();

    TWeakObjectPtr<UNPCCombatComponent> OwnerCombatComponent;
    TWeakObjectPtr<UAbilitySystemComponent> OwnerAbilitySystem;
    TWeakObjectPtr<AActor> OwnerActor;
    // The pattern of the next attack; none when none is chosen.
    TWeakObjectPtr<UCombatAttackPattern> CurrentPattern;
    // The pattern of the last tag draw (the combo's pattern).
    TWeakObjectPtr<UCombatAttackPattern> ComboPattern;
    // Units the distance may lie outside the combo pattern's band before the combo is dropped.
    float CurrentPatternTolerance = 0.0f;
    // The combo in progress as its index over all combos of the pattern (its groups' combos in order, then the basic
    // combos), and the step last returned; -1 for none.
    int32 CurrentPatternIndex = -1;
    int32 CurrentComboIndex = -1;
    UEnemyConfig* EnemyConfig = nullptr;
    UCombatConfig* CombatConfig = nullptr;
    // When each cooldown group may be used again (world seconds).
    std::map<FName, double> GroupCooldowns;
    // Attacks started since the NPC last got its ticket.
    int32 AttacksSinceTicketGranted = 0;
    TSubclassOf<UGameplayAbility> LastAttackAbility;

private:
    double Now() const;
    UNPCAttacks* GetAttacks() const;
    // The distance from the owner to its aggression target; false without one.
    bool GetTargetDistance(double& OutDistance) const;
    bool IsGroupCooling(FName Label) const;
    bool IsPatternUsable(const UCombatAttackPattern& Pattern) const;
    // Starts the combo of that global index and answers its first step.
    FGameplayTagContainer StartCombo(const FComboAttack& Combo, int32 GlobalIndex);
    // The next step of the combo in progress (Combo); false when it has none left (the combo then ends).
    bool ContinueCombo(const FComboAttack& Combo, FGameplayTagContainer& OutTags);
    void WriteRangesToBlackboard(const UCombatAttackPattern& Pattern) const;
    void OnAbilityEnded(const FAbilityEndedData& Data);

    FDelegateHandle AbilityEndedHandle;
};
