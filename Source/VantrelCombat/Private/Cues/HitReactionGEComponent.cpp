/*
 * Turns a gameplay effect landing on an actor into a hit reaction on that actor's combat
 * component. The executed and applied callbacks both lead to React, and the applied one filters by
 * duration and period so that the same hit is not reported twice.
 */
#include "Cues/HitReactionGEComponent.h"
#include "Components/CombatComponentBase.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UHitReactionGEComponent, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, Tags);
    QS_PROPERTY(C, HitDirection);
    QS_PROPERTY(C, bIsBlockable);
    QS_PROPERTY(C, ParryWindow);
})

void UHitReactionGEComponent::OnGameplayEffectExecuted(FActiveGameplayEffectsContainer& ActiveGEContainer, FGameplayEffectSpec& GESpec) const
{
    React(ActiveGEContainer, GESpec);
}

void UHitReactionGEComponent::OnGameplayEffectApplied(FActiveGameplayEffectsContainer& ActiveGEContainer, FGameplayEffectSpec& GESpec) const
{
    // Instant and periodic effects react on their executions; reacting here too would make one hit two.
    const UGameplayEffect* Def = GESpec.Def;
    // A five-second effect without a period reacts once, here; with a period of one second it is
    // left to its executions. The period is evaluated at level 0.
    if (Def && Def->DurationPolicy != EGameplayEffectDurationType::Instant && !(Def->Period.GetValueAtLevel(0.0f) > 0.0f))
    {
        React(ActiveGEContainer, GESpec);
    }
}

void UHitReactionGEComponent::React(const FActiveGameplayEffectsContainer& ActiveGEContainer, const FGameplayEffectSpec& GESpec) const
{
    AActor* Avatar = ActiveGEContainer.Owner ? ActiveGEContainer.Owner->GetAvatarActor() : nullptr;
    const auto* Getter = Cast<ICombatComponentGetterInterface>(Avatar);
    UCombatComponentBase* Combat = Getter ? Getter->GetCombatComponent() : nullptr;
    // Avatars without a combat component are ignored.
    if (!Combat)
    {
        return;
    }
    AActor* Caster = GESpec.GetContext().GetOriginalInstigator();
    // A self-inflicted effect passes a null caster, so the avatar is not treated as its own
    // attacker.
    Combat->ReactToCustomHit(Tags, Caster == Avatar ? nullptr : Caster, HitDirection, bIsBlockable, ParryWindow);
}
