#pragma once
// The sky kit's weather preset: an asset the sky actor blends towards. The game only passes presets through to the
// level's sky blueprints, so the preset carries nothing the game reads.
#include "Object/Object.h"

class USkyCreatorWeatherPreset : public UObject
{
    QS_CLASS(USkyCreatorWeatherPreset, UObject)
};
