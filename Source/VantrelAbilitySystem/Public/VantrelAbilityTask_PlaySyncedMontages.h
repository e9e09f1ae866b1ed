#pragma once
// Plays two montages in step for paired animations: one on the ability's character (the owner) through its ability
// system, one on a second character (the target), whom it can first bring into place relative to the owner: at once
// to where the owner montage's "camera_04" bone will be, or through a motion-warping target once the owner montage
// has blended in. The two characters ignore each other's capsules while the task lives. It reports the owner
// montage's completion, interruption or failure to start, and the notifies of both montages (not of others on the
// same animation instances). The target montage is never stopped by the task.
//
// Created by PlaySyncedMontages -> Activate (plays and binds, or ends at once) -> owner montage blends out, the ability
// is cancelled, or the ability ends -> OnDestroy (unbinds, restores collision, removes the warp target).
#include "Abilities/AbilityTask.h"
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"

class ACharacter;
class UAnimInstance;
class UAnimMontage;
struct FAnimMontageInstance;
struct FBranchingPointNotifyPayload;

QS_ENUM(EBoneSyncType, uint8, None = 0, MotionWarping = 1, Instant = 2, InstantOnlyTranslation = 3)

using FVantrelPlaySyncedMontagesNotifyDelegate = TScriptMulticastDelegate<void(FName Notify)>;

class UVantrelAbilityTask_PlaySyncedMontages : public UAbilityTask
{
    QS_CLASS(UVantrelAbilityTask_PlaySyncedMontages, UAbilityTask)
public:
    static UVantrelAbilityTask_PlaySyncedMontages* PlaySyncedMontages(UGameplayAbility* OwningAbility, FName TaskInstanceName, UAnimMontage* InOwnerMontage,
                                                                      ACharacter* InTargetCharacter, UAnimMontage* InTargetMontage, float Rate = 1.0f,
                                                                      bool bStopWhenAbilityEnds = true, EBoneSyncType BoneSyncType = EBoneSyncType::Instant,
                                                                      FName OwnerSectionName = NAME_None, FName TargetSectionName = NAME_None);
    // Raised after the target montage jumped to its section (the audio layer listens).
    static TMulticastDelegate<void(FAnimMontageInstance* Instance, FName Section)>& OnTargetMontageSectionJumped();

    void Activate() override;

    void OnAbilityCancelled();
    void OnMontageBlendedIn(UAnimMontage* Montage);
    void OnMontageBlendingOut(UAnimMontage* Montage, bool bInterrupted);
    void OnNotifyBeginReceived(FName NotifyName, const FBranchingPointNotifyPayload& BranchingPointNotifyPayload);
    void OnNotifyEndReceived(FName NotifyName, const FBranchingPointNotifyPayload& BranchingPointNotifyPayload);

    FVantrelPlaySyncedMontagesNotifyDelegate OnCompleted;
    FVantrelPlaySyncedMontagesNotifyDelegate OnInterrupted;
    FVantrelPlaySyncedMontagesNotifyDelegate OnCancelled;
    FVantrelPlaySyncedMontagesNotifyDelegate OnNotifyBegin;
    FVantrelPlaySyncedMontagesNotifyDelegate OnNotifyEnd;

    EBoneSyncType BoneSyncType = EBoneSyncType::Instant;
    ACharacter* OwnerCharacter = nullptr;
    UAnimMontage* OwnerMontage = nullptr;
    FName OwnerSectionName;
    ACharacter* TargetCharacter = nullptr;
    UAnimMontage* TargetMontage = nullptr;
    FName TargetSectionName;
    float Rate = 1.0f;
    bool bStopWhenAbilityEnds = true;
    int32 TargetMontageInstanceId = -1;
    int32 OwnerMontageInstanceId = -1;

protected:
    void OnDestroy(bool bInOwnerFinished) override;

private:
    // Where the target goes: the owner montage's first frame of "camera_04", on the floor found under it.
    void PlaceTargetInstantly() const;
    void SetCharactersIgnoreEachOther(bool bIgnore) const;
    bool StopPlayingMontage();
    void BindNotifies(UAnimInstance* AnimInstance);
    void UnbindNotifies(UAnimInstance* AnimInstance);
    UAnimInstance* GetOwnerAnimInstance() const;
    UAnimInstance* GetTargetAnimInstance() const;

    FDelegateHandle CancelledHandle;
};
