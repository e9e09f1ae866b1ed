// The component's montage hook: one montage at a time plays for an ability on the avatar's anim instance.
#include "Abilities/AbilitiesLog.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"

// Starts, tracks and stops the one montage that plays for an ability, identified by anim instance
// and instance ID rather than by montage asset. PlayMontage fills LocalAnimMontageInfo, the
// queries and CurrentMontageStop read it through GetLocalMontageInstance, and the listener on the
// anim instance's end event empties it. The ability's CurrentMontage mirrors that record, so the
// two must change together.
UAnimInstance* FGameplayAbilityActorInfo::GetAnimInstance() const
{
    const USkeletalMeshComponent* Mesh = SkeletalMeshComponent.Get();
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

float UAbilitySystemComponent::PlayMontage(UGameplayAbility* AnimatingAbility, FGameplayAbilityActivationInfo, UAnimMontage* Montage, float InPlayRate,
                                           FName StartSectionName, float StartTimeSeconds)
{
    UAnimInstance* AnimInstance = AbilityActorInfo.GetAnimInstance();
    if (!AnimatingAbility || !Montage || !AnimInstance)
    {
        QS_LOG(LogAbilitySystem, Warning, "PlayMontage: %s was given no %s", GetPathName().c_str(),
               !AnimatingAbility ? "ability" : !Montage ? "montage" : "avatar with an anim instance");
        return 0.0f;
    }
    // The record still names the former playing during this call, so an end event raised inside it
    // is judged against that one.
    const float Length = AnimInstance->Montage_Play(Montage, InPlayRate, EMontagePlayReturnType::MontageLength, StartTimeSeconds);
    // A handler of the play's own events may have ended it already: then nothing plays for the ability.
    const FAnimMontageInstance* Instance = Length > 0.0f ? AnimInstance->GetActiveInstanceForMontage(Montage) : nullptr;
    if (!Instance || !Instance->IsActive())
    {
        return 0.0f;
    }
    // An ability replaying for itself needs no clearing, as its fields are overwritten below; a
    // different one would keep a stale CurrentMontage.
    if (UGameplayAbility* Previous = LocalAnimMontageInfo.AnimatingAbility.Get(); Previous && Previous != AnimatingAbility)
    {
        ClearAnimatingAbility(Previous);
    }
    LocalAnimMontageInfo.AnimatingAbility = AnimatingAbility;
    LocalAnimMontageInfo.AnimInstance = AnimInstance;
    LocalAnimMontageInfo.PlayInstanceId = Instance->GetInstanceID();
    AnimatingAbility->CurrentMontage = Montage;
    // One binding serves every play on the same anim instance; binding on each play would stack up
    // listeners.
    if (LocalAnimMontageInfo.ListenedInstance.Get() != AnimInstance)
    {
        if (UAnimInstance* Old = LocalAnimMontageInfo.ListenedInstance.Get())
        {
            Old->OnMontageEnded.Remove(LocalAnimMontageInfo.EndedBinding);
        }
        LocalAnimMontageInfo.ListenedInstance = AnimInstance;
        LocalAnimMontageInfo.EndedBinding = AnimInstance->OnMontageEnded.AddWeakLambda(this, [this](UAnimMontage*, bool) { OnAnimMontageEnded(); });
    }
    if (StartSectionName != NAME_None)
    {
        AnimInstance->Montage_JumpToSection(StartSectionName, Montage);
    }
    return Length;
}

// The ID tells two playings of one montage apart: with 7 recorded and the montage replayed as 8,
// the answer is null once 7 has ended.
FAnimMontageInstance* UAbilitySystemComponent::GetLocalMontageInstance() const
{
    const UAnimInstance* AnimInstance = LocalAnimMontageInfo.AnimInstance.Get();
    FAnimMontageInstance* Instance = AnimInstance && LocalAnimMontageInfo.PlayInstanceId != INDEX_NONE
                                         ? AnimInstance->GetMontageInstanceForID(LocalAnimMontageInfo.PlayInstanceId)
                                         : nullptr;
    return Instance && Instance->IsActive() ? Instance : nullptr;
}

void UAbilitySystemComponent::OnAnimMontageEnded()
{
    // Every montage's end is heard; only the end of the hook's own playing clears it.
    if (LocalAnimMontageInfo.PlayInstanceId != INDEX_NONE && !GetLocalMontageInstance())
    {
        UGameplayAbility* Ability = LocalAnimMontageInfo.AnimatingAbility.Get();
        if (Ability)
        {
            ClearAnimatingAbility(Ability);
        }
        else
        {
            // With the ability object gone, ClearAnimatingAbility would return at its null check
            // and leave the ID set, so the record is emptied here.
            LocalAnimMontageInfo.AnimatingAbility = nullptr;
            LocalAnimMontageInfo.PlayInstanceId = INDEX_NONE;
        }
    }
}

void UAbilitySystemComponent::ClearAnimatingAbility(UGameplayAbility* Ability)
{
    // A late call from an ability that has been replaced must not wipe its successor's record.
    if (!Ability || LocalAnimMontageInfo.AnimatingAbility.Get() != Ability)
    {
        return;
    }
    Ability->CurrentMontage = nullptr;
    LocalAnimMontageInfo.AnimatingAbility = nullptr;
    LocalAnimMontageInfo.PlayInstanceId = INDEX_NONE;
}

void UAbilitySystemComponent::CurrentMontageStop(float OverrideBlendOutTime)
{
    const FAnimMontageInstance* Instance = GetLocalMontageInstance();
    if (!Instance || Instance->IsStopped())
    {
        return;
    }
    UAnimMontage* Montage = Instance->GetMontage();
    // The default -1 takes the montage's own blend time, while 0 is a real override that blends
    // out over no time.
    const float BlendOut = OverrideBlendOutTime >= 0.0f ? OverrideBlendOutTime : Montage->BlendOut.GetBlendTime();
    // AnimInstance needs no check here, since a non-null Instance was found through it. The record
    // stays until the end event clears it.
    LocalAnimMontageInfo.AnimInstance->Montage_Stop(BlendOut, Montage);
}

UGameplayAbility* UAbilitySystemComponent::GetAnimatingAbility() const { return GetLocalMontageInstance() ? LocalAnimMontageInfo.AnimatingAbility.Get() : nullptr; }

UAnimMontage* UAbilitySystemComponent::GetCurrentMontage() const
{
    const FAnimMontageInstance* Instance = GetLocalMontageInstance();
    // The montage can outlive its ability; null is then answered, in step with
    // GetAnimatingAbility.
    return Instance && LocalAnimMontageInfo.AnimatingAbility.IsValid() ? Instance->GetMontage() : nullptr;
}
