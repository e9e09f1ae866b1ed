#pragma once
// A gameplay ability: something a character can do (attack, dodge, cast), granted to its ability system and
// activated through it. Designers derive from it; its activation check can be refined by subclasses.
#include "Abilities/GameplayAbilitySpec.h"
#include "Tags/GameplayTagContainer.h"

class UGameplayTask;

class UGameplayAbility : public UObject
{
    QS_CLASS(UGameplayAbility, UObject)
public:
    // Whether the ability could start now for the granted spec. The base answers false without an ability system
    // or avatar in the actor info, or when the system holds no spec of the handle, and otherwise checks the tag
    // requirements: the system's owned tags against the activation tags, SourceTags and TargetTags (when given)
    // against the source and target tags. The tags that stopped it are added to OptionalRelevantTags when given.
    virtual bool CanActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo,
                                    const FGameplayTagContainer* SourceTags = nullptr, const FGameplayTagContainer* TargetTags = nullptr,
                                    FGameplayTagContainer* OptionalRelevantTags = nullptr) const;

    // Running: from its activation until it ends. Ending ends the tasks it runs.
    virtual void ActivateAbility(const FGameplayAbilityActorInfo& ActorInfo);
    virtual void EndAbility();
    bool IsActive() const { return bIsActive; }
    const FGameplayAbilityActorInfo& GetCurrentActorInfo() const { return CurrentActorInfo; }
    AActor* GetAvatarActorFromActorInfo() const { return CurrentActorInfo.AvatarActor.Get(); }
    UAbilitySystemComponent* GetAbilitySystemComponentFromActorInfo() const { return CurrentActorInfo.AbilitySystemComponent.Get(); }
    // A task made for this ability (ended with it).
    void OnGameplayTaskInitialized(UGameplayTask& Task);

    // The owner must carry all of these to activate, and none of the blocked ones.
    FGameplayTagContainer ActivationRequiredTags;
    FGameplayTagContainer ActivationBlockedTags;
    FGameplayTagContainer SourceRequiredTags;
    FGameplayTagContainer SourceBlockedTags;
    FGameplayTagContainer TargetRequiredTags;
    FGameplayTagContainer TargetBlockedTags;

protected:
    FGameplayAbilityActorInfo CurrentActorInfo;
    bool bIsActive = false;
    std::vector<TWeakObjectPtr<UGameplayTask>> ActiveTasks;

    bool DoesAbilitySatisfyTagRequirements(const UAbilitySystemComponent& AbilitySystem, const FGameplayTagContainer* SourceTags,
                                           const FGameplayTagContainer* TargetTags, FGameplayTagContainer* OptionalRelevantTags) const;
};
