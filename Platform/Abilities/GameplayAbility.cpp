/*
 * Carries an ability from the activation checks through commit to its end. CanActivateAbility
 * tests tags, cooldown and cost without changing the ability; CallActivateAbility then records the
 * actor info and spec handle that the level, spec and apply helpers read. CommitAbility tests
 * cooldown and cost again before paying. Both are ordinary gameplay effects applied to the owner,
 * and a cooldown lasts as long as the owner carries a tag its effect grants. EndAbility shuts down
 * the tasks before it tells the component.
 */
#include "Abilities/GameplayAbility.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayTask.h"
#include "Object/ClassRegistration.h"

#include <atomic>

QS_IMPLEMENT_STRUCT(FAbilityTriggerData, "GameplayAbilities", [](auto& S) {
    QS_PROPERTY(S, TriggerTag);
    QS_PROPERTY(S, TriggerSource);
})
QS_IMPLEMENT_CLASS(UGameplayAbility, "GameplayAbilities", [](auto& C) {
    // Only the configured fields are registered. The state of a run, such as CurrentActorInfo,
    // bIsActive and ActiveTasks, is left out.
    QS_PROPERTY(C, AbilityTags);
    QS_PROPERTY(C, ActivationOwnedTags);
    QS_PROPERTY(C, ActivationRequiredTags);
    QS_PROPERTY(C, ActivationBlockedTags);
    QS_PROPERTY(C, SourceRequiredTags);
    QS_PROPERTY(C, SourceBlockedTags);
    QS_PROPERTY(C, TargetRequiredTags);
    QS_PROPERTY(C, TargetBlockedTags);
    QS_PROPERTY(C, CancelAbilitiesWithTag);
    QS_PROPERTY(C, BlockAbilitiesWithTag);
    QS_PROPERTY(C, CostGameplayEffectClass);
    QS_PROPERTY(C, CooldownGameplayEffectClass);
    QS_PROPERTY(C, AbilityTriggers);
})

void UGameplayAbility::ActivateAbility(const FGameplayAbilityActorInfo& ActorInfo) { CallActivateAbility(FGameplayAbilitySpecHandle(), ActorInfo, nullptr); }

void UGameplayAbility::CallActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo& ActorInfo, const FGameplayEventData* TriggerEventData)
{
    // All state is in place before the virtual call, because an override may commit, build effect
    // specs or end the ability at once, and each of those reads these members.
    CurrentActorInfo = ActorInfo;
    CurrentSpecHandle = Handle;
    bIsActive = true;
    // Passes the ability's own copy of the actor info, so the pointer does not depend on how long
    // the caller's object lives.
    ActivateAbility(Handle, &CurrentActorInfo, TriggerEventData);
}

void UGameplayAbility::EndAbility(bool bWasCancelled)
{
    if (!bIsActive)
    {
        return;
    }
    // Cleared before the tasks are told, so a task that calls EndAbility in response returns at
    // the check above and the component is notified once.
    bIsActive = false;
    std::vector<TWeakObjectPtr<UGameplayTask>> Tasks;
    // The list is moved out first because OwnerEnded may lead to code that changes ActiveTasks,
    // which would break a loop running over it.
    Tasks.swap(ActiveTasks);
    for (const auto& Task : Tasks)
    {
        // The references are weak: a task already destroyed, perhaps by an earlier one ending, is
        // skipped.
        if (UGameplayTask* Live = Task.Get())
        {
            Live->OwnerEnded();
        }
    }
    // An ability started through the overload that takes only actor info has a default handle, so
    // there is no granted spec to report on.
    if (UAbilitySystemComponent* System = CurrentActorInfo.AbilitySystemComponent.Get(); System && CurrentSpecHandle.IsValid())
    {
        System->NotifyAbilityEnded(CurrentSpecHandle, *this, bWasCancelled);
    }
}

void UGameplayAbility::CancelAbility()
{
    if (bIsActive)
    {
        // Raised while the ability is still active. If a listener ends the ability itself, the
        // EndAbility(true) below does nothing and the component receives the listener's cancel
        // flag instead.
        OnGameplayAbilityCancelled.Broadcast();
    }
    EndAbility(true);
}

void UGameplayAbility::OnGameplayTaskInitialized(UGameplayTask& Task) { ActiveTasks.emplace_back(&Task); }

int32 UGameplayAbility::GetAbilityLevel() const
{
    UAbilitySystemComponent* System = CurrentActorInfo.AbilitySystemComponent.Get();
    // Looked up on each call rather than stored, so a changed spec level shows at once.
    const FGameplayAbilitySpec* Spec = System ? System->FindAbilitySpecFromHandle(CurrentSpecHandle) : nullptr;
    return Spec ? Spec->Level : 1;
}

FGameplayEffectSpecHandle UGameplayAbility::MakeOutgoingGameplayEffectSpec(TSubclassOf<UGameplayEffect> GameplayEffectClass, float Level) const
{
    UAbilitySystemComponent* System = CurrentActorInfo.AbilitySystemComponent.Get();
    if (!System)
    {
        return FGameplayEffectSpecHandle();
    }
    // The context records the ability's class and its own level, which is separate from the
    // effect's Level: an ability of level 3 making a spec with the default Level gives a level 1
    // effect whose context says 3.
    FGameplayEffectContextHandle Context = System->MakeEffectContext();
    Context.Get()->AbilityClass = GetClass();
    Context.Get()->AbilityLevel = GetAbilityLevel();
    return System->MakeOutgoingSpec(GameplayEffectClass, Level, Context);
}

FActiveGameplayEffectHandle UGameplayAbility::ApplyGameplayEffectSpecToOwner(const FGameplayEffectSpecHandle& SpecHandle) const
{
    UAbilitySystemComponent* System = CurrentActorInfo.AbilitySystemComponent.Get();
    // An empty spec handle or a missing component applies nothing and returns a default handle, so
    // ApplyCost and ApplyCooldown can pass on the result of MakeOutgoingGameplayEffectSpec
    // untested.
    return System && SpecHandle.IsValid() ? System->ApplyGameplayEffectSpecToSelf(*SpecHandle.Data) : FActiveGameplayEffectHandle();
}

const FGameplayTagContainer* UGameplayAbility::GetCooldownTags() const
{
    // Reads the class default object, so no effect has to be created or active to know its tags.
    // Callers do not own the returned container.
    const UGameplayEffect* Cooldown = GetDefault<UGameplayEffect>(CooldownGameplayEffectClass.Get());
    return Cooldown ? &Cooldown->GetGrantedTags() : nullptr;
}

bool UGameplayAbility::CheckCooldown(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo* ActorInfo, FGameplayTagContainer* OptionalRelevantTags) const
{
    const FGameplayTagContainer* Tags = GetCooldownTags();
    const UAbilitySystemComponent* System = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr;
    // The test is on tags, not on a timer, so any source of one of these tags holds the ability
    // back, and abilities whose cooldown effects grant the same tag share a cooldown. Without a
    // cooldown effect or a component the check passes.
    if (!Tags || !System || !System->HasAnyMatchingGameplayTags(*Tags))
    {
        return true;
    }
    if (OptionalRelevantTags)
    {
        // Adds the whole cooldown set, not just the tags the owner carries.
        OptionalRelevantTags->AppendTags(*Tags);
    }
    return false;
}

bool UGameplayAbility::CheckCost(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, FGameplayTagContainer*) const
{
    const UGameplayEffect* Cost = GetDefault<UGameplayEffect>(CostGameplayEffectClass.Get());
    const UAbilitySystemComponent* System = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr;
    if (!Cost || !System)
    {
        return true;
    }
    // A temporary spec, used only to work out magnitudes at the ability's level; nothing is
    // applied here.
    const FGameplayEffectSpec Spec(Cost, GetAbilityLevel());
    for (const FGameplayModifierInfo& Modifier : Cost->Modifiers)
    {
        float Magnitude = 0.0f;
        // Costs are negative magnitudes. With an attribute at 20, a modifier of -20 leaves 0 and
        // passes, while -25 leaves -5 and fails. Modifiers with other operations, without a
        // computable magnitude or for an attribute the owner lacks do not stop the ability.
        if ((Modifier.ModifierOp == EGameplayModOp::AddBase || Modifier.ModifierOp == EGameplayModOp::AddFinal) &&
            Modifier.ModifierMagnitude.AttemptCalculateMagnitude(Spec, Magnitude, false) && System->HasAttributeSetForAttribute(Modifier.Attribute) &&
            System->GetNumericAttribute(Modifier.Attribute) + Magnitude < 0.0f)
        {
            return false;
        }
    }
    return true;
}

void UGameplayAbility::ApplyCost(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*)
{
    // Does not test whether the owner can pay; CommitAbility runs CheckCost first. The target is
    // the component stored at activation, as the parameters are not read.
    if (CostGameplayEffectClass)
    {
        ApplyGameplayEffectSpecToOwner(MakeOutgoingGameplayEffectSpec(CostGameplayEffectClass, float(GetAbilityLevel())));
    }
}

void UGameplayAbility::ApplyCooldown(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*)
{
    if (CooldownGameplayEffectClass)
    {
        ApplyGameplayEffectSpecToOwner(MakeOutgoingGameplayEffectSpec(CooldownGameplayEffectClass, float(GetAbilityLevel())));
    }
}

bool UGameplayAbility::CommitAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo)
{
    // Both checks come before either effect is applied, so a refused commit costs nothing. They
    // are repeated here because tags and attributes can change between activation and commit.
    if (!CheckCooldown(Handle, ActorInfo) || !CheckCost(Handle, ActorInfo))
    {
        return false;
    }
    ApplyCost(Handle, ActorInfo);
    ApplyCooldown(Handle, ActorInfo);
    if (UAbilitySystemComponent* System = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr)
    {
        // Sent last, so listeners run after the cost and cooldown have been applied.
        System->AbilityCommittedCallbacks.Broadcast(this);
    }
    return true;
}

FGameplayAbilitySpecHandle FGameplayAbilitySpecHandle::GenerateNewHandle()
{
    static std::atomic<int32> Next{0};
    FGameplayAbilitySpecHandle New;
    // The increment comes first, so the first handle is 1. The atomic counter keeps handles
    // distinct even when they are made on several threads.
    New.Handle = ++Next;
    return New;
}

// Ability points at the shared class default object, not at a new instance, and is null when no
// class is given.
FGameplayAbilitySpec::FGameplayAbilitySpec(TSubclassOf<UGameplayAbility> AbilityClass, int32 InLevel, int32 InInputID, UObject* InSourceObject)
    : Ability(AbilityClass ? static_cast<UGameplayAbility*>(AbilityClass->GetDefaultObject()) : nullptr), Level(InLevel), InputID(InInputID),
      SourceObject(InSourceObject)
{
}

bool UGameplayAbility::CanActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayTagContainer* SourceTags,
                                          const FGameplayTagContainer* TargetTags, FGameplayTagContainer* OptionalRelevantTags) const
{
    UAbilitySystemComponent* AbilitySystem = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr;
    // A non-null AbilitySystem implies a non-null ActorInfo, which is why the avatar can be read
    // without another test.
    if (!AbilitySystem || !ActorInfo->AvatarActor.IsValid())
    {
        return false;
    }
    if (!AbilitySystem->FindAbilitySpecFromHandle(Handle))
    {
        return false;
    }
    // Evaluation stops at the first failing group, so a tag failure hides cooldown tags from
    // OptionalRelevantTags. A cost failure adds no tags, because CheckCost ignores that container.
    return DoesAbilitySatisfyTagRequirements(*AbilitySystem, SourceTags, TargetTags, OptionalRelevantTags) && CheckCooldown(Handle, ActorInfo, OptionalRelevantTags) &&
           CheckCost(Handle, ActorInfo, OptionalRelevantTags);
}

bool UGameplayAbility::DoesAbilitySatisfyTagRequirements(const UAbilitySystemComponent& AbilitySystem, const FGameplayTagContainer* SourceTags,
                                                         const FGameplayTagContainer* TargetTags, FGameplayTagContainer* OptionalRelevantTags) const
{
    // Failures are collected rather than returned at once, so the caller gets the tags of every
    // failed test below.
    bool bSatisfied = true;
    auto Fail = [&](const FGameplayTagContainer& Reasons) {
        bSatisfied = false;
        if (OptionalRelevantTags)
        {
            // Adds the full container of the failed rule: if A and B are required and the owner
            // has only A, both are reported.
            OptionalRelevantTags->AppendTags(Reasons);
        }
    };
    if (AbilitySystem.AreAbilityTagsBlocked(AbilityTags))
    {
        Fail(AbilityTags);
    }
    if (AbilitySystem.HasAnyMatchingGameplayTags(ActivationBlockedTags))
    {
        Fail(ActivationBlockedTags);
    }
    if (!AbilitySystem.HasAllMatchingGameplayTags(ActivationRequiredTags))
    {
        Fail(ActivationRequiredTags);
    }
    // Missing source tags count as an empty set, so blocked tags cannot match, but an ability with
    // any SourceRequiredTags is refused. Target tags follow the same rule below.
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
