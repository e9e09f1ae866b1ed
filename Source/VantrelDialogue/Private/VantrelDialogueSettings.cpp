/*
 * Registers the dialogue settings with the config system, along with two structs of cached hunger
 * data, one looked up on nodes and one on the dialogue.
 */
#include "VantrelDialogueSettings.h"
#include "Audio/AkAudioType.h"
#include "Content/Curves.h"
#include "Content/DataTable.h"
#include "Object/ClassRegistration.h"
#include "VampireHungerCachedData.h"

QS_IMPLEMENT_CLASS(UVantrelDialogueSettings, "VantrelDialogue", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, DrinkBloodSequenceTable);
    QS_CONFIG_PROPERTY(C, VampireHungerFearIntensityRtpc);
    QS_CONFIG_PROPERTY(C, VampireHungerFearIntensityBuildupEvent);
    QS_CONFIG_PROPERTY(C, VampireHungerFearIntensityBuildupStopEvent);
    QS_CONFIG_PROPERTY(C, VampireHungerDrainNPCEvent);
    QS_CONFIG_PROPERTY(C, VampireHungerEffectIntensityCurve);
})
QS_IMPLEMENT_STRUCT(FVampireHungerCachedNodeData, "VantrelDialogue", [](auto& S) {
    // In seconds: the subsystem subtracts a sequence player's current time from it to work out the
    // buildup.
    QS_PROPERTY(S, TimeToVampireHungerChoice);
    QS_PROPERTY(S, bIsTimeAmbiguous);
    QS_PROPERTY(S, bIsVampireHungerChoiceReachable);
    QS_PROPERTY(S, bIsVampireUrgeChoice);
})
QS_IMPLEMENT_STRUCT(FVampireHungerCachedDialogueData, "VantrelDialogue", [](auto& S) {
    QS_PROPERTY(S, bHasVampireHungerChoice);
    // Identifies the participant on whose actor the subsystem posts the buildup sound.
    QS_PROPERTY(S, BloodDrinkingTarget);
})
