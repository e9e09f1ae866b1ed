#include "Components/PlayerCombatComponent.h"
#include "CombatComponentTags.h"

using namespace CombatComponentTags;

void UPlayerCombatComponent::SetViewedHittableEnemyBarVisible(bool bVisible)
{
    if (bVisible == bViewedHittableEnemyBarVisible)
    {
        return;
    }
    bViewedHittableEnemyBarVisible = bVisible;
    if (!bVisible && CurrentViewedHittableTarget)
    {
        CurrentViewedHittableTarget = nullptr;
        OnViewedHittableTargetChanged.Broadcast(nullptr);
    }
}

void UPlayerCombatComponent::SetLockTarget(UCombatComponentBase* InTarget)
{
    if (InTarget && !InTarget->IsAlive())
    {
        return;
    }
    if (!InTarget && bHardLockOnTarget)
    {
        bHardLockOnTarget = false;
        OnHardLockTarget.Broadcast(false);
    }
    if (CurrentLockTarget.Get() == InTarget)
    {
        return;
    }
    CurrentLockTarget = InTarget;
    OnLockTargetChanged.Broadcast(InTarget);
}

void UPlayerCombatComponent::NotifyTicketGranted()
{
    Super::NotifyTicketGranted();
    UCombatComponentBase* Holder = CurrentAttacker.Get();
    if (!Holder || bHardLockOnTarget || bIsDuringFinisher || CurrentState == ECombatState::Startup || CurrentState == ECombatState::Active)
    {
        return;
    }
    SetLockTarget(Holder);
}

void UPlayerCombatComponent::ClearLockTarget(bool bUserInput) {}

bool UPlayerCombatComponent::SwitchLockTarget(ETargetChangeDirection Direction, float TargetingRange, bool bUserInput, bool bMouseInput,
                                              bool bAllowActorsBehindTarget, bool bPrioritiseClosest, bool bSwitchHardLockMouseInput)
{
    return false;
}

void UPlayerCombatComponent::MarkLockTarget() {}

void UPlayerCombatComponent::UpdateDetachedCameraSearch(float DeltaTime) {}
