#pragma once
// The roads' project settings ([/Script/OstraRoads.OstraRoadsSettings] of the game configuration): the
// configuration asset the roads service hands out, and the profiles new roads and way points start with.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UOstraRoadsConfig;
class UOstraRoadsLaneProfileDataAsset;
class UOstraRoadsCrossingProfileDataAsset;

class UOstraRoadsSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraRoadsSettings, UDeveloperSettings)
public:
    TSoftObjectPtr<UOstraRoadsConfig> Config;
    TSoftObjectPtr<UOstraRoadsLaneProfileDataAsset> DefaultLaneProfile;
    TSoftObjectPtr<UOstraRoadsCrossingProfileDataAsset> DefaultCrossingProfile;
    bool bAutoBuildGraph = false;
};
