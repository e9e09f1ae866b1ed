// Attackers each landing one hit per frame on their own defender: the weapon overlap, the resolution, the defender's
// answer and the damage effects through the ability system, against a plain loop applying the same health and
// stamina amounts to plain attribute structures. Two cases: one attacker in a fresh world, and 64 attackers after
// 10,000 hits have been dealt; the cost per hit must not grow with either. Release build (the README's
// build/bench): build/bench/Benchmarks/CombatHitBenchmark prints the ratios last.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "CharacterBaseAttributeSet.h"
#include "Content/DataTable.h"
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Data/CombatAction.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "Weapons/WeaponBase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
class ABenchFighter : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(ABenchFighter, ACharacter)
public:
    ABenchFighter()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// The damage effects as content gives them: one set-by-caller modifier each.
FGameplayModifierInfo SetByCallerModifier(const FGameplayAttribute& Attribute, const char* DataTag)
{
    FSetByCallerFloat Magnitude;
    Magnitude.DataTag = FGameplayTag::RequestGameplayTag(FName(DataTag));
    return FGameplayModifierInfo{Attribute, EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(Magnitude)};
}
class UBenchHealthDamage : public UGameplayEffect
{
    QS_CLASS(UBenchHealthDamage, UGameplayEffect)
public:
    UBenchHealthDamage() { Modifiers.push_back(SetByCallerModifier(UCharacterBaseAttributeSet::GetHealthAttribute(), "Combat.Damage.Health")); }
};
class UBenchStaminaDamage : public UGameplayEffect
{
    QS_CLASS(UBenchStaminaDamage, UGameplayEffect)
public:
    UBenchStaminaDamage() { Modifiers.push_back(SetByCallerModifier(UCharacterBaseAttributeSet::GetStaminaAttribute(), "Combat.Damage.Stamina")); }
};
} // namespace

QS_IMPLEMENT_CLASS(ABenchFighter, "CombatHitBenchmark", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UBenchHealthDamage, "CombatHitBenchmark")
QS_IMPLEMENT_CLASS(UBenchStaminaDamage, "CombatHitBenchmark")

namespace
{
constexpr float HitDamage = 10.0f;
constexpr int PreDealtHits = 10000;

using QSBenchmark::Engine;

// Pairs of fighters, each attacker in an open hit window against its own defender.
struct FArena
{
    explicit FArena(int Pairs)
    {
        World = Engine().Loop.GetEngine()->GetGameWorld();
        UCombatSubsystem* Subsystem = World->GetSubsystem<UCombatSubsystem>();
        auto* Config = NewObject<UCombatConfig>(World);
        Config->CombatActionDamages = NewObject<UDataTable>(Config);
        Config->CombatActionDamages->SetRowStruct(FCombatActionDamage::StaticStruct());
        FCombatActionDamage Damage;
        Damage.DamageMultiplier = HitDamage;
        Config->CombatActionDamages->AddRow(FName("Hit"), Damage);
        Config->NpcHealthDamageEffectClass = UBenchHealthDamage::StaticClass();
        Config->StaminaDamageEffectClass = UBenchStaminaDamage::StaticClass();
        Config->NoneAction = NewObject<UCombatAction>(World);
        Config->NoneAction->Type = ECombatActionType::None;
        Subsystem->CombatConfig = Config;
        Action = NewObject<UCombatAction>(World);
        UCombatAction::StaticClass()->FindPropertyByName("DamageTableRowHandle")->ValuePtr<FDamagesTableRowHandle>(Action)->RowName = FName("Hit");

        // The fighters have no controllers: their begin-play report of that is not what is measured.
        FLog::SetConsoleOutput(false);
        for (int Index = 0; Index < Pairs; ++Index)
        {
            const FVector Place(0.0, Index * 500.0, 0.0);
            UNPCCombatComponent* Attacker = Spawn(Place, 0.0);
            UNPCCombatComponent* Defender = Spawn(Place + FVector(100, 0, 0), 180.0);
            Attacker->CurrentAttack.Action = Action;
            Attacker->CurrentAttack.Instigator = Attacker;
            Attacker->CurrentAttack.Target = Defender;
            Attacker->SetCurrentAttackTarget(Defender);
            FCombatWindows Windows = Attacker->GetWindows();
            Windows.bAttackHitWindowOpen = true;
            Windows.AttackHitNotifyData.NotifyType = ECombatNotifyType::AttackHit;
            Attacker->SetWindows(Windows);
            Attackers.push_back(Attacker);
            Defenders.push_back(Cast<AActor>(Defender->GetOwner()));
        }
        FLog::SetConsoleOutput(true);
    }
    ~FArena()
    {
        for (UNPCCombatComponent* Attacker : Attackers)
        {
            Attacker->GetOwner()->Destroy();
        }
        for (AActor* Defender : Defenders)
        {
            Defender->Destroy();
        }
        Engine().Loop.GetEngine()->Tick(0.0f);
    }
    UNPCCombatComponent* Spawn(const FVector& Place, double Yaw)
    {
        auto* Fighter = World->SpawnActor<ABenchFighter>(nullptr, FTransform(FRotator(0.0, Yaw, 0.0), Place));
        auto* Anim = NewObject<UAnimInstance>(Fighter->GetMesh());
        Fighter->GetMesh<USkeletalMeshComponent>()->SetAnimInstance(Anim);
        Fighter->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 1000.0f);
        Fighter->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 1000.0f);
        auto* Combat = Cast<UNPCCombatComponent>(Fighter->AddComponentByClass(UNPCCombatComponent::StaticClass()));
        FCombatWeaponState Weapons = Combat->GetWeaponState();
        Weapons.SpawnedWeapons[EWeaponSlot::RightHand] = World->SpawnActor<AWeaponBase>();
        Combat->SetWeaponState(Weapons);
        return Combat;
    }
    // One frame: every attacker lands one hit on its defender.
    void Frame()
    {
        const FHitResult Hit;
        for (size_t Index = 0; Index < Attackers.size(); ++Index)
        {
            UNPCCombatComponent* Attacker = Attackers[Index];
            Attacker->SetHitWindow({});
            Attacker->OnHitboxOverlap(nullptr, Defenders[Index], nullptr, 0, true, Hit);
        }
    }

    UWorld* World = nullptr;
    UCombatAction* Action = nullptr;
    std::vector<UNPCCombatComponent*> Attackers;
    std::vector<AActor*> Defenders;
};

void BM_CombatHits(benchmark::State& State)
{
    if (!Engine().bStarted)
    {
        State.SkipWithError("the engine did not start");
        return;
    }
    const int Pairs = int(State.range(0));
    FArena Arena(Pairs);
    for (int Dealt = 0; Pairs > 1 && Dealt < PreDealtHits; Dealt += Pairs)
    {
        Arena.Frame();
    }
    for (auto _ : State)
    {
        Arena.Frame();
    }
    State.SetItemsProcessed(State.iterations() * Pairs);
}

struct FPlainAttributes
{
    float Health = 1000.0f;
    float Stamina = 1.0f;
};

// The same amounts, one hit per pair: the defender's health and (zero) stamina, the attacker's (zero) stamina.
void BM_PlainAttributesBaseline(benchmark::State& State)
{
    const int Pairs = int(State.range(0));
    std::vector<FPlainAttributes> Attackers(static_cast<size_t>(Pairs));
    std::vector<FPlainAttributes> Defenders(static_cast<size_t>(Pairs));
    for (auto _ : State)
    {
        for (int Index = 0; Index < Pairs; ++Index)
        {
            FPlainAttributes& Defender = Defenders[size_t(Index)];
            FPlainAttributes& Attacker = Attackers[size_t(Index)];
            Defender.Health += HitDamage;
            Defender.Stamina += 0.0f;
            Attacker.Stamina += 0.0f;
            // One hit at a time, as the game deals them: not folded into one vector operation.
            benchmark::DoNotOptimize(Defender);
            benchmark::DoNotOptimize(Attacker);
        }
    }
    State.SetItemsProcessed(State.iterations() * Pairs);
}

BENCHMARK(BM_CombatHits)->Arg(1)->Arg(64);
// Per hit, from a run of 64: with one hit an iteration the benchmark's own loop would outweigh the hit.
BENCHMARK(BM_PlainAttributesBaseline)->Arg(64);
} // namespace

int main(int Argc, char** Argv)
{
    // Both cases against the plain cost of one hit; the bound compares the two cases' costs per hit directly, which
    // is the same as comparing their two ratios.
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {
                                          {"1 attacker vs plain attributes", "BM_CombatHits/1", "BM_PlainAttributesBaseline/64", 0.0, 1.0, 64.0},
                                          {"64 attackers after 10,000 hits vs plain attributes", "BM_CombatHits/64", "BM_PlainAttributesBaseline/64", 0.0, 64.0, 64.0},
                                          {"per hit: 64 attackers after 10,000 hits vs 1 attacker", "BM_CombatHits/64", "BM_CombatHits/1", 1.25, 64.0, 1.0},
                                      });
}
