#pragma once
// The player's keyboard bindings that differ from the keyboard preset, in the slot "OstraInput": mapping name to key
// by the key's name; an emptied key is None.
#include "Framework/InputCoreTypes.h"
#include "SaveGame/LocalPlayerSaveGame.h"

#include <functional>
#include <map>

class UOstraInputMappingSave : public ULocalPlayerSaveGame
{
    QS_CLASS(UOstraInputMappingSave, ULocalPlayerSaveGame)
public:
    int32 GetLatestDataVersion() const override { return 0; }

    // The stored bindings a load may replay, in the map's order: a key this platform does not know (a file from
    // another build or edited by hand) is skipped with one warning naming the mapping and the key; None, the
    // player's emptied key, is replayed.
    void ForEachReadableBinding(const std::function<void(FName MappingName, const FKey& Key)>& Visit) const;

    std::map<FName, FKey> SavedKeyboardBindings;
};
