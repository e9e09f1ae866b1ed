/*
 * Turns a record's registered properties into a JSON document and back, and passes the bytes to
 * and from the storage that GetSaveGameSystem returns. Saving walks the class's properties and
 * writes the class path beside them; loading looks that path up, creates a fresh object and
 * imports each known property into it. The slot functions that save or load, blocking or
 * asynchronous, go through the in-memory functions, so they share one format and one set of
 * refusals.
 */
#include "SaveGame/SaveGameStatics.h"
#include "Core/Tasks.h"
#include "Object/Property.h"
#include "SaveGame/SaveGameSystem.h"

#include <nlohmann/json.hpp>

QS_DECLARE_LOG_CATEGORY(LogSaveGameStatics);
QS_DEFINE_LOG_CATEGORY(LogSaveGameStatics, Log);

namespace
{
// Both keys are part of the stored format: renaming either makes records already saved be refused
// on load.
constexpr const char* ClassKey = "SaveGameClass";
constexpr const char* PropertiesKey = "Properties";
} // namespace

USaveGame* FSaveGameStatics::CreateSaveGameObject(UClass* SaveGameClass)
{
    if (!SaveGameClass || !SaveGameClass->IsChildOf<USaveGame>() || SaveGameClass->HasAnyClassFlags(EClassFlags::Abstract))
    {
        QS_LOG(LogSaveGameStatics, Warning, "CreateSaveGameObject: %s is not a save-game class",
               SaveGameClass ? SaveGameClass->GetName().c_str() : "null");
        return nullptr;
    }
    return NewObject<USaveGame>(nullptr, SaveGameClass);
}

bool FSaveGameStatics::SaveGameToMemory(const USaveGame* SaveGame, std::vector<uint8>& OutBytes)
{
    OutBytes.clear();
    if (!IsValid(SaveGame))
    {
        return false;
    }
    const UClass* Class = SaveGame->GetClass();
    FJson Properties = FJson::object();
    for (const FProperty* Property : Class->GetAllProperties())
    {
        // Loading tests the same flag, so a transient property is neither written nor accepted
        // from a document.
        if (!Property->HasAnyFlags(EPropertyFlags::Transient))
        {
            Property->GetType().ExportJson(Properties[Property->GetName()], Property->ContainerPtrToValuePtr(SaveGame));
        }
    }
    FJson Document = FJson::object();
    Document[ClassKey] = Class->GetPathName();
    Document[PropertiesKey] = std::move(Properties);
    // Invalid UTF-8 in a string is replaced instead of making dump throw, so the save goes through
    // with that text altered.
    const FString Text = Document.dump(1, '\t', false, FJson::error_handler_t::replace);
    OutBytes.assign(Text.begin(), Text.end());
    return true;
}

USaveGame* FSaveGameStatics::LoadGameFromMemory(const std::vector<uint8>& Bytes)
{
    FString Error;
    USaveGame* SaveGame = LoadGameFromMemory(Bytes, Error);
    if (!SaveGame)
    {
        QS_LOG(LogSaveGameStatics, Error, "LoadGameFromMemory: %s", Error.c_str());
    }
    return SaveGame;
}

USaveGame* FSaveGameStatics::LoadGameFromMemory(const std::vector<uint8>& Bytes, FString& OutError)
{
    OutError.clear();
    // With exceptions off, malformed or empty input yields a discarded value instead of a throw.
    const FJson Document = FJson::parse(Bytes.begin(), Bytes.end(), nullptr, false);
    if (Document.is_discarded() || !Document.is_object())
    {
        OutError = "the record does not parse";
        return nullptr;
    }
    const auto ClassIt = Document.find(ClassKey);
    const auto PropertiesIt = Document.find(PropertiesKey);
    if (ClassIt == Document.end() || !ClassIt->is_string() || PropertiesIt == Document.end() || !PropertiesIt->is_object())
    {
        OutError = "the record has no class or no properties";
        return nullptr;
    }
    UClass* Class = UClass::FindClass(ClassIt->get<std::string>());
    if (!Class || !Class->IsChildOf<USaveGame>() || Class->HasAnyClassFlags(EClassFlags::Abstract))
    {
        OutError = ClassIt->get<std::string>() + " is not a save-game class";
        return nullptr;
    }
    // A property absent from the document keeps the value the new object starts with, so a record
    // saved before the property existed still loads.
    USaveGame* SaveGame = NewObject<USaveGame>(nullptr, Class);
    for (const auto& [Key, Value] : PropertiesIt->items())
    {
        const FProperty* Property = Class->FindPropertyByName(FName(Key));
        if (!Property || Property->HasAnyFlags(EPropertyFlags::Transient))
        {
            QS_LOG(LogSaveGameStatics, Warning, "LoadGameFromMemory: %s has no saved property %s; skipped", Class->GetName().c_str(), Key.c_str());
            continue;
        }
        FPropertyImportContext Context;
        if (!Property->ImportJson(Value, SaveGame, Context))
        {
            OutError = Class->GetName() + "." + Key + ": " + Context.Error;
            // One value that fails to import refuses the whole record: the half-filled object is
            // given up and the caller gets null.
            SaveGame->MarkAsGarbage();
            return nullptr;
        }
    }
    return SaveGame;
}

bool FSaveGameStatics::SaveGameToSlot(const USaveGame* SaveGame, std::string_view SlotName, int32 UserIndex)
{
    std::vector<uint8> Bytes;
    // The && keeps a record that fails to serialise from reaching the storage, so the slot's
    // earlier save stays.
    return SaveGameToMemory(SaveGame, Bytes) && GetSaveGameSystem()->SaveGame(SlotName, UserIndex, Bytes);
}

USaveGame* FSaveGameStatics::LoadGameFromSlot(std::string_view SlotName, int32 UserIndex)
{
    std::vector<uint8> Bytes;
    if (!GetSaveGameSystem()->LoadGame(SlotName, UserIndex, Bytes))
    {
        return nullptr;
    }
    return LoadGameFromMemory(Bytes);
}

bool FSaveGameStatics::DoesSaveGameExist(std::string_view SlotName, int32 UserIndex)
{
    return GetSaveGameSystem()->DoesSaveGameExist(SlotName, UserIndex);
}

bool FSaveGameStatics::DeleteGameInSlot(std::string_view SlotName, int32 UserIndex)
{
    return GetSaveGameSystem()->DeleteGame(SlotName, UserIndex);
}

void FSaveGameStatics::AsyncSaveGameToSlot(const USaveGame* SaveGame, std::string_view SlotName, int32 UserIndex, FOnSaved OnDone)
{
    auto Bytes = std::make_shared<std::vector<uint8>>();
    if (!SaveGameToMemory(SaveGame, *Bytes))
    {
        // The failure is queued so that OnDone does not run inside this call; the name is copied
        // because the view may be gone by then.
        if (OnDone)
            FGameThreadQueue::Enqueue([OnDone, Slot = FString(SlotName), UserIndex] { OnDone(Slot, UserIndex, false); });
        return;
    }
    GetSaveGameSystem()->SaveGameAsync(SlotName, UserIndex, std::move(Bytes), std::move(OnDone));
}

void FSaveGameStatics::AsyncLoadGameFromSlot(std::string_view SlotName, int32 UserIndex, FOnLoaded OnDone)
{
    GetSaveGameSystem()->LoadGameAsync(SlotName, UserIndex, [OnDone = std::move(OnDone), Slot = FString(SlotName), UserIndex](bool bSuccess, std::vector<uint8> Bytes) {
        // The object is created here, in the callback on the game thread; the worker only read the
        // bytes.
        USaveGame* SaveGame = bSuccess ? LoadGameFromMemory(Bytes) : nullptr;
        if (OnDone)
            OnDone(Slot, UserIndex, SaveGame);
    });
}
