/*
 * Registers the player's input and settings types with the reflection system, so that their fields
 * can be found by name, and works out the scale of a combat indicator from its distance. The input
 * config gathers the input actions and mapping contexts, and the settings class refers to it next
 * to the abilities, effects, tags and numbers of the player. The scale is computed from four of
 * those settings and changes no state.
 */
#include "Characters/Player/PlayerConfigSettings.h"
#include "Animation/AnimInstance.h"
#include "Abilities/CharacterAbilityConfig.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Characters/Player/PlayerInputConfig.h"
#include "Framework/ActorComponent.h"
#include "Appearance/AppearanceBase.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FInputMappingContextDescriptor, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, MappingContext);
    QS_PROPERTY(S, Priority);
})

QS_IMPLEMENT_CLASS(UPlayerInputConfig, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, MoveInputAction);
    QS_PROPERTY(C, JumpInputAction);
    QS_PROPERTY(C, AntiGravInputAction);
    QS_PROPERTY(C, SprintInputAction);
    QS_PROPERTY(C, CrouchInputAction);
    QS_PROPERTY(C, LookInputAction);
    QS_PROPERTY(C, InteractInputAction);
    QS_PROPERTY(C, FocusInputAction);
    QS_PROPERTY(C, Ability1InputAction);
    QS_PROPERTY(C, TraversalInputAction);
    QS_PROPERTY(C, ClawRideLLDInputAction);
    QS_PROPERTY(C, DrinkBloodInputAction);
    QS_PROPERTY(C, CancelInputAction);
    QS_PROPERTY(C, OtherBoundActions);
    QS_PROPERTY(C, BaseMappingContexts);
    QS_PROPERTY(C, UIMappingContext);
})

QS_IMPLEMENT_CLASS(UPlayerConfigSettings, "Quillstone", [](auto& C) {
    // The class is tied to the "Game" config, and its fields use the config variant of the macro,
    // unlike the plain properties of the two types above.
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, PlayerInputConfig);
    QS_CONFIG_PROPERTY(C, PlayerAbilityConfig);
    QS_CONFIG_PROPERTY(C, DefaultPlayerAppearance);
    QS_CONFIG_PROPERTY(C, DefaultPlayerAnimLayer);
    QS_CONFIG_PROPERTY(C, DefaultPlayerMovementProfile);
    QS_CONFIG_PROPERTY(C, SprintCostEffect);
    QS_CONFIG_PROPERTY(C, SprintJustEndedEffect);
    QS_CONFIG_PROPERTY(C, PlayerComponentClasses);
    QS_CONFIG_PROPERTY(C, TransitionWarpTargetName);
    QS_CONFIG_PROPERTY(C, TransitionEndNotifyName);
    QS_CONFIG_PROPERTY(C, BloodSegments);
    QS_CONFIG_PROPERTY(C, BloodFatigueEffect);
    QS_CONFIG_PROPERTY(C, CancelAbilitiesOnBloodFatigue);
    QS_CONFIG_PROPERTY(C, FocusInterruptingTags);
    QS_CONFIG_PROPERTY(C, MontageSlotTags);
    QS_CONFIG_PROPERTY(C, CombatIndicatorNearDistance);
    QS_CONFIG_PROPERTY(C, CombatIndicatorFarDistance);
    QS_CONFIG_PROPERTY(C, CombatIndicatorNearScale);
    QS_CONFIG_PROPERTY(C, CombatIndicatorFarScale);
})

float UPlayerConfigSettings::GetCombatIndicatorScale(float Distance) const
{
    // A far distance at or below the near one leaves no span to divide by: T is then 0 and every
    // distance gets the near scale.
    const float Span = CombatIndicatorFarDistance - CombatIndicatorNearDistance;
    const float T = Span > 0.0f ? std::clamp((Distance - CombatIndicatorNearDistance) / Span, 0.0f, 1.0f) : 0.0f;
    // With distances 500 and 2500 and scales 1.0 and 0.5, a distance of 1500 gives T = 0.5 and a
    // scale of 0.75. The clamp holds 1.0 below 500 and 0.5 beyond 2500.
    return CombatIndicatorNearScale + T * (CombatIndicatorFarScale - CombatIndicatorNearScale);
}
