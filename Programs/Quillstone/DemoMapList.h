#pragma once
// The demo's world subsystems that run only on the maps their configuration section lists ("Maps" in the game file).
#include "Core/ConfigCache.h"
#include "Framework/World.h"

#include <algorithm>

inline bool IsListedDemoMap(const UWorld& World, const char* Section)
{
    const std::vector<FString> Maps = FConfigCache::Get().GetArray(Section, "Maps", "Game");
    return std::find(Maps.begin(), Maps.end(), World.GetMapName()) != Maps.end();
}
