/*
 * Gives each test a fresh world and points the shared stats settings at a config whose effect
 * classes are defined for the tests, so code that reads those settings applies effects a test can
 * count. SetUp saves the previous settings and TearDown puts them back, which keeps one test from
 * leaking into the next. Between the two, Spawn and SpawnVampire build characters with attribute
 * sets, and Execute changes one attribute through the effect pipeline instead of writing it
 * directly.
 */
#include "StatsTestFixture.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Object/ClassRegistration.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_CLASS(UStatsTestDeathEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UStatsTestPreDeathEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UStatsTestSecondChanceEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UStatsTestBloodReviveEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UStatsTestFatigueEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UStatsTestDealtDamageEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(AStatsTestCharacter, "VantrelStatsTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UStatsTestBloodOverrideEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UStatsTestFatigueTagEffect, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(AStatsTestPlayerState, "VantrelStatsTests")

UStatsTestBloodOverrideEffect::UStatsTestBloodOverrideEffect()
{
    // An infinite effect holds its modifiers until it is removed, so the override ends with the
    // effect and the attribute's base value shows again.
    DurationPolicy = EGameplayEffectDurationType::Infinite;
    FSetByCallerFloat Blood;
    // The magnitudes are looked up in the spec by tag, so whoever applies this effect has to set
    // both tags on the spec first.
    Blood.DataTag = TAG_Effect_Blood_ReplenishAmount;
    FSetByCallerFloat Damage;
    Damage.DataTag = TAG_Effect_Blood_PermDamageAmount;
    Modifiers.push_back({UVampireAttributeSet::GetBloodAttribute(), EGameplayModOp::Override, FGameplayEffectModifierMagnitude(Blood)});
    Modifiers.push_back({UVampireAttributeSet::GetBloodPermDamageAttribute(), EGameplayModOp::Override, FGameplayEffectModifierMagnitude(Damage)});
}

UStatsTestFatigueTagEffect::UStatsTestFatigueTagEffect()
{
    DurationPolicy = EGameplayEffectDurationType::Infinite;
    AddComponent<UTargetTagsGameplayEffectComponent>()->GrantedTags.AddTag(TAG_Effect_Blood_Fatigue);
}

AStatsTestPlayerState::AStatsTestPlayerState() { BloodBar = CreateDefaultSubobject<UBloodBarComponent>("Blood Bar"); }

UStatsTestDealtDamageEffect::UStatsTestDealtDamageEffect()
{
    FSetByCallerFloat Amount;
    Amount.DataTag = TAG_Combat_Damage_Health;
    // No duration policy is set, so the effect is instant: it changes the base value once and
    // leaves no active effect behind to count or remove.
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
    // The settings are the class default object, shared by the whole process, so the old values
    // must be read before the next lines overwrite them.
    SavedStatsConfig = Settings->StatsConfig;
    SavedFatigueEffect = Settings->BloodFatigueEffect;
    Settings->StatsConfig = TSoftObjectPtr<UStatsConfig>(Config);
    Settings->BloodFatigueEffect = UStatsTestFatigueEffect::StaticClass();
    SavedOverrideEffect = Settings->BloodOverrideEffect;
    Settings->BloodOverrideEffect = UStatsTestBloodOverrideEffect::StaticClass();
}

void StatsWorldTest::TearDown()
{
    // Restored before DestroyAllObjects, because until then the settings refer to Config, which is
    // about to be destroyed.
    UVantrelStatsSettings* Settings = GetMutableDefault<UVantrelStatsSettings>();
    Settings->StatsConfig = SavedStatsConfig;
    Settings->BloodFatigueEffect = SavedFatigueEffect;
    Settings->BloodOverrideEffect = SavedOverrideEffect;
    World->CleanupWorld();
    DestroyAllObjects();
}

AStatsTestCharacter* StatsWorldTest::Spawn(EKind Kind)
{
    auto* C = World->SpawnActor<AStatsTestCharacter>();
    if (Kind == EKind::Player)
    {
        // No call hands the sets to the ability system; their only link is the character as outer,
        // and they exist before InitAbilityActorInfo runs. Both branches use the name
        // CharacterAttributeSet, so a character has just one set under it.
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

StatsWorldTest::FVampire StatsWorldTest::SpawnVampire(int32 Segments, float PerSegment, float Blood)
{
    FVampire V;
    V.State = World->SpawnActor<AStatsTestPlayerState>();
    V.Bar = V.State->BloodBar;
    V.Set = V.Bar->VampireAttributeSet;
    V.Pawn = Spawn(EKind::Player);
    // The tag goes on before SetPawnPrivate, so whatever reacts to the pawn change already sees a
    // vampire.
    V.Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire);
    V.State->SetPawnPrivate(V.Pawn);
    // The blood attributes belong to the bar's set, so they are written only after the pawn has
    // been linked to the player state. Capacity comes before blood: SpawnVampire(5, 100, 250) sets
    // up 5 segments of 100 and then fills 250 of the 500.
    SetBase(*V.Pawn, UVampireAttributeSet::GetBloodPerSegmentAttribute(), PerSegment);
    SetBase(*V.Pawn, UVampireAttributeSet::GetBloodSegmentCountAttribute(), float(Segments));
    SetBase(*V.Pawn, UVampireAttributeSet::GetBloodPermDamageAttribute(), 0.0f);
    SetBase(*V.Pawn, UVampireAttributeSet::GetBloodAttribute(), Blood);
    return V;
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
        // The character stands as both instigator and causer. The spec is still applied by the
        // target to itself, so only the context tells who dealt the effect.
        Context.AddInstigator(Instigator, Instigator);
    }
    C.AbilitySystem->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Effect, Context, 1.0f));
}
