#pragma once
// What a gameplay cue (a visible or audible reaction named by a tag under "GameplayCue") is told.
#include "Abilities/GameplayEffectSpec.h"
#include "Core/Math.h"
#include "Tags/GameplayTagContainer.h"

class AActor;
class USceneComponent;

QS_ENUM(EGameplayCueEvent, uint8, OnActive, WhileActive, Executed, Removed)

// One cue tag as content names it.
struct FGameplayCueTag
{
    QS_STRUCT(FGameplayCueTag)
    FGameplayTag GameplayCueTag;
    bool IsValid() const { return GameplayCueTag.IsValid(); }
};

struct FGameplayCueParameters
{
    float RawMagnitude = 0.0f;
    TWeakObjectPtr<AActor> Instigator;
    TWeakObjectPtr<AActor> EffectCauser;
    TWeakObjectPtr<UObject> SourceObject;
    int32 AbilityLevel = 1;
    FGameplayEffectContextHandle EffectContext;
    TWeakObjectPtr<USceneComponent> TargetAttachComponent;
    // The effect spec's captured source tags, then its asset tags.
    FGameplayTagContainer AggregatedSourceTags;
    FVector Location;
    FVector Normal;

    // From a spec: its context (instigator, causer, source object) and its tags.
    static FGameplayCueParameters FromSpec(const FGameplayEffectSpec& Spec);
};
