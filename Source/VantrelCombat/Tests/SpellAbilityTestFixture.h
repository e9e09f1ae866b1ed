#pragma once
// The world of the spell, finisher, passive and sequence-director tests: the combat test world with a player hero
// that carries the character-development attributes, spells and combat abilities that play the designer, and
// helpers to grant and activate them.
#include "CombatTestFixture.h"
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "FocusAbilities/SpellAbilityBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/Pawn.h"

class UCharDevAttributeSet;
class UCharacterBaseAttributeSet;

class ASpellTestHero : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(ASpellTestHero, APawn)
public:
    ASpellTestHero();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// An effect that stays, so that tests can read what was applied and at which level.
class USpellTestEffect : public UGameplayEffect
{
    QS_CLASS(USpellTestEffect, UGameplayEffect)
public:
    USpellTestEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};

// One call of ApplyActiveAbilityEffect.
struct FAppliedAbilityEffect
{
    UClass* EffectClass = nullptr;
    AActor* Actor = nullptr;
    int32 Level = 0;
    float Magnitude = 0.0f;
    float DamageMultiplier = 0.0f;
};

// A spell as a designer makes one: it serves every creature, records what it applies and which montage outcomes
// it asks for, and answers its pair from the test.
class USpellUnderTest : public USpellAbilityBase
{
    QS_CLASS(USpellUnderTest, USpellAbilityBase)
public:
    bool IsCreatureAllowedByAbility(const AActor*) const override { return true; }
    void ApplyActiveAbilityEffect(TSubclassOf<UGameplayEffect> EffectClass, AActor* Actor, int32 Level, float Magnitude, float DamageMultiplier) override
    {
        Applied.push_back({EffectClass, Actor, Level, Magnitude, DamageMultiplier});
    }
    FFocusCreatureMontagePair GetMontagePairForTarget(AActor*, bool bIsHit, bool&, bool&, EFocusAttackSequenceType&) override
    {
        PairRequests.push_back(bIsHit);
        return Pair;
    }
    FText GetAdditionalDamageText(float Chance) const override { return FText::FromString("extra " + std::to_string(int32(Chance * 100.0f + 0.5f))); }

    std::vector<FAppliedAbilityEffect> Applied;
    std::vector<bool> PairRequests;
    FFocusCreatureMontagePair Pair;
};

// A plain combat focus ability that records its hits.
class UCombatAbilityUnderTest : public UCombatFocusAbilityBase
{
    QS_CLASS(UCombatAbilityUnderTest, UCombatFocusAbilityBase)
public:
    void HandleAbilityHit(const FGameplayAbilityTargetDataHandle& TargetData) override { Hits.push_back(TargetData.Get(0) ? TargetData.Get(0)->Actors.size() : 0); }
    std::vector<size_t> Hits;
};

class SpellAbilityTest : public CombatWorldTest
{
protected:
    void SetUp() override;
    UFocusAbilitiesSubsystem* Focus() const { return World()->GetSubsystem<UFocusAbilitiesSubsystem>(); }
    // Sets the hero's attribute (base value).
    void SetAttribute(const FGameplayAttribute& Attribute, float Value) const;
    float Attribute(const FGameplayAttribute& Attribute) const { return Hero->AbilitySystem->GetNumericAttribute(Attribute); }
    // The designer's defaults, which a granted instance copies.
    template <typename T>
    T* Designer()
    {
        T::StaticClass()->SetInstancesCopyDefaults();
        return ChangeDefaults<T>();
    }
    // Grants the class to the hero; its instance.
    template <typename T>
    T* Grant(int32 Level = 1)
    {
        const FGameplayAbilitySpecHandle Handle = Hero->AbilitySystem->GiveAbility(FGameplayAbilitySpec(T::StaticClass(), Level));
        LastHandle = Handle;
        return Cast<T>(Hero->AbilitySystem->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
    }
    static FGameplayAbilityTargetDataHandle TargetsOf(const std::vector<AActor*>& Actors);

    ASpellTestHero* Hero = nullptr;
    FGameplayAbilitySpecHandle LastHandle;
};
