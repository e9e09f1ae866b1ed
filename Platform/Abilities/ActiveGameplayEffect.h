#pragma once
// An effect in force on an ability system, the query that finds effects, and the container the effect
// components are told about.
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"

class UAbilitySystemComponent;

struct FActiveGameplayEffect;

// One active effect's removal, as its removed events tell it.
struct FGameplayEffectRemovalInfo
{
    bool bPrematureRemoval = false;
    int32 StackCount = 0;
    const FActiveGameplayEffect* ActiveEffect = nullptr;
};using FOnActiveGameplayEffectRemoved_Info = TMulticastDelegate<void(const FGameplayEffectRemovalInfo&)>;

// What an active effect keeps: its handle, its own copy of the effect spec it was applied with, when it started (world
// time), and its timers in the world's timer manager.
struct FActiveGameplayEffect
{
    FActiveGameplayEffectHandle Handle;
    FGameplayEffectSpec Spec;
    // World seconds; moved by ModifyActiveEffectStartTime and by pauses of the duration timer (brought up to date
    // whenever the component hands the entry out).
    mutable double StartWorldTime = 0.0;
    // Contributes nothing to aggregation while set.
    bool bIsInhibited = false;
    // Its removal has begun: it no longer aggregates, stacks or executes.
    bool bIsPendingRemove = false;
    // Its removal has run its events: lookups no longer find it, and it is gone once no walk of the component runs.
    bool bRemoved = false;
    // Its cues were added (and are removed with it).
    bool bCuesAdded = false;
    // Raised once, when the entry is removed (its last stack, on request or on expiry).
    FOnActiveGameplayEffectRemoved_Info OnRemoved;
    FTimerHandle DurationHandle;
    FTimerHandle PeriodHandle;
    // The modifiers as evaluated at application (magnitudes of one stack).
    std::vector<FGameplayModifierEvaluatedData> Modifiers;

    float GetDuration() const { return Spec.GetDuration(); }
    float GetPeriod() const { return Spec.GetPeriod(); }
    int32 GetStackCount() const { return Spec.StackCount; }
    float GetLevel() const { return Spec.GetLevel(); }
    // Seconds left at the world time: start + duration − now, at least 0; -1 for an infinite effect.
    float GetTimeRemaining(double WorldTime) const;
    double GetEndTime() const { return StartWorldTime + GetDuration(); }
};

// What an effect component's hooks are given: the active effects of the component the effect is on.
struct FActiveGameplayEffectsContainer
{
    UAbilitySystemComponent* Owner = nullptr;
};

// Finds active effects by owning tags, effect tags, source object and definition class (or a subclass). Unset
// parts match everything; a query with no part set matches every effect.
struct FGameplayEffectQuery
{
    // Any of these among the effect's granted and asset tags.
    FGameplayTagContainer OwningTagsAny;
    // Any of these among the effect's asset tags.
    FGameplayTagContainer EffectTagsAny;
    const UObject* EffectSource = nullptr;
    const UClass* EffectDefinition = nullptr;

    static FGameplayEffectQuery MakeQuery_MatchAnyOwningTags(const FGameplayTagContainer& InTags);
    static FGameplayEffectQuery MakeQuery_MatchAnyEffectTags(const FGameplayTagContainer& InTags);
    bool Matches(const FActiveGameplayEffect& Effect) const;
};
