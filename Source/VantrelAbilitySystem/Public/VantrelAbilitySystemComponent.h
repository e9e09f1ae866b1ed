#pragma once
// The game's layer over the ability-system component: every character carries one (through the main module's
// subclass). It records persistent effects with their start and, for infinite ones, an end on the game clock; they
// survive a save through the ability subsystem and are re-applied after a load with the start they had. It answers
// segment queries over those records, prolongs active effects, copies applied effects to a linked component,
// announces granted and removed abilities and the bleeding overflow. Game thread only.
//
// registered (subsystem and persistency component known) -> begun play, waiting for the save system -> (while the
// subsystem loads saved effect classes) waiting for OnEffectsLoaded -> initialised (records restored, handlers
// bound) -> ended (every binding removed).
#include "Abilities/AbilitySystemComponent.h"
#include "Core/ScriptDelegate.h"
#include "SavedAbilityRecords.h"

class UPersistencyComponent;
class UVantrelAbilitySubsystem;
class UVantrelPersistentGEComponent;

// One active persistent effect.
struct FRuntimePersistentEffectData
{
    FGameplayEffectSpec Spec;
    FActiveGameplayEffectHandle ActiveGameplayEffectHandle;
    // The effect's persistence settings (owned by the effect).
    const UVantrelPersistentGEComponent* PersistentEffectComp = nullptr;
    // Infinite: game-clock milliseconds when recorded; with a duration: real-time seconds.
    FEffectStartTime StartTime;
    // Infinite: game-clock milliseconds after StartTime at which it expires (0: never); with a duration: the effect
    // spec's seconds, as a double.
    FEffectStartTime WorldDuration;
};

class UVantrelAbilitySystemComponent : public UAbilitySystemComponent
{
    QS_CLASS(UVantrelAbilitySystemComponent, UAbilitySystemComponent)
public:
    ~UVantrelAbilitySystemComponent() override;

    void OnRegister() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void OnGiveAbility(FGameplayAbilitySpec& Spec) override;
    void OnRemoveAbility(FGameplayAbilitySpec& Spec) override;
    // Restores the saved records, then binds the effect and clock handlers; waits for OnEffectsLoaded while the
    // subsystem still loads saved effect classes.
    virtual void InitializePersistentEffects();

    // --- prolonging ---
    // By ProlongValue seconds, or that fraction of the duration (bPercent); with bSetCurrentTimeAsStartTime the
    // effect restarts now with the new total and still ends when it would have without the restart.
    void ProlongEffect(FActiveGameplayEffectHandle Handle, float ProlongValue, bool bPercent, bool bSetCurrentTimeAsStartTime);
    // Every matching effect, then the cue once when any matched; nothing while dead.
    void ProlongEffects(const FGameplayEffectQuery& Query, float ProlongValue, bool bPercent, bool bSetCurrentTimeAsStartTime, FGameplayTag GameplayCueTag);
    void ExtendGameplayEffectDuration(FActiveGameplayEffectHandle Handle, float ExtraTime, bool bAddToRemainingTime);

    // --- linked component: receives a copy of every effect applied here ---
    void SetLinkedComponentForEffects(UAbilitySystemComponent* AbilitySystemComponentToCopyTo);
    void CopyEffectToLinkedASC(UAbilitySystemComponent* Source, const FGameplayEffectSpec& GameplayEffectSpec, FActiveGameplayEffectHandle ActiveGameplayEffectHandle);

    // --- segment queries over the persistent records (-1: none, or no clock) ---
    bool GetEffectUsesSegments(FActiveGameplayEffectHandle Handle) const;
    int32 GetEffectDurationInSegments(FActiveGameplayEffectHandle Handle) const;
    int32 GetEffectSegmentsLeft(FActiveGameplayEffectHandle Handle) const;
    // 1 for no class; the consumable bonus segments for a segmented consumable, else 0.
    float GetEffectClassDurationAdditionalSegments(TSubclassOf<UGameplayEffect> GameplayEffectClass) const;

    // --- small services ---
    // The first granted, active ability of the class (its primary instance when instanced per actor).
    UGameplayAbility* FindActiveAbilityInstanceByClass(const UClass* AbilityClass);
    bool CanActivateShadowstep(FGameplayAbilitySpecHandle& OutSpecHandle);
    // Loose count +1 or -1, with the tag-updated notification when the presence changed.
    void SetLooseGameplayTag(FGameplayTag Tag, bool bAdd);
    static UVantrelAbilitySystemComponent* GetVantrelAbilitySystemComponent(const AActor* Actor);
    // The owner's persistent id; 0 (no saved record) without a persistency component.
    int32 GetPersistentOwnerId() const;
    const std::vector<FRuntimePersistentEffectData>& GetPersistentEffects() const { return PersistentEffects; }

    TMulticastDelegate<void(FGameplayAbilitySpec&)> OnAbilityGiven;
    TMulticastDelegate<void(FGameplayAbilitySpec&)> OnAbilityRemoved;
    // On the source component, when a bleeding-overflow effect it caused lands on a target.
    TScriptMulticastDelegate<void(UAbilitySystemComponent* BleedingTarget)> OnBleedingEffectReapplied;
    TWeakObjectPtr<UAbilitySystemComponent> LinkedASC;
    // True only while saved effects are re-applied (the buff container leaves its limits alone meanwhile).
    bool bRestoringPersistentEffects = false;
    UPersistencyComponent* PersistencyComponent = nullptr;
    UVantrelAbilitySubsystem* AbilitySubsystem = nullptr;

protected:
    std::vector<FRuntimePersistentEffectData> PersistentEffects;

private:
    void SubscribeToSaveSystem();
    void RestorePersistentEffects();
    void HandleEffectAppliedToSelf(UAbilitySystemComponent* Source, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle);
    void HandleActiveEffectRemoved(const FActiveGameplayEffect& Effect);
    void HandleGameClockUpdated(int64 NewTime);
    void AddPersistentEffectRecord(const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle, FEffectStartTime StartTime);
    const FRuntimePersistentEffectData* FindSegmentedRecord(FActiveGameplayEffectHandle Handle) const;
    void UnbindAll();

    FDelegateHandle LinkedCopyHandle;
    FDelegateHandle SaveSystemHandle;
    FDelegateHandle ClockHandle;
    FDelegateHandle AppliedHandle;
    FDelegateHandle RemovedHandle;
    FDelegateHandle EffectsLoadedHandle;
    FDelegateHandle ProlongHandle;
};
