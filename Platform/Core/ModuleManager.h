#pragma once
// Modules linked into the executable announce themselves at static initialisation with a name and a
// factory; the module object is created, and started, only when the engine loads the module.
#include "Core/Delegate.h"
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

// When a module starts within LoadAllModules: the early phase runs before every other module, for modules that
// settle console variables others read at their own start-up.
enum class ELoadingPhase : uint8
{
    PostConfigInit,
    Default,
};

class FModuleManager
{
public:
    using FFactory = IModuleInterface* (*)();

    static FModuleManager& Get();

    // Static initialisation: adds (name, factory) to the list of linked modules. Nothing is created.
    void RegisterStaticModule(FName Name, FFactory Factory, ELoadingPhase Phase = ELoadingPhase::Default);
    bool IsModuleRegistered(FName Name) const;
    std::vector<FName> GetRegisteredModules() const;

    // Creates the module object and starts it (once); null for an unknown name.
    IModuleInterface* LoadModule(FName Name);
    IModuleInterface* GetModule(FName Name) const;
    bool IsModuleLoaded(FName Name) const { return GetModule(Name) != nullptr; }
    // Loads every registered module: the early phase first, each phase in registration order.
    void LoadAllModules();
    // Shuts down and destroys the loaded modules, the last loaded first.
    void UnloadAllModules();
    // Told, with the module's name, after a module was created and started and after one was destroyed; whoever
    // keeps a module object found by name drops it here.
    TMulticastDelegate<void(FName)>& OnModulesChanged() { return ModulesChanged; }

private:
    FModuleManager() = default;
    struct FEntry
    {
        FName Name;
        FFactory Factory;
        ELoadingPhase Phase = ELoadingPhase::Default;
        std::unique_ptr<IModuleInterface> Module;
        int32 LoadOrder = -1;
    };
    std::vector<FEntry> Entries;
    int32 NextLoadOrder = 0;
    TMulticastDelegate<void(FName)> ModulesChanged;
};

struct FStaticModuleRegistrant
{
    FStaticModuleRegistrant(const char* Name, FModuleManager::FFactory Factory, ELoadingPhase Phase = ELoadingPhase::Default)
    {
        FModuleManager::Get().RegisterStaticModule(FName(Name), Factory, Phase);
    }
};

// Registers a module class under its name: QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraUtils)
#define QS_IMPLEMENT_MODULE(ModuleClass, ModuleName)                                                                   \
    namespace                                                                                                          \
    {                                                                                                                  \
    IModuleInterface* CreateModule_##ModuleName() { return new ModuleClass(); }                                       \
    FStaticModuleRegistrant GModuleRegistrant_##ModuleName(#ModuleName, &CreateModule_##ModuleName);                  \
    }

// The same, starting in the given phase: QS_IMPLEMENT_MODULE_IN_PHASE(FMyModule, MyModule, PostConfigInit)
#define QS_IMPLEMENT_MODULE_IN_PHASE(ModuleClass, ModuleName, Phase)                                                   \
    namespace                                                                                                          \
    {                                                                                                                  \
    IModuleInterface* CreateModule_##ModuleName() { return new ModuleClass(); }                                       \
    FStaticModuleRegistrant GModuleRegistrant_##ModuleName(#ModuleName, &CreateModule_##ModuleName, ELoadingPhase::Phase); \
    }
