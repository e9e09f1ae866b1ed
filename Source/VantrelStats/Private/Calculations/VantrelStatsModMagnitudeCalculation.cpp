/*
 * Provides the shared base and helper functions for the magnitude calculations. CaptureSource and
 * CaptureTarget turn names into attributes and register them at construction; Src and Tgt rebuild
 * the same definitions at evaluation time to fetch the values from the spec. The free functions
 * read caller magnitudes, tags, the instigator and its blood pool, and supply the level curve and
 * random numbers. Most lookups fall back to a neutral value instead of failing, but an unknown
 * attribute name trips a check.
 */
#include "Calculations/VantrelStatsModMagnitudeCalculation.h"
#include "Abilities/AbilitySystemComponent.h"
#include "BloodBarComponent.h"
#include "CharDevAttributeSet.h"
#include "CharacterBaseAttributeSet.h"
#include "Content/Curves.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "StatsConfig.h"
#include "VampireAttributeSet.h"
#include "VantrelStatsModule.h"
#include "VantrelStatsSettings.h"

#include <cmath>
#include <mutex>
#include <unordered_map>

QS_IMPLEMENT_ABSTRACT_CLASS(UVantrelStatsModMagnitudeCalculation, "VantrelStats")

void UVantrelStatsModMagnitudeCalculation::CaptureSourceAttribute(FGameplayEffectAttributeCaptureDefinition& Definition, const FGameplayAttribute& Attribute)
{
    // The last argument turns snapshotting off. Src and Tgt build their definitions with the same
    // flag and must be changed together with it, or they would no longer match what was
    // registered.
    Definition = FGameplayEffectAttributeCaptureDefinition(Attribute, EGameplayEffectAttributeCaptureSource::Source, false);
    RelevantAttributesToCapture.push_back(Definition);
}

void UVantrelStatsModMagnitudeCalculation::CaptureTargetAttribute(FGameplayEffectAttributeCaptureDefinition& Definition, const FGameplayAttribute& Attribute)
{
    Definition = FGameplayEffectAttributeCaptureDefinition(Attribute, EGameplayEffectAttributeCaptureSource::Target, false);
    RelevantAttributesToCapture.push_back(Definition);
}

void UVantrelStatsModMagnitudeCalculation::CaptureSource(std::initializer_list<std::string_view> Names)
{
    for (std::string_view Name : Names)
    {
        // A throwaway output: what remains is the copy that CaptureSourceAttribute puts in the
        // capture list.
        FGameplayEffectAttributeCaptureDefinition Definition;
        CaptureSourceAttribute(Definition, VantrelStatsCalc::Attribute(Name));
    }
}

void UVantrelStatsModMagnitudeCalculation::CaptureTarget(std::initializer_list<std::string_view> Names)
{
    for (std::string_view Name : Names)
    {
        FGameplayEffectAttributeCaptureDefinition Definition;
        CaptureTargetAttribute(Definition, VantrelStatsCalc::Attribute(Name));
    }
}

float UVantrelStatsModMagnitudeCalculation::Captured(const FGameplayEffectAttributeCaptureDefinition& Definition, const FGameplayEffectSpec& Spec) const
{
    float Value = 0.0f;
    // A failed lookup reads as 0, not as 1. A multiplier that was never captured therefore wipes
    // out the whole product it is used in.
    return GetCapturedAttributeMagnitude(Definition, Spec, {}, Value) ? Value : 0.0f;
}

float UVantrelStatsModMagnitudeCalculation::Src(const FGameplayEffectSpec& Spec, std::string_view Name) const
{
    return Captured(FGameplayEffectAttributeCaptureDefinition(VantrelStatsCalc::Attribute(Name), EGameplayEffectAttributeCaptureSource::Source, false), Spec);
}

float UVantrelStatsModMagnitudeCalculation::Tgt(const FGameplayEffectSpec& Spec, std::string_view Name) const
{
    return Captured(FGameplayEffectAttributeCaptureDefinition(VantrelStatsCalc::Attribute(Name), EGameplayEffectAttributeCaptureSource::Target, false), Spec);
}

void UVantrelStatsModMagnitudeCalculation::PrintDebugValue(const char* Label, float Value) const
{
    // Each calculation turns its output on or off by overriding ShouldPrintDebugStats.
    if (ShouldPrintDebugStats())
    {
        QS_LOG(LogVantrelStats, Log, "%s: %f", Label, Value);
    }
}

namespace VantrelStatsCalc
{
FGameplayAttribute Attribute(std::string_view Name)
{
    // Function-local statics are created on the first call, so constructors can call this during
    // static initialization. The lock guards the map and is not recursive: nothing called below
    // may come back into Attribute.
    static std::mutex Lock;
    static std::unordered_map<std::string, FGameplayAttribute> Found;
    std::lock_guard<std::mutex> Guard(Lock);
    const std::string Key(Name);
    if (auto It = Found.find(Key); It != Found.end())
    {
        return It->second;
    }
    // The order of the sets matters: if two sets share an attribute name, the first one listed
    // wins, and that choice is then cached for the name.
    for (const UClass* Set : {UCharacterBaseAttributeSet::StaticClass(), UPlayerAttributeSet::StaticClass(), UPlayerMovementAttributeSet::StaticClass(),
                              UVampireAttributeSet::StaticClass(), UCharDevAttributeSet::StaticClass()})
    {
        if (FGameplayAttribute Attribute = FGameplayAttribute::Find(Set, Name); Attribute.IsValid())
        {
            return Found.emplace(Key, Attribute).first->second;
        }
    }
    // Reached only when no set knows the name. The miss is not cached, and where the check does
    // not stop execution an invalid attribute is returned.
    QS_CHECKF(false, "No attribute set of the game has the attribute %s", Key.c_str());
    return FGameplayAttribute();
}

// A magnitude that was not set yields 1 without a warning, which suits factors in a product. Code
// that must tell unset from 1 has to ask HasSetByCallerMagnitude first.
float SetByCaller(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag) { return Spec.GetSetByCallerMagnitude(Tag, false, 1.0f); }

// Also matches tags below Tag in the hierarchy; AttackHasExact accepts only Tag itself.
bool AttackHas(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag) { return Spec.DynamicAssetTags.HasTag(Tag); }

bool AttackHasExact(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag) { return Spec.DynamicAssetTags.HasTagExact(Tag); }

// Looks at the tags captured in the spec, not at the target's ability system.
bool TargetCarries(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag) { return Spec.CapturedTargetTags.HasTag(Tag); }

bool TargetCarriesExact(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag) { return Spec.CapturedTargetTags.HasTagExact(Tag); }

bool SourceCarries(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag) { return Spec.CapturedSourceTags.HasTag(Tag); }

AActor* GetInstigator(const FGameplayEffectSpec& Spec)
{
    AActor* Instigator = Spec.GetContext().GetInstigator();
    // Turns an actor that is no longer valid into null, so callers need only a null check.
    return IsValid(Instigator) ? Instigator : nullptr;
}

UAbilitySystemComponent* GetInstigatorAbilitySystem(const FGameplayEffectSpec& Spec) { return Spec.GetContext().GetInstigatorAbilitySystemComponent(); }

bool HasVampireSet(const UAbilitySystemComponent* Component) { return Component && Component->GetSet<UVampireAttributeSet>(); }

float BloodPool(const UAbilitySystemComponent* Component, float Fallback)
{
    const UVampireAttributeSet* Set = Component ? Component->GetSet<UVampireAttributeSet>() : nullptr;
    const UBloodBarComponent* Bar = Set ? Set->BloodBarComponent.Get() : nullptr;
    // A missing component, vampire set or blood bar all end in Fallback.
    return Bar ? Bar->GetBloodBarLength() : Fallback;
}

bool IsNewGamePlus(const AActor* Instigator)
{
    const UNewGamePlusSystemInterface* NewGamePlus = GetSubsystem<UNewGamePlusSystemInterface>(Instigator);
    // Without the subsystem the game counts as a normal playthrough.
    return NewGamePlus && NewGamePlus->IsNewGamePlus();
}

float LevelDifferenceMultiplier(float SourceLevel, float TargetLevel)
{
    const UStatsConfig* Config = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    const UCurveFloat* Curve = Config ? Config->NpcDamageLevelDifferenceMultiplier : nullptr;
    // Each level truncated toward zero; subtracted in double so that no level from data overflows an integer.
    const double Difference = std::trunc(static_cast<double>(SourceLevel)) - std::trunc(static_cast<double>(TargetLevel));
    // The curve is read at source level minus target level: 12.9 against 10.2 becomes 12 - 10 = 2,
    // and a stronger target gives a negative input. Without a config or curve the level difference
    // has no effect.
    return Curve ? Curve->GetFloatValue(static_cast<float>(Difference)) : 1.0f;
}

// The mask keeps the low 15 bits, 0 to 32767, so the result runs from 0 to 1 with both ends
// possible.
float RandomUnit() { return static_cast<float>(FMath::Rand() & 0x7fff) * (1.0f / 32767.0f); }

float RandomBetween(float A, float B) { return A + (B - A) * RandomUnit(); }
} // namespace VantrelStatsCalc
