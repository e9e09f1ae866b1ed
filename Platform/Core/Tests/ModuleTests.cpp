/*
 * These tests register small modules through the implement macros and drive them through the one
 * shared module manager. Startup and shutdown leave their marks in file-level counters and a list,
 * which the tests compare with what they asked for. Because the manager outlives a single test,
 * each test unloads its modules at the end, and the last one also does so before it starts.
 */
#include "Core/ModuleManager.h"

#include <gtest/gtest.h>

namespace
{
// Nothing resets these counters, so the exact counts expected below need the module not to have
// been loaded earlier in the same process.
int32 GStarts = 0;
int32 GShutdowns = 0;
class FCountingModule : public IModuleInterface
{
public:
    void StartupModule() override { ++GStarts; }
    void ShutdownModule() override { ++GShutdowns; }
};
} // namespace

QS_IMPLEMENT_MODULE(FCountingModule, CoreTestCountingModule)

TEST(ModuleManager, CreatesARegisteredModuleOnlyWhenLoadedAndStartsItOnce)
{
    FModuleManager& Manager = FModuleManager::Get();
    EXPECT_TRUE(Manager.IsModuleRegistered("CoreTestCountingModule"));
    EXPECT_FALSE(Manager.IsModuleLoaded("CoreTestCountingModule"));
    IModuleInterface* Module = Manager.LoadModule("CoreTestCountingModule");
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(Manager.LoadModule("CoreTestCountingModule"), Module);
    EXPECT_EQ(GStarts, 1);
    EXPECT_FALSE(Module->IsGameModule());
    EXPECT_TRUE(Module->SupportsDynamicReloading());
    Manager.UnloadAllModules();
    EXPECT_EQ(GShutdowns, 1);
    EXPECT_EQ(Manager.LoadModule("NoSuchModule"), nullptr);
}

namespace
{
std::vector<FString> GStartOrder;
// The parameter makes two separate module types from one body; 0 records "Late" and 1 records
// "Early".
template <int N>
class FOrderedModule : public IModuleInterface
{
public:
    void StartupModule() override { GStartOrder.push_back(N == 0 ? "Late" : "Early"); }
};
using FLateModule = FOrderedModule<0>;
using FEarlyModule = FOrderedModule<1>;
} // namespace

QS_IMPLEMENT_MODULE(FLateModule, CoreTestLateModule)
QS_IMPLEMENT_MODULE_IN_PHASE(FEarlyModule, CoreTestEarlyModule, PostConfigInit)

TEST(ModuleManager, EarlyPhaseModulesStartBeforeEveryOther)
{
    FModuleManager::Get().LoadAllModules();
    EXPECT_EQ(GStartOrder, (std::vector<FString>{"Early", "Late"})); // registered the other way round
    FModuleManager::Get().UnloadAllModules();
}

TEST(ModuleManager, TellsWhenAModuleIsCreatedOrDestroyedButNotWhenItIsFoundAgain)
{
    FModuleManager& Manager = FModuleManager::Get();
    // Unloading before subscribing makes the first load below a real creation and keeps earlier
    // modules out of the list.
    Manager.UnloadAllModules();
    std::vector<FName> Changes;
    const FDelegateHandle Handle = Manager.OnModulesChanged().AddLambda([&Changes](FName Name) { Changes.push_back(Name); });
    Manager.LoadModule("CoreTestCountingModule");
    Manager.LoadModule("CoreTestCountingModule");
    Manager.LoadModule("NoSuchModule");
    EXPECT_EQ(Changes, std::vector<FName>{FName("CoreTestCountingModule")});
    Manager.UnloadAllModules();
    // The same name appears twice, once for the creation and once for the destruction. The
    // repeated load and the unknown name add nothing.
    EXPECT_EQ(Changes, (std::vector<FName>{FName("CoreTestCountingModule"), FName("CoreTestCountingModule")}));
    // The lambda refers to the local list, so it must be removed before the list goes out of
    // scope.
    Manager.OnModulesChanged().Remove(Handle);
}
