/*
 * Answers the rune dispel event by calling Dispel on the event's target, then ends within the same
 * call. Whether the rune may be dispelled is checked in Dispel itself.
 */
#include "Ward/RuneDispelAbility.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"
#include "Ward/RuneActor.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(URuneDispelAbility, "VantrelWorld")

URuneDispelAbility::URuneDispelAbility()
{
    AbilityTriggers.push_back(FAbilityTriggerData{TAG_Abilities_RuneDispel, EGameplayAbilityTriggerSource::GameplayEvent});
    // A player carrying this tag cannot activate the ability.
    ActivationBlockedTags.AddTag(TAG_Player_IsVampire);
}

void URuneDispelAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    // Missing event data, a lost target or one that is no rune gives null; nothing is dispelled,
    // but the ability still ends.
    DispelTargetRune(TriggerEventData ? Cast<ARuneActor>(TriggerEventData->Target.Get()) : nullptr);
    EndAbility(false);
}

void URuneDispelAbility::DispelTargetRune(ARuneActor* Rune)
{
    if (Rune)
    {
        Rune->Dispel();
    }
}
