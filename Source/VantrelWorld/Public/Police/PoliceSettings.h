#pragma once
// The project's police settings ([/Script/VantrelWorld.PoliceSettings] of the "Game" configuration file): the reach of
// the crime alarm's search for responders, the caught dialogue and what follows it, and each region's police.
#include "Tags/GameplayTagContainer.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>

class UAnimMontage;
class UCinematicDialogue;
class UDataTable;
class UEnvQuery;

// The police of one region.
struct FRegionPoliceSettings
{
    QS_STRUCT(FRegionPoliceSettings)
    // The squad's community entries, handed whole to the community system.
    TSoftObjectPtr<UDataTable> Squad;
    // Played at its entry "Start" on the tick after the player is put in the pillory; none goes straight to the
    // release montage.
    TSoftObjectPtr<UCinematicDialogue> ImprisonedDialogue;
    bool operator==(const FRegionPoliceSettings&) const = default;
};

class UPoliceSettings : public UDeveloperSettings
{
    QS_CLASS(UPoliceSettings, UDeveloperSettings)
public:
    static const UPoliceSettings* Get();

    // The dialogue guards start when they catch the player; its exit ("Punishment", "Combat", "Peaceful") decides.
    TSoftObjectPtr<UCinematicDialogue> AfterChaseDialogueAsset;
    // Centimetres: a pillory farther from the player is never chosen.
    double MaxPilloryTeleportDistance = 200000.0;
    // Played on the player after the punishment at the pillory.
    TSoftObjectPtr<UAnimMontage> PlayerPostReleaseMontage;
    // Centimetres around the player in which NPCs turn hostile when the caught dialogue ends in a fight.
    float AfterChaseCombatAggroRange = 1000.0f;
    // Centimetres around the player's location in which a crime finds guards and other responders.
    float GuardSearchRange = 4000.0f;
    // Centimetres of height difference to the player beyond which an agent in range does not respond.
    float GuardSearchVerticalRange = 1200.0f;
    // By region tag; a region without an entry takes the first one.
    std::map<FGameplayTag, FRegionPoliceSettings> Regions;
    // Where extra police appear around the player.
    TSoftObjectPtr<UEnvQuery> SpawnPlaceEnvQuery;
};
