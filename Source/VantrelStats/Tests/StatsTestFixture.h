#pragma once
// A world with characters that carry the game's attribute sets, a stats config whose effect classes are the small
// marker effects below, and one-modifier instant effects to execute on them.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "CharDevAttributeSet.h"
#include "CharacterBaseAttributeSet.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerState.h"
#include "BloodBarComponent.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "PlayerAttributeSet.h"
#include "StatsConfig.h"
#include "VampireAttributeSet.h"
#include "VantrelStatsSettings.h"

#include <gtest/gtest.h>

// Infinite effects without modifiers: their presence on a component tells that they were applied.
#define STATS_TEST_MARKER_EFFECT(Name)                                                                                 \
    class Name : public UGameplayEffect                                                                                \
    {                                                                                                                  \
        QS_CLASS(Name, UGameplayEffect)                                                                                \
    public:                                                                                                            \
        Name() { DurationPolicy = EGameplayEffectDurationType::Infinite; }                                             \
    };
STATS_TEST_MARKER_EFFECT(UStatsTestDeathEffect)
STATS_TEST_MARKER_EFFECT(UStatsTestPreDeathEffect)
STATS_TEST_MARKER_EFFECT(UStatsTestSecondChanceEffect)
STATS_TEST_MARKER_EFFECT(UStatsTestBloodReviveEffect)
STATS_TEST_MARKER_EFFECT(UStatsTestFatigueEffect)

// Adds "Combat.Damage.Health" of its spec to the target's DealtDamage.
class UStatsTestDealtDamageEffect : public UGameplayEffect
{
    QS_CLASS(UStatsTestDealtDamageEffect, UGameplayEffect)
public:
    UStatsTestDealtDamageEffect();
};

// Pins blood and its permanent damage to the lock's set-by-caller values while active.
class UStatsTestBloodOverrideEffect : public UGameplayEffect
{
    QS_CLASS(UStatsTestBloodOverrideEffect, UGameplayEffect)
public:
    UStatsTestBloodOverrideEffect();
};

// Grants "Effect.Blood.Fatigue" while active.
class UStatsTestFatigueTagEffect : public UGameplayEffect
{
    QS_CLASS(UStatsTestFatigueTagEffect, UGameplayEffect)
public:
    UStatsTestFatigueTagEffect();
};

class APlayerState;
class UBloodBarComponent;

// A player state with its blood bar.
class AStatsTestPlayerState : public APlayerState
{
    QS_CLASS(AStatsTestPlayerState, APlayerState)
public:
    AStatsTestPlayerState();
    UBloodBarComponent* BloodBar = nullptr;
};

// A pawn with an ability system and the sets a character of the given kind carries.
class AStatsTestCharacter : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(AStatsTestCharacter, APawn)
public:
    AStatsTestCharacter();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

class StatsWorldTest : public testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    enum class EKind
    {
        Npc,    // the character base set
        Player, // the player set and the character-development set
    };
    AStatsTestCharacter* Spawn(EKind Kind = EKind::Npc);
    // A player state whose bar lends its vampire set to a new player pawn: Segments of PerSegment blood, no
    // permanent damage, Blood blood.
    struct FVampire
    {
        AStatsTestPlayerState* State = nullptr;
        UBloodBarComponent* Bar = nullptr;
        AStatsTestCharacter* Pawn = nullptr;
        UVampireAttributeSet* Set = nullptr;
    };
    FVampire SpawnVampire(int32 Segments, float PerSegment, float Blood);
    static UCharacterBaseAttributeSet& Base(AStatsTestCharacter& C) { return *const_cast<UCharacterBaseAttributeSet*>(C.AbilitySystem->GetSet<UCharacterBaseAttributeSet>()); }

    // Executes one instant modifier on the character (asset tags on the effect, the context instigated by Instigator).
    void Execute(AStatsTestCharacter& C, const FGameplayAttribute& Attribute, EGameplayModOp Op, float Magnitude,
                 const FGameplayTagContainer& AssetTags = FGameplayTagContainer(), AStatsTestCharacter* Instigator = nullptr);
    void SetBase(AStatsTestCharacter& C, const FGameplayAttribute& Attribute, float Value) { C.AbilitySystem->SetNumericAttributeBase(Attribute, Value); }
    float Value(AStatsTestCharacter& C, const FGameplayAttribute& Attribute) { return C.AbilitySystem->GetNumericAttribute(Attribute); }
    template <typename T>
    int32 Count(AStatsTestCharacter& C) { return C.AbilitySystem->GetGameplayEffectCount(T::StaticClass(), nullptr); }

    UWorld* World = nullptr;
    UStatsConfig* Config = nullptr;

private:
    TSoftObjectPtr<UStatsConfig> SavedStatsConfig;
    TSubclassOf<UGameplayEffect> SavedFatigueEffect;
    TSubclassOf<UGameplayEffect> SavedOverrideEffect;
};
