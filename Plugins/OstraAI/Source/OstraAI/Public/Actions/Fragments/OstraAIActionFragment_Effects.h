#pragma once
// The fragments that act on the character or the world once: gameplay effects, abilities, sounds, particle systems,
// the hit stop and the parry window. Only an ability, and an effect removed at the action's end, run on; the rest
// answer false from Start and never hold the action open.
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Actions/OstraAIActionFragment.h"
#include "Core/Math.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "OstraAINPCSoundConfig.h"

#include <map>

class UAbilitySystemComponent;
class UCurveFloat;
class UGameplayEffect;
class UNiagaraSystem;
class UAkComponent;
class UOstraAIActionAbility;
struct FGameplayEffectSpecHandle;

struct FOstraAIActionFragmentInstanceData_Ability : FOstraAIActionFragmentInstanceData
{
    QS_DERIVED_STRUCT(FOstraAIActionFragmentInstanceData_Ability, FOstraAIActionFragmentInstanceData)
    // The granted spec; -1 when none.
    int32 AbilitySpecHandle = -1;
};

struct FOstraAIActionFragmentInstanceData_GameplayEffect : FOstraAIActionFragmentInstanceData
{
    QS_DERIVED_STRUCT(FOstraAIActionFragmentInstanceData_GameplayEffect, FOstraAIActionFragmentInstanceData)
    FActiveGameplayEffectHandle ActiveEffect;
    bool bApplied = false;
};

// Gives the ability to the character and activates it with the action as the event's object; the ability's end
// finishes the fragment.
struct FOstraAIActionFragment_Ability : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Ability, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    void InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    void End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    FString GetNodeLabel() const override;
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Ability"); }
    FColor GetNodeColor() const override { return FColor{0xCC, 0x4A, 0xD9, 255}; }
    TSubclassOf<UOstraAIActionAbility> AbilityClass;
    // Completes the branch; nothing below it is collected.
    bool bStandalone = true;
};

// Applies the effect to the character (or its target), with set-by-caller magnitudes.
struct FOstraAIActionFragment_GameplayEffect : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_GameplayEffect, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    void InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    void End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    FString GetNodeLabel() const override { return "Deprecated - use QuillstoneAIActionFragment_GameplayEffect instead!!!"; }
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Effect"); }
    FColor GetNodeColor() const override { return FColor{0x7C, 0x5A, 0x79, 255}; }
    // The outgoing spec of EffectClass from the receiver's component with the set-by-caller magnitudes.
    virtual FGameplayEffectSpecHandle MakeSpecHandle(UOstraAIActionExecutionContext& Context, UAbilitySystemComponent& Receiver,
                                                     const FGameplayEffectContextHandle& EffectContext) const;

    TSubclassOf<UGameplayEffect> EffectClass;
    std::map<FGameplayTag, float> SetByCallerParams;
    bool bApplyToTarget = false;
    bool bApplyOnlyIfTargetIsHit = false;
    bool bCausedByTarget = false;
    // The effect stays until the action ends; the fragment does not hold the action open.
    bool bRemoveOnActionComplete = false;
};

// Plays the sound configuration's events of SoundTag on the character's audio component.
struct FOstraAIActionFragment_Sound : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Sound, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    FString GetNodeLabel() const override { return "Deprecated - use QuillstoneAIActionFragment_Sound instead!!!"; }
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Sound"); }
    FColor GetNodeColor() const override { return FColor{0x1C, 0x3A, 0x39, 255}; }
    // None for this kind; the game's kind finds the character's audio component.
    virtual UAkComponent* FindAudioComponent(UOstraAIActionExecutionContext& Context) const { return nullptr; }

    FGameplayTag SoundTag;
    // Stored, not read.
    TSoftObjectPtr<UAkAudioEvent> SoundEvent;
    std::vector<FSwitchParams> SoundSwitches;
};

// Spawns the system at the hit (or the character) plus Offset, or on the attacker's weapon for a hit.
struct FOstraAIActionFragment_Niagara : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Niagara, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    FString GetNodeLabel() const override;
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Gears"); }
    FColor GetNodeColor() const override { return FColor{0x1C, 0x3A, 0x39, 255}; }
    // The scale of a system on the weapon, against the weapon's size factor.
    static constexpr float WeaponScale = 1.5f;

    UNiagaraSystem* NiagaraSystem = nullptr;
    FVector Offset;
    bool bAttachToAttackerWeapon = false;
};

// Plays the curve on the board's hit-stop timeline for this action's montages.
struct FOstraAIActionFragment_HitStop : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_HitStop, FOstraAIActionFragment)
    static inline const FName TrackName{"HitStopTrackName"};
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    FString GetNodeLabel() const override { return "Hit Stop"; }
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Animation"); }
    FColor GetNodeColor() const override { return FColor{0xAC, 0x3A, 0x39, 255}; }
    UCurveFloat* HitStopTimeline = nullptr;
};

// Collected with no effect of its own; the combat reads the multiplier.
struct FOstraAIActionFragment_OverrideParryWindow : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_OverrideParryWindow, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    FString GetNodeLabel() const override { return "Override Parry Window"; }
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Animation"); }
    FColor GetNodeColor() const override { return FColor{0xAC, 0xFF, 0x39, 255}; }
    float ParryWindowMultiplier = 1.0f;
};
