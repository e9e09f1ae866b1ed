// An instant damage effect whose modifier is a custom calculation reading two live captures (the attacker's
// health, the target's blood), then one period of a periodic effect, through the ability system, against the same
// arithmetic on plain structures. Run from the Release build of the README: build/bench/Benchmarks/AbilityEffectsBenchmark (prints the ratio last).
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayModMagnitudeCalculation.h"
#include "Framework/Actor.h"
#include "Framework/EngineTypes.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include "BenchmarkRatio.h"

#include <benchmark/benchmark.h>


namespace
{
// Applies a calculated hit and a periodic blood gain to a target in a ticking world, and times
// that against the same sums on two plain structures. The calculation reads its inputs through the
// two shared capture definitions, once to declare them and again to look them up. Each pass hits
// first and then advances the world by one period, so the next hit sees more blood. The baseline
// keeps the same starting values and order.
class UBenchAttributeSet : public UAttributeSet
{
    QS_CLASS(UBenchAttributeSet, UAttributeSet)
public:
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UBenchAttributeSet, Health)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UBenchAttributeSet, Blood)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UBenchAttributeSet, Damage)
    FGameplayAttributeData Health = 100.0f;
    FGameplayAttributeData Blood = 10.0f;
    FGameplayAttributeData Damage = 0.0f;
};

class ABenchCharacter : public AActor, public IAbilitySystemInterface
{
    QS_CLASS(ABenchCharacter, AActor)
public:
    ABenchCharacter()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        // The pointer to the set is not kept; the benchmark reaches its values only through the
        // component and the attribute getters.
        CreateDefaultSubobject<UBenchAttributeSet>("Attributes");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

const FGameplayEffectAttributeCaptureDefinition& SourceHealth()
{
    // The final false asks for no snapshot, so the value is read when the effect is applied and
    // not fixed when the spec is made.
    static const FGameplayEffectAttributeCaptureDefinition Definition(UBenchAttributeSet::GetHealthAttribute(), EGameplayEffectAttributeCaptureSource::Source, false);
    return Definition;
}
const FGameplayEffectAttributeCaptureDefinition& TargetBlood()
{
    // This capture has to be live: the target's blood rises between hits while the same spec is
    // reused.
    static const FGameplayEffectAttributeCaptureDefinition Definition(UBenchAttributeSet::GetBloodAttribute(), EGameplayEffectAttributeCaptureSource::Target, false);
    return Definition;
}

class UBenchDamageCalculation : public UGameplayModMagnitudeCalculation
{
    QS_CLASS(UBenchDamageCalculation, UGameplayModMagnitudeCalculation)
public:
    UBenchDamageCalculation()
    {
        // An attribute has to be declared here before the calculation can look it up, and sharing
        // the definition functions keeps the two uses identical.
        RelevantAttributesToCapture.push_back(SourceHealth());
        RelevantAttributesToCapture.push_back(TargetBlood());
    }
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override
    {
        float Health = 0.0f, Blood = 0.0f;
        GetCapturedAttributeMagnitude(SourceHealth(), Spec, {}, Health);
        GetCapturedAttributeMagnitude(TargetBlood(), Spec, {}, Blood);
        // With the starting values this gives 100 * 0.1 + 10 = 20, before the modifier's
        // coefficient is applied.
        return Health * 0.1f + Blood;
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UBenchAttributeSet, "AbilityEffectsBenchmark", [](auto& C) {
    QS_PROPERTY(C, Health);
    QS_PROPERTY(C, Blood);
    QS_PROPERTY(C, Damage);
})
QS_IMPLEMENT_CLASS(ABenchCharacter, "AbilityEffectsBenchmark", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UBenchDamageCalculation, "AbilityEffectsBenchmark")

namespace
{
void BM_AbilitySystem(benchmark::State& State)
{
    UWorld* World = NewObject<UWorld>();
    World->InitWorld(nullptr, nullptr);
    auto* Attacker = World->SpawnActor<ABenchCharacter>();
    auto* Target = World->SpawnActor<ABenchCharacter>();
    for (ABenchCharacter* Character : {Attacker, Target})
    {
        // The same actor serves as owner and avatar. This has to come before any effect is applied
        // through the component.
        Character->AbilitySystem->InitAbilityActorInfo(Character, Character);
    }
    auto* Hit = NewObject<UGameplayEffect>(World);
    FGameplayModifierInfo Damage{UBenchAttributeSet::GetDamageAttribute(), EGameplayModOp::AddBase};
    Damage.ModifierMagnitude.MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::CustomCalculationClass;
    Damage.ModifierMagnitude.CustomMagnitude.CalculationClassMagnitude = UBenchDamageCalculation::StaticClass();
    // Doubles the calculated value, so the first hit adds 2 * 20 = 40 damage; the baseline has the
    // same factor written out.
    Damage.ModifierMagnitude.CustomMagnitude.Coefficient = 2.0f;
    Hit->Modifiers.push_back(Damage);
    auto* Regen = NewObject<UGameplayEffect>(World);
    // An infinite duration keeps the effect active for however many iterations the benchmark
    // library chooses.
    Regen->DurationPolicy = EGameplayEffectDurationType::Infinite;
    Regen->Period = FScalableFloat(1.0f);
    // Without this the blood would already be 11 at the first hit, while the baseline starts from
    // 10.
    Regen->bExecutePeriodicEffectOnApplication = false;
    Regen->Modifiers.push_back(FGameplayModifierInfo{UBenchAttributeSet::GetBloodAttribute(), EGameplayModOp::AddBase, FScalableFloat(1.0f)});
    UAbilitySystemComponent& System = *Target->AbilitySystem;
    System.ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Regen, System.MakeEffectContext()));
    // Built once outside the loop, so the timing covers applying a spec and not making one.
    const FGameplayEffectSpec HitSpec(Hit, Attacker->AbilitySystem->MakeEffectContext());
    for (auto _ : State)
    {
        // The hit must come before the tick, as in the baseline: it reads blood 10, then 11,
        // adding 40 and then 42 damage.
        Attacker->AbilitySystem->ApplyGameplayEffectSpecToTarget(HitSpec, &System);
        // One second is exactly one period of the regeneration, so each iteration runs it once.
        World->Tick(ELevelTick::LEVELTICK_All, 1.0f);
    }
    // Read before the cleanup below, which destroys the component that System refers to.
    benchmark::DoNotOptimize(System.GetNumericAttribute(UBenchAttributeSet::GetDamageAttribute()));
    World->CleanupWorld();
    DestroyAllObjects();
}

struct FPlainCharacter
{
    // These defaults must stay equal to those of UBenchAttributeSet, or the two sides compute
    // different sums.
    float Health = 100.0f;
    float Blood = 10.0f;
    float Damage = 0.0f;
};

void BM_PlainStructsBaseline(benchmark::State& State)
{
    FPlainCharacter Attacker, Target;
    for (auto _ : State)
    {
        // Makes the compiler treat the attacker as possibly changed, so that Health is loaded
        // again in each iteration and not folded into a constant.
        benchmark::DoNotOptimize(Attacker);
        Target.Damage += 2.0f * (Attacker.Health * 0.1f + Target.Blood);
        Target.Blood += 1.0f;
        benchmark::DoNotOptimize(Target);
    }
}

BENCHMARK(BM_AbilitySystem);
BENCHMARK(BM_PlainStructsBaseline);

} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"ability system vs plain structures", "BM_AbilitySystem", "BM_PlainStructsBaseline"}});
}
