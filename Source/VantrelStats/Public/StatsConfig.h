#pragma once
// The stats data asset; declared with what the game's framework reads of it.
#include "Abilities/GameplayEffect.h"
#include "Content/DataAsset.h"

class UNewGamePlusConfig;

class UStatsConfig : public UDataAsset
{
    QS_CLASS(UStatsConfig, UDataAsset)
public:
    // The numbers of a New Game+ run; none when the asset names none.
    UNewGamePlusConfig* NewGamePlusConfig = nullptr;
    // The effect every character gets at start-up before its own defaults.
    TSubclassOf<UGameplayEffect> PermanentParametersEffectClass;
};
