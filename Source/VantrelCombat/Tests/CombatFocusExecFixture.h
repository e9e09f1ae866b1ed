#pragma once
// The combat focus component on a possessed player pawn with the player's attribute sets and the game's ability
// system, the focus-abilities service of the world, and focus abilities whose costs, checks and activated class
// the test sets. Every effect applied to the player is recorded.
#include "CombatFocusComponent.h"
#include "CombatTestFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "FocusAbilityTargetable.h"
#include "Abilities/GameplayEffect.h"
#include "VantrelAbilitySystemComponent.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

class UPlayerCombatComponent;

class AExecTestPlayer : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(AExecTestPlayer, APawn)
public:
    AExecTestPlayer();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UVantrelAbilitySystemComponent* AbilitySystem = nullptr;
};

// A focus target that counts what it is told.
class AExecTestTarget : public ACombatTestPawn, public IFocusAbilityTargetable
{
    QS_CLASS(AExecTestTarget, ACombatTestPawn)
public:
    bool IsValidFocusTarget() const override { return true; }
    void SetIsFocusTargeted(bool bTargeted) override { Told.push_back(bTargeted); }
    bool CanDisplayFocusAbilityHpBar() const override { return true; }
    bool CanBeTargetedByAbilityType(EFocusAbilityType) const override { return true; }
    bool IsBossCharacter() const override { return false; }
    void EnablePostProcessMode(bool, int32) override {}
    void DisablePostProcessMode() override {}
    void GetTargetPromptLocation(FVector& OutLocation) const override { OutLocation = GetActorLocation(); }
    uint8 GetTargetPriority() const override { return Priority; }

    std::vector<bool> Told;
    uint8 Priority = 0;
};

// A focus ability whose costs, checks and targeting the test sets. Its instance refuses to activate with
// bRefuseActivation and stays active until the test ends it.
class UExecTestAbility : public UFocusAbilityBase
{
    QS_CLASS(UExecTestAbility, UFocusAbilityBase)
public:
    EFocusAbilityType GetFocusAbilityType() const override { return Type; }
    int32 GetCostInChargeSlots(const AActor*, const AActor*, int32) const override { return Charges; }
    int32 GetPreviousLevelCostInChargeSlots(const AActor*) const override { return Charges; }
    float GetHealthCost(const UAbilitySystemComponent*, bool) const override { return HealthCost; }
    float GetCostCancellationProbability(const UAbilitySystemComponent*) const override { return WaiverChance; }
    bool CanBeActivated(AActor*, AActor*, EAbilityActivationOutcome& Outcome, EAbilityCostOutcomeMask&) const override
    {
        Outcome = bCanBeActivated ? EAbilityActivationOutcome::None : EAbilityActivationOutcome::NoTarget;
        return bCanBeActivated;
    }
    bool CanActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayTagContainer* SourceTags,
                            const FGameplayTagContainer* TargetTags, FGameplayTagContainer* OptionalRelevantTags) const override
    {
        return !bRefuseActivation && UFocusAbilityBase::CanActivateAbility(Handle, ActorInfo, SourceTags, TargetTags, OptionalRelevantTags);
    }
    TSubclassOf<UGameplayAbility> GetAbilityToActivateClass(AActor* Target) const override { return ActivateClass ? ActivateClass : TSubclassOf<UGameplayAbility>(GetClass()); }
    bool IsAbilityInstant() const override { return bInstant; }
    FText GetName() const override { return FText::FromString(TestName); }

    EFocusAbilityType Type = EFocusAbilityType::Combat;
    int32 Charges = 0;
    float HealthCost = 0.0f;
    float WaiverChance = 0.0f;
    bool bCanBeActivated = true;
    bool bRefuseActivation = false;
    bool bInstant = false;
    TSubclassOf<UGameplayAbility> ActivateClass;
    FString TestName;
};

// Two granted kinds, so that one's end is not the other's.
class UExecTestAbilityA : public UExecTestAbility
{
    QS_CLASS(UExecTestAbilityA, UExecTestAbility)
};
class UExecTestAbilityB : public UExecTestAbility
{
    QS_CLASS(UExecTestAbilityB, UExecTestAbility)
};
class UExecTestAbilityC : public UExecTestAbility
{
    QS_CLASS(UExecTestAbilityC, UExecTestAbility)
};

// The effects the component is given, told apart by class.
class UExecConsumeEffect : public UGameplayEffect
{
    QS_CLASS(UExecConsumeEffect, UGameplayEffect)
};
class UExecRefundEffect : public UGameplayEffect
{
    QS_CLASS(UExecRefundEffect, UGameplayEffect)
};
class UExecSpellCostEffect : public UGameplayEffect
{
    QS_CLASS(UExecSpellCostEffect, UGameplayEffect)
};
// Infinite, so that its active entries can be counted.
class UExecSlotsSetEffect : public UGameplayEffect
{
    QS_CLASS(UExecSlotsSetEffect, UGameplayEffect)
public:
    UExecSlotsSetEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};

// The component as the player character's defaults give it its effects.
class UExecTestFocusComponent : public UCombatFocusComponent
{
    QS_CLASS(UExecTestFocusComponent, UCombatFocusComponent)
public:
    UExecTestFocusComponent()
    {
        ConsumeActionSlotEffect = UExecConsumeEffect::StaticClass();
        RefundActionSlotEffect = UExecRefundEffect::StaticClass();
    }
};

// Records what the component announces: "executed <class>" (with the running action's targets) and, through the
// fixture, "event <target>" for what the player was sent, in one log.
class UExecTestListener : public UObject
{
    QS_CLASS(UExecTestListener, UObject)
public:
    void OnExecuted(UFocusAbilityBase* Ability);
    void OnCostApplied() { ++CostsAnnounced; }
    void OnTargetChanged(AActor* Target) { TargetsAnnounced.push_back(Target); }

    UCombatFocusComponent* Component = nullptr;
    std::vector<std::string> Log;
    std::vector<AActor*> ExecutedTargets;
    std::vector<AActor*> TargetsAnnounced;
    int32 CostsAnnounced = 0;
};

class CombatFocusExecTest : public CombatWorldTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Grants the class and answers its primary instance.
    UExecTestAbility* Grant(UClass* AbilityClass);
    // Adds the component (its begin play runs).
    void AddFocusComponent();
    AExecTestTarget* SpawnTarget(const FVector& Location);
    void Plan(UFocusAbilityBase* Ability, std::vector<AActor*> Targets);
    // Ends the running instance of the class as its own end would.
    void End(UExecTestAbility* Ability, bool bCancelled = false);
    // The set-by-caller magnitudes under the tag of the applied effects of the class, in order.
    std::vector<float> Applied(UClass* EffectClass, FGameplayTag Tag) const;
    int32 AppliedCount(UClass* EffectClass) const;
    UFocusAbilitiesSubsystem* Focus() const { return World()->GetSubsystem<UFocusAbilitiesSubsystem>(); }

    AExecTestPlayer* Pawn = nullptr;
    UCombatFocusComponent* Component = nullptr;
    UPlayerCombatComponent* PlayerCombat = nullptr;
    UCombatConfig* Config = nullptr;
    std::vector<FGameplayEffectSpec> Specs;
    UExecTestListener* Listener = nullptr;
    std::vector<FGameplayEventData> Events;
};
