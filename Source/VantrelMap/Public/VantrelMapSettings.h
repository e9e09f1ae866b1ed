#pragma once
#include "Object/DeveloperSettings.h"

// The map's tuning (configuration file "Game"), read through the default object.
class UVantrelMapSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelMapSettings, UDeveloperSettings)
public:
    // Radius in centimetres of a fast-travel point's unlocking sphere, read when the point is made.
    float FastTravelPointUnlockDistance = 1000.0f;
};
