/*
 * Plays a dash montage whose root motion is warped to a destination, either a transform from the
 * event's target data or a point offset from a target character. ActivateAbility chooses a
 * configuration and a montage, puts a temporary warp window into that montage, sets the warp
 * target and starts the tasks. TickDash then keeps the warp target current. The window's start and
 * end switch camera following and player rotation, and its end also ends the dash. Each way out
 * runs through EndAbility, which takes the window out of the montage again.
 */
#include "Abilities/Creature/DashAbility.h"
#include "AI/AIController.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilityTask_PlayMontageAndWait.h"
#include "Animation/AnimMontage.h"
#include "Animation/MotionWarpingComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Core/Random.h"
#include "Components/CombatComponentBase.h"
#include "Data/CombatAttackPattern.h"
#include "NPCCombatComponent.h"
#include "Framework/World.h"
#include "GAS/QSAbilityTask_Tick.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAISendEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "VantrelAIConfig.h"
#include "VantrelAIDashOverrideConfig.h"
#include "VantrelAbilityTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UDashAbility, "Quillstone")

namespace
{
const FName DashWarpTarget("DashAbility");

// Facing from one point to another in the horizontal plane, made with world up.
FRotator FacingHorizontally(const FVector& From, const FVector& To)
{
    const FVector Flat = FVector(To.X - From.X, To.Y - From.Y, 0.0).GetSafeNormal();
    return FQuat::FromXZ(Flat, FVector(0, 0, 1)).Rotator();
}
} // namespace

UDashAbility::UDashAbility()
{
    AbilityTags.AddTag(TAG_Abilities_Dash);
    // The dash is triggered by a gameplay event with its own tag; that event brings the target,
    // the target data and the optional object that ActivateAbility reads.
    AbilityTriggers.push_back(FAbilityTriggerData{TAG_Abilities_Dash, EGameplayAbilityTriggerSource::GameplayEvent});
}

int32 UDashAbility::ChooseMontageIndex(int32 Count, int32 LastIndex, int32 Draw)
{
    if (Count <= 0)
    {
        return INDEX_NONE;
    }
    // R runs from 0 to 1 with both ends included, hence the cap on the index. With 3 montages, R
    // of 0.5 gives 1, while R of 1.0 gives 3 and is cut to 2.
    const double R = double(Draw & FMath::RandMax) / double(FMath::RandMax);
    int32 Index = std::min(int32(R * Count), Count - 1);
    // Avoids playing the same montage twice running by moving to the next, with wrap-around: of 3
    // montages, a repeated 2 becomes 0. A single montage has to repeat.
    if (Index == LastIndex && Count > 1)
    {
        Index = (Index + 1) % Count;
    }
    return Index;
}

// The optional object goes first, but its type depends on the controller: an AI controller looks
// for a dash override, anything else for an attack pattern. If it is missing or doesn't customize
// the dash, the character's own configuration is used, and a default FDashConfig when there is
// none.
FDashConfig UDashAbility::ChooseDashConfig(const AQuillstoneCharacterBase& Instigator, const UObject* OptionalObject)
{
    if (Cast<AAIController>(Instigator.GetController()))
    {
        if (const auto* Override = Cast<UVantrelAIDashOverrideConfig>(OptionalObject); Override && Override->bCustomizeDash)
        {
            return Override->DashCustomConfig;
        }
        const UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(&Instigator);
        const UClass* ConfigClass = Stub ? Stub->GetAIConfigClass() : nullptr;
        // Read from the class default object, so the values are those shared by the whole config
        // class.
        const auto* Config = ConfigClass ? Cast<UVantrelAIConfig>(ConfigClass->GetDefaultObject()) : nullptr;
        return Config ? Config->DashConfig : FDashConfig();
    }
    if (const auto* Pattern = Cast<UCombatAttackPattern>(OptionalObject); Pattern && Pattern->bCustomizeDash)
    {
        return Pattern->DashCustomConfig;
    }
    const auto* Combat = Instigator.FindComponentByClass<UNPCCombatComponent>();
    return Combat && Combat->EnemyConfig ? Combat->EnemyConfig->DashConfig : FDashConfig();
}

UMotionWarpingComponent* UDashAbility::GetWarping() const
{
    return InstigatorCharacter.IsValid() ? InstigatorCharacter->MotionWarpingComponent : nullptr;
}

void UDashAbility::UpdateWarpTarget(const FVector& Location, const FRotator& Rotation) const
{
    if (UMotionWarpingComponent* Warping = GetWarping())
    {
        Warping->AddOrUpdateWarpTargetFromLocationAndRotation(DashWarpTarget, Location, Rotation);
    }
}

void UDashAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    AQuillstoneCharacterBase* Instigator = Cast<AQuillstoneCharacterBase>(GetAvatarActorFromActorInfo());
    // Stored before any early exit, because EndAbility reaches the warping and combat components
    // through it.
    InstigatorCharacter = Instigator;
    TargetCharacter = TriggerEventData ? Cast<AQuillstoneCharacterBase>(TriggerEventData->Target.Get()) : nullptr;
    const FGameplayAbilityTargetData* Data = TriggerEventData ? TriggerEventData->TargetData.Get(0) : nullptr;
    bHasTargetData = Data != nullptr;
    TargetTransform = Data && Data->bHasLocation ? Data->Location : FTransform();
    if (!Instigator || (!bHasTargetData && !TargetCharacter.IsValid()))
    {
        EndAbility(true);
        return;
    }
    // Committed after the target check, so an event with nothing to dash to costs nothing.
    if (!CommitAbility(Handle, ActorInfo))
    {
        EndAbility(true);
        return;
    }
    const FDashConfig Config = ChooseDashConfig(*Instigator, TriggerEventData ? TriggerEventData->OptionalObject.Get() : nullptr);
    UCombatComponentBase* Combat = Instigator->FindComponentByClass<UCombatComponentBase>();
    // A dash to a given place that should keep facing someone needs a character to face. When the
    // event names none, the current attack target stands in.
    if (Config.bKeepOrientationToTarget && !TargetCharacter.IsValid() && Combat && Combat->GetAttackTarget())
    {
        TargetCharacter = Cast<AQuillstoneCharacterBase>(Combat->GetAttackTarget()->GetOwner());
    }
    bDontFollowPlayerCameraDuringDash = Config.bDontFollowPlayerCameraDuringDash;
    bDisablePlayerRotationTowardsCharacter = Config.bDisablePlayerRotationTowardsCharacter;
    ExtraDelayBeforeReenablingPlayerRotation = Config.ExtraDelayBeforeReenablingPlayerRotation;
    DesiredOffset = Config.DesiredVectorFromTargetFrontAfterDash;

    // No montage to pick from: the dash cannot run (a pick would index before the list).
    MontageIndex = ChooseMontageIndex(int32(Config.RandomMontages.size()), LastMontageIndex, FMath::Rand());
    if (MontageIndex == INDEX_NONE || !Config.RandomMontages[size_t(MontageIndex)].DashMontage)
    {
        EndAbility(true);
        return;
    }
    // Remembered only once the pick has proved usable, so a failed start doesn't affect the next
    // choice.
    LastMontageIndex = MontageIndex;
    const FDashMontageData& Chosen = Config.RandomMontages[size_t(MontageIndex)];
    Montage = Chosen.DashMontage;

    auto* Modifier = NewObject<URootMotionModifier_Warp>(this);
    Modifier->WarpTargetName = DashWarpTarget;
    Modifier->AddTranslationEasingCurve = Chosen.DashCurve;
    // Rotation is warped only when the event supplied a transform and the configuration wants its
    // rotation.
    Modifier->bWarpRotation = bHasTargetData && !Config.bKeepOrientationToTarget;
    Modifier->WarpRotationTimeMultiplier = bHasTargetData && Config.bKeepOrientationToTarget ? 0.1f : 1.0f;
    Modifier->OnActivateDelegate = FOnRootMotionModifierDelegate::CreateUObject(this, &UDashAbility::OnRootMotionModifierActivate);
    Modifier->OnDeactivateDelegate = FOnRootMotionModifierDelegate::CreateUObject(this, &UDashAbility::OnRootMotionModifierDeactivate);
    AnimNotifyClass = NewObject<UAnimNotifyState_MotionWarping>(this);
    AnimNotifyClass->RootMotionModifier = Modifier;
    // The montage is a shared asset, so the window stays in it for later plays until EndAbility
    // removes it. Each added window needs that removal.
    NotifyIndex = Montage->AddNotifyStateBetweenFrames(AnimNotifyClass, Chosen.DashFrameStart, Chosen.DashFrameEnd);

    const FVector From = Instigator->GetActorLocation();
    if (bHasTargetData && !Config.bKeepOrientationToTarget)
    {
        UpdateWarpTarget(TargetTransform.GetLocation(), TargetTransform.Rotator());
    }
    else if (bHasTargetData)
    {
        // With no character to face, the facing runs from the destination back to the starting
        // point.
        const FVector To = TargetCharacter.IsValid() ? TargetCharacter->GetActorLocation() : From;
        UpdateWarpTarget(TargetTransform.GetLocation(), FacingHorizontally(TargetTransform.GetLocation(), To));
    }
    else
    {
        const FVector Target = TargetCharacter->GetActorLocation();
        TargetLocation = Target;
        const FRotator TowardsInstigator = FacingHorizontally(Target, From);
        // With the target at (1000, 0), the instigator at (0, 0) and an offset of (200, 0), the
        // offset turns towards the instigator as (-200, 0) and is negated to (200, 0). The
        // destination is then 1000 - 200 = 800 on X, 200 short of the target on the instigator's
        // side. The offset's Z is not used, so the destination keeps the target's height.
        RelativeDestination = -TowardsInstigator.RotateVector(FVector(DesiredOffset.X, DesiredOffset.Y, 0.0));
        const FVector Destination = Target - RelativeDestination;
        UpdateWarpTarget(Destination, FacingHorizontally(Destination, Target));
    }

    WaitTaskForMontage = UAbilityTask_PlayMontageAndWait::CreatePlayMontageAndWaitProxy(this, FName("DashMontageTask"), Montage);
    WaitTaskForMontage->OnCompleted.AddUObject(this, &UDashAbility::OnMontageFished);
    WaitTaskForMontage->OnInterrupted.AddUObject(this, &UDashAbility::OnMontageInterrupted);
    WaitTaskForMontage->OnCancelled.AddUObject(this, &UDashAbility::OnMontageInterrupted);
    // A plain transform stays fixed and needs no tick. The other cases follow a character that can
    // move.
    if (!bHasTargetData || Config.bKeepOrientationToTarget)
    {
        TickTask = UQSAbilityTask_Tick::AbilityTaskOnTick(this, FName("DashTickTask"), 0.0f);
        TickTask->OnTick.AddUObject(this, &UDashAbility::TickDash);
        TickTask->ReadyForActivation();
    }
    // Started last, since a montage that fails at once may end the dash from inside this call.
    // EndAbility then clears TickTask, so readying the tick task afterwards would use a null
    // pointer. The IsActive check below exists for the same case.
    WaitTaskForMontage->ReadyForActivation();
    if (IsActive())
    {
        Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    }
}

void UDashAbility::TickDash(float)
{
    AQuillstoneCharacterBase* Instigator = InstigatorCharacter.Get();
    UMotionWarpingComponent* Warping = GetWarping();
    if (!Instigator || !Warping)
    {
        return;
    }
    // When the target character is gone, the last known location stays in use.
    if (TargetCharacter.IsValid())
    {
        TargetLocation = TargetCharacter->GetActorLocation();
    }
    const FMotionWarpingTarget* Current = Warping->FindWarpTarget(DashWarpTarget);
    // Until the window opens, the destination moves with the target at the offset fixed on
    // activation: a target going from (1000, 0) to (1000, 300) shifts it from (800, 0) to (800,
    // 300). Once the window is active, or when the place was given, the location is frozen and
    // only the facing is refreshed.
    const FVector Location = (bWarpActive || bHasTargetData) && Current ? Current->Location : TargetLocation - RelativeDestination;
    UpdateWarpTarget(Location, FacingHorizontally(Instigator->GetActorLocation(), TargetLocation));
}

void UDashAbility::OnRootMotionModifierActivate(UMotionWarpingComponent*, URootMotionModifier*)
{
    bWarpActive = true;
    UCombatComponentBase* Combat = InstigatorCharacter.IsValid() ? InstigatorCharacter->FindComponentByClass<UCombatComponentBase>() : nullptr;
    if (bDontFollowPlayerCameraDuringDash && Combat)
    {
        Combat->SetFollowPlayerCamera(false);
        // Records that this dash turned the following off, so EndAbility turns it back on only in
        // that case.
        bCameraFollowingStopped = true;
    }
    if (bDisablePlayerRotationTowardsCharacter)
    {
        if (UOstraAIBoard* Board = GetAIBoardOf(InstigatorCharacter.Get()))
        {
            Board->AddTag(TAG_OstraAI_CharacterState_DisablePlayerRotationTowardsCharacter);
        }
    }
}

void UDashAbility::OnRootMotionModifierDeactivate(UMotionWarpingComponent*, URootMotionModifier*)
{
    bWarpActive = false;
    UWorld* World = InstigatorCharacter.IsValid() ? InstigatorCharacter->GetWorld() : nullptr;
    if (bDisablePlayerRotationTowardsCharacter && World)
    {
        // The timer outlives the dash, which ends below, so it holds the character weakly and not
        // the ability.
        TWeakObjectPtr<AQuillstoneCharacterBase> Weak = InstigatorCharacter;
        // The floor of 0.0001 keeps the rate positive when the configured delay is 0, because a
        // timer with a rate of zero would not be set and the tag would stay on the board.
        World->GetTimerManager().SetTimer(
            RotationTimer, FTimerDelegate::CreateWeakLambda(InstigatorCharacter.Get(), [Weak]() {
                if (UOstraAIBoard* Board = GetAIBoardOf(Weak.Get()))
                {
                    Board->RemoveTag(TAG_OstraAI_CharacterState_DisablePlayerRotationTowardsCharacter);
                }
            }),
            std::max(ExtraDelayBeforeReenablingPlayerRotation, 0.0001f), false);
    }
    // The dash is over when the window closes, even if the montage has frames left.
    EndAbility(false);
}

void UDashAbility::OnMontageFished() { EndAbility(false); }

void UDashAbility::OnMontageInterrupted() { EndAbility(true); }

void UDashAbility::EndAbility(bool bWasCancelled)
{
    // Removing a running window ends it, and its end ends the dash again: that inner end does nothing.
    if (bEnding)
    {
        return;
    }
    bEnding = true;
    // Moved to locals and cleared before the removal, because removing a running window calls back
    // into this object, which should then find nothing left to remove.
    UAnimMontage* Shared = Montage;
    UAnimNotifyState_MotionWarping* Window = AnimNotifyClass;
    Montage = nullptr;
    AnimNotifyClass = nullptr;
    if (Shared && Window)
    {
        // The shared montage never keeps this dash's window.
        Shared->RemoveNotifyState(Window);
    }
    NotifyIndex = INDEX_NONE;
    if (WaitTaskForMontage)
    {
        // Unbound before the base call, so stopping the montage there doesn't come back as an
        // interruption.
        WaitTaskForMontage->OnCompleted.RemoveAll(this);
        WaitTaskForMontage->OnInterrupted.RemoveAll(this);
        WaitTaskForMontage->OnCancelled.RemoveAll(this);
    }
    if (TickTask)
    {
        TickTask->OnTick.RemoveAll(this);
    }
    // The base's end ends both tasks as finished by their owner, which stops the montage.
    WaitTaskForMontage = nullptr;
    TickTask = nullptr;
    if (UMotionWarpingComponent* Warping = GetWarping())
    {
        Warping->RemoveWarpTarget(DashWarpTarget);
    }
    bWarpActive = false;
    if (bCameraFollowingStopped)
    {
        if (UCombatComponentBase* Combat = InstigatorCharacter.IsValid() ? InstigatorCharacter->FindComponentByClass<UCombatComponentBase>() : nullptr)
        {
            Combat->SetFollowPlayerCamera(true);
        }
        bCameraFollowingStopped = false;
    }
    Super::EndAbility(bWasCancelled);
    // Cleared only after the base call, which keeps nested ends out for the whole teardown and
    // lets the next activation end normally.
    bEnding = false;
}
