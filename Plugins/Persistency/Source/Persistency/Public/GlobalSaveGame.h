#pragma once
// The one record kept across all playthroughs, in the save slot "Global". The save system owns it, loads
// it at start-up and writes it whenever it changes.
#include "SaveGame/SaveGame.h"

class UGlobalSaveGame : public USaveGame
{
    QS_CLASS(UGlobalSaveGame, USaveGame)
public:
    // The slot the record lives in.
    static constexpr const char* SlotName = "Global";

    // Honor-mode playthroughs won and lost; nothing in the game changes them, they stay as loaded.
    int32 NumHonorModeSuccesses = 0;
    int32 NumHonorModeFailures = 0;
    // The New Game+ pop-up has been shown to this player.
    bool bHasSeenNewGamePlusPopup = false;
};
