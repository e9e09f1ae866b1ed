#pragma once
// Writing and reading USaveGame records in save slots of their own (the slot's data file), through the
// platform's save-game storage (SaveGame/SaveGameSystem.h). Game thread only: the objects are read and
// created here; asynchronous variants do the file work on a worker and call back on the game thread on a
// later frame.
//
// A record is stored as a JSON document naming its class and holding its properties by name; unknown
// properties are skipped with a warning, a document that does not parse or names no save-game class is
// refused.
#include "SaveGame/SaveGame.h"

#include <functional>
#include <vector>

namespace FSaveGameStatics
{
using FOnSaved = std::function<void(const FString& SlotName, int32 UserIndex, bool bSuccess)>;
// The record read, or null when the slot is missing or its document is refused.
using FOnLoaded = std::function<void(const FString& SlotName, int32 UserIndex, USaveGame* SaveGame)>;

// A new record of the class (a USaveGame class that is not abstract), without outer; null otherwise.
USaveGame* CreateSaveGameObject(UClass* SaveGameClass);
template <typename T>
T* CreateSaveGameObject()
{
    return static_cast<T*>(CreateSaveGameObject(T::StaticClass()));
}

bool SaveGameToMemory(const USaveGame* SaveGame, std::vector<uint8>& OutBytes);
// A new record made from the bytes, or null (with an error logged) when they are refused.
USaveGame* LoadGameFromMemory(const std::vector<uint8>& Bytes);
// The same without the log: null with why in OutError, for a caller that reports the refusal itself.
USaveGame* LoadGameFromMemory(const std::vector<uint8>& Bytes, FString& OutError);

bool SaveGameToSlot(const USaveGame* SaveGame, std::string_view SlotName, int32 UserIndex);
USaveGame* LoadGameFromSlot(std::string_view SlotName, int32 UserIndex);
bool DoesSaveGameExist(std::string_view SlotName, int32 UserIndex);
bool DeleteGameInSlot(std::string_view SlotName, int32 UserIndex);

// The record is serialised at once; later changes to it are not part of this save.
void AsyncSaveGameToSlot(const USaveGame* SaveGame, std::string_view SlotName, int32 UserIndex, FOnSaved OnDone);
void AsyncLoadGameFromSlot(std::string_view SlotName, int32 UserIndex, FOnLoaded OnDone);
} // namespace FSaveGameStatics
