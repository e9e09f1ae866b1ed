/*
 * Holds the one table of state types that can be saved, each under its name with its save and load
 * functions. UPersistencySystemImpl looks types up in it while writing and reading records.
 */
#include "PersistentStateRegistry.h"
#include "Object/Class.h"
#include "PersistencyLog.h"

#include <algorithm>

PersistentStateRegistry& PersistentStateRegistry::Get()
{
    // Built on the first call, so registrations that run during static initialisation find it
    // ready.
    static PersistentStateRegistry Instance;
    return Instance;
}

bool PersistentStateRegistry::Register(UScriptStruct* Type, PersistentStateSaveFunction Save, PersistentStateLoadFunction Load)
{
    if (!Type || !Save || !Load)
    {
        QS_LOG(LogPersistency, Error, "RegisterPersistentStateType: %s needs a type, a save and a load function",
               Type ? Type->GetName().c_str() : "null");
        return false;
    }
    // try_emplace leaves an existing entry untouched, so the first functions registered for a name
    // stay in force.
    const bool bAdded = Types.try_emplace(Type->GetFName(), FPersistentStateType{Type, Save, Load}).second;
    if (!bAdded)
    {
        QS_LOG(LogPersistency, Warning, "RegisterPersistentStateType: %s is registered already; the first registration stays",
               Type->GetName().c_str());
    }
    return bAdded;
}

const FPersistentStateType* PersistentStateRegistry::Find(FName TypeName) const
{
    const auto It = Types.find(TypeName);
    return It == Types.end() ? nullptr : &It->second;
}

std::vector<FName> PersistentStateRegistry::GetTypeNames() const
{
    std::vector<FName> Names;
    Names.reserve(Types.size());
    for (const auto& Entry : Types)
    {
        Names.push_back(Entry.first);
    }
    // Sorted by text, so that listings do not depend on the map's order.
    std::sort(Names.begin(), Names.end(), [](FName A, FName B) { return A.LexicalLess(B); });
    return Names;
}
