#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Components/CombatComponentBase.h"
#include "Framework/Actor.h"
#include "Data/CombatAction.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCombatNotifyData, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, NotifyType);
    QS_PROPERTY(C, ActionDirection);
    QS_PROPERTY(C, WeaponSlot);
    QS_PROPERTY(C, WeaponID);
    QS_PROPERTY(C, CombatAction);
    QS_PROPERTY(C, bIsHarmless);
    QS_PROPERTY(C, bIsFromActiveAbility);
    QS_PROPERTY(C, BonusColliderLength);
    QS_PROPERTY(C, TagsRequired);
    QS_PROPERTY(C, AddCombatTags);
    QS_PROPERTY(C, ForcedAnimationMontage);
    QS_PROPERTY(C, ActivationChance);
    QS_PROPERTY(C, PlayerInputWaitDuration);
    QS_PROPERTY(C, AdditionalAttackRangeOffset);
    QS_PROPERTY(C, HandForClaws);
})
QS_IMPLEMENT_STRUCT(FAnimNotifyData_RepeatPreviousAttackWithTags, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, AdditionalTagsForAttack);
    QS_PROPERTY(C, bUseOnlyWithAttackParryDifficultyOption);
})
QS_IMPLEMENT_STRUCT(FSingleHitNotifyData, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, BaseDistanceMultiplier);
    QS_PROPERTY(C, NPCTestDistance);
    QS_PROPERTY(C, NPCRadiusSphereTest);
    QS_PROPERTY(C, bShouldTraceDuringAdditiveHit);
    QS_PROPERTY(C, bEnableNPCDebug);
})
QS_IMPLEMENT_CLASS(UAnimNotify_CombatNotifyState, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, NotifyData);
    QS_PROPERTY(C, bEnabled);
})
QS_IMPLEMENT_CLASS(UAnimNotify_RepeatPreviousAttackWithTags, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, NotifyData);
    QS_PROPERTY(C, bEnabled);
})
QS_IMPLEMENT_CLASS(UAnimNotify_ParryPoint, "VantrelCombat")

namespace
{
UCombatComponentBase* OwnerCombat(const UAnimNotify_CombatNotifyState& Notify, const USkeletalMeshComponent* MeshComp)
{
    AActor* Owner = Notify.bEnabled && MeshComp ? MeshComp->GetOwner() : nullptr;
    return Owner ? Owner->FindComponentByClass<UCombatComponentBase>() : nullptr;
}
} // namespace

void UAnimNotify_CombatNotifyState::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float, const FAnimNotifyEventReference&)
{
    if (UCombatComponentBase* Combat = OwnerCombat(*this, MeshComp))
    {
        Combat->OnCombatAnimNotifyBegin(NotifyData, Animation);
    }
}

void UAnimNotify_CombatNotifyState::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference&)
{
    if (UCombatComponentBase* Combat = OwnerCombat(*this, MeshComp))
    {
        Combat->OnCombatAnimNotifyEnd(NotifyData, Animation);
    }
}

const FAnimNotifyEvent* FindCurrentOrNextAttackHitWindow(const UAnimInstance* AnimInstance, const UAnimMontage* Montage)
{
    if (!AnimInstance || !Montage || !AnimInstance->Montage_IsPlaying(Montage))
    {
        return nullptr;
    }
    const FAnimMontageInstance* Instance = AnimInstance->GetActiveInstanceForMontage(Montage);
    const float Position = Instance ? Instance->GetPosition() : 0.0f;
    const FAnimNotifyEvent* Best = nullptr;
    float BestDistance = Montage->GetPlayLength();
    for (const FAnimNotifyEvent& Event : Montage->Notifies)
    {
        const auto* Window = Cast<UAnimNotify_CombatNotifyState>(Event.NotifyStateClass);
        if (!Window || Window->NotifyData.NotifyType != ECombatNotifyType::AttackHit)
        {
            continue;
        }
        const float Delta = Event.GetTriggerTime() - Position;
        if (Delta > 0.0f)
        {
            if (Delta < BestDistance)
            {
                Best = &Event;
                BestDistance = Delta;
            }
        }
        else if (-Delta < Event.Duration)
        {
            return &Event;
        }
    }
    return Best;
}
