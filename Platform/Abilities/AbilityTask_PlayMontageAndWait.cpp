/*
 * Plays one montage through the ability's component and turns what happens to it into the task's
 * outcome. Activate starts the play, remembers the animation instance and the montage instance ID,
 * then binds the cancel, blend-out and end handlers. The blend-out handler ends the task on an
 * interruption, the end handler when the montage finishes. Both return at once when the task has
 * already ended, so the path that ends it first decides the outcome. OnDestroy drops the cancel
 * binding and may stop the montage.
 */
#include "Abilities/AbilityTask_PlayMontageAndWait.h"
#include "Abilities/AbilitiesLog.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAbilityTask_PlayMontageAndWait, "GameplayAbilities")

UAbilityTask_PlayMontageAndWait* UAbilityTask_PlayMontageAndWait::CreatePlayMontageAndWaitProxy(UGameplayAbility* OwningAbility, FName TaskInstanceName,
                                                                                                UAnimMontage* MontageToPlay, float Rate, FName StartSection,
                                                                                                bool bStopWhenAbilityEnds, float AnimRootMotionTranslationScale,
                                                                                                float StartTimeSeconds)
{
    auto* Task = NewAbilityTask<UAbilityTask_PlayMontageAndWait>(OwningAbility, TaskInstanceName);
    if (Task)
    {
        Task->MontageToPlay = MontageToPlay;
        Task->Rate = Rate;
        Task->StartSection = StartSection;
        Task->bStopWhenAbilityEnds = bStopWhenAbilityEnds;
        Task->StartTimeSeconds = StartTimeSeconds;
        Task->AnimRootMotionTranslationScale = AnimRootMotionTranslationScale;
    }
    return Task;
}

void UAbilityTask_PlayMontageAndWait::Activate()
{
    UGameplayAbility* Ability = GetAbility();
    UAbilitySystemComponent* System = GetAbilitySystemComponent();
    UAnimMontage* Montage = MontageToPlay.Get();
    UAnimInstance* AnimInstance = Ability ? Ability->GetCurrentActorInfo().GetAnimInstance() : nullptr;
    // A result above 0 means the montage started; anything else falls through to the warning and
    // OnCancelled. AnimInstance is non-null only when Ability is, so Ability can be dereferenced
    // here.
    if (System && AnimInstance && System->PlayMontage(Ability, Ability->GetCurrentActivationInfo(), Montage, Rate, StartSection, StartTimeSeconds) > 0.0f)
    {
        // The play's own events (an interrupted montage's handlers, the section jump's notify ends) may have ended
        // the montage, or the ability and this task with it before the montage was known here.
        const FAnimMontageInstance* Instance = AnimInstance->GetActiveInstanceForMontage(Montage);
        if (Instance)
        {
            SetAvatarRootMotionScale(AnimRootMotionTranslationScale);
        }
        // Recorded before the check below, because StopPlayingMontage finds the montage through
        // these two fields.
        PlayedOn = AnimInstance;
        MontageInstanceId = Instance ? Instance->GetInstanceID() : INDEX_NONE;
        if (!ShouldBroadcastAbilityTaskDelegates() || !Instance)
        {
            // If the ability ended during PlayMontage, OnDestroy ran while MontageInstanceId was
            // still INDEX_NONE and had nothing to stop, so the stop is made up for here.
            if (IsFinished() && bStopWhenAbilityEnds)
            {
                StopPlayingMontage();
            }
            EndTask();
            return;
        }
        // Bound after the early exit: a task that ended during the play has already been through
        // OnDestroy, which is where this binding is removed.
        CancelledBinding = Ability->OnGameplayAbilityCancelled.AddWeakLambda(this, [this] { OnAbilityCancelled(); });
        FOnMontageBlendingOutStarted BlendingOut;
        BlendingOut.BindWeakLambda(this, [this](UAnimMontage* M, bool bInterrupted) { OnMontageBlendingOut(M, bInterrupted); });
        AnimInstance->Montage_SetBlendingOutDelegate(BlendingOut, Montage);
        FOnMontageEnded Ended;
        Ended.BindWeakLambda(this, [this](UAnimMontage* M, bool bInterrupted) { OnMontageEnded(M, bInterrupted); });
        AnimInstance->Montage_SetEndDelegate(Ended, Montage);
        return;
    }
    QS_LOG(LogAbilitySystem, Warning, "PlayMontageAndWait: %s could not play %s", GetPathName().c_str(), Montage ? Montage->GetName().c_str() : "no montage");
    if (ShouldBroadcastAbilityTaskDelegates())
    {
        OnCancelled.Broadcast();
    }
    EndTask();
}

void UAbilityTask_PlayMontageAndWait::OnMontageBlendingOut(UAnimMontage* Montage, bool bInterrupted)
{
    // An ended task's bindings stay on the instance (a binding cannot be dropped while it runs): they do nothing.
    if (IsFinished())
    {
        return;
    }
    UGameplayAbility* Ability = GetAbility();
    // Cleared only while this montage is still the ability's current one; otherwise a newer
    // montage of the same ability would lose its link to it.
    if (Ability && Montage == MontageToPlay.Get() && Ability->GetCurrentMontage() == Montage)
    {
        if (UAbilitySystemComponent* System = GetAbilitySystemComponent())
        {
            System->ClearAnimatingAbility(Ability);
        }
    }
    SetAvatarRootMotionScale(1.0f);
    if (bInterrupted)
    {
        if (ShouldBroadcastAbilityTaskDelegates())
        {
            OnInterrupted.Broadcast();
        }
        // Ending here means the montage's later end event finds a finished task and raises no
        // OnCompleted.
        EndTask();
    }
    else if (ShouldBroadcastAbilityTaskDelegates())
    {
        OnBlendOut.Broadcast();
    }
}

void UAbilityTask_PlayMontageAndWait::OnMontageEnded(UAnimMontage*, bool bInterrupted)
{
    if (IsFinished())
    {
        return;
    }
    // An interrupted end that gets this far ends the task without a broadcast.
    if (!bInterrupted && ShouldBroadcastAbilityTaskDelegates())
    {
        OnCompleted.Broadcast();
    }
    EndTask();
}

void UAbilityTask_PlayMontageAndWait::OnAbilityCancelled()
{
    // The order of the tests matters: the stop runs first, and OnInterrupted fires only if it
    // really stopped this task's montage. With bStopWhenAbilityEnds false the montage plays on and
    // the task just ends.
    if (bStopWhenAbilityEnds && StopPlayingMontage() && ShouldBroadcastAbilityTaskDelegates())
    {
        OnInterrupted.Broadcast();
    }
    EndTask();
}

FAnimMontageInstance* UAbilityTask_PlayMontageAndWait::GetPlayedInstance() const
{
    const UAnimInstance* AnimInstance = PlayedOn.Get();
    // Looked up by ID rather than by montage, so a later play of the same asset is not taken for
    // this one.
    FAnimMontageInstance* Instance = AnimInstance && MontageInstanceId != INDEX_NONE ? AnimInstance->GetMontageInstanceForID(MontageInstanceId) : nullptr;
    return Instance && Instance->IsActive() ? Instance : nullptr;
}

bool UAbilityTask_PlayMontageAndWait::StopPlayingMontage()
{
    UGameplayAbility* Ability = GetAbility();
    UAbilitySystemComponent* System = GetAbilitySystemComponent();
    FAnimMontageInstance* Instance = GetPlayedInstance();
    // Another ability or montage may have taken over the component since; CurrentMontageStop would
    // then stop theirs, so nothing is touched.
    if (!Ability || !System || !Instance || System->GetAnimatingAbility() != Ability || System->GetCurrentMontage() != MontageToPlay.Get())
    {
        return false;
    }
    // The stop is the task's own doing: its blend-out and end are not outcomes.
    Instance->OnMontageBlendingOutStarted.Unbind();
    Instance->OnMontageEnded.Unbind();
    System->CurrentMontageStop();
    // The blend-out handler that would have reset the scale was unbound above, so it is reset
    // here.
    SetAvatarRootMotionScale(1.0f);
    return true;
}

void UAbilityTask_PlayMontageAndWait::SetAvatarRootMotionScale(float Scale) const
{
    // A task that keeps the default scale leaves the character's own (game code may be scaling it).
    if (AnimRootMotionTranslationScale == 1.0f)
    {
        return;
    }
    const UGameplayAbility* Ability = GetAbility();
    if (auto* Character = Ability ? Cast<ACharacter>(Ability->GetCurrentActorInfo().AvatarActor.Get()) : nullptr)
    {
        Character->SetAnimRootMotionTranslationScale(Scale);
    }
}

void UAbilityTask_PlayMontageAndWait::OnDestroy(bool bInOwnerFinished)
{
    if (UGameplayAbility* Ability = GetAbility())
    {
        Ability->OnGameplayAbilityCancelled.Remove(CancelledBinding);
        // A task that ends for its own reasons leaves the montage alone; only the owner's end
        // stops it.
        if (bInOwnerFinished && bStopWhenAbilityEnds)
        {
            StopPlayingMontage();
        }
    }
    UAbilityTask::OnDestroy(bInOwnerFinished);
}
