#pragma once
// The numbers of a New Game+ run: level offsets of the world and the multipliers that combat and trade read.
#include "Content/DataAsset.h"

class UNewGamePlusConfig : public UDataAsset
{
    QS_CLASS(UNewGamePlusConfig, UDataAsset)
public:
    // Levels the regions and the bosses stand above the player.
    int32 RegionsLevelOffset = 3;
    int32 BossesLevelOffset = 3;
    float BramClawDamageMultiplier = 1.2f;
    float EnemyDamageMultiplier = 1.3f;
    float EnemyHealthMultiplier = 1.0f;
    float VendorCurrencyMultiplier = 2.0f;
};
