/*
 * Registers the blood drinking settings, and the dialogue data struct beside them, with the object
 * system. The settings class is tied to the Game config and its properties are registered as
 * config properties, so renaming one here also changes the name under which its configured value
 * is looked up.
 */
#include "DrinkBloodSettings.h"
#include "Abilities/GameplayEffect.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FPostDrinkBloodDialogueData, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, PinName);
    QS_PROPERTY(S, CooldownDuration);
    QS_PROPERTY(S, Creatures);
})
QS_IMPLEMENT_CLASS(UDrinkBloodSettings, "VantrelFocus", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, HoldInputTimeout);
    QS_CONFIG_PROPERTY(C, KilledInnocentFactTag);
    QS_CONFIG_PROPERTY(C, PostBloodDrinkingCreatureDialogue);
    QS_CONFIG_PROPERTY(C, PetInteractionPostDrinkBloodDialogue);
    QS_CONFIG_PROPERTY(C, PostBloodDrinkingEffects);
    QS_CONFIG_PROPERTY(C, BasePostAnimalDrinkingEffect);
    QS_CONFIG_PROPERTY(C, IdentificationTagDrinkableAnims);
    QS_CONFIG_PROPERTY(C, BodyTypesDrinkableAnims);
    QS_CONFIG_PROPERTY(C, CreaturesDrinkableAnims);
    QS_CONFIG_PROPERTY(C, DefaultDrinkableAnims);
    QS_CONFIG_PROPERTY(C, BloodReplenishEffectClass);
    QS_CONFIG_PROPERTY(C, BloodReplenishDurationEffectClass);
})
