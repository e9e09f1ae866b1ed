/*
 * Lets the player start speaking with a dead character. A gameplay event carrying the Necrospeak
 * tag triggers the ability, and CanBeActivated accepts only a target that offers necrospeak at
 * that moment. TriggerNecrospeakStart then announces the start on the character's own delegate and
 * unlocks an achievement.
 */
#include "Necrospeak/NecrospeakAbility.h"
#include "Achievements/VantrelAchievementsSubsystem.h"
#include "Necrospeak/NecrospeakCharacterInterface.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNecrospeakAbility, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, AdditionalDescription); })

UNecrospeakAbility::UNecrospeakAbility()
{
    FAbilityTriggerData Trigger;
    Trigger.TriggerTag = TAG_Abilities_Necrospeak;
    Trigger.TriggerSource = EGameplayAbilityTriggerSource::GameplayEvent;
    AbilityTriggers.push_back(Trigger);
    ActivationBlockedTags.AddTag(TAG_Player_IsVampire);
}

bool UNecrospeakAbility::CanBeActivated(AActor* Instigator, AActor* Target, EAbilityActivationOutcome& AbilityActivationOutcome,
                                        EAbilityCostOutcomeMask& AbilityCostOutcomeMask) const
{
    // Both early refusals write only the activation outcome; the cost mask stays as the caller
    // passed it, because the base class check has not run yet.
    if (!Target || Target == Instigator)
    {
        AbilityActivationOutcome = EAbilityActivationOutcome::NoTarget;
        return false;
    }
    const auto* Dead = Cast<INecrospeakCharacterInterface>(Target);
    if (!Dead || !Dead->IsNecrospeakAvailable())
    {
        AbilityActivationOutcome = EAbilityActivationOutcome::WrongEnemyType;
        return false;
    }
    return Super::CanBeActivated(Instigator, Target, AbilityActivationOutcome, AbilityCostOutcomeMask);
}

void UNecrospeakAbility::TriggerNecrospeakStart(AActor* Character)
{
    if (auto* Dead = IsValid(Character) ? Cast<INecrospeakCharacterInterface>(Character) : nullptr)
    {
        // UNecrospeakQuestConditionType binds to this delegate, so the broadcast is what marks its
        // body as spoken with.
        Dead->OnNecrospeakStarted.Broadcast();
    }
    UGameInstance* Instance = Character ? Character->GetGameInstance() : nullptr;
    // Each step of this chain may be null, and then the achievement is skipped without an error.
    if (auto* Achievements = Instance ? Instance->GetSubsystem<UVantrelAchievementsSubsystem>() : nullptr)
    {
        Achievements->UnlockAchievementById("ACH_Dead_Echoes", 100.0f);
    }
}
