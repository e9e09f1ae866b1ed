#include "Abilities/GameplayAbility.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayTask.h"
#include "Object/ClassRegistration.h"

#include <atomic>

QS_IMPLEMENT_CLASS(UGameplayAbility, "GameplayAbilities", [](auto& C) {
    QS_PROPERTY(C, ActivationRequiredTags);
    QS_PROPERTY(C, ActivationBlockedTags);
    QS_PROPERTY(C, SourceRequiredTags);
    QS_PROPERTY(C, SourceBlockedTags);
    QS_PROPERTY(C, TargetRequiredTags);
    QS_PROPERTY(C, TargetBlockedTags);
})

void UGameplayAbility::ActivateAbility(const FGameplayAbilityActorInfo& ActorInfo)
{
    CurrentActorInfo = ActorInfo;
    bIsActive = true;
}

void UGameplayAbility::EndAbility()
{
    if (!bIsActive)
    {
        return;
    }
    bIsActive = false;
    std::vector<TWeakObjectPtr<UGameplayTask>> Tasks;
    Tasks.swap(ActiveTasks);
    for (const auto& Task : Tasks)
    {
        if (UGameplayTask* Live = Task.Get())
        {
            Live->OwnerEnded();
        }
    }
}

void UGameplayAbility::OnGameplayTaskInitialized(UGameplayTask& Task) { ActiveTasks.emplace_back(&Task); }

FGameplayAbilitySpecHandle FGameplayAbilitySpecHandle::GenerateNewHandle()
{
    static std::atomic<int32> Next{0};
    FGameplayAbilitySpecHandle New;
    New.Handle = ++Next;
    return New;
}

FGameplayAbilitySpec::FGameplayAbilitySpec(TSubclassOf<UGameplayAbility> AbilityClass, int32 InLevel, int32 InInputID, UObject* InSourceObject)
    : Ability(AbilityClass ? static_cast<UGameplayAbility*>(AbilityClass->GetDefaultObject()) : nullptr), Level(InLevel), InputID(InInputID),
      SourceObject(InSourceObject)
{
}

bool UGameplayAbility::CanActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayTagContainer* SourceTags,
                                          const FGameplayTagContainer* TargetTags, FGameplayTagContainer* OptionalRelevantTags) const
{
    UAbilitySystemComponent* AbilitySystem = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr;
    if (!AbilitySystem || !ActorInfo->AvatarActor.IsValid())
    {
        return false;
    }
    if (!AbilitySystem->FindAbilitySpecFromHandle(Handle))
    {
        return false;
    }
    return DoesAbilitySatisfyTagRequirements(*AbilitySystem, SourceTags, TargetTags, OptionalRelevantTags);
}

bool UGameplayAbility::DoesAbilitySatisfyTagRequirements(const UAbilitySystemComponent& AbilitySystem, const FGameplayTagContainer* SourceTags,
                                                         const FGameplayTagContainer* TargetTags, FGameplayTagContainer* OptionalRelevantTags) const
{
    bool bSatisfied = true;
    auto Fail = [&](const FGameplayTagContainer& Reasons) {
        bSatisfied = false;
        if (OptionalRelevantTags)
        {
            OptionalRelevantTags->AppendTags(Reasons);
        }
    };
    if (AbilitySystem.HasAnyMatchingGameplayTags(ActivationBlockedTags))
    {
        Fail(ActivationBlockedTags);
    }
    if (!AbilitySystem.HasAllMatchingGameplayTags(ActivationRequiredTags))
    {
        Fail(ActivationRequiredTags);
    }
    const FGameplayTagContainer& Source = SourceTags ? *SourceTags : FGameplayTagContainer::EmptyContainer;
    if (Source.HasAny(SourceBlockedTags))
    {
        Fail(SourceBlockedTags);
    }
    if (!Source.HasAll(SourceRequiredTags))
    {
        Fail(SourceRequiredTags);
    }
    const FGameplayTagContainer& Target = TargetTags ? *TargetTags : FGameplayTagContainer::EmptyContainer;
    if (Target.HasAny(TargetBlockedTags))
    {
        Fail(TargetBlockedTags);
    }
    if (!Target.HasAll(TargetRequiredTags))
    {
        Fail(TargetRequiredTags);
    }
    return bSatisfied;
}
