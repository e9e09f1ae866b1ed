#include "Abilities/PassiveGameplayAbility.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPassiveGameplayAbility, "Quillstone")
QS_IMPLEMENT_CLASS(UVantrelAIGameplayEffect_Invulnerability, "Quillstone")

void UPassiveGameplayAbility::OnAvatarSet(const FGameplayAbilityActorInfo* ActorInfo, const FGameplayAbilitySpec& Spec)
{
    if (UAbilitySystemComponent* Abilities = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr)
    {
        Abilities->TryActivateAbility(Spec.Handle, false);
    }
}

UVantrelAIGameplayEffect_Invulnerability::UVantrelAIGameplayEffect_Invulnerability()
{
    DurationPolicy = EGameplayEffectDurationType::Infinite;
    auto* TargetTags = NewObject<UTargetTagsGameplayEffectComponent>(this, UTargetTagsGameplayEffectComponent::StaticClass(), FName("TargetTagsComponent"));
    TargetTags->GrantedTags.AddTag(TAG_Effect_Invulnerability);
    GEComponents.push_back(TargetTags);
}
