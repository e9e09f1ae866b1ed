/*
 * Holds plain data that the hunger subsystem loads at its start and hands out by pointer, so
 * everyone who asks shares the same asset.
 */
#pragma once
// The hunger screen effect: the post-process overlay, its fades, and its strength at each hunger level.
#include "VampireHungerTypes.h"
#include "Content/DataAsset.h"
#include "Framework/MaterialInterface.h"
#include "Framework/MaterialParameterCollection.h"

#include <map>

struct FVampireHungerPostProcessSettings
{
    QS_STRUCT(FVampireHungerPostProcessSettings)
    UMaterialInterface* PostProcessMaterial = nullptr;
    UMaterialParameterCollection* ParametersCollection = nullptr;
    // Seconds.
    float FadeInTime = 0.5f;
    float FadeOutTime = 1.0f;
};

// Both values start at 0, so an entry left unfilled has no strength.
struct FVampireHungerLevelPostProcessSettings
{
    QS_STRUCT(FVampireHungerLevelPostProcessSettings)
    float Opacity = 0.0f;
    float Intensity = 0.0f;
};

class UVampireHungerEffectDataAsset : public UDataAsset
{
    QS_CLASS(UVampireHungerEffectDataAsset, UDataAsset)
public:
    FVampireHungerPostProcessSettings General;
    // A level may have no entry; look it up with find, since operator[] would add one to the
    // shared asset.
    std::map<EVampireHunger, FVampireHungerLevelPostProcessSettings> LevelSettings;
};
