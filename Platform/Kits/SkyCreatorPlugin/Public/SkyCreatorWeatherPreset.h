#pragma once
// The sky kit's weather preset: an asset the sky actor blends towards. The game passes presets through to the level's
// sky blueprints and reads only how much it rains.
#include "Object/Object.h"

struct FSkyCreatorWeatherFXSettings
{
    QS_STRUCT(FSkyCreatorWeatherFXSettings)
    // How hard it rains, 0 (dry) to 1.
    float RainAmount = 0.0f;
};

class USkyCreatorWeatherPreset : public UObject
{
    QS_CLASS(USkyCreatorWeatherPreset, UObject)
public:
    FSkyCreatorWeatherFXSettings WeatherFXSettings;
};
