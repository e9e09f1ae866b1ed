/*
 * Lets an effect definition carry its own source for remaining and total time, found among its
 * components by FindOn; the torch version reads the remaining time from the instigator's
 * attributes and the total from the inventory settings.
 */
#include "Abilities/Buffs/CharacterBuffCustomTimeProvider.h"
#include "PlayerAttributeSet.h"
#include "VantrelInventorySettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCharacterBuffCustomTimeProvider, "Quillstone")
QS_IMPLEMENT_CLASS(UTorchBuffCustomTimeProvider, "Quillstone")

const UCharacterBuffCustomTimeProvider* UCharacterBuffCustomTimeProvider::FindOn(const UGameplayEffect* Effect)
{
    if (!Effect)
    {
        return nullptr;
    }
    // The first component of this class or a derived one wins; later providers are ignored.
    for (const UGameplayEffectComponent* Component : Effect->GEComponents)
    {
        if (const auto* Provider = Cast<UCharacterBuffCustomTimeProvider>(Component))
        {
            return Provider;
        }
    }
    return nullptr;
}

float UTorchBuffCustomTimeProvider::GetTimeRemaining(const FGameplayEffectSpec& Spec) const
{
    const UAbilitySystemComponent* Instigator = Spec.GetContext().GetInstigatorAbilitySystemComponent();
    const FGameplayAttribute Attribute = UPlayerAttributeSet::GetCurrentTorchRemainingDurationAttribute();
    // No instigator, or one without the attribute set that holds this attribute, reads as no time
    // left.
    return Instigator && Instigator->HasAttributeSetForAttribute(Attribute) ? Instigator->GetNumericAttribute(Attribute) : 0.0f;
}

float UTorchBuffCustomTimeProvider::GetTotalDuration(const FGameplayEffectSpec&) const
{
    return GetDefault<UVantrelInventorySettings>()->SingleTorchDurationSeconds;
}
