#pragma once
// A gameplay ability: something a character can do (attack, dodge, cast), granted to its ability system and
// activated through it. Instanced per actor: the ability spec's ability is the class default object (it answers const
// queries such as CanActivateAbility), and each grant makes one primary instance, which is what activates, runs
// its tasks and ends. Designers derive from it.
#include "Abilities/GameplayAbilitySpec.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/PredictionKey.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

class UAnimMontage;
class UGameplayEffect;
class UGameplayTask;
struct FGameplayEventData;

QS_ENUM(EGameplayAbilityTriggerSource, uint8, GameplayEvent, OwnedTagAdded, OwnedTagPresent)

// Activates the ability when a gameplay event of exactly this tag reaches its component.
struct FAbilityTriggerData
{
    QS_STRUCT(FAbilityTriggerData)

    FGameplayTag TriggerTag;
    EGameplayAbilityTriggerSource TriggerSource = EGameplayAbilityTriggerSource::GameplayEvent;
};

class UGameplayAbility : public UObject
{
    QS_CLASS(UGameplayAbility, UObject)
public:
    // Whether the ability could start now for the granted spec. The base answers false without an ability system
    // or avatar in the actor info, or when the system holds no spec of the handle, and otherwise checks, in this
    // order: its ability tags blocked by the system, the system's owned tags against the activation tags,
    // SourceTags and TargetTags (when given) against the source and target tags, CheckCooldown, CheckCost. The tags
    // that stopped it are added to OptionalRelevantTags when given.
    virtual bool CanActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo,
                                    const FGameplayTagContainer* SourceTags = nullptr, const FGameplayTagContainer* TargetTags = nullptr,
                                    FGameplayTagContainer* OptionalRelevantTags = nullptr) const;

    // What the ability does once activated (the component has counted it active, added its tags and raised the
    // activated event). The base does nothing; TriggerEventData is the event's payload for a triggered ability.
    virtual void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) {}
    // Starts running for the actor info outside a component's activation (tasks and tests).
    void ActivateAbility(const FGameplayAbilityActorInfo& ActorInfo);

    // CheckCooldown, then CheckCost (either failing applies nothing and answers false), then ApplyCost, then
    // ApplyCooldown, then the component's committed event.
    virtual bool CommitAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo);
    bool K2_CommitAbility() { return CommitAbility(CurrentSpecHandle, &CurrentActorInfo); }
    // The owner carries none of the cooldown tags (tags to add the stopping ones to, when given).
    virtual bool CheckCooldown(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, FGameplayTagContainer* OptionalRelevantTags = nullptr) const;
    // Every additive modifier of the cost effect leaves its attribute at 0 or more.
    virtual bool CheckCost(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, FGameplayTagContainer* OptionalRelevantTags = nullptr) const;
    virtual void ApplyCost(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo);
    virtual void ApplyCooldown(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo);
    // The tags the cooldown effect grants; null without one.
    virtual const FGameplayTagContainer* GetCooldownTags() const;

    // Ends the ability once (a second call does nothing): its tasks end (OnDestroy(true)), the activation-owned tags
    // go and its blocks are released, the ability spec's active count falls, then the component's ended event. Overrides
    // call the base last.
    virtual void EndAbility(bool bWasCancelled = false);
    void K2_EndAbility() { EndAbility(false); }
    // Ends it as cancelled; an active ability first raises OnGameplayAbilityCancelled (its tasks still run then).
    virtual void CancelAbility();
    TMulticastDelegate<void()> OnGameplayAbilityCancelled;

    // After the grant (with a known avatar, before OnAvatarSet), and whenever the component's avatar changes.
    virtual void OnGiveAbility(const FGameplayAbilityActorInfo* ActorInfo, const FGameplayAbilitySpec& Spec) {}
    virtual void OnAvatarSet(const FGameplayAbilityActorInfo* ActorInfo, const FGameplayAbilitySpec& Spec) {}

    bool IsActive() const { return bIsActive; }
    const FGameplayAbilityActorInfo& GetCurrentActorInfo() const { return CurrentActorInfo; }
    FGameplayAbilitySpecHandle GetCurrentAbilitySpecHandle() const { return CurrentSpecHandle; }
    FGameplayAbilityActivationInfo GetCurrentActivationInfo() const { return FGameplayAbilityActivationInfo(); }
    // The montage this ability plays through its component (PlayMontage) until it ends or another ability plays one.
    UAnimMontage* GetCurrentMontage() const { return CurrentMontage.Get(); }
    AActor* GetAvatarActorFromActorInfo() const { return CurrentActorInfo.AvatarActor.Get(); }
    AActor* GetOwningActorFromActorInfo() const { return CurrentActorInfo.OwnerActor.Get(); }
    UAbilitySystemComponent* GetAbilitySystemComponentFromActorInfo() const { return CurrentActorInfo.AbilitySystemComponent.Get(); }
    // The ability spec's level; 1 outside a grant.
    int32 GetAbilityLevel() const;
    // A spec of the effect class at the level, with the owner's context naming this ability.
    FGameplayEffectSpecHandle MakeOutgoingGameplayEffectSpec(TSubclassOf<UGameplayEffect> GameplayEffectClass, float Level = 1.0f) const;
    FActiveGameplayEffectHandle ApplyGameplayEffectSpecToOwner(const FGameplayEffectSpecHandle& SpecHandle) const;
    // A task made for this ability (ended with it).
    void OnGameplayTaskInitialized(UGameplayTask& Task);

    FGameplayTagContainer AbilityTags;
    // Carried by the owner while the ability is active.
    FGameplayTagContainer ActivationOwnedTags;
    // The owner must carry all of these to activate, and none of the blocked ones.
    FGameplayTagContainer ActivationRequiredTags;
    FGameplayTagContainer ActivationBlockedTags;
    FGameplayTagContainer SourceRequiredTags;
    FGameplayTagContainer SourceBlockedTags;
    FGameplayTagContainer TargetRequiredTags;
    FGameplayTagContainer TargetBlockedTags;
    // Abilities with these tags are cancelled, and blocked while this one is active.
    FGameplayTagContainer CancelAbilitiesWithTag;
    FGameplayTagContainer BlockAbilitiesWithTag;
    TSubclassOf<UGameplayEffect> CostGameplayEffectClass;
    TSubclassOf<UGameplayEffect> CooldownGameplayEffectClass;
    std::vector<FAbilityTriggerData> AbilityTriggers;

protected:
    friend class UAbilitySystemComponent;
    // The component's activation: state first, then ActivateAbility.
    void CallActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo& ActorInfo, const FGameplayEventData* TriggerEventData);

    FGameplayAbilityActorInfo CurrentActorInfo;
    FGameplayAbilitySpecHandle CurrentSpecHandle;
    bool bIsActive = false;
    std::vector<TWeakObjectPtr<UGameplayTask>> ActiveTasks;
    // Kept by the component's montage hook.
    TWeakObjectPtr<UAnimMontage> CurrentMontage;

    bool DoesAbilitySatisfyTagRequirements(const UAbilitySystemComponent& AbilitySystem, const FGameplayTagContainer* SourceTags,
                                           const FGameplayTagContainer* TargetTags, FGameplayTagContainer* OptionalRelevantTags) const;
};
