#include "StatsTestFixture.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Object/ClassRegistration.h"
#include "VantrelCombatTags.h"

QS_IMPLEMENT_CLASS(UStatsTestDeathEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UStatsTestPreDeathEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UStatsTestSecondChanceEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UStatsTestBloodReviveEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UStatsTestFatigueEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UStatsTestDealtDamageEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(AStatsTestCharacter, "VantrelStatsTests")

UStatsTestDealtDamageEffect::UStatsTestDealtDamageEffect()
{
    FSetByCallerFloat Amount;
    Amount.DataTag = TAG_Combat_Damage_Health;
    Modifiers.push_back({UCharacterBaseAttributeSet::GetDealtDamageAttribute(), EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(Amount)});
}

AStatsTestCharacter::AStatsTestCharacter()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
}

void StatsWorldTest::SetUp()
{
    World = NewObject<UWorld>();
    World->InitWorld(nullptr, nullptr);
    World->BeginPlay();
    Config = NewObject<UStatsConfig>();
    Config->DeathEffectClass = UStatsTestDeathEffect::StaticClass();
    Config->PreDeathEffectClass = UStatsTestPreDeathEffect::StaticClass();
    Config->SecondChanceEffectClass = UStatsTestSecondChanceEffect::StaticClass();
    Config->BloodReviveEffectClass = UStatsTestBloodReviveEffect::StaticClass();
    Config->DealtDamageEffectClass = UStatsTestDealtDamageEffect::StaticClass();
    UVantrelStatsSettings* Settings = GetMutableDefault<UVantrelStatsSettings>();
    SavedStatsConfig = Settings->StatsConfig;
    SavedFatigueEffect = Settings->BloodFatigueEffect;
    Settings->StatsConfig = TSoftObjectPtr<UStatsConfig>(Config);
    Settings->BloodFatigueEffect = UStatsTestFatigueEffect::StaticClass();
}

void StatsWorldTest::TearDown()
{
    UVantrelStatsSettings* Settings = GetMutableDefault<UVantrelStatsSettings>();
    Settings->StatsConfig = SavedStatsConfig;
    Settings->BloodFatigueEffect = SavedFatigueEffect;
    World->CleanupWorld();
    DestroyAllObjects();
}

AStatsTestCharacter* StatsWorldTest::Spawn(EKind Kind)
{
    auto* C = World->SpawnActor<AStatsTestCharacter>();
    if (Kind == EKind::Player)
    {
        NewObject<UPlayerAttributeSet>(C, UPlayerAttributeSet::StaticClass(), FName("CharacterAttributeSet"));
        NewObject<UCharDevAttributeSet>(C, UCharDevAttributeSet::StaticClass(), FName("CharDevAttributeSet"));
    }
    else
    {
        NewObject<UCharacterBaseAttributeSet>(C, UCharacterBaseAttributeSet::StaticClass(), FName("CharacterAttributeSet"));
    }
    C->AbilitySystem->InitAbilityActorInfo(C, C);
    return C;
}

void StatsWorldTest::Execute(AStatsTestCharacter& C, const FGameplayAttribute& Attribute, EGameplayModOp Op, float Magnitude,
                             const FGameplayTagContainer& AssetTags, AStatsTestCharacter* Instigator)
{
    auto* Effect = NewObject<UGameplayEffect>();
    Effect->Modifiers.push_back({Attribute, Op, FGameplayEffectModifierMagnitude(FScalableFloat(Magnitude))});
    if (!AssetTags.IsEmpty())
    {
        Effect->AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags = AssetTags;
    }
    FGameplayEffectContextHandle Context = C.AbilitySystem->MakeEffectContext();
    if (Instigator)
    {
        Context.AddInstigator(Instigator, Instigator);
    }
    C.AbilitySystem->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Effect, Context, 1.0f));
}
