/*
 * Keeps a Niagara effect on a target while a gameplay cue lasts, and can play a second effect as
 * it ends. OnActive clears what an earlier activation left and spawns the effect, at once or after
 * a delay; WhileActive ties an effect parameter to a gameplay attribute; OnRemove releases the
 * effect, plays the removal effect and drops the binding. Tick fires the removal effect shortly
 * before the parent gameplay effect expires and eases the attribute value. Instances are reused,
 * so the released, fired and done flags and the activation serial keep one activation from acting
 * on the next.
 */
#include "Cues/GameplayCueNotify_Duration.h"
#include "CombatHelpers.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(AGameplayCueNotify_Duration, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, DefaultBoneForVfxSpawn);
    QS_PROPERTY(C, CreaturesDefaultBoneNamesForGameplayCueVFX);
    QS_PROPERTY(C, DurationEffectComponent, EPropertyFlags::Transient);
    QS_PROPERTY(C, DurationEffect);
    QS_PROPERTY(C, DefaultNiagaraParams);
    QS_PROPERTY(C, NiagaraParamsToCreatureTypeOverride);
    QS_PROPERTY(C, DurationEffectStartDelay);
    QS_PROPERTY(C, bDetachFromBone);
    QS_PROPERTY(C, DefaultLocationOffsetForVfxSpawn);
    QS_PROPERTY(C, CreaturesLocationOffsetForVfxSpawn);
    QS_PROPERTY(C, RotatorOffset);
    QS_PROPERTY(C, AttributeBasedNiagaraProperty);
    QS_PROPERTY(C, DefaultBoneForRemovalVfxSpawn);
    QS_PROPERTY(C, CreaturesDefaultBoneNamesForRemovalGameplayCueVFX);
    QS_PROPERTY(C, RemovalEffect);
    QS_PROPERTY(C, RemovalEffectDefaultNiagaraParams);
    QS_PROPERTY(C, RemovalEffectNiagaraParamsToCreatureTypeOverride);
    QS_PROPERTY(C, RemovalEffectRotatorOffset);
    QS_PROPERTY(C, TimeBeforeEndToFireRemovalEffect);
    QS_PROPERTY(C, bFireTickDelayedRemovalAction);
    QS_PROPERTY(C, bWasRemovalEffectFired, EPropertyFlags::Transient);
})

using namespace CombatHelpers;

AGameplayCueNotify_Duration::AGameplayCueNotify_Duration()
{
    bAutoDestroyOnRemove = true;
    bAllowMultipleWhileActiveEvents = false;
    NumPreallocatedInstances = 3;
    PrimaryActorTick.bCanEverTick = true;
    // Ticking stays off until OnActive has an expiry to watch or WhileActive has a value to
    // smooth; Recycle switches it off again.
    PrimaryActorTick.bStartWithTickEnabled = false;
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("RootComponent"));
}

bool AGameplayCueNotify_Duration::OnActive(AActor* MyTarget, const FGameplayCueParameters& Parameters)
{
    // Whatever an earlier activation left behind is finished first.
    if (bDelayedRemovalActionPending)
    {
        // This must run before TargetCached is overwritten below, since the pending action belongs
        // to the earlier target.
        RunDelayedRemovalAction();
    }
    if (DurationEffectComponent || IsStartDelayPending())
    {
        // ReleaseDurationEffect returns at once while this flag is set, so it is cleared to make
        // sure the old component or start timer really goes.
        bDurationEffectReleased = false;
        ReleaseDurationEffect();
    }
    if (BoundAbilitySystem.IsValid() || AttributeChangeHandle.IsValid())
    {
        UnbindFromAttributeChange(BoundAbilitySystem.IsValid() ? BoundAbilitySystem->GetOwner() : nullptr);
    }
    // A next-tick callback still queued from an earlier activation holds the old number and will
    // do nothing when it runs.
    ++ActivationSerial;
    ParentEffectHandle = FActiveGameplayEffectHandle();

    bWasRemovalEffectFired = false;
    bDelayedRemovalActionDone = false;
    TargetCached = MyTarget;
    // The parent effect is looked up only if a lead time is set; otherwise the handle stays
    // invalid and the removal effect waits for OnRemove.
    if (TimeBeforeEndToFireRemovalEffect > 0.0f)
    {
        ParentEffectHandle = GetEffectHandle(MyTarget, Parameters);
        SetActorTickEnabled(true);
    }
    if (DurationEffect)
    {
        bDurationEffectReleased = false;
        if (DurationEffectStartDelay <= 0.0f)
        {
            SpawnDurationEffect(MyTarget);
        }
        else if (UWorld* World = GetWorld())
        {
            // Both the cue and the target are held weakly, as either may be gone when the delay
            // ends. A lost target arrives as null, and SpawnDurationEffect then returns without
            // spawning.
            World->GetTimerManager().SetTimer(StartDelayTimerHandle, FTimerDelegate::CreateWeakLambda(this, [this, Target = TWeakObjectPtr<AActor>(MyTarget)] {
                                                  // The timer has fired, so its handle is dropped;
                                                  // later checks must not take it for a start that is
                                                  // still pending.
                                                  StartDelayTimerHandle.Invalidate();
                                                  SpawnDurationEffect(Target.Get());
                                              }),
                                              DurationEffectStartDelay, false);
        }
    }
    return false;
}

bool AGameplayCueNotify_Duration::WhileActive(AActor* MyTarget, const FGameplayCueParameters& Parameters)
{
    // Binding also applies the attribute's present value, so the property does not wait for the
    // first change.
    BindToAttributeChange(MyTarget);
    if (AttributeBasedNiagaraProperty.IsSet() && AttributeBasedNiagaraProperty.bSmoothAttributeChange)
    {
        SetActorTickEnabled(true);
    }
    return AGameplayCueNotify_Actor::WhileActive(MyTarget, Parameters);
}

bool AGameplayCueNotify_Duration::OnRemove(AActor* MyTarget, const FGameplayCueParameters& Parameters)
{
    if (AttributeBasedNiagaraProperty.IsSet() && AttributeBasedNiagaraProperty.bSmoothAttributeChange)
    {
        SetActorTickEnabled(false);
    }
    ReleaseDurationEffect();
    if (MyTarget)
    {
        // This has to come before UnbindFromAttributeChange, which zeroes the property value that
        // the removal effect copies. If Tick already fired the effect early, the call does
        // nothing.
        SpawnRemovalEffect(MyTarget);
        UWorld* World = GetWorld();
        if (bFireTickDelayedRemovalAction && World)
        {
            bDelayedRemovalActionPending = true;
            World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this, Serial = ActivationSerial] {
                // If the cue was activated again before this tick, OnActive has already run the
                // action, and TargetCached now belongs to the new activation.
                if (Serial == ActivationSerial)
                {
                    RunDelayedRemovalAction();
                }
            }));
        }
    }
    UnbindFromAttributeChange(MyTarget);
    return AGameplayCueNotify_Actor::OnRemove(MyTarget, Parameters);
}

void AGameplayCueNotify_Duration::RunDelayedRemovalAction()
{
    bDelayedRemovalActionPending = false;
    if (TargetCached.IsValid() && !bDelayedRemovalActionDone)
    {
        // Set before the call, so that the action cannot run a second time for this activation,
        // either from here or from EndPlay.
        bDelayedRemovalActionDone = true;
        RemovalTickDelayedAction(TargetCached.Get());
        TargetCached.Reset();
    }
}

void AGameplayCueNotify_Duration::Tick(float DeltaSeconds)
{
    AGameplayCueNotify_Actor::Tick(DeltaSeconds);
    // The handle is valid only if OnActive found a matching parent effect, and the flag stops the
    // check after the first successful spawn.
    if (!bWasRemovalEffectFired && ParentEffectHandle.IsValid())
    {
        UAbilitySystemComponent* Owner = ParentEffectHandle.GetOwningAbilitySystemComponent();
        const FActiveGameplayEffect* Parent = Owner ? Owner->GetActiveGameplayEffect(ParentEffectHandle) : nullptr;
        const UWorld* World = GetWorld();
        // An infinite effect (remaining time -1) has no end to fire before.
        const float Remaining = Parent && World ? Parent->GetTimeRemaining(World->GetTimeSeconds()) : -1.0f;
        // The effect fires on the first tick below the lead time, not exactly on it: with a lead
        // of 0.5 and ticks at 0.51 and 0.49 seconds remaining, it fires at 0.49.
        if (Remaining >= 0.0f && Remaining < TimeBeforeEndToFireRemovalEffect)
        {
            SpawnRemovalEffect(Owner->GetOwner());
        }
    }
    FAttributeBasedNiagaraProperty& Property = AttributeBasedNiagaraProperty;
    if (Property.IsSet() && Property.bSmoothAttributeChange && Property.TargetPropertyValue != Property.CurrentPropertyValue)
    {
        Property.TimeElapsed += DeltaSeconds;
        // A smoothing time of zero or less gives 1, so the value reaches its target in one tick
        // and nothing is divided by zero.
        const float Alpha = Property.TimeToReachTheValue > 0.0f ? std::clamp(Property.TimeElapsed / Property.TimeToReachTheValue, 0.0f, 1.0f) : 1.0f;
        // Quadratic ease in and out, slow at both ends: an alpha of 0.25 gives 0.125, 0.5 gives
        // 0.5 and 0.75 gives 0.875.
        const float Eased = Alpha < 0.5f ? 2.0f * Alpha * Alpha : 1.0f - 2.0f * (1.0f - Alpha) * (1.0f - Alpha);
        // Interpolation runs from the stored start, not from the last value, so the curve depends
        // on elapsed time alone. From 10 to 20 at an alpha of 0.25 the value is 11.25.
        Property.CurrentPropertyValue = Property.StartPropertyValue + (Property.TargetPropertyValue - Property.StartPropertyValue) * Eased;
        PushPropertyValue();
    }
}

void AGameplayCueNotify_Duration::EndPlay(EEndPlayReason Reason)
{
    if (Reason == EEndPlayReason::Destroyed)
    {
        ReleaseDurationEffect();
    }
    // Last chance for the delayed action, because the weakly bound timer does not run once this
    // actor is gone. It also covers an actor that ends without OnRemove, since the target is
    // cached from OnActive.
    if (bFireTickDelayedRemovalAction && TargetCached.IsValid() && !bDelayedRemovalActionDone)
    {
        bDelayedRemovalActionDone = true;
        RemovalTickDelayedAction(TargetCached.Get());
    }
    bDelayedRemovalActionPending = false;
    TargetCached.Reset();
    AGameplayCueNotify_Actor::EndPlay(Reason);
}

bool AGameplayCueNotify_Duration::Recycle()
{
    // The cached target stays for the delayed removal action; the next activation resets the rest.
    SetActorTickEnabled(false);
    return AGameplayCueNotify_Actor::Recycle();
}

bool AGameplayCueNotify_Duration::IsStartDelayPending() const
{
    const UWorld* World = GetWorld();
    // The handle alone is not enough; the timer manager must still know the timer. The const_cast
    // is there only to reach the manager from a const method.
    return World && StartDelayTimerHandle.IsValid() && const_cast<UWorld*>(World)->GetTimerManager().TimerExists(StartDelayTimerHandle);
}

void AGameplayCueNotify_Duration::SpawnDurationEffect(AActor* Target)
{
    if (!DurationEffect || !Target)
    {
        return;
    }
    const FName CreatureType = VantrelCues::GetCreatureType(Target);
    const FName Bone = VantrelCues::ChooseBone(CreaturesDefaultBoneNamesForGameplayCueVFX, DefaultBoneForVfxSpawn, CreatureType);
    const FVector Offset = VantrelCues::ChooseOffset(CreaturesLocationOffsetForVfxSpawn, DefaultLocationOffsetForVfxSpawn, CreatureType);
    USceneComponent* AttachComponent = VantrelCues::ChooseAttachComponent(Target, Bone);
    if (!AttachComponent)
    {
        return;
    }
    if (!bDetachFromBone)
    {
        // Spawned inactive, so that the parameters below are in place before Activate starts it.
        // Manual release keeps the component out of the pool until ReleaseDurationEffect returns
        // it.
        DurationEffectComponent = UNiagaraFunctionLibrary::SpawnSystemAttached(DurationEffect, AttachComponent, Bone, Offset, RotatorOffset, EAttachLocation::KeepRelativeOffset,
                                                                               false, false, ENCPoolMethod::ManualRelease, true);
    }
    else
    {
        const FTransform Socket = AttachComponent->GetSocketTransform(Bone);
        // The detached effect stays where the socket was at this moment. Its offset is added along
        // world axes, while the attached case treats the offset as relative to the bone.
        DurationEffectComponent = UNiagaraFunctionLibrary::SpawnSystemAtLocation(AttachComponent, DurationEffect, Socket.GetLocation() + Offset, Socket.Rotator(),
                                                                                 FVector(1.0f, 1.0f, 1.0f), true, true, ENCPoolMethod::ManualRelease, true);
    }
    if (!DurationEffectComponent)
    {
        return;
    }
    VantrelCues::ApplyParams(*DurationEffectComponent, VantrelCues::ChooseParams(DefaultNiagaraParams, NiagaraParamsToCreatureTypeOverride, CreatureType));
    DurationEffectComponent->Activate(false);
    // The effect is hidden, not skipped, so it still receives attribute values and is released in
    // the usual way. The tag is read only here, at spawn.
    if (const UAbilitySystemComponent* AbilitySystem = InterfaceAbilitySystemOf(Target); AbilitySystem && AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_HideGameplayCueVFX))
    {
        DurationEffectComponent->SetVisibility(false, false);
    }
}

void AGameplayCueNotify_Duration::SpawnRemovalEffect(AActor* Target)
{
    // Both Tick and OnRemove call this; the flag lets just one of them play the effect per
    // activation.
    if (!RemovalEffect || bWasRemovalEffectFired || !Target)
    {
        return;
    }
    const FName CreatureType = VantrelCues::GetCreatureType(Target);
    const FName Bone = VantrelCues::ChooseBone(CreaturesDefaultBoneNamesForRemovalGameplayCueVFX, DefaultBoneForRemovalVfxSpawn, CreatureType);
    USceneComponent* AttachComponent = VantrelCues::ChooseAttachComponent(Target, Bone);
    // The pool takes this component back by itself when it finishes, so no pointer to it is kept.
    UNiagaraComponent* Effect = UNiagaraFunctionLibrary::SpawnSystemAttached(RemovalEffect, AttachComponent, Bone, FVector(), RemovalEffectRotatorOffset,
                                                                             EAttachLocation::KeepRelativeOffset, true, true, ENCPoolMethod::AutoRelease, true);
    if (!Effect)
    {
        return;
    }
    VantrelCues::ApplyParams(*Effect, VantrelCues::ChooseParams(RemovalEffectDefaultNiagaraParams, RemovalEffectNiagaraParamsToCreatureTypeOverride, CreatureType));
    if (AttributeBasedNiagaraProperty.IsSet())
    {
        // Copies the value as currently shown, even halfway through smoothing, so the removal
        // effect continues from what the duration effect displayed.
        Effect->SetFloatParameter(AttributeBasedNiagaraProperty.NiagaraFloatPropertyName, AttributeBasedNiagaraProperty.CurrentPropertyValue);
    }
    // Set only after a successful spawn: if an early attempt from Tick fails, a later tick or
    // OnRemove can try again.
    bWasRemovalEffectFired = true;
}

void AGameplayCueNotify_Duration::ReleaseDurationEffect()
{
    if (bDurationEffectReleased)
    {
        return;
    }
    if (UWorld* World = GetWorld(); World && StartDelayTimerHandle.IsValid())
    {
        // Without this, a cue removed during its start delay would still spawn its effect
        // afterwards, with nothing left to release it.
        World->GetTimerManager().ClearTimer(StartDelayTimerHandle);
    }
    if (DurationEffectComponent)
    {
        DurationEffectComponent->Deactivate();
        DurationEffectComponent->ReleaseToPool();
        // The pool may hand the component to another user, so the pointer must not outlive the
        // release.
        DurationEffectComponent = nullptr;
    }
    bDurationEffectReleased = true;
}

void AGameplayCueNotify_Duration::BindToAttributeChange(AActor* Target)
{
    UAbilitySystemComponent* AbilitySystem = Target && AttributeBasedNiagaraProperty.IsSet() ? InterfaceAbilitySystemOf(Target) : nullptr;
    if (!AbilitySystem)
    {
        return;
    }
    if (AttributeChangeHandle.IsValid())
    {
        // The old binding goes first; overwriting its handle would leave the earlier delegate
        // registered with no way to remove it.
        UnbindFromAttributeChange(BoundAbilitySystem.IsValid() ? BoundAbilitySystem->GetOwner() : nullptr);
    }
    AttributeChangeHandle = AbilitySystem->GetGameplayAttributeValueChangeDelegate(AttributeBasedNiagaraProperty.Attribute).AddWeakLambda(this, [this](const FOnAttributeChangeData& Data) {
        if (Data.NewValue != Data.OldValue)
        {
            ApplyAttributeValue(Data.NewValue);
        }
    });
    BoundAbilitySystem = AbilitySystem;
    // The delegate reports only changes, so the starting value is read by hand. After an unbind
    // the property stands at 0, so with smoothing a large enough first value eases up from there.
    ApplyAttributeValue(AbilitySystem->GetNumericAttribute(AttributeBasedNiagaraProperty.Attribute));
}

void AGameplayCueNotify_Duration::UnbindFromAttributeChange(AActor* Target)
{
    FAttributeBasedNiagaraProperty& Property = AttributeBasedNiagaraProperty;
    // Making target and current equal also stops the easing in Tick.
    Property.CurrentPropertyValue = Property.StartPropertyValue = Property.TargetPropertyValue = Property.TimeElapsed = 0.0f;
    // The binding is on the component it was made on, whichever target the caller names.
    if (UAbilitySystemComponent* AbilitySystem = BoundAbilitySystem.Get(); AbilitySystem && AttributeChangeHandle.IsValid())
    {
        AbilitySystem->GetGameplayAttributeValueChangeDelegate(Property.Attribute).Remove(AttributeChangeHandle);
    }
    AttributeChangeHandle.Reset();
    BoundAbilitySystem.Reset();
}

void AGameplayCueNotify_Duration::ApplyAttributeValue(float NewValue)
{
    FAttributeBasedNiagaraProperty& Property = AttributeBasedNiagaraProperty;
    const float Value = Property.bGetPercentage ? GetAttributeAsPercentage(NewValue) : NewValue;
    Property.TargetPropertyValue = Value;
    // Smaller steps than this are applied at once. With percentages, 0.50 to 0.51 jumps, while
    // 0.50 to 0.60 is eased over time.
    const float Threshold = Property.bGetPercentage ? 0.02f : 1.0f;
    if (Property.bSmoothAttributeChange && std::abs(Value - Property.CurrentPropertyValue) >= Threshold)
    {
        Property.TimeElapsed = 0.0f;
        // Easing restarts from the value now shown, so a change that arrives in the middle of an
        // ease causes no jump. Tick does the pushing from here on.
        Property.StartPropertyValue = Property.CurrentPropertyValue;
        return;
    }
    Property.CurrentPropertyValue = Value;
    PushPropertyValue();
}

void AGameplayCueNotify_Duration::PushPropertyValue()
{
    // There may be no component, during the start delay or after release; the value is still kept
    // in the property.
    if (DurationEffectComponent)
    {
        DurationEffectComponent->SetFloatParameter(AttributeBasedNiagaraProperty.NiagaraFloatPropertyName, AttributeBasedNiagaraProperty.CurrentPropertyValue);
    }
}

FActiveGameplayEffectHandle AGameplayCueNotify_Duration::GetEffectHandle(AActor* MyTarget, const FGameplayCueParameters& Parameters) const
{
    const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(MyTarget);
    if (!AbilitySystem)
    {
        return FActiveGameplayEffectHandle();
    }
    FGameplayTagContainer AbilityTags;
    for (const FGameplayTag& Tag : Parameters.AggregatedSourceTags)
    {
        // Only tags at or below the focus ability tag identify the parent; other source tags could
        // match unrelated effects.
        if (Tag.MatchesTag(TAG_ActiveFocusAbility))
        {
            AbilityTags.AddTag(Tag);
        }
    }
    for (const FActiveGameplayEffect* Effect : AbilitySystem->GetActiveGameplayEffects())
    {
        FGameplayTagContainer EffectTags;
        Effect->Spec.GetAllAssetTags(EffectTags);
        // The first active effect sharing one of these tags is taken. With no such tags nothing
        // matches, and the invalid handle returned means no early removal effect.
        if (EffectTags.HasAny(AbilityTags))
        {
            return Effect->Handle;
        }
    }
    return FActiveGameplayEffectHandle();
}

FVector AGameplayCueNotify_Duration::GetUpdatedPosition(const FVector& StartLocation, const FVector& EndLocation, float ElapsedTime, float TravelTime, float ArcHeight,
                                                        float Exponent, float ArcWidth)
{
    // Clamped, so that the power below never takes a negative base; NaN counts as not started.
    const float Progress = TravelTime > 0.0f ? ElapsedTime / TravelTime : 1.0f;
    if (!(Progress > 0.0f))
    {
        return StartLocation;
    }
    if (Progress >= 1.0f)
    {
        return EndLocation;
    }
    // Eased runs from 0 to 2, with both halves meeting at 1. With an exponent of 2, a progress of
    // 0.25 gives 0.25 and 0.75 gives 1.75, which is 0.125 and 0.875 of the way along.
    const float Eased = Progress < 0.5f ? std::pow(2.0f * Progress, Exponent) : 2.0f - std::pow(2.0f - 2.0f * Progress, Exponent);
    const float Along = 0.5f * Eased;
    // The factor is half of pi, so Eased from 0 to 2 covers half a sine wave: no displacement at
    // either end and the full arc at the midpoint.
    const float Hump = std::sin(Eased * 1.5707964f);
    // The width displaces along the Y axis and the height along Z, whatever the direction of
    // travel.
    return FVector(StartLocation.X + (EndLocation.X - StartLocation.X) * Along, StartLocation.Y + (EndLocation.Y - StartLocation.Y) * Along + Hump * ArcWidth,
                   StartLocation.Z + (EndLocation.Z - StartLocation.Z) * Along + Hump * ArcHeight);
}
