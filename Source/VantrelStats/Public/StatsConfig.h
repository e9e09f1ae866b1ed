#pragma once
// The stats data asset; declared with what the game's framework reads of it.
#include "Content/DataAsset.h"

class UNewGamePlusConfig;

class UStatsConfig : public UDataAsset
{
    QS_CLASS(UStatsConfig, UDataAsset)
public:
    // The numbers of a New Game+ run; none when the asset names none.
    UNewGamePlusConfig* NewGamePlusConfig = nullptr;
};
