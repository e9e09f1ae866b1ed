/*
 * Loads a player's record from its slot or makes a new one, and writes it back stamped with the
 * current data version. The error text from reading the slot steers the load: no record and no
 * error means an empty slot, while an error means a refused file that must be moved away before a
 * new record may take its place. Loading also gives the record its slot name and user index, which
 * saving relies on.
 */
#include "SaveGame/LocalPlayerSaveGame.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/LocalPlayer.h"
#include "Object/ClassRegistration.h"
#include "SaveGame/SaveGameStatics.h"
#include "SaveGame/SaveGameSystem.h"

QS_DECLARE_LOG_CATEGORY(LogLocalPlayerSaveGame);
QS_DEFINE_LOG_CATEGORY(LogLocalPlayerSaveGame, Log);

// Of this class's fields only the version is registered for saving; the player, slot name and user
// index are set again on each load.
QS_IMPLEMENT_ABSTRACT_CLASS(ULocalPlayerSaveGame, "Engine", [](auto& C) { QS_PROPERTY(C, SavedDataVersion, EPropertyFlags::SaveGame); })

namespace
{
// The record the slot holds, or null with why in OutError (which stays empty for a slot without a record).
ULocalPlayerSaveGame* ReadSlot(UClass* Class, std::string_view SlotName, int32 UserIndex, FString& OutError)
{
    std::vector<uint8> Bytes;
    if (!GetSaveGameSystem()->LoadGame(SlotName, UserIndex, Bytes))
    {
        // A failed load of a slot that exists is a refusal; without this text the caller would
        // take the slot for empty and leave its file to be overwritten.
        if (GetSaveGameSystem()->DoesSaveGameExist(SlotName, UserIndex))
        {
            OutError = "its file cannot be read";
        }
        return nullptr;
    }
    USaveGame* Loaded = FSaveGameStatics::LoadGameFromMemory(Bytes, OutError);
    if (!Loaded)
    {
        return nullptr;
    }
    auto* Record = Cast<ULocalPlayerSaveGame>(Loaded);
    // Record may be null here, so the refusal below works on Loaded.
    if (!Record || !Record->IsA(Class))
    {
        OutError = "it holds a " + Loaded->GetClass()->GetName() + " record, not a " + Class->GetName();
        Loaded->MarkAsGarbage();
        return nullptr;
    }
    // Only newer data is refused: with a latest version of 2, a record at 3 is turned away, while
    // one at 1 passes and is left to HandlePostLoad.
    if (Record->SavedDataVersion > Record->GetLatestDataVersion())
    {
        OutError = QS::Printf("it was written at data version %d, newer than this build's %d", Record->SavedDataVersion, Record->GetLatestDataVersion());
        Record->MarkAsGarbage();
        return nullptr;
    }
    return Record;
}
} // namespace

ULocalPlayerSaveGame* ULocalPlayerSaveGame::LoadOrCreateSaveGameForLocalPlayer(TSubclassOf<ULocalPlayerSaveGame> Class, const ULocalPlayer* Player,
                                                                             std::string_view SlotName)
{
    if (!Class || Class->HasAnyClassFlags(EClassFlags::Abstract) || !Player)
    {
        QS_LOG(LogLocalPlayerSaveGame, Warning, "LoadOrCreateSaveGameForLocalPlayer: slot %.*s needs a record class and a local player", int(SlotName.size()),
               SlotName.data());
        return nullptr;
    }
    const int32 UserIndex = Player->GetPlatformUserId().Id;
    FString Error;
    ULocalPlayerSaveGame* Record = ReadSlot(Class.Get(), SlotName, UserIndex, Error);
    if (!Record && !Error.empty())
    {
        QS_LOG(LogLocalPlayerSaveGame, Error, "LoadOrCreateSaveGameForLocalPlayer: slot %.*s is refused: %s", int(SlotName.size()), SlotName.data(),
               Error.c_str());
        FString From;
        FString To;
        // Done before a new record exists, because that record's first save would go to the same
        // slot. If the move fails, the caller gets null and so has no record to save over the
        // file.
        if (!GetSaveGameSystem()->SetDataAside(SlotName, UserIndex, From, To))
        {
            QS_LOG(LogLocalPlayerSaveGame, Error, "LoadOrCreateSaveGameForLocalPlayer: %s cannot be set aside; it is kept as it is and not written over",
                   From.c_str());
            return nullptr;
        }
        QS_LOG(LogLocalPlayerSaveGame, Warning, "LoadOrCreateSaveGameForLocalPlayer: %s set aside as %s", From.c_str(), To.c_str());
    }
    if (Record)
    {
        Record->bWasLoaded = true;
    }
    else
    {
        Record = NewObject<ULocalPlayerSaveGame>(nullptr, Class.Get());
    }
    // Set before HandlePostLoad, so that an override can already use the player and the slot name.
    Record->LocalPlayer = const_cast<ULocalPlayer*>(Player);
    Record->SaveSlotName = FString(SlotName);
    Record->UserIndex = UserIndex;
    if (Record->bWasLoaded)
    {
        Record->HandlePostLoad();
    }
    return Record;
}

bool ULocalPlayerSaveGame::SaveGameToSlotForLocalPlayer()
{
    // Stamped before the write because the version is saved with the record. Until then a loaded
    // record keeps the version it was read with, unless a subclass changes it.
    SavedDataVersion = GetLatestDataVersion();
    // A record that did not come from LoadOrCreateSaveGameForLocalPlayer has no slot name, and
    // nothing is written for it.
    if (SaveSlotName.empty() || !FSaveGameStatics::SaveGameToSlot(this, SaveSlotName, UserIndex))
    {
        QS_LOG(LogLocalPlayerSaveGame, Warning, "SaveGameToSlotForLocalPlayer: the record could not be written to slot %s", SaveSlotName.c_str());
        return false;
    }
    return true;
}
