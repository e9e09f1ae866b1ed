#pragma once
// The player's combat component on a possessed pawn with the player's attribute sets, and an enemy whose answers
// to the player's defence (its parry window, its attack parry) the test sets. The world clock stands at 10 s.
#include "CombatTestFixture.h"
#include "Components/PlayerCombatComponent.h"
#include "Abilities/GameplayEffect.h"
#include "NPCCombatComponent.h"

#include <optional>

#include <gtest/gtest.h>

class UCombatConfig;
class UCombatAction;

class ADefencePlayerPawn : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(ADefencePlayerPawn, APawn)
public:
    ADefencePlayerPawn();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// The player's component; a test may decide its defence instead of the stick and the guard.
class UDefenceTestPlayer : public UPlayerCombatComponent
{
    QS_CLASS(UDefenceTestPlayer, UPlayerCombatComponent)
public:
    // Whom the player's swing reached, staged by a test.
    using UPlayerCombatComponent::HitWindow;
    EDefenseType GetDefenseTypeForAttack(const FCombatNotifyData& AnimData, const FAttackData& AttackData) const override
    {
        return ForcedDefense ? *ForcedDefense : UPlayerCombatComponent::GetDefenseTypeForAttack(AnimData, AttackData);
    }
    std::optional<EDefenseType> ForcedDefense;
};

// The effect every test spec is made of; what it carries is read from the applied spec.
class UDefenceTestEffect : public UGameplayEffect
{
    QS_CLASS(UDefenceTestEffect, UGameplayEffect)
};

class UDefenceEnemy : public UNPCCombatComponent
{
    QS_CLASS(UDefenceEnemy, UNPCCombatComponent)
public:
    using UNPCCombatComponent::HitWindow;
    // A guard taken up at ParryWindowStart or later is in time.
    bool IsParryWindowOpenAt(float Time, float WindowMultiplier, bool bFromPlayer) const override
    {
        AskedMultiplier = WindowMultiplier;
        return Time >= ParryWindowStart;
    }
    bool CanAttackParry() const override { return bCanAttackParry; }
    std::optional<float> GetAttackParryHitWindowCoverPercent() const override
    {
        return CoverPercent ? CoverPercent : UNPCCombatComponent::GetAttackParryHitWindowCoverPercent();
    }
    void StartBlockAssistSlowdown(UCombatComponentBase*, const FAttackData&) override { ++SlowdownsStarted; }
    void RemoveSlowdown() override { ++SlowdownsRemoved; }
    bool TryStunWithChance(float Chance) override
    {
        StunChances.push_back(Chance);
        return false;
    }

    float ParryWindowStart = 1e9f;
    bool bCanAttackParry = true;
    // The share of the shorter hit window the two swings must overlap by; unset: the enemy configuration's.
    std::optional<float> CoverPercent;
    mutable float AskedMultiplier = 0.0f;
    int32 SlowdownsStarted = 0;
    int32 SlowdownsRemoved = 0;
    std::vector<float> StunChances;
};

class PlayerCombatDefenceTest : public CombatWorldTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    float Now() const;
    FCombatTestNpc SpawnEnemy(const FVector& Offset);
    FAttackData AttackFrom(UCombatComponentBase* Attacker, EWeaponSwingDirection Direction = EWeaponSwingDirection::Left) const;
    void SetAttribute(const FGameplayAttribute& Attribute, float Value);
    FVantrelActionDifficulty& Difficulty();

    // The set-by-caller magnitudes under Tag of every effect applied to the player since the test began.
    std::vector<float> AppliedToPlayer(FGameplayTag Tag) const;

    ADefencePlayerPawn* Pawn = nullptr;
    UDefenceTestPlayer* Combat_ = nullptr;
    std::vector<FGameplayEffectSpec> PlayerSpecs;
    UCombatConfig* Config = nullptr;
    UDefenceEnemy* Enemy = nullptr;
    ACombatTestPawn* EnemyPawn = nullptr;
};
