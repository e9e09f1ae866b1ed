#pragma once
// Raises one event per gameplay event of its character (combat, fall death, damage, invincibility), to which the
// character's sound logic subscribes. A character whose combat runs on the stub-based AI gets its sounds from its
// combat audio instead, so nothing is bound for it. Every binding goes at EndPlay.
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <vector>

class AActor;
class AQuillstoneCharacterBase;
class UAbilitySystemComponent;
class UCombatComponentBase;
class UFallDamageComponent;

class UCharacterSoundsComponent : public UActorComponent
{
    QS_CLASS(UCharacterSoundsComponent, UActorComponent)
public:
    TMulticastDelegate<void()> OnDied;
    TMulticastDelegate<void()> OnInstantDamageReceived;
    TMulticastDelegate<void()> OnAttackActiveFrameExited;
    TMulticastDelegate<void()> OnAttackActiveFrameEntered;
    TMulticastDelegate<void(AActor* DefendingCharacter)> OnBlockAnimationTriggered;
    TMulticastDelegate<void()> OnAttackAnimationTriggered;
    TMulticastDelegate<void()> OnGuardExited;
    TMulticastDelegate<void()> OnGuardEntered;
    TMulticastDelegate<void()> OnInvincibilityEnded;
    TMulticastDelegate<void()> OnInvincibilityStarted;
    TMulticastDelegate<void(AActor* AttackingCharacter, AActor* DefendingCharacter)> OnHitDodged;
    TMulticastDelegate<void()> OnDodgeStarted;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void BindCombat(UCombatComponentBase& CombatComponent);
    template <typename TEvent, typename THandler>
    void AddCombatBinding(TEvent& Event, THandler&& Handler);

    TWeakObjectPtr<UCombatComponentBase> Combat;
    // One removal per combat event bound, run while the combat component lives.
    std::vector<std::function<void()>> CombatUnbinds;
    TWeakObjectPtr<UFallDamageComponent> FallDamage;
    FDelegateHandle FallDeathHandle;
    TWeakObjectPtr<UAbilitySystemComponent> Abilities;
    FDelegateHandle InvincibilityHandle;
    TWeakObjectPtr<AQuillstoneCharacterBase> Character;
    FDelegateHandle InstantDamageHandle;
};
