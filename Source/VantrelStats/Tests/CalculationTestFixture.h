#pragma once
// Evaluates one magnitude calculation on a spec from a source character to a target, as an effect would when it
// is applied, without applying anything: attack tags, set-by-caller values and the captured target tags as given.
#include "Calculations/VantrelStatsModMagnitudeCalculation.h"
#include "StatsTestFixture.h"

#include <utility>
#include <vector>

// What the attacking code puts on a spec; a period makes the effect periodic, a duration a duration effect (below 0:
// infinite).
struct FCalcHit
{
    std::vector<FGameplayTag> AttackTags;
    std::vector<std::pair<FGameplayTag, float>> SetByCaller;
    float Period = 0.0f;
    float Duration = 0.0f;
};

class CalculationTest : public StatsWorldTest
{
public:
    using FHit = FCalcHit;

    // An effect whose one modifier is the calculation (a period makes it periodic, a duration a duration effect).
    UGameplayEffect* MakeEffect(const UClass* Calculation, float Period = 0.0f, float Duration = 0.0f);
    // The effect spec as application would have it: source captured at creation, target captured now.
    FGameplayEffectSpec MakeSpec(const UClass* Calculation, AStatsTestCharacter* Source, AStatsTestCharacter* Target, const FHit& Hit = FHit());
    // The calculation's base magnitude for that spec.
    float Evaluate(const UClass* Calculation, AStatsTestCharacter* Source, AStatsTestCharacter* Target, const FHit& Hit = FHit());
    template <typename T>
    float Evaluate(AStatsTestCharacter* Source, AStatsTestCharacter* Target, const FHit& Hit = FHit())
    {
        return Evaluate(T::StaticClass(), Source, Target, Hit);
    }
    // Sets attributes by property name, in order (a maximum before the value it clamps).
    void Set(AStatsTestCharacter* C, std::initializer_list<std::pair<const char*, float>> Values);
};
