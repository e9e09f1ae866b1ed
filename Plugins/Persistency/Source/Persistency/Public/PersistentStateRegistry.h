#pragma once
// The process-wide table of persistent-state structures (reflected structures whose names end in "PS":
// door state, actor-stub state, ...). Each type is registered once, at module start-up, under its name
// without the "F" prefix ("DoorPS"), with a function that writes an instance into a save and one that
// reads it back; the persistency world service writes and reads instances through it without knowing
// their layout. Types are registered before any world exists and never forgotten while the process runs.
#include "Core/Name.h"

#include <unordered_map>
#include <vector>

class SaveArchiveBase;
class UScriptStruct;

// Write or read one instance of the registered type through the archive (which is saving or loading);
// false fails the save or the load. One function may serve both when it serialises both ways.
using PersistentStateSaveFunction = bool (*)(void* Instance, SaveArchiveBase& Archive);
using PersistentStateLoadFunction = bool (*)(void* Instance, SaveArchiveBase& Archive);

struct FPersistentStateType
{
    UScriptStruct* Type = nullptr;
    PersistentStateSaveFunction Save = nullptr;
    PersistentStateLoadFunction Load = nullptr;
};

class PersistentStateRegistry
{
public:
    using FTypeMap = std::unordered_map<FName, FPersistentStateType>;

    static PersistentStateRegistry& Get();
    QS_NONCOPYABLE(PersistentStateRegistry)

    // Enters the type under its name; a name already present keeps its first registration (answers
    // false, as for a null type or function).
    bool Register(UScriptStruct* Type, PersistentStateSaveFunction Save, PersistentStateLoadFunction Load);
    // The entry of a type name ("DoorPS"), or null.
    const FPersistentStateType* Find(FName TypeName) const;
    // The name map itself, for the service that writes and reads a save.
    const FTypeMap& GetTypes() const { return Types; }
    // Registered type names in alphabetical order, for listings.
    std::vector<FName> GetTypeNames() const;

private:
    PersistentStateRegistry() = default;
    FTypeMap Types;
};

// Module start-up's way to register a type (see PersistentStateRegistry::Register).
inline bool RegisterPersistentStateType(UScriptStruct* Type, PersistentStateSaveFunction Save, PersistentStateLoadFunction Load)
{
    return PersistentStateRegistry::Get().Register(Type, Save, Load);
}
