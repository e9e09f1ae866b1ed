#pragma once
// A gameplay effect made ready to apply: the effect class's defaults, a level, who caused it (the context), its
// duration and period, the magnitudes its caller sets by gameplay tag or name, tags beyond the effect's own, and
// the tags and attributes captured from its source and target.
#include "Abilities/GameplayEffectTypes.h"
#include "Core/Math.h"
#include "Tags/GameplayTagContainer.h"

#include <memory>
#include <unordered_map>
#include <vector>

class AActor;
class UGameplayEffect;
struct FHitResult;

// Who and what caused an effect.
struct FGameplayEffectContext
{
    TWeakObjectPtr<AActor> Instigator;
    TWeakObjectPtr<AActor> EffectCauser;
    TWeakObjectPtr<AActor> OriginalInstigator;
    TWeakObjectPtr<UObject> SourceObject;
    TWeakObjectPtr<UAbilitySystemComponent> InstigatorAbilitySystemComponent;
    const UClass* AbilityClass = nullptr;
    int32 AbilityLevel = 1;
    std::vector<TWeakObjectPtr<AActor>> Actors;
    // Where the effect struck, when it came from a hit; null otherwise.
    std::shared_ptr<const FHitResult> HitResult;
    // Where in the world the effect came from, when its maker said so.
    FVector WorldOrigin;
    bool bHasWorldOrigin = false;
};

// Shares one context among the specs that copy it; the default handle holds none (and answers null).
class FGameplayEffectContextHandle
{
public:
    FGameplayEffectContextHandle() = default;
    explicit FGameplayEffectContextHandle(std::shared_ptr<FGameplayEffectContext> InData) : Data(std::move(InData)) {}

    bool IsValid() const { return Data != nullptr; }
    FGameplayEffectContext* Get() const { return Data.get(); }
    // Sets instigator (also the original instigator) and causer; the instigator's ability system is looked up.
    void AddInstigator(AActor* InInstigator, AActor* InEffectCauser);
    void AddSourceObject(const UObject* NewSourceObject);
    void AddActors(const std::vector<AActor*>& InActors, bool bReset = false);
    AActor* GetInstigator() const;
    AActor* GetEffectCauser() const;
    AActor* GetOriginalInstigator() const;
    UObject* GetSourceObject() const;
    UAbilitySystemComponent* GetInstigatorAbilitySystemComponent() const;
    std::vector<AActor*> GetActors() const;
    // Keeps a copy of the hit; one already kept is replaced only with bReset (else the call is refused, logged).
    void AddHitResult(const FHitResult& InHitResult, bool bReset = false);
    // The kept hit, or null without one (or without a context).
    const FHitResult* GetHitResult() const;
    // Records where in the world the effect came from (replacing an earlier origin); nothing without a context.
    void AddOrigin(const FVector& InOrigin);
    bool HasOrigin() const { return Data && Data->bHasWorldOrigin; }
    // The recorded origin; zero without one.
    FVector GetOrigin() const { return HasOrigin() ? Data->WorldOrigin : FVector(); }

private:
    std::shared_ptr<FGameplayEffectContext> Data;
};

// An attribute captured for a spec: from the source when the effect spec is made, from the target when it is applied.
// A snapshot keeps the value then; otherwise the live value is read at every evaluation.
struct FGameplayEffectCapturedAttribute
{
    FGameplayEffectAttributeCaptureDefinition Definition;
    TWeakObjectPtr<UAbilitySystemComponent> From;
    float SnapshotValue = 0.0f;
    bool bCaptured = false;
};

struct FGameplayEffectSpec
{
    FGameplayEffectSpec() = default;
    // The plain UGameplayEffect default object is allowed. A level of -1 is the default level, 1.
    explicit FGameplayEffectSpec(const UGameplayEffect* InDef, float InLevel = 1.0f);
    FGameplayEffectSpec(const UGameplayEffect* InDef, const FGameplayEffectContextHandle& InContext, float InLevel = 1.0f);

    const UGameplayEffect* Def = nullptr;
    // Granted to the target with the effect, on top of the effect's own granted tags.
    FGameplayTagContainer DynamicGrantedTags;
    // Carried with the effect's own asset tags.
    FGameplayTagContainer DynamicAssetTags;
    // The source's owned tags when the effect spec was made, the target's when it was applied.
    FGameplayTagContainer CapturedSourceTags;
    FGameplayTagContainer CapturedTargetTags;
    // Stacks this spec stands for in its active entry.
    int32 StackCount = 1;

    float GetLevel() const { return Level; }
    // Recomputes an unlocked duration at the new level.
    void SetLevel(float InLevel);
    const FGameplayEffectContextHandle& GetContext() const { return Context; }
    FGameplayEffectContextHandle& GetContext() { return Context; }
    void SetContext(const FGameplayEffectContextHandle& InContext) { Context = InContext; }

    // Seconds; 0: instant, -1: infinite.
    float GetDuration() const { return Duration; }
    // A locked duration is kept by application instead of being computed from the definition.
    void SetDuration(float NewDuration, bool bLockDuration);
    bool IsDurationLocked() const { return bDurationLocked; }
    // From the definition at the effect spec's level (a set-by-caller duration read without a warning, 0 when missing);
    // a locked duration is kept.
    void CalculateDuration();
    // Seconds between executions at the effect spec's level; 0 when not periodic.
    float GetPeriod() const;

    // Sets (or overwrites) the magnitude under the tag; an invalid tag sets nothing.
    void SetSetByCallerMagnitude(FGameplayTag DataTag, float Magnitude);
    void SetSetByCallerMagnitude(FName DataName, float Magnitude);
    // The magnitude under the tag, or DefaultIfNotFound (reported when bWarnIfNotFound).
    float GetSetByCallerMagnitude(FGameplayTag DataTag, bool bWarnIfNotFound = true, float DefaultIfNotFound = 0.0f) const;
    float GetSetByCallerMagnitude(FName DataName, bool bWarnIfNotFound = true, float DefaultIfNotFound = 0.0f) const;
    bool HasSetByCallerMagnitude(FGameplayTag DataTag) const { return SetByCallerTagMagnitudes.count(DataTag) != 0; }
    bool HasSetByCallerMagnitude(FName DataName) const { return SetByCallerNameMagnitudes.count(DataName) != 0; }
    const std::unordered_map<FGameplayTag, float>& GetSetByCallerTagMagnitudes() const { return SetByCallerTagMagnitudes; }

    // The definition's asset tags (authored order), then the dynamic ones.
    void GetAllAssetTags(FGameplayTagContainer& OutContainer) const;
    FGameplayTagContainer GetAllAssetTags() const;
    // The definition's granted tags, then the dynamic ones.
    void GetAllGrantedTags(FGameplayTagContainer& OutContainer) const;

    // Captured attributes: added by definition (once each) and captured from a component.
    void AddCaptureDefinition(const FGameplayEffectAttributeCaptureDefinition& Definition);
    // Captures every definition of that source from the component (again, for one captured before).
    void CaptureAttributes(UAbilitySystemComponent* From, EGameplayEffectAttributeCaptureSource Source);
    const FGameplayEffectCapturedAttribute* FindCapturedAttribute(const FGameplayEffectAttributeCaptureDefinition& Definition) const;
    // The captured value: the snapshot, or the live current value; false when the definition was not captured.
    bool AttemptCalculateCapturedAttributeMagnitude(const FGameplayEffectAttributeCaptureDefinition& Definition, float& OutMagnitude) const;
    const std::vector<FGameplayEffectCapturedAttribute>& GetCapturedAttributes() const { return CapturedAttributes; }

private:
    // Duration writes of active effects.
    friend class UAbilitySystemComponent;

    float Level = 1.0f;
    FGameplayEffectContextHandle Context;
    float Duration = 0.0f;
    bool bDurationLocked = false;
    std::unordered_map<FGameplayTag, float> SetByCallerTagMagnitudes;
    std::unordered_map<FName, float> SetByCallerNameMagnitudes;
    std::vector<FGameplayEffectCapturedAttribute> CapturedAttributes;
};

// A spec shared by those who keep and reuse it (copies of the handle name the same spec); the default holds none.
struct FGameplayEffectSpecHandle
{
    FGameplayEffectSpecHandle() = default;
    explicit FGameplayEffectSpecHandle(FGameplayEffectSpec* DataPtr) : Data(DataPtr) {}

    bool IsValid() const { return Data != nullptr; }
    std::shared_ptr<FGameplayEffectSpec> Data;
};
