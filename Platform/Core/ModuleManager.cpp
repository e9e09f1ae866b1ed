/*
 * Keeps a table of named module factories and creates each module on its first load. Registration
 * only fills the table; loading runs the factory, then StartupModule, and numbers the module so
 * that unloading can go in reverse. Listeners on ModulesChanged hear of both loads and unloads.
 */
#include "Core/ModuleManager.h"
#include "Core/Log.h"

#include <algorithm>

FModuleManager& FModuleManager::Get()
{
    static FModuleManager* Instance = new FModuleManager;
    return *Instance;
}

void FModuleManager::RegisterStaticModule(FName Name, FFactory Factory, ELoadingPhase Phase)
{
    for (FEntry& Entry : Entries)
    {
        if (Entry.Name == Name)
        {
            // Registering a name again replaces its factory and phase but keeps a module already
            // loaded from the old factory.
            Entry.Factory = Factory;
            Entry.Phase = Phase;
            return;
        }
    }
    Entries.push_back({Name, Factory, Phase, nullptr});
}

bool FModuleManager::IsModuleRegistered(FName Name) const
{
    return std::any_of(Entries.begin(), Entries.end(), [&](const FEntry& E) { return E.Name == Name; });
}

std::vector<FName> FModuleManager::GetRegisteredModules() const
{
    std::vector<FName> Names;
    for (const FEntry& Entry : Entries)
    {
        Names.push_back(Entry.Name);
    }
    return Names;
}

IModuleInterface* FModuleManager::LoadModule(FName Name)
{
    for (FEntry& Entry : Entries)
    {
        if (Entry.Name != Name)
        {
            continue;
        }
        if (!Entry.Module)
        {
            // The module is stored before StartupModule runs, so a nested LoadModule of the same
            // name returns this instance instead of creating a second.
            Entry.Module.reset(Entry.Factory());
            Entry.LoadOrder = NextLoadOrder++;
            Entry.Module->StartupModule();
            IModuleInterface* Module = Entry.Module.get();
            ModulesChanged.Broadcast(Name);
            return Module;
        }
        return Entry.Module.get();
    }
    return nullptr;
}

IModuleInterface* FModuleManager::GetModule(FName Name) const
{
    for (const FEntry& Entry : Entries)
    {
        if (Entry.Name == Name)
        {
            // Null here means registered but not loaded; callers can't tell that from an unknown
            // name.
            return Entry.Module.get();
        }
    }
    return nullptr;
}

void FModuleManager::LoadAllModules()
{
    // Phase comes first, then registration order; modules already loaded are not started again.
    for (const ELoadingPhase Phase : {ELoadingPhase::PostConfigInit, ELoadingPhase::Default})
    {
        for (size_t I = 0; I < Entries.size(); ++I)
        {
            if (Entries[I].Phase == Phase)
            {
                LoadModule(Entries[I].Name);
            }
        }
    }
}

void FModuleManager::UnloadAllModules()
{
    std::vector<FEntry*> Loaded;
    for (FEntry& Entry : Entries)
    {
        if (Entry.Module)
        {
            Loaded.push_back(&Entry);
        }
    }
    // Latest loaded goes first: load orders 0, 1, 2 shut down as 2, 1, 0.
    std::sort(Loaded.begin(), Loaded.end(), [](const FEntry* A, const FEntry* B) { return A->LoadOrder > B->LoadOrder; });
    for (FEntry* Entry : Loaded)
    {
        Entry->Module->PreUnloadCallback();
        Entry->Module->ShutdownModule();
        // Destroyed before the broadcast, so listeners calling GetModule get null.
        Entry->Module.reset();
        Entry->LoadOrder = -1;
        ModulesChanged.Broadcast(Entry->Name);
    }
}
