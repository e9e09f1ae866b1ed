#pragma once
// An effect that lasts while its cue is active: the game's actor cue notify (instanced, recycled by the cue
// manager). A looping effect on the target, optionally after a start delay and with a float parameter that follows
// an attribute of the target; a removal effect at removal, or a set time before the parent gameplay effect ends;
// and a designer hook one tick after removal.
//
// Per activation (OnActive to OnRemove): the removal effect fires at most once, the duration effect is released
// once, the delayed removal action runs at most once. An instance taken back from the pool starts its activation
// with its flags, start-delay timer, attribute binding and parent-effect handle reset.
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayCueManager.h"
#include "Cues/CueNotifyTypes.h"
#include "Framework/TimerManager.h"

class UAbilitySystemComponent;
class UNiagaraComponent;
class UNiagaraSystem;

class AGameplayCueNotify_Duration : public AGameplayCueNotify_Actor
{
    QS_CLASS(AGameplayCueNotify_Duration, AGameplayCueNotify_Actor)
public:
    AGameplayCueNotify_Duration();

    // Starts watching the parent effect and spawns (or schedules) the duration effect. False.
    bool OnActive(AActor* MyTarget, const FGameplayCueParameters& Parameters) override;
    // Binds the attribute parameter; ticks while it blends. False.
    bool WhileActive(AActor* MyTarget, const FGameplayCueParameters& Parameters) override;
    // Releases the duration effect, fires the removal effect, schedules the delayed action, unbinds. False.
    bool OnRemove(AActor* MyTarget, const FGameplayCueParameters& Parameters) override;
    // Fires the removal effect early and blends the attribute parameter.
    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason Reason) override;
    bool Recycle() override;

    // Follows AttributeBasedNiagaraProperty's attribute on the target's ability system (the current value at once).
    void BindToAttributeChange(AActor* Target);
    void UnbindFromAttributeChange(AActor* Target);
    // The first active effect on the target whose tags match one of the parameters' source tags under
    // "ActiveFocusAbility"; invalid when none.
    FActiveGameplayEffectHandle GetEffectHandle(AActor* MyTarget, const FGameplayCueParameters& Parameters) const;
    AActor* GetTargetCached() const { return TargetCached.Get(); }
    // The point of an arc from start to end after ElapsedTime of TravelTime: eased along the line, bulging by
    // ArcHeight (world Z) and ArcWidth (world Y) at mid-flight. Progress is clamped to [0, 1]; a TravelTime of 0 or
    // less is there at once.
    static FVector GetUpdatedPosition(const FVector& StartLocation, const FVector& EndLocation, float ElapsedTime, float TravelTime, float ArcHeight, float Exponent,
                                      float ArcWidth);

    // Designers' conversion of an attribute value into the parameter's range; 0 without one.
    virtual float GetAttributeAsPercentage(float NewValue) { return 0.0f; }
    // Runs one tick after removal with bFireTickDelayedRemovalAction.
    virtual void RemovalTickDelayedAction(AActor* MyTarget) {}

    // The start delay is still pending (tests and lists read it).
    bool IsStartDelayPending() const;

    FName DefaultBoneForVfxSpawn = FName("root");
    TCreatureTypeMap<FName> CreaturesDefaultBoneNamesForGameplayCueVFX;
    // The spawned duration effect while it plays.
    UNiagaraComponent* DurationEffectComponent = nullptr;
    UNiagaraSystem* DurationEffect = nullptr;
    FNiagaraParamMap DefaultNiagaraParams;
    std::vector<FNiagaraParamVariantToCreatureType> NiagaraParamsToCreatureTypeOverride;
    // Seconds between activation and the duration effect's spawn.
    float DurationEffectStartDelay = 0.0f;
    bool bDetachFromBone = false;
    FVector DefaultLocationOffsetForVfxSpawn;
    TCreatureTypeMap<FVector> CreaturesLocationOffsetForVfxSpawn;
    FRotator RotatorOffset;
    FAttributeBasedNiagaraProperty AttributeBasedNiagaraProperty;
    FName DefaultBoneForRemovalVfxSpawn = FName("root");
    TCreatureTypeMap<FName> CreaturesDefaultBoneNamesForRemovalGameplayCueVFX;
    UNiagaraSystem* RemovalEffect = nullptr;
    FNiagaraParamMap RemovalEffectDefaultNiagaraParams;
    std::vector<FNiagaraParamVariantToCreatureType> RemovalEffectNiagaraParamsToCreatureTypeOverride;
    FRotator RemovalEffectRotatorOffset;
    // Above 0: the removal effect fires this many seconds before the parent effect ends.
    float TimeBeforeEndToFireRemovalEffect = 0.0f;
    bool bFireTickDelayedRemovalAction = false;
    // The active effect whose remaining time is watched.
    FActiveGameplayEffectHandle ParentEffectHandle;
    bool bWasRemovalEffectFired = false;

private:
    void SpawnDurationEffect(AActor* Target);
    void SpawnRemovalEffect(AActor* Target);
    void ReleaseDurationEffect();
    void ApplyAttributeValue(float NewValue);
    void PushPropertyValue();
    void RunDelayedRemovalAction();

    TWeakObjectPtr<AActor> TargetCached;
    bool bDurationEffectReleased = false;
    bool bDelayedRemovalActionDone = false;
    bool bDelayedRemovalActionPending = false;
    FTimerHandle StartDelayTimerHandle;
    FDelegateHandle AttributeChangeHandle;
    TWeakObjectPtr<UAbilitySystemComponent> BoundAbilitySystem;
    // Counts activations: a call scheduled by an earlier one finds a newer count and does nothing.
    uint32 ActivationSerial = 0;
};
