#pragma once
// ULocalPlayerSaveGame: the abstract base of a local player's own save-game record (its settings, its key bindings),
// kept in a slot of its own together with the data version it was written at, so that a later build tells an older
// record from a current one and converts it after the load. Synchronous, game thread only. This platform keeps one
// user's saves: the player's user index is passed on and does not tell slots apart.
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "SaveGame/SaveGame.h"

class ULocalPlayer;

class ULocalPlayerSaveGame : public USaveGame
{
    QS_CLASS(ULocalPlayerSaveGame, USaveGame)
public:
    // The record in the slot for the player, after its post-load step; a new record when the slot has none. A slot
    // whose record is refused (its document does not load, it is of another class or of a data version newer than
    // this build writes) gets one error naming the slot; its file is then set aside beside itself
    // (ISaveGameSystem::SetDataAside, a line naming both files) and a new record stands in, so that nothing the
    // player had is written over. Null for a missing class or player, and when a refused file cannot be set aside.
    static ULocalPlayerSaveGame* LoadOrCreateSaveGameForLocalPlayer(TSubclassOf<ULocalPlayerSaveGame> Class, const ULocalPlayer* Player,
                                                                    std::string_view SlotName);
    // Writes the record to its slot at the latest data version; false, with a warning naming the slot, when the
    // storage refuses (nothing is retried).
    bool SaveGameToSlotForLocalPlayer();

    // The data version this class writes.
    virtual int32 GetLatestDataVersion() const = 0;
    // After a load, before the record is handed out: a subclass corrects or converts what older builds wrote.
    virtual void HandlePostLoad() {}

    const FString& GetSaveSlotName() const { return SaveSlotName; }
    ULocalPlayer* GetLocalPlayer() const { return LocalPlayer.Get(); }
    // Whether the record came from its slot (false: made new, as on a first start).
    bool WasLoaded() const { return bWasLoaded; }

    // The data version the record was written at; saved with it.
    int32 SavedDataVersion = 0;

private:
    TWeakObjectPtr<ULocalPlayer> LocalPlayer;
    FString SaveSlotName;
    int32 UserIndex = 0;
    bool bWasLoaded = false;
};
