#pragma once
// The situation of an agent committing a watched ability (the blood drink among them): every other registered agent
// reacts at once, again four times a second or so while the ability runs, and once more without a target when it
// ends uncancelled. Binds to the instigator's ability system at the first registration that finds it; game thread.
#include "Core/Delegate.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UAbilitySystemComponent;
class UGameplayAbility;
struct FAbilityEndedData;

class UQuillstoneAISituationProcessor_StubAbilityCommited : public UOstraAISituationProcessor
{
    QS_CLASS(UQuillstoneAISituationProcessor_StubAbilityCommited, UOstraAISituationProcessor)
public:
    // The tag that names the instigator.
    FGameplayTag Instigator;
    // The ability tags that count; empty: no ability ever does.
    FGameplayTagContainer Abilities;

    void Deinitialize() override;
    void OnStubRegistered(UOstraAIStub* Stub) override;
    void OnPeriodicCheck() override;

    void OnAbilityCommitted(UGameplayAbility* Ability);
    void OnAbilityEnded(const FAbilityEndedData& AbilityEnded);
    // The agent of the blood drink's target; none for any other ability or without a target.
    static UOstraAIStub* GetAbilityTargetStub(const UGameplayAbility* Ability);

    // The committed watched abilities that have not ended.
    std::vector<TWeakObjectPtr<UGameplayAbility>> ActiveAbilities;
    TWeakObjectPtr<UOstraAIStub> InstigatorPtr;

protected:
    // The first tag of Abilities among the ability's owned tags (or their parents); none when there is none.
    FGameplayTag FindWatchedTag(const UGameplayAbility* Ability) const;
    // Every registered agent but Skip reacts to the instigator (and the target).
    void ReactAllBut(const UOstraAIStub* Skip, UOstraAIStub* Target);

    TWeakObjectPtr<UAbilitySystemComponent> BoundAbilitySystem;
    FDelegateHandle CommittedHandle;
    FDelegateHandle EndedHandle;
};
