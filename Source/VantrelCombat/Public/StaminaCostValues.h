#pragma once
// What a combat action would cost the player, for the screens that show it: small value structures that run the
// stats module's stamina-cost calculation on a spec of their own with the combat configuration's amount. Each builds
// its calculation and spec on first use and keeps them; later asks capture the player's attributes and set the amount
// again, so changed attributes or configuration show at once. Game thread only.
#include "Object/ObjectMacros.h"

#include <memory>

class UAbilitySystemComponent;
class UCombatAction;
class UCombatConfig;
class UGameplayModMagnitudeCalculation;
class UObject;
struct FGameplayEffectSpec;

struct FMmcValue
{
    QS_STRUCT(FMmcValue)
    virtual ~FMmcValue();
    // The calculation's base magnitude for the first local player's pawn; 0 without that pawn or its ability system
    // (nothing is built then).
    virtual float GetValue(const UObject* WorldContextObject);
    // A new calculation object of the kind's class; none for this base (its value is then 0).
    virtual UGameplayModMagnitudeCalculation* CreateCalculation() const { return nullptr; }
    // Sets the effect spec's "OstraAI.Parameter.StaminaCost" to the kind's amount from the combat configuration.
    virtual void SetSpecParameters(UAbilitySystemComponent* AbilitySystem);

protected:
    // The combat configuration of the component's world; none without it.
    static const UCombatConfig* FindCombatConfig(const UAbilitySystemComponent* AbilitySystem);
    void SetStaminaCost(float Cost);

    std::shared_ptr<FGameplayEffectSpec> Spec;
    UGameplayModMagnitudeCalculation* Calculation = nullptr;
};

// The omniblock's stamina loss.
struct FBlockStaminaCostValue : FMmcValue
{
    QS_DERIVED_STRUCT(FBlockStaminaCostValue, FMmcValue)
    UGameplayModMagnitudeCalculation* CreateCalculation() const override;
    void SetSpecParameters(UAbilitySystemComponent* AbilitySystem) override;
};

// The dodge of the sword combat mode.
struct FDodgeStaminaCostValue : FMmcValue
{
    QS_DERIVED_STRUCT(FDodgeStaminaCostValue, FMmcValue)
    UGameplayModMagnitudeCalculation* CreateCalculation() const override;
    void SetSpecParameters(UAbilitySystemComponent* AbilitySystem) override;
};

// A standard attack's action cost.
struct FStaminaCostValue : FMmcValue
{
    QS_DERIVED_STRUCT(FStaminaCostValue, FMmcValue)
    UGameplayModMagnitudeCalculation* CreateCalculation() const override;
    void SetSpecParameters(UAbilitySystemComponent* AbilitySystem) override;

protected:
    // The configuration's standard action of the kind; none for this base.
    virtual const UCombatAction* GetAction(const UCombatConfig& Config) const { return nullptr; }
};

struct FClawsAttackStaminaCostValue : FStaminaCostValue
{
    QS_DERIVED_STRUCT(FClawsAttackStaminaCostValue, FStaminaCostValue)
    void SetSpecParameters(UAbilitySystemComponent* AbilitySystem) override;

protected:
    const UCombatAction* GetAction(const UCombatConfig& Config) const override;
};

struct FSwordAttackStaminaCostValue : FStaminaCostValue
{
    QS_DERIVED_STRUCT(FSwordAttackStaminaCostValue, FStaminaCostValue)

protected:
    const UCombatAction* GetAction(const UCombatConfig& Config) const override;
};

struct FVampireSwordAttackStaminaCostValue : FStaminaCostValue
{
    QS_DERIVED_STRUCT(FVampireSwordAttackStaminaCostValue, FStaminaCostValue)

protected:
    const UCombatAction* GetAction(const UCombatConfig& Config) const override;
};
