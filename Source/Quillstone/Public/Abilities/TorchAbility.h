#pragma once
// Active while a character holds a lit torch: the torch animation layer lies over the character's animation (again
// after every change of animation instance), the player's listeners hear that the torch is lit, and the torch goes out
// when combat starts or the player's last torch item is used up. The burning time is the player's
// CurrentTorchRemainingDuration, read here and drained elsewhere. An activation whose commit fails ends at once.
#include "Abilities/GameplayAbility.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

class AQuillstoneCharacterBase;
class UAbilityTask_WaitGameplayTagAdded;
class UAnimInstance;

class UTorchAbility : public UGameplayAbility
{
    QS_CLASS(UTorchAbility, UGameplayAbility)
public:
    UTorchAbility();

    // The player needs two torches, or one with burning time left; other characters need none.
    bool CanActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayTagContainer* SourceTags = nullptr,
                            const FGameplayTagContainer* TargetTags = nullptr, FGameplayTagContainer* OptionalRelevantTags = nullptr) const override;
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;
    void OnAnimInstanceChanged();

    TSubclassOf<UAnimInstance> TorchAnimLayer;
    UAbilityTask_WaitGameplayTagAdded* CombatStartedTask = nullptr;
    TWeakObjectPtr<AQuillstoneCharacterBase> OwnerCharacter;

private:
    void OnTorchItemChanged(int32 Item, int32 Quantity);

    FDelegateHandle ItemRemovedHandle;
    FDelegateHandle AnimInstanceHandle;
};
