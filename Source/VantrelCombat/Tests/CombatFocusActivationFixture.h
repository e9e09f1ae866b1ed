#pragma once
// A fight for the combat focus abilities: the player as a character with the game's attribute sets and a player
// combat component whose area query the test sets, targets that are NPC characters with a creature type, and the
// focus-abilities service with a configuration of the test's own.
#include "CombatTestFixture.h"
#include "Components/PlayerCombatComponent.h"
#include "Creatures/CreatureInterface.h"
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityTargetable.h"
#include "Framework/Character.h"
#include "Abilities/GameplayEffect.h"
#include "CharacterBaseAttributeSet.h"
#include "Framework/CapsuleComponent.h"
#include "NPCCombatComponent.h"

#include <gtest/gtest.h>

class UVantrelFocusConfig;

class ACombatFocusTestCharacter : public ACharacter, public IAbilitySystemInterface, public ICreatureInterface, public IFocusAbilityTargetable
{
    QS_CLASS(ACombatFocusTestCharacter, ACharacter)
public:
    ACombatFocusTestCharacter();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    FName GetCreatureType() const override { return CreatureType; }

    bool IsValidFocusTarget() const override { return true; }
    void SetIsFocusTargeted(bool) override {}
    bool CanDisplayFocusAbilityHpBar() const override { return true; }
    bool CanBeTargetedByAbilityType(EFocusAbilityType) const override { return true; }
    bool IsBossCharacter() const override { return bBoss; }
    void EnablePostProcessMode(bool, int32) override {}
    void DisablePostProcessMode() override {}
    void GetTargetPromptLocation(FVector& OutLocation) const override { OutLocation = GetActorLocation(); }
    uint8 GetTargetPriority() const override { return 0; }

    UAbilitySystemComponent* AbilitySystem = nullptr;
    FName CreatureType = FName("Human");
    bool bBoss = false;
};

// The player's component: the area query answers AreaActors; the open-world hits are recorded.
class UCombatFocusTestPlayerCombat : public UPlayerCombatComponent
{
    QS_CLASS(UCombatFocusTestPlayerCombat, UPlayerCombatComponent)
public:
    void GetActorsInRadius(std::vector<AActor*>& OutActors, float Radius) const override
    {
        OutActors = AreaActors;
        AskedRadius = Radius;
    }
    void OnOpenWorldAbilityHit(AActor* Target, bool bWillDie, const FGameplayTagContainer& HitTags) override
    {
        OpenWorldHits.push_back({Target, bWillDie, HitTags});
    }
    void SetActiveForTest(bool bActive) { SetActiveFlag(bActive); }
    struct FOpenWorldHit
    {
        AActor* Target;
        bool bWillDie;
        FGameplayTagContainer Tags;
    };
    std::vector<AActor*> AreaActors;
    mutable float AskedRadius = -1.0f;
    std::vector<FOpenWorldHit> OpenWorldHits;
};

// An NPC's component that records the deaths focus abilities ask of it.
class UCombatFocusTestNpcCombat : public UNPCCombatComponent
{
    QS_CLASS(UCombatFocusTestNpcCombat, UNPCCombatComponent)
public:
    void OnKillMeDuringFocusAbility(UAnimMontage* Montage, float StartTime) override { ++FocusKills; }
    int32 FocusKills = 0;
};

// Plays the designer: counts its hits, says whether the target dies, and can cost health to reflect.
class UCombatFocusTestAbility : public UCombatFocusAbilityBase
{
    QS_CLASS(UCombatFocusTestAbility, UCombatFocusAbilityBase)
public:
    void OnHit() override { ++Hits; }
    bool WillTargetDieAfterHit(AActor* Target) const override { return bTargetDies; }
    float GetUnguardedHealthCost(const UAbilitySystemComponent* AbilitySystem, bool bPreviewModeOnly) const override { return ReflectCost; }
    FGameplayTagContainer GetNotifyHitTags() const override { return NotifyHitTags; }
    int32 Hits = 0;
    bool bTargetDies = false;
    float ReflectCost = 0.0f;
    FGameplayTagContainer NotifyHitTags;
};

// What a test reads off the specs applied to a component.
class UCombatFocusTestEffect : public UGameplayEffect
{
    QS_CLASS(UCombatFocusTestEffect, UGameplayEffect)
};

// A timed effect that ticks every half second.
class UCombatFocusTestPeriodicEffect : public UGameplayEffect
{
    QS_CLASS(UCombatFocusTestPeriodicEffect, UGameplayEffect)
public:
    UCombatFocusTestPeriodicEffect();
};

struct FCombatFocusTarget
{
    ACombatFocusTestCharacter* Character = nullptr;
    UCombatFocusTestNpcCombat* Combat = nullptr;
    UTestAIStub* Stub = nullptr;
};

class CombatFocusAbilityTest : public CombatWorldTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An NPC character at the offset, alive with 100 health, with its agent; aggressive when asked.
    FCombatFocusTarget SpawnTarget(const FVector& Offset, bool bAggressive = true);
    // Grants the ability class to the player and returns its running instance (not activated).
    template <typename T>
    T* Grant(int32 Level = 1)
    {
        Hero->AbilitySystem->GiveAbility(FGameplayAbilitySpec(T::StaticClass(), Level));
        return Cast<T>(Hero->AbilitySystem->FindAbilitySpecFromClass(T::StaticClass())->GetPrimaryInstance());
    }
    bool Activate(UGameplayAbility* Ability) { return Hero->AbilitySystem->TryActivateAbilityByClass(Ability->GetClass()); }
    void SetTargets(UFocusAbilityBase* Ability, const std::vector<AActor*>& Targets) const;
    UFocusAbilitiesSubsystem* Focus() const { return World()->GetSubsystem<UFocusAbilitiesSubsystem>(); }
    static void SetAttribute(UAbilitySystemComponent* AbilitySystem, const FGameplayAttribute& Attribute, float Value);
    // The specs applied to the component, in order.
    std::vector<FGameplayEffectSpec>& AppliedTo(UAbilitySystemComponent* AbilitySystem);

    ACombatFocusTestCharacter* Hero = nullptr;
    UCombatFocusTestPlayerCombat* HeroCombat = nullptr;
    UVantrelFocusConfig* FocusConfig = nullptr;
    std::map<UAbilitySystemComponent*, std::vector<FGameplayEffectSpec>> Applied;
};
