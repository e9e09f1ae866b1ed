#pragma once
// Raises one overridable event per gameplay event of its character (combat, fall death, damage, invincibility), for
// sound logic written in a subclass; the events here are empty. A character whose combat runs on the stub-based AI
// gets its sounds from its combat audio instead, so nothing is bound for it. Every binding goes at EndPlay.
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
    virtual void OnDied() {}
    virtual void OnInstantDamageReceived() {}
    virtual void OnAttackActiveFrameExited() {}
    virtual void OnAttackActiveFrameEntered() {}
    virtual void OnBlockAnimationTriggered(AActor* DefendingCharacter) {}
    virtual void OnAttackAnimationTriggered() {}
    virtual void OnGuardExited() {}
    virtual void OnGuardEntered() {}
    virtual void OnInvincibilityEnded() {}
    virtual void OnInvincibilityStarted() {}
    virtual void OnHitDodged(AActor* AttackingCharacter, AActor* DefendingCharacter) {}
    virtual void OnDodgeStarted() {}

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
