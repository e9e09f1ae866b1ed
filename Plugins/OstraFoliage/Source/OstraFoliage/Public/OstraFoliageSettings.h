#pragma once
// The foliage runtime's settings ([/Script/OstraFoliage.OstraFoliageSettings] of the game configuration).
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UOstraFoliageMetadataDataAsset;

class UOstraFoliageSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraFoliageSettings, UDeveloperSettings)
public:
    // The foliage kinds' audio and effect tags; none leaves every kind without tags.
    TSoftObjectPtr<UOstraFoliageMetadataDataAsset> FoliageMetadataDataAsset;
    // World units around the player's pawn within which foliage instances are found (horizontally).
    float DetectionRadius = 500.0f;
};
