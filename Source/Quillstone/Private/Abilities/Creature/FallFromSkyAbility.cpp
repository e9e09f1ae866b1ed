/*
 * Takes a character through a fall in three stages: a start montage, a loop watched each tick, and
 * a landing montage that ends the ability. The fall begins once the montages have loaded and the
 * execute event has arrived, in either order. TickFall begins the landing when it finds ground
 * below or when the character has stopped falling for too long. The flags let each stage run once,
 * and EndAbility cleans up from whichever stage was reached.
 */
#include "Abilities/Creature/FallFromSkyAbility.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilityTask_PlayMontageAndWait.h"
#include "Abilities/AbilityTask_WaitGameplayEvent.h"
#include "Animation/AnimMontage.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/World.h"
#include "GAS/QSAbilityTask_Tick.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAISendEvent.h"
#include "OstraAITags.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UFallFromSkyAbility, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, StartFallingMontage);
    QS_PROPERTY(C, LoopFallingMontage);
    QS_PROPERTY(C, EndFallingMontage);
    QS_PROPERTY(C, GroundCheckDistance);
    QS_PROPERTY(C, StopFallingSafeguardTime);
    QS_PROPERTY(C, FlyingTagToRemoveOnEnd);
})

namespace
{
// Falling at least this fast (cm/s) counts as still falling.
constexpr float StillFallingSpeed = 500.0f;
} // namespace

void UFallFromSkyAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo,
                                          const FGameplayEventData* TriggerEventData)
{
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    // Cleared before the load is requested: if the load completed at once, a later reset would
    // wipe out bMontagesLoaded and the fall would never start.
    bMontagesLoaded = bExecuteReceived = bFallStarted = bLanding = false;
    StreamingHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        std::vector<FSoftObjectPath>{StartFallingMontage.ToSoftObjectPath(), LoopFallingMontage.ToSoftObjectPath(), EndFallingMontage.ToSoftObjectPath()},
        FStreamableDelegate::CreateUObject(this, &UFallFromSkyAbility::OnMontagesLoaded));
    UAbilityTask_WaitGameplayEvent* Wait = UAbilityTask_WaitGameplayEvent::WaitGameplayEvent(this, TAG_Abilities_AAReact_Execute);
    Wait->EventReceived.AddUObject(this, &UFallFromSkyAbility::OnExecuteReceived);
    Wait->ReadyForActivation();
    OwnerStoppedFallingTime = 0.0f;
    OwnerCharacter = Cast<AQuillstoneCharacterBase>(GetAvatarActorFromActorInfo());
    if (UAbilitySystemComponent* Abilities = GetAbilitySystemComponentFromActorInfo())
    {
        // Stays on until RemoveTags, which runs when the landing starts or the ability ends.
        Abilities->AddLooseGameplayTag(TAG_Character_State_CantUseAAOnMe);
    }
}

void UFallFromSkyAbility::OnMontagesLoaded()
{
    if (!IsActive())
    {
        return;
    }
    // A montage that failed to load is null here, and PlayThen or StartLoop then simply goes on
    // without it.
    StartFallingMontageLoaded = StartFallingMontage.Get();
    LoopFallingMontageLoaded = LoopFallingMontage.Get();
    EndFallingMontageLoaded = EndFallingMontage.Get();
    bMontagesLoaded = true;
    if (bExecuteReceived)
    {
        StartFall();
    }
}

void UFallFromSkyAbility::OnExecuteReceived(FGameplayEventData)
{
    // Kept even when the montages aren't ready yet; OnMontagesLoaded then starts the fall.
    bExecuteReceived = true;
    if (bMontagesLoaded)
    {
        StartFall();
    }
}

void UFallFromSkyAbility::PlayThen(UAnimMontage* Montage, void (UFallFromSkyAbility::*Then)())
{
    // A missing montage counts as already finished, so the chain of stages never stalls on it.
    if (!Montage)
    {
        (this->*Then)();
        return;
    }
    UAbilityTask_PlayMontageAndWait* Play = UAbilityTask_PlayMontageAndWait::CreatePlayMontageAndWaitProxy(this, NAME_None, Montage);
    // However the montage goes (ends, is replaced, never starts), the fall moves on.
    for (auto* Event : {&Play->OnCompleted, &Play->OnInterrupted, &Play->OnCancelled})
    {
        // Ending the ability can itself stop the montage and raise one of these events. The
        // IsActive check keeps that from starting the next stage.
        Event->AddWeakLambda(this, [this, Then]() {
            if (IsActive())
            {
                (this->*Then)();
            }
        });
    }
    Play->ReadyForActivation();
}

void UFallFromSkyAbility::StartFall()
{
    // A second execute event during the fall is ignored.
    if (bFallStarted)
    {
        return;
    }
    bFallStarted = true;
    SendAIEvent(OwnerCharacter.Get(), TAG_OstraAI_Event_StartedVats);
    PlayThen(StartFallingMontageLoaded, &UFallFromSkyAbility::StartLoop);
}

void UFallFromSkyAbility::StartLoop()
{
    if (bLanding)
    {
        return;
    }
    // Gives the first tick a height to measure from; a leftover value would produce a false speed.
    PreviousZPosition = OwnerCharacter.IsValid() ? float(OwnerCharacter->GetActorLocation().Z) : 0.0f;
    if (LoopFallingMontageLoaded)
    {
        // The loop plays until the landing replaces it; its end does not move the fall on.
        UAbilityTask_PlayMontageAndWait::CreatePlayMontageAndWaitProxy(this, NAME_None, LoopFallingMontageLoaded)->ReadyForActivation();
    }
    TickTask = UQSAbilityTask_Tick::AbilityTaskOnTick(this, FName("FallTickTask"), 0.0f);
    TickTask->OnTick.AddUObject(this, &UFallFromSkyAbility::TickFall);
    TickTask->ReadyForActivation();
}

void UFallFromSkyAbility::TickFall(float DeltaTime)
{
    AQuillstoneCharacterBase* Owner = OwnerCharacter.Get();
    const UCapsuleComponent* Capsule = Owner ? Owner->GetCapsuleComponent() : nullptr;
    if (!Capsule || bLanding)
    {
        return;
    }
    const FVector Scale = Capsule->GetComponentScale();
    const FVector Location = Capsule->GetComponentLocation();
    const double Radius = Capsule->GetUnscaledCapsuleRadius() * std::min(Scale.X, Scale.Y);
    // Centre of the capsule's lower sphere, 1 cm further down. With half height 90, radius 35 and
    // scale 1 that is 90 - 35 + 1 = 56 below the centre. The swept sphere has radius 34, so its
    // underside starts at 90, level with the capsule's bottom.
    const FVector Feet = Location - FVector(0, 0, Capsule->GetUnscaledCapsuleHalfHeight() * Scale.Z - Radius + 1.0);
    // Positive when moving down. A drop of 10 cm in 0.02 s is 500 and still counts as falling; 8
    // cm gives 400 and does not. A zero time step gives 0 instead of dividing by it.
    const float Speed = DeltaTime > 0.0f ? (PreviousZPosition - float(Location.Z)) / DeltaTime : 0.0f;
    PreviousZPosition = float(Location.Z);
    if (Speed >= StillFallingSpeed)
    {
        OwnerStoppedFallingTime = 0.0f;
    }
    else
    {
        // Only an unbroken stretch of slow ticks counts, since one fast tick sets the time back to
        // 0. This gets the character out of the loop when it hangs somewhere the ground sweep
        // finds nothing.
        OwnerStoppedFallingTime += DeltaTime;
        if (OwnerStoppedFallingTime > StopFallingSafeguardTime)
        {
            StartLanding();
            return;
        }
    }
    FCollisionQueryParams Params;
    // Without this the sweep, which starts inside the owner's capsule, could hit the owner.
    Params.AddIgnoredActor(Owner);
    FHitResult Hit;
    if (Owner->GetWorld() &&
        Owner->GetWorld()->SweepSingleByChannel(Hit, Feet, Feet - FVector(0, 0, GroundCheckDistance), FQuat::Identity(), ECollisionChannel::ECC_Visibility,
                                                FCollisionShape::MakeSphere(float(std::max(0.0, Capsule->GetScaledCapsuleRadius() - 1.0))), Params))
    {
        StartLanding();
    }
}

void UFallFromSkyAbility::StartLanding()
{
    if (bLanding)
    {
        return;
    }
    // Set before anything else, so a tick or a late montage event can't begin a second landing or
    // restart the loop.
    bLanding = true;
    if (TickTask)
    {
        TickTask->EndTask();
        TickTask = nullptr;
    }
    // The tags go when the landing starts, not when its montage ends. EndAbility calls this again
    // for a fall cut short, and setting counts that are already 0 changes nothing.
    RemoveTags();
    PlayThen(EndFallingMontageLoaded, &UFallFromSkyAbility::K2_EndAbility);
}

void UFallFromSkyAbility::RemoveTags()
{
    // The flying tag is cleared in two places, the AI board and the ability system. Setting the
    // count to 0 drops it however many times it was added.
    if (UOstraAIBoard* Board = GetAIBoardOf(OwnerCharacter.Get()); Board && FlyingTagToRemoveOnEnd.IsValid())
    {
        Board->RemoveTag(FlyingTagToRemoveOnEnd);
    }
    if (UAbilitySystemComponent* Abilities = GetAbilitySystemComponentFromActorInfo())
    {
        if (FlyingTagToRemoveOnEnd.IsValid())
        {
            Abilities->SetLooseGameplayTagCount(FlyingTagToRemoveOnEnd, 0);
        }
        Abilities->SetLooseGameplayTagCount(TAG_Character_State_CantUseAAOnMe, 0);
    }
}

void UFallFromSkyAbility::EndAbility(bool bWasCancelled)
{
    // A repeated end stops here, so the exit event is sent once per activation.
    if (!IsActive())
    {
        return;
    }
    if (StreamingHandle)
    {
        // Cancelled so that a load still under way doesn't report to an ability that has ended.
        StreamingHandle->CancelHandle();
        StreamingHandle.reset();
    }
    // Still set only when the ability ends before the landing, which otherwise stops the tick
    // itself.
    if (TickTask)
    {
        TickTask->EndTask();
        TickTask = nullptr;
    }
    StartFallingMontageLoaded = LoopFallingMontageLoaded = EndFallingMontageLoaded = nullptr;
    SendAIEvent(OwnerCharacter.Get(), TAG_OstraAI_Event_ExitedVats);
    RemoveTags();
    Super::EndAbility(bWasCancelled);
}
