/*
 * Registers the police settings and their per-region struct with the reflection system, and gives
 * access to the settings through the class's default object. The values are config properties in
 * the "Game" category, so callers of Get share one read-only set instead of owning a copy.
 */
#include "Police/PoliceSettings.h"

#include "AI/EnvironmentQuery/EnvQuery.h"
#include "Animation/AnimMontage.h"
#include "Cinematic/CinematicDialogue.h"
#include "Content/DataTable.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FRegionPoliceSettings, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, Squad);
    QS_PROPERTY(S, ImprisonedDialogue);
})

QS_IMPLEMENT_CLASS(UPoliceSettings, "VantrelWorld", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, AfterChaseDialogueAsset);
    QS_CONFIG_PROPERTY(C, MaxPilloryTeleportDistance);
    QS_CONFIG_PROPERTY(C, PlayerPostReleaseMontage);
    QS_CONFIG_PROPERTY(C, AfterChaseCombatAggroRange);
    QS_CONFIG_PROPERTY(C, GuardSearchRange);
    QS_CONFIG_PROPERTY(C, GuardSearchVerticalRange);
    QS_CONFIG_PROPERTY(C, Regions);
    QS_CONFIG_PROPERTY(C, SpawnPlaceEnvQuery);
})

const UPoliceSettings* UPoliceSettings::Get() { return GetDefault<UPoliceSettings>(); }
