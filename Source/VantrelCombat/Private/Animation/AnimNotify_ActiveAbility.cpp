/*
 * Turns animation events into calls on the focus ability that is current when the event fires. The
 * notifies hold no reference to an ability: each event goes from the mesh to its world, to the
 * focus subsystem and to the current ability, and is dropped when that ability is not of the class
 * needed. Hits, blend-outs, target placement and hit windows go to combat abilities, blood
 * draining to the vampire ability, and motion warping to whichever ability is current. The drain
 * and warping states also keep values from begin that their ticks read, so begin must run first.
 */
#include "Animation/AnimNotify_ActiveAbility.h"
#include "FeedbackBehavior.h"
#include "GamepadVibrationSubsystem.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "FocusAbilities/CombatFocusVampireAbility.h"
#include "FocusAbilitiesSubsystem.h"
#include "VantrelFocusConfig.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UAnimNotify_AAHit, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, bSkipApplyingDamageAndEffects); })
QS_IMPLEMENT_CLASS(UAnimNotify_AADistanceEarlyBlendOut, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, DistanceCheckAdditionalOffset); })
QS_IMPLEMENT_CLASS(UAnimNotify_AASynchronizeTargetLocation, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, bOrientateBackToPlayer);
    QS_PROPERTY(C, bRotationOnly);
    QS_PROPERTY(C, bSynchronizeZAxis);
    QS_PROPERTY(C, AdditionalSynchronizationPositionOrientation);
    QS_PROPERTY(C, bSetKinematicBonesUpdateType);
})
QS_IMPLEMENT_CLASS(UAnimNotify_AAVibration, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, EffectName);
    QS_PROPERTY(C, Effect);
    QS_PROPERTY(C, bFallbackToPreset);
    QS_PROPERTY(C, VibrationPreset);
    QS_PROPERTY(C, bLoop);
    QS_PROPERTY(C, bStop);
})
QS_IMPLEMENT_CLASS(UAnimNotify_ActiveAbilityHitWIndow, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, HitWindowIndex); })
QS_IMPLEMENT_CLASS(UAnimNotify_DrainLifeAbility, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, DrainEffectStartDelay); })
QS_IMPLEMENT_CLASS(UUAnimNotify_AADismemberment, "VantrelCombat")
QS_IMPLEMENT_CLASS(UAnimNotifyState_AAMotionWarping, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, bTickDashMotion);
    QS_PROPERTY(C, bUsePlayerAsTargetLocation);
    QS_PROPERTY(C, ArcHeight);
    QS_PROPERTY(C, ArcHeightExp);
    QS_PROPERTY(C, bLandOnTop);
    QS_PROPERTY(C, DistanceOffset);
    QS_PROPERTY(C, SideOffset);
    QS_PROPERTY(C, MaximumDistanceToTravel);
    // This and the location below are runtime values filled by NotifyBegin; Transient keeps them
    // out of the saved asset.
    QS_PROPERTY(C, AnimInstanceCache, EPropertyFlags::Transient);
    QS_PROPERTY(C, PlayerLocationOnBegin, EPropertyFlags::Transient);
})

namespace
{
UFocusAbilitiesSubsystem* FocusServiceOf(const USkeletalMeshComponent* MeshComp)
{
    UWorld* World = MeshComp ? MeshComp->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
}

// A non-null result proves that the mesh, its world and the focus subsystem all exist. Callers
// rely on this when they use MeshComp or FocusServiceOf without a further null test, so keep the
// lookup going through all three.
UFocusAbilityBase* CurrentAbilityOf(const USkeletalMeshComponent* MeshComp)
{
    const UFocusAbilitiesSubsystem* Focus = FocusServiceOf(MeshComp);
    return Focus ? Focus->GetCurrentFocusAbility() : nullptr;
}

template <typename AbilityType>
AbilityType* CurrentAbilityAs(const USkeletalMeshComponent* MeshComp)
{
    // Cast gives null both for no ability and for one of another class, so callers need a single
    // test to ignore an event meant for a different ability.
    return Cast<AbilityType>(CurrentAbilityOf(MeshComp));
}

// The configured smooth-drain effect; none without the configuration or its entry.
TSubclassOf<UGameplayEffect> SmoothDrainEffect(const USkeletalMeshComponent* MeshComp)
{
    // An empty class is returned rather than an error, and the drain is still started with it, so
    // the receiving ability has to cope with having no effect class.
    const UFocusAbilitiesSubsystem* Focus = FocusServiceOf(MeshComp);
    const UVantrelFocusConfig* Config = Focus ? Focus->GetConfig() : nullptr;
    if (!Config)
    {
        return {};
    }
    const auto It = Config->TimeDurationEffects.find(ETimeEffectType::SmoothDrain);
    return It != Config->TimeDurationEffects.end() ? It->second : TSubclassOf<UGameplayEffect>();
}
} // namespace

void UAnimNotify_AAHit::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    UCombatFocusAbilityBase* Ability = CurrentAbilityAs<UCombatFocusAbilityBase>(MeshComp);
    if (!Ability)
    {
        return;
    }
    UFocusAbilitiesSubsystem* Focus = FocusServiceOf(MeshComp);
    // Distance is checked at the moment of the hit, not when the ability began. A target that has
    // moved out of range cancels the hit, and neither damage nor reactions follow.
    if (!Ability->IsWithinHitDistance(false, 0.0f))
    {
        Focus->CancelAbilityHit(Ability);
        return;
    }
    // The flag holds back only the damage and effects; the target's reactions still play, which
    // allows a hit that is purely visual.
    if (!bSkipApplyingDamageAndEffects)
    {
        Ability->HandleAbilityHit(Ability->TargetDataCache);
    }
    Focus->PlayTargetReactionsOnEvent();
}

void UAnimNotify_AADistanceEarlyBlendOut::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    UCombatFocusAbilityBase* Ability = CurrentAbilityAs<UCombatFocusAbilityBase>(MeshComp);
    // The ability decides whether to blend out, using the offset from this notify. The target's
    // reactions are blended out only when it reports true, so the two sides leave the animation
    // together.
    if (Ability && Ability->UpdateEarlyBlendOut(DistanceCheckAdditionalOffset))
    {
        FocusServiceOf(MeshComp)->BlendOutTargetReactions();
    }
}

void UAnimNotify_AASynchronizeTargetLocation::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                     const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    UCombatFocusAbilityBase* Ability = CurrentAbilityAs<UCombatFocusAbilityBase>(MeshComp);
    if (!Ability)
    {
        return;
    }
    Ability->SetSynchronizedWarpLocationForTarget(bOrientateBackToPlayer, bRotationOnly, AdditionalSynchronizationPositionOrientation, bSynchronizeZAxis);
    // Reached only with a current ability, which implies a valid mesh. The setting is written to
    // the mesh itself and so lasts beyond this event.
    if (bSetKinematicBonesUpdateType)
    {
        MeshComp->KinematicBonesUpdateType = EKinematicBonesUpdateToPhysics::SkipSimulatingBones;
    }
}

void UAnimNotify_AAVibration::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    UGamepadVibrationSubsystem* Vibration = MeshComp ? UGamepadVibrationSubsystem::Get(MeshComp) : nullptr;
    if (!Vibration)
    {
        return;
    }
    // The sources have a fixed precedence: a data table name first, then the effect asset, then
    // the preset if the fallback is allowed. With both EffectName and Effect set, only the name is
    // used. Stopping picks its source in the same way, so a stop notify needs the same source
    // settings as the notify that started the vibration.
    const bool bNamed = !EffectName.IsNone();
    if (bNamed || Effect)
    {
        if (bStop)
        {
            bNamed ? Vibration->StopDataTableVibration(EffectName) : Vibration->StopVibration(Effect);
        }
        else
        {
            bNamed ? Vibration->PlayDataTableVibration(EffectName, bLoop, false) : Vibration->PlayVibration(Effect, bLoop, false);
        }
    }
    else if (bFallbackToPreset)
    {
        bStop ? Vibration->StopPresetVibration(VibrationPreset) : Vibration->PlayPresetVibration(VibrationPreset, bLoop, false);
    }
}

void UAnimNotify_ActiveAbilityHitWIndow::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                     const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    if (UCombatFocusAbilityBase* Ability = CurrentAbilityAs<UCombatFocusAbilityBase>(MeshComp))
    {
        // The ability gets this index at begin and 0 at end. An index of 0 would therefore make
        // the two calls look the same to the ability.
        Ability->OnHitWindowChanged(HitWindowIndex);
    }
}

void UAnimNotify_ActiveAbilityHitWIndow::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyEnd(MeshComp, Animation, EventReference);
    if (UCombatFocusAbilityBase* Ability = CurrentAbilityAs<UCombatFocusAbilityBase>(MeshComp))
    {
        Ability->OnHitWindowChanged(0);
    }
}

void UAnimNotify_DrainLifeAbility::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                               const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    // The three fields are reset before the ability is looked up, because NotifyTick reads them
    // even when no vampire ability was found here. Values left from an earlier drink would
    // otherwise start the drain too soon or block it.
    ElapsedTime = 0.0f;
    StateDuration = TotalDuration;
    bDrainStarted = false;
    UCombatFocusVampireAbility* Vampire = CurrentAbilityAs<UCombatFocusVampireAbility>(MeshComp);
    if (!Vampire)
    {
        return;
    }
    Vampire->OnBloodDrinkingStarted(TotalDuration, DrainEffectStartDelay);
    // A drink shorter than the delay would end before its drain began: it drains for the whole drink at once.
    if (TotalDuration < DrainEffectStartDelay)
    {
        Vampire->StartBloodDrain(TotalDuration, SmoothDrainEffect(MeshComp));
        // Keeps NotifyTick from starting a second drain for the same drink.
        bDrainStarted = true;
    }
}

void UAnimNotify_DrainLifeAbility::NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime,
                                              const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyTick(MeshComp, Animation, FrameDeltaTime, EventReference);
    if (bDrainStarted)
    {
        return;
    }
    ElapsedTime += FrameDeltaTime;
    // Time is summed from frame steps, so the drain starts on the first tick at or past the delay,
    // up to one frame late.
    if (ElapsedTime < DrainEffectStartDelay)
    {
        return;
    }
    if (UCombatFocusVampireAbility* Vampire = CurrentAbilityAs<UCombatFocusVampireAbility>(MeshComp))
    {
        // The delay is taken off so that the drain is timed to finish with the drink: a 4 second
        // window with a 1 second delay drains for 3 seconds. The frame overshoot is not
        // subtracted.
        Vampire->StartBloodDrain(StateDuration - DrainEffectStartDelay, SmoothDrainEffect(MeshComp));
    }
    // Set even when no vampire ability was current, so the start is tried once per window and not
    // on each later tick.
    bDrainStarted = true;
}

void UAnimNotify_DrainLifeAbility::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyEnd(MeshComp, Animation, EventReference);
    if (UCombatFocusVampireAbility* Vampire = CurrentAbilityAs<UCombatFocusVampireAbility>(MeshComp))
    {
        Vampire->OnBloodDrinkingEnded();
    }
}

void UUAnimNotify_AADismemberment::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    const UFocusAbilitiesSubsystem* Focus = FocusServiceOf(MeshComp);
    // Only a subsystem that says the ability flow is not in use suppresses the dismemberment. With
    // no subsystem at all, the base notify still runs.
    if (Focus && !Focus->ShouldUseAbilityFlow())
    {
        return;
    }
    Super::Notify(MeshComp, Animation, EventReference);
}

UAnimNotifyState_AAMotionWarping::UAnimNotifyState_AAMotionWarping()
{
    auto* Warp = NewObject<URootMotionModifier_Warp>(this, URootMotionModifier_Warp::StaticClass(), FName("RootMotionModifier"));
    // The modifier finds its warp target by this name, so whatever sets the target must use
    // exactly the same one.
    Warp->WarpTargetName = FName("ActiveAbilityWarp");
    RootMotionModifier = Warp;
}

// Height of the arc at a fraction of the window, for Alpha from 0 to 1. An ease-in-out curve maps
// Alpha to 0..2, and the sine of that times half pi rises from 0 to ArcHeight at the middle and
// falls back to 0. With ArcHeightExp 2, Alpha 0.25 eases to 0.25 and gives about 0.38 of
// ArcHeight; 0.75 eases to 1.75 and gives the same.
float UAnimNotifyState_AAMotionWarping::ArcHeightAt(float Alpha) const
{
    // Both halves meet at 1 when Alpha is 0.5. Splitting there also keeps the base of each power
    // from going negative, which would give NaN for a fractional exponent.
    const double Eased = Alpha < 0.5f ? std::pow(2.0 * Alpha, double(ArcHeightExp)) : 2.0 - std::pow(2.0 - 2.0 * Alpha, double(ArcHeightExp));
    return float(std::sin(Eased * 1.5707964) * ArcHeight);
}

void UAnimNotifyState_AAMotionWarping::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                   const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    if (!MeshComp || !MeshComp->GetOwner())
    {
        return;
    }
    AnimInstanceCache = MeshComp->GetAnimInstance();
    const FAnimNotifyEvent* Event = EventReference.GetNotify();
    // The window is kept in animation time, to be compared with the montage position in
    // NotifyTick. Without an event it is taken to start at 0.
    WindowStartTime = Event ? Event->GetTriggerTime() : 0.0f;
    WindowEndTime = WindowStartTime + TotalDuration;
    PlayerLocationOnBegin = MeshComp->GetComponentLocation();
}

void UAnimNotifyState_AAMotionWarping::NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime,
                                                  const FAnimNotifyEventReference& EventReference)
{
    UFocusAbilityBase* Ability = CurrentAbilityOf(MeshComp);
    // Only the arc path needs the animation instance, so a missing one does not stop a dash. This
    // return, like those further down, also skips the base class tick.
    if ((!bTickDashMotion && !AnimInstanceCache) || !Ability)
    {
        return;
    }
    if (bTickDashMotion)
    {
        Ability->UpdateDashWarpTarget(DistanceOffset, bUsePlayerAsTargetLocation, PlayerLocationOnBegin);
    }
    else
    {
        const UAnimMontage* Montage = AnimInstanceCache->GetCurrentActiveMontage();
        // A window of no length has no elapsed fraction to follow.
        const float Length = WindowEndTime - WindowStartTime;
        if (!Montage || Length <= 0.0f)
        {
            return;
        }
        // Progress follows the montage position rather than summed frame time, so it keeps step
        // with changes in play rate. A window from 1.0 to 1.5 at position 1.25 gives 0.5.
        const float Alpha = (AnimInstanceCache->Montage_GetPosition(Montage) - WindowStartTime) / Length;
        if (!(Alpha > 0.0f))
        {
            return;
        }
        const float Height = ArcHeightAt(std::min(Alpha, 1.0f));
        // The ability receives the rise since the last tick, not the height itself. Going from 30
        // to 42 sends 12; on the way down, 42 to 35 would be -7 and is sent as 0.
        Ability->UpdateArcWarpTarget(std::max(Height - PreviousArcHeight, 0.0f), DistanceOffset, SideOffset, bLandOnTop, PlayerLocationOnBegin,
                                     MaximumDistanceToTravel);
        PreviousArcHeight = Height;
    }
    // Runs last, so the base class tick comes after this frame's warp target has been updated.
    Super::NotifyTick(MeshComp, Animation, FrameDeltaTime, EventReference);
}

void UAnimNotifyState_AAMotionWarping::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    if (UFocusAbilityBase* Ability = CurrentAbilityOf(MeshComp))
    {
        Ability->TryForcePlayerRotationToTarget();
    }
    Super::NotifyEnd(MeshComp, Animation, EventReference);
}
