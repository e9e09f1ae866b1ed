#pragma once
// The map's tuning (configuration file "Game"): the tables and icons of the pins, their texts, distances and the
// map's zoom limits, read through the default object. Only UnknownStateDetectionDistance changes at run time
// ("Map.MappinDetectionDistance").
#include "MappinTypes.h"
#include "Content/DataTable.h"
#include "Content/PaperSprite.h"
#include "Core/Delegate.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"

#include <map>
#include <set>
#include <vector>

class AActor;

class UVantrelMapSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelMapSettings, UDeveloperSettings)
public:
    static const UVantrelMapSettings* GetVantrelMapSettings() { return GetDefault<UVantrelMapSettings>(); }

    // The per-kind rows (FMappinConfigRow).
    TSoftObjectPtr<UDataTable> MappinTypesConfig;
    // The icon of Unknown pins whose kind has none of its own.
    TSoftObjectPtr<UPaperSprite> UnknownMappinIcon;
    // Icons of pins above or below the player, and of day and night pins.
    std::map<EMappinElevationType, TSoftObjectPtr<UPaperSprite>> ElevationTypeIcons;
    std::map<EMappinDayPhaseType, TSoftObjectPtr<UPaperSprite>> DayPhaseIcons;
    // The icon of a kind that has none.
    TSoftObjectPtr<UPaperSprite> MissingMappinIcon;
    TSoftObjectPtr<UPaperSprite> CompletedMappinIcon;
    // The prebuilt tables: where quest, quest-start, open-world pins and fast-travel destinations stand without the
    // world loaded, community objects' places and the map's labels.
    TSoftObjectPtr<UDataTable> QuestMappinCache;
    TSoftObjectPtr<UDataTable> QuestStartMappinCache;
    TSoftObjectPtr<UDataTable> OpenWorldMappinCache;
    TSoftObjectPtr<UDataTable> FastTravelDestinationCache;
    TSoftObjectPtr<UDataTable> CommunityObjectCache;
    TSoftObjectPtr<UDataTable> MapLabels;
    // Radius in centimetres of a fast-travel point's unlocking sphere, read when the point is made.
    float FastTravelPointUnlockDistance = 1000.0f;
    // Detection radius in centimetres of trigger mappables without one of their own.
    float UnknownStateDetectionDistance = 2000.0f;
    // A pin at least this far (centimetres) below the player is below it, as far above is above it.
    float MappinVerticalOverlayDetectionDistance = 500.0f;
    // The journal unlocks every fast-travel point at begin play.
    bool bStartWithAllFastTravelPointsUnlocked = false;
    // Multiplies the compass range of pins inside a walled town; taken by the pin service at begin play.
    float CityCompassDisplayDistanceMultiplier = 0.25f;
    // The class of spawned quest-start actors.
    TSubclassOf<AActor> QuestStartBPActorClass;
    FText UnknownMappinText;
    FText UnknownFastTravelMappinName;
    // Open-world pins start Invisible.
    bool MappinsInvisibleByDefault = false;
    // Normalised map zooms: the lowest of completed pins, the window of unknown pins.
    float CompletedMappinMinZoom = 0.0f;
    float UnknownMappinMinZoom = 0.15f;
    float UnknownMappinMaxZoom = 1.0f;
    // The names of the player's pin, the player's marker and quest-start pins.
    FText PlayerPositionMappinText;
    FText UserMarkerMappinText;
    FText QuestStartMappinText;
    // The kinds whose visibility the difficulty's activity-marker settings decide, one set per setting.
    std::set<EMappinType> QuestStartMappinTypesForDifficultyFilter;
    std::set<EMappinType> MerchantMappinTypesForDifficultyFilter;
    std::set<EMappinType> NanoPoiMappinTypesForDifficultyFilter;
    std::set<EMappinType> FlavourMappinTypesForDifficultyFilter;
    // The filters the map offers, in order.
    std::vector<FMappinFilterConfig> MappinFilters;
    // The map's zoom limits; the pin service clamps the current zoom to MinZoom..MaxZoom.
    float MinZoom = 1.55f;
    float MaxZoom = 10.0f;
    float MinVirtualZoom = 0.3f;
    // Coming nearer than this (centimetres, in 3D) to the tracked pin or the player's marker cancels it.
    float TrackedMappinCancellingDistance = 400.0f;

    // Raised with the new detection distance when "Map.MappinDetectionDistance" changes; not configuration.
    TMulticastDelegate<void(float)> OnMappinDetectionRangeChanged;
};
