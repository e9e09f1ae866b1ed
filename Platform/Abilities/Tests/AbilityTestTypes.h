/*
 * Supplies the ability tests with actors, attributes and a world to run in. The fixture creates a
 * world, spawns characters into it and ticks it by hand, so a test decides when time passes. A
 * character carries an ability system and an attribute set; the set writes its callbacks into its
 * own log and can hand execution callbacks on to functions a test assigns. Spawning ends by
 * emptying that log, so a test sees just the calls it causes.
 */
#pragma once
// Small attribute sets, effects and actors of the ability-system tests.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectExtension.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/EngineTypes.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

#include <functional>

// Logs every callback with its arguments into Calls; the hooks play a game's set.
class UAbilityTestAttributeSet : public UAttributeSet
{
    QS_CLASS(UAbilityTestAttributeSet, UAttributeSet)
public:
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UAbilityTestAttributeSet, Health)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UAbilityTestAttributeSet, MaxHealth)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UAbilityTestAttributeSet, Damage)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UAbilityTestAttributeSet, Blood)
    GAMEPLAYATTRIBUTE_VALUE_GETTER(Health)
    GAMEPLAYATTRIBUTE_VALUE_SETTER(Health)
    GAMEPLAYATTRIBUTE_VALUE_INITTER(Health)

    bool PreGameplayEffectExecute(FGameplayEffectModCallbackData& Data) override
    {
        Calls.push_back(QS::Printf("PreExecute %s %s %g", Data.EvaluatedData.Attribute.GetName().c_str(), EnumName(Data.EvaluatedData.ModifierOp), Data.EvaluatedData.Magnitude));
        // With no hook assigned the answer is true, which lets the modifier go ahead; a hook can
        // answer false to discard it, or change Data first.
        return OnPreExecute ? OnPreExecute(Data) : true;
    }
    void PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data) override
    {
        Calls.push_back(QS::Printf("PostExecute %s %s %g", Data.EvaluatedData.Attribute.GetName().c_str(), EnumName(Data.EvaluatedData.ModifierOp), Data.EvaluatedData.Magnitude));
        if (OnPostExecute)
        {
            OnPostExecute(Data);
        }
    }
    void PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue) override
    {
        // Logged before the clamp below, so the entry shows the requested value: a request for 150
        // is logged as 150 even though Health ends at 100.
        Calls.push_back(QS::Printf("PreChange %s %g", Attribute.GetName().c_str(), NewValue));
        if (Attribute == GetHealthAttribute())
        {
            // The upper bound is the current MaxHealth, not a constant: with 100 there, 130
            // becomes 100 and -5 becomes 0. MaxHealth must not be negative, since std::clamp needs
            // ordered bounds.
            NewValue = std::clamp(NewValue, 0.0f, MaxHealth.GetCurrentValue());
        }
    }
    void PostAttributeChange(const FGameplayAttribute& Attribute, float OldValue, float NewValue) override
    {
        Calls.push_back(QS::Printf("PostChange %s %g->%g", Attribute.GetName().c_str(), OldValue, NewValue));
    }
    void PreAttributeBaseChange(const FGameplayAttribute& Attribute, float& NewValue) const override
    {
        Calls.push_back(QS::Printf("PreBaseChange %s %g", Attribute.GetName().c_str(), NewValue));
        if (Attribute == GetBloodAttribute())
        {
            // Floors the base value of Blood only, so -3 becomes 0; PreAttributeChange sets no
            // such floor for its current value.
            NewValue = std::max(NewValue, 0.0f);
        }
    }

    static const char* EnumName(EGameplayModOp Op);

    FGameplayAttributeData Health = 100.0f;
    FGameplayAttributeData MaxHealth = 100.0f;
    FGameplayAttributeData Damage = 0.0f;
    FGameplayAttributeData Blood = 10.0f;
    float NotAnAttribute = 0.0f;

    // Mutable because PreAttributeBaseChange is const and still has to log.
    mutable std::vector<FString> Calls;
    std::function<bool(FGameplayEffectModCallbackData&)> OnPreExecute;
    std::function<void(const FGameplayEffectModCallbackData&)> OnPostExecute;
};

// A set that inherits its attributes and adds one.
class UAbilityTestDerivedSet : public UAbilityTestAttributeSet
{
    QS_CLASS(UAbilityTestDerivedSet, UAbilityTestAttributeSet)
public:
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UAbilityTestDerivedSet, Stamina)
    FGameplayAttributeData Stamina = 50.0f;
};

// Logs the effect's applications and executions into Log.
class UAbilityTestRecordingEffectComponent : public UGameplayEffectComponent
{
    QS_CLASS(UAbilityTestRecordingEffectComponent, UGameplayEffectComponent)
public:
    void OnGameplayEffectApplied(FActiveGameplayEffectsContainer&, FGameplayEffectSpec& Spec) const override { Log->push_back("Component Applied"); }
    void OnGameplayEffectExecuted(FActiveGameplayEffectsContainer&, FGameplayEffectSpec& Spec) const override { Log->push_back("Component Executed"); }
    // Not owned. It must point to a live vector before the effect is applied or executed, as both
    // callbacks write through it unchecked.
    std::vector<FString>* Log = nullptr;
};

// An actor whose ability system and attribute set are its sub-objects.
class AAbilityTestCharacter : public AActor, public IAbilitySystemInterface
{
    QS_CLASS(AAbilityTestCharacter, AActor)
public:
    AAbilityTestCharacter()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        Attributes = CreateDefaultSubobject<UAbilityTestAttributeSet>("Attributes");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
    UAbilityTestAttributeSet* Attributes = nullptr;
};

// A world with characters whose ability systems know them; time advances in quarter-second frames.
class AbilityWorldTest : public testing::Test
{
public:
    void SetUp() override
    {
        World = NewObject<UWorld>();
        World->InitWorld(nullptr, nullptr);
        World->BeginPlay(); // components tick from here (ticking ability tasks with them)
    }
    void TearDown() override
    {
        // The world is cleaned up while its objects still exist; destroying them comes last and
        // takes the world along, so World must not be used again until SetUp replaces it.
        World->CleanupWorld();
        DestroyAllObjects();
    }
    AAbilityTestCharacter* SpawnCharacter()
    {
        auto* Character = World->SpawnActor<AAbilityTestCharacter>();
        // The character is both owner and avatar of its ability system.
        Character->AbilitySystem->InitAbilityActorInfo(Character, Character);
        Character->Attributes->Calls.clear();
        return Character;
    }
    void Advance(float Seconds)
    {
        // Rounds to the nearest whole number of frames: 3.75 seconds gives int32(15.5), 15 frames,
        // while 0.1 seconds gives int32(0.9), no frame at all.
        for (int32 Step = 0; Step < int32(Seconds * 4.0f + 0.5f); ++Step)
        {
            World->Tick(ELevelTick::LEVELTICK_All, 0.25f);
        }
    }

    UWorld* World = nullptr;
};
