/*
 * Finds the attack hit window that a playing montage is in, or else the nearest one ahead.
 */
#include "Animation/AttackHitWindow.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify_CombatNotifyState.h"

const FAnimNotifyEvent* FindCurrentOrNextAttackHitWindow(const UAnimInstance* AnimInstance, const UAnimMontage* Montage)
{
    if (!AnimInstance || !Montage || !AnimInstance->Montage_IsActive(Montage))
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
        // At position 1.0, a window starting at 0.8 and lasting 0.5 gives -0.2 and is returned at
        // once, even if an upcoming one was noted. One from 0.5 lasting 0.3 is over and skipped;
        // of starts at 1.4 and 2.0, 1.4 wins.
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
