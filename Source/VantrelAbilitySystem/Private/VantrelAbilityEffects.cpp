/*
 * Registers three effect classes with their properties and makes UTimedEffect an effect whose
 * duration comes from the caller.
 */
#include "Object/ClassRegistration.h"
#include "StatusEffectUIData.h"
#include "TimedEffect.h"
#include "VantrelEffectTags.h"
#include "VantrelPersistentGEComponent.h"

QS_IMPLEMENT_CLASS(UVantrelPersistentGEComponent, "VantrelAbilitySystem", [](auto& C) {
    QS_PROPERTY(C, bHasWorldDuration);
    QS_PROPERTY(C, bLastsUntilEndOfDay);
    QS_PROPERTY(C, Segments);
})
QS_IMPLEMENT_CLASS(UStatusEffectUIData, "VantrelAbilitySystem", [](auto& C) {
    QS_PROPERTY(C, Icon);
    QS_PROPERTY(C, IconSprite);
    QS_PROPERTY(C, Name);
})
QS_IMPLEMENT_CLASS(UTimedEffect, "VantrelAbilitySystem")

UTimedEffect::UTimedEffect()
{
    DurationPolicy = EGameplayEffectDurationType::HasDuration;
    FSetByCallerFloat Duration;
    // Whoever applies the effect supplies its length under this tag; the class sets no length
    // itself.
    Duration.DataTag = TAG_Effect_TimedEffect_Duration;
    DurationMagnitude = FGameplayEffectModifierMagnitude(Duration);
}
