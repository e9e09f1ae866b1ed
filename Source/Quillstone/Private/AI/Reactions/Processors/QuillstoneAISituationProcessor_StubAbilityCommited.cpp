/*
 * Has registered stubs react to watched abilities of the instigator: once when the ability is
 * committed, again on each periodic check, and a last time when it ends without being cancelled.
 * OnStubRegistered binds the two ability callbacks and Deinitialize removes them. ActiveAbilities
 * links the callbacks to the timer, which starts with the first entry and stops when the list is
 * empty.
 */
#include "AI/Reactions/Processors/QuillstoneAISituationProcessor_StubAbilityCommited.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/DrinkBlood/DrinkBloodFocusAbility.h"
#include "Abilities/GameplayAbility.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

QS_IMPLEMENT_CLASS(UQuillstoneAISituationProcessor_StubAbilityCommited, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Instigator);
    QS_PROPERTY(C, Abilities);
})

void UQuillstoneAISituationProcessor_StubAbilityCommited::OnStubRegistered(UOstraAIStub* Stub)
{
    // Binds once. While the instigator or its ability system is not there yet the handle stays
    // unset, so the next registration tries again.
    if (CommittedHandle.IsValid())
    {
        return;
    }
    const UOstraAISubsystem* AI = GetAI();
    InstigatorPtr = AI ? AI->FindStubWithTag(Instigator) : nullptr;
    UAbilitySystemComponent* AbilitySystem = InstigatorPtr.IsValid() ? InstigatorPtr->GetAbilitySystemComponent() : nullptr;
    if (!AbilitySystem)
    {
        return;
    }
    CommittedHandle = AbilitySystem->AbilityCommittedCallbacks.AddUObject(this, &UQuillstoneAISituationProcessor_StubAbilityCommited::OnAbilityCommitted);
    EndedHandle = AbilitySystem->OnAbilityEnded.AddUObject(this, &UQuillstoneAISituationProcessor_StubAbilityCommited::OnAbilityEnded);
    // Remembered so that Deinitialize unbinds from the very object that was bound, even if the
    // instigator has another ability system by then.
    BoundAbilitySystem = AbilitySystem;
}

void UQuillstoneAISituationProcessor_StubAbilityCommited::Deinitialize()
{
    if (UAbilitySystemComponent* AbilitySystem = BoundAbilitySystem.Get())
    {
        AbilitySystem->AbilityCommittedCallbacks.Remove(CommittedHandle);
        AbilitySystem->OnAbilityEnded.Remove(EndedHandle);
    }
    CommittedHandle.Reset();
    EndedHandle.Reset();
    BoundAbilitySystem.Reset();
    InstigatorPtr.Reset();
    StopPeriodicCheck();
}

UOstraAIStub* UQuillstoneAISituationProcessor_StubAbilityCommited::GetAbilityTargetStub(const UGameplayAbility* Ability)
{
    const auto* Drink = Cast<UDrinkBloodFocusAbility>(Ability);
    // Only the blood-drinking ability names a target here; for other abilities the result is null
    // and ReactAllBut leaves out no live stub.
    return Drink && Drink->TargetActor.IsValid() ? UOstraAISubsystem::GetAIStubFromActor(Drink->TargetActor.Get()) : nullptr;
}

FGameplayTag UQuillstoneAISituationProcessor_StubAbilityCommited::FindWatchedTag(const UGameplayAbility* Ability) const
{
    if (Ability)
    {
        for (const FGameplayTag& Tag : Abilities)
        {
            if (Ability->AbilityTags.HasTag(Tag))
            {
                // The first match in the order of Abilities wins. Both callers only ask whether
                // the tag is valid, so the choice between several matches has no effect on them. A
                // null ability gives an invalid tag.
                return Tag;
            }
        }
    }
    return FGameplayTag();
}

void UQuillstoneAISituationProcessor_StubAbilityCommited::ReactAllBut(const UOstraAIStub* Skip, UOstraAIStub* Target)
{
    FExecuteReactionParams Params;
    Params.Instigator = InstigatorPtr;
    Params.Target = Target;
    // Copies: an attempt may change the registrations.
    std::vector<FOstraAIRegisteredReaction> Candidates;
    for (const auto& [Stub, Registered] : RegisteredReactions)
    {
        if (Stub != Skip)
        {
            Candidates.push_back(Registered);
        }
    }
    for (const FOstraAIRegisteredReaction& Registered : Candidates)
    {
        TryReact(Registered, Registered.HandledSituations, Params);
    }
}

void UQuillstoneAISituationProcessor_StubAbilityCommited::OnAbilityCommitted(UGameplayAbility* Ability)
{
    // An ability committed while the preconditions fail is not recorded either, so the periodic
    // check does not pick it up later.
    if (!ArePreConditionsMet() || !FindWatchedTag(Ability).IsValid())
    {
        return;
    }
    UOstraAIStub* Target = GetAbilityTargetStub(Ability);
    if (ActiveAbilities.empty() && !CheckTimer.IsValid())
    {
        StartPeriodicCheck(DrawSpreadPeriod(0.25f));
    }
    // An ability that commits twice is stored once; otherwise the periodic check would make
    // everyone react to it twice per pass.
    if (std::none_of(ActiveAbilities.begin(), ActiveAbilities.end(), [Ability](const auto& Active) { return Active.Get() == Ability; }))
    {
        ActiveAbilities.push_back(Ability);
    }
    // The target is left out of the reacting stubs but handed to the others as the target of their
    // reaction.
    ReactAllBut(Target, Target);
}

void UQuillstoneAISituationProcessor_StubAbilityCommited::OnPeriodicCheck()
{
    if (!ArePreConditionsMet())
    {
        return;
    }
    // Works on a copy, since a reaction may end an ability and OnAbilityEnded erases from the
    // member list.
    const std::vector<TWeakObjectPtr<UGameplayAbility>> Active = ActiveAbilities;
    for (const TWeakObjectPtr<UGameplayAbility>& Ability : Active)
    {
        UOstraAIStub* Target = GetAbilityTargetStub(Ability.Get());
        ReactAllBut(Target, Target);
    }
}

void UQuillstoneAISituationProcessor_StubAbilityCommited::OnAbilityEnded(const FAbilityEndedData& AbilityEnded)
{
    const UGameplayAbility* Ability = AbilityEnded.AbilityThatEnded;
    if (!FindWatchedTag(Ability).IsValid())
    {
        return;
    }
    // A cancelled ability brings no final reaction but is still removed below. The final reaction
    // also has no target, though the ability's target is skipped as before.
    if (ArePreConditionsMet() && !AbilityEnded.bWasCancelled)
    {
        ReactAllBut(GetAbilityTargetStub(Ability), nullptr);
    }
    // Entries whose ability no longer exists go too, so one that vanished without reporting its
    // end cannot hold the timer open past this point.
    std::erase_if(ActiveAbilities, [Ability](const auto& Active) { return !Active.IsValid() || Active.Get() == Ability; });
    if (ActiveAbilities.empty() && CheckTimer.IsValid())
    {
        StopPeriodicCheck();
    }
}
