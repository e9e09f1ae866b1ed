#pragma once
// The base of the game's custom magnitude calculations and the reads they share: captured attributes (never
// snapshots: each evaluation reads the live value), set-by-caller values, attack, target and source tags, the
// instigator, the blood pool, New Game+ and the level-difference curve. Calculations are stateless: their class
// default objects serve every effect; game thread only.
#include "Abilities/GameplayModMagnitudeCalculation.h"

#include <initializer_list>
#include <string_view>

class AActor;
class UAbilitySystemComponent;

class UVantrelStatsModMagnitudeCalculation : public UGameplayModMagnitudeCalculation
{
    QS_CLASS(UVantrelStatsModMagnitudeCalculation, UGameplayModMagnitudeCalculation)
public:
    // Whether this calculation's debug report is on; read at every report. The base answers true.
    virtual bool ShouldPrintDebugStats() const { return true; }

protected:
    // Fill the definition (no snapshot) and add it to the captures the effect spec makes, in call order.
    void CaptureSourceAttribute(FGameplayEffectAttributeCaptureDefinition& Definition, const FGameplayAttribute& Attribute);
    void CaptureTargetAttribute(FGameplayEffectAttributeCaptureDefinition& Definition, const FGameplayAttribute& Attribute);
    // The same for attributes named by property, in order.
    void CaptureSource(std::initializer_list<std::string_view> Names);
    void CaptureTarget(std::initializer_list<std::string_view> Names);
    // The captured attribute's live value; 0 when the effect spec did not capture it.
    float Captured(const FGameplayEffectAttributeCaptureDefinition& Definition, const FGameplayEffectSpec& Spec) const;
    // The source's / target's attribute by property name, as captured by this class (0 when the effect spec lacks it).
    float Src(const FGameplayEffectSpec& Spec, std::string_view Name) const;
    float Tgt(const FGameplayEffectSpec& Spec, std::string_view Name) const;
    // "Label: value" to LogVantrelStats while ShouldPrintDebugStats; formats nothing otherwise.
    void PrintDebugValue(const char* Label, float Value) const;
};

namespace VantrelStatsCalc
{
// The attribute of one of the game's five attribute sets by its property name; stops the process for a name no set
// registers (the code names an attribute that does not exist).
FGameplayAttribute Attribute(std::string_view Name);

// The set-by-caller value under the tag, 1 when the effect spec has none (no warning).
float SetByCaller(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag);
// The attack has the tag or one below it / the tag itself (the effect spec's dynamic asset tags).
bool AttackHas(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag);
bool AttackHasExact(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag);
// The captured target's / source's actor tags hold the tag or one below it.
bool TargetCarries(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag);
bool TargetCarriesExact(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag);
bool SourceCarries(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag);

// The context's instigator; null when absent or being destroyed.
AActor* GetInstigator(const FGameplayEffectSpec& Spec);
// The context's instigator's ability system; null without one.
UAbilitySystemComponent* GetInstigatorAbilitySystem(const FGameplayEffectSpec& Spec);
// Whether the component has a vampire set; the blood pool (its bar's length) or Fallback without a set or bar.
bool HasVampireSet(const UAbilitySystemComponent* Component);
float BloodPool(const UAbilitySystemComponent* Component, float Fallback = 0.0f);
// The running game is a New Game+, as the instigator's game instance tells; false without one.
bool IsNewGamePlus(const AActor* Instigator);

// The stats config's level-difference multiplier for these two levels (each truncated toward zero); 1 without the
// config or its curve.
float LevelDifferenceMultiplier(float SourceLevel, float TargetLevel);
// A uniform value in [0, 1] from the shared 15-bit generator.
float RandomUnit();
// A uniform value between A and B.
float RandomBetween(float A, float B);
} // namespace VantrelStatsCalc

