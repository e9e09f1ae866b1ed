#pragma once
// Modules linked into the executable announce themselves at static initialisation with a name and a
// factory; the module object is created, and started, only when the engine loads the module.
#include "Core/Name.h"

#include <memory>
#include <vector>

class IModuleInterface
{
public:
    virtual ~IModuleInterface() = default;
    virtual void StartupModule() {}
    virtual void PreUnloadCallback() {}
    virtual void PostLoadCallback() {}
    virtual void ShutdownModule() {}
    virtual bool SupportsDynamicReloading() { return true; }
    virtual bool SupportsAutomaticShutdown() { return true; }
    virtual bool IsGameModule() const { return false; }
};

// A module with no work of its own.
class FDefaultModuleImpl : public IModuleInterface
{
};

class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
public:
    bool IsGameModule() const override { return true; }
};

class FModuleManager
{
public:
    using FFactory = IModuleInterface* (*)();

    static FModuleManager& Get();

    // Static initialisation: adds (name, factory) to the list of linked modules. Nothing is created.
    void RegisterStaticModule(FName Name, FFactory Factory);
    bool IsModuleRegistered(FName Name) const;
    std::vector<FName> GetRegisteredModules() const;

    // Creates the module object and starts it (once); null for an unknown name.
    IModuleInterface* LoadModule(FName Name);
    IModuleInterface* GetModule(FName Name) const;
    bool IsModuleLoaded(FName Name) const { return GetModule(Name) != nullptr; }
    // Loads every registered module in registration order.
    void LoadAllModules();
    // Shuts down and destroys the loaded modules, the last loaded first.
    void UnloadAllModules();

private:
    FModuleManager() = default;
    struct FEntry
    {
        FName Name;
        FFactory Factory;
        std::unique_ptr<IModuleInterface> Module;
        int32 LoadOrder = -1;
    };
    std::vector<FEntry> Entries;
    int32 NextLoadOrder = 0;
};

struct FStaticModuleRegistrant
{
    FStaticModuleRegistrant(const char* Name, FModuleManager::FFactory Factory)
    {
        FModuleManager::Get().RegisterStaticModule(FName(Name), Factory);
    }
};

// Registers a module class under its name: QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraUtils)
#define QS_IMPLEMENT_MODULE(ModuleClass, ModuleName)                                                                   \
    namespace                                                                                                          \
    {                                                                                                                  \
    IModuleInterface* CreateModule_##ModuleName() { return new ModuleClass(); }                                       \
    FStaticModuleRegistrant GModuleRegistrant_##ModuleName(#ModuleName, &CreateModule_##ModuleName);                  \
    }
