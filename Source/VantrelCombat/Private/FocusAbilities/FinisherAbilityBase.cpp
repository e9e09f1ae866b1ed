/*
 * Supplies the level sequence of a finisher and marks the actors it is aimed at. The sequence is
 * the same for every target, while the mark is a loose gameplay tag that ToggleFinisherTagOnTarget
 * adds or removes.
 */
#include "FocusAbilities/FinisherAbilityBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "FocusAbilityLevelSequence.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"

QS_IMPLEMENT_CLASS(UFinisherAbilityBase, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, FinisherSequence);
    QS_PROPERTY(C, FinisherAttackData);
})

UFocusAbilityLevelSequence* GetFocusAbilityLevelSequence(const TSoftObjectPtr<ULevelSequence>& Sequence) { return Cast<UFocusAbilityLevelSequence>(Sequence.Get()); }

UFocusAbilityLevelSequence* UFinisherAbilityBase::GetLevelSequenceForTarget(AActor*, bool)
{
    // The stored reference is rebuilt through its path to match the type the helper takes; a
    // sequence of any other class comes back as null.
    return GetFocusAbilityLevelSequence(TSoftObjectPtr<ULevelSequence>(FinisherSequence.ToSoftObjectPath()));
}

void UFinisherAbilityBase::ToggleFinisherTagOnTarget(const FGameplayAbilityTargetDataHandle& TargetData, bool bFinisherTagEnabled)
{
    const FGameplayAbilityTargetData* First = TargetData.Get(0);
    if (!First)
    {
        return;
    }
    const AActor* Avatar = GetAvatarActorFromActorInfo();
    // Only the first target data entry is covered, and the avatar is skipped so that the attacker
    // never marks itself.
    for (const TWeakObjectPtr<AActor>& Entry : First->Actors)
    {
        AActor* Actor = Entry.Get();
        UAbilitySystemComponent* AbilitySystem = Actor && Actor != Avatar ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true) : nullptr;
        if (!AbilitySystem)
        {
            continue;
        }
        if (bFinisherTagEnabled)
        {
            // Loose tags are counted, so each enabling call needs one disabling call with the same
            // targets, or the mark stays on.
            AbilitySystem->AddLooseGameplayTag(TAG_Character_State_TargetedByFinisherAbility);
        }
        else
        {
            AbilitySystem->RemoveLooseGameplayTag(TAG_Character_State_TargetedByFinisherAbility);
        }
    }
}
