#pragma once
// The system module's world settings: the game's own factor of the time dilation (slow motion), the region
// configuration and whether the map is a game world.
#include "QuestWorldSettings.h"

class URegionConfigDataAsset;
class URegionMapConfigDataAsset;

class AVantrelSystemWorldSettings : public AQuestWorldSettings
{
    QS_CLASS(AVantrelSystemWorldSettings, AQuestWorldSettings)
public:
    AVantrelSystemWorldSettings();

    // The engine's factors times the game's own.
    float GetEffectiveTimeDilation() const override;
    // Stores Value within 0 and MaxGlobalTimeDilation; answers what was stored.
    float SetGameTimeDilation(float Value);
    float GetGameTimeDilation() const { return GameTimeDilation; }
    // Begins play of the map's actors, then lets the camera move while the game is paused.
    void NotifyBeginPlay() override;

    URegionMapConfigDataAsset* RegionMapConfig = nullptr;
    URegionConfigDataAsset* RegionConfig = nullptr;
    // Game-world services exist only in maps that are game worlds.
    bool bIsGameWorld = true;
    // The save system autosaves periodically in this map.
    bool bAllowAutomaticSavegames = false;

private:
    float GameTimeDilation = 1.0f;
};
