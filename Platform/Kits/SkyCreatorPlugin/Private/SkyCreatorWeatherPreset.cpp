/*
 * Registers the weather settings struct and the preset class holding it, each with one property.
 */
#include "SkyCreatorWeatherPreset.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FSkyCreatorWeatherFXSettings, "SkyCreatorPlugin", [](auto& S) { QS_PROPERTY(S, RainAmount); })
QS_IMPLEMENT_CLASS(USkyCreatorWeatherPreset, "SkyCreatorPlugin", [](auto& C) { QS_PROPERTY(C, WeatherFXSettings); })
