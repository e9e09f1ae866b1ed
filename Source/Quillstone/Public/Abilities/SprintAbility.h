#pragma once
// Makes a character sprint: while active the movement runs the sprint profile and the sprint-cost effect drains
// stamina; it ends when the player lets go of the fast-move input, stamina runs out, the character crouches or is
// hit. Every end, also a refused activation, applies the sprint-just-ended effect. Designers' subclasses set the profile, the extra forbidden tags and the prompts.
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayAbility.h"
#include "Core/Text.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagQuery.h"

#include <vector>

class AQuillstoneCharacterBase;
class UAbilityTask_WaitAttributeChangeThreshold;
class UAbilityTask_WaitGameplayTagQuery;
class UAbilityTask_WaitGameplayTagRemoved;
class UCombatComponentBase;
class UOstraCharacterMovementProfile;

// An on-screen prompt shown while its query matches the sprinter's tags (an empty query always matches).
struct FQSPromptQuery
{
    QS_STRUCT(FQSPromptQuery)
    FText DisplayText;
    FGameplayTagQuery Query;
};

class USprintAbility : public UGameplayAbility
{
    QS_CLASS(USprintAbility, UGameplayAbility)
public:
    USprintAbility();

    virtual UOstraCharacterMovementProfile* GetSprintProfile() const { return SprintProfile; }
    bool CanSprint() const;
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;

    void OnCrouch() { K2_EndAbility(); }
    void OnHitReceived(AActor*) { K2_EndAbility(); }
    // Stamina reached the threshold: the sprint ends once it is really gone.
    void OnStaminaChanged(bool MatchesComparison, float NewValue);
    // The first prompt whose query matches (hiding, or no match, clears the prompt).
    void ShowPrompt(bool bShow);

    UOstraCharacterMovementProfile* SprintProfile = nullptr;
    FGameplayTagContainer AdditionalForbiddenTags;
    bool bApplySprintCostEffect = true;
    std::vector<FQSPromptQuery> PromptsArray;
    // Rebuilt at each activation from the character's blocking tags and the extra ones, emptied at each end.
    FGameplayTagContainer ForbiddenTags;
    FGameplayTagContainer ActivationBlockedAllTags;
    FGameplayTagQuery ActivationBlockedQuery;
    TWeakObjectPtr<AQuillstoneCharacterBase> InstigatorCharacter;
    TWeakObjectPtr<UCombatComponentBase> CombatComponent;
    FActiveGameplayEffectHandle SprintCostEffectHandle;
    UAbilityTask_WaitGameplayTagRemoved* TagRemovedTask = nullptr;
    UAbilityTask_WaitAttributeChangeThreshold* StaminaTask = nullptr;
    // For the designers' graphs; the native code neither makes nor ends it.
    UAbilityTask_WaitGameplayTagQuery* BlockTask = nullptr;
    int32 ProfileHandle = -1;

private:
    FDelegateHandle HitHandle;
    FDelegateHandle CrouchHandle;
};
