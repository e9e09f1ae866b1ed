#pragma once
// The player's keyboard bindings that differ from the keyboard preset, in the slot "OstraInput": mapping name to key
// by the key's name; an emptied key is None.
#include "Framework/InputCoreTypes.h"
#include "SaveGame/LocalPlayerSaveGame.h"

#include <map>

class UOstraInputMappingSave : public ULocalPlayerSaveGame
{
    QS_CLASS(UOstraInputMappingSave, ULocalPlayerSaveGame)
public:
    int32 GetLatestDataVersion() const override { return 0; }

    std::map<FName, FKey> SavedKeyboardBindings;
};
