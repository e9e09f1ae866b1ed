#pragma once
// Plays a montage through the ability's component (PlayMontage) and waits for it. Each outcome is broadcast while
// the task may broadcast (ShouldBroadcastAbilityTaskDelegates):
//   OnBlendOut     the montage began blending out on its own or by a stop (OnCompleted follows when it ends);
//   OnCompleted    it ended without an interruption: the task ends;
//   OnInterrupted  another montage of its slot group replaced it, or the ability was cancelled while it played
//                  and the task stopped it: the task ends;
//   OnCancelled    it did not start: the task ends at activation.
// Ending the ability while the task runs stops the montage over its blend-out when bStopWhenAbilityEnds is set;
// what the task stops itself raises nothing more.
// AnimRootMotionTranslationScale scales the montage's root motion on an avatar character: set on the character when
// the montage plays; a scale other than 1 is put back to 1 when the montage blends out or the task stops it.
#include "Abilities/AbilityTask.h"

class UAnimInstance;
class UAnimMontage;
struct FAnimMontageInstance;

class UAbilityTask_PlayMontageAndWait : public UAbilityTask
{
    QS_CLASS(UAbilityTask_PlayMontageAndWait, UAbilityTask)
public:
    static UAbilityTask_PlayMontageAndWait* CreatePlayMontageAndWaitProxy(UGameplayAbility* OwningAbility, FName TaskInstanceName, UAnimMontage* MontageToPlay,
                                                                          float Rate = 1.0f, FName StartSection = NAME_None, bool bStopWhenAbilityEnds = true,
                                                                          float AnimRootMotionTranslationScale = 1.0f, float StartTimeSeconds = 0.0f);

    TMulticastDelegate<void()> OnCompleted;
    TMulticastDelegate<void()> OnBlendOut;
    TMulticastDelegate<void()> OnInterrupted;
    TMulticastDelegate<void()> OnCancelled;

protected:
    void Activate() override;
    void OnDestroy(bool bInOwnerFinished) override;

private:
    void OnMontageBlendingOut(UAnimMontage* Montage, bool bInterrupted);
    void OnMontageEnded(UAnimMontage* Montage, bool bInterrupted);
    void OnAbilityCancelled();
    // Stops the montage when it is still the component's current one for this ability; answers whether it did.
    bool StopPlayingMontage();
    // Sets the avatar character's root-motion translation scale (nothing for another avatar).
    void SetAvatarRootMotionScale(float Scale) const;
    // The montage's instance this task played, while it has not ended.
    FAnimMontageInstance* GetPlayedInstance() const;

    TWeakObjectPtr<UAnimMontage> MontageToPlay;
    float Rate = 1.0f;
    FName StartSection;
    float StartTimeSeconds = 0.0f;
    float AnimRootMotionTranslationScale = 1.0f;
    bool bStopWhenAbilityEnds = true;
    int32 MontageInstanceId = INDEX_NONE;
    TWeakObjectPtr<UAnimInstance> PlayedOn;
    FDelegateHandle CancelledBinding;
};
