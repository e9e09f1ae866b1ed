#include "EngineTestFixture.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/CollisionProfile.h"

#include <filesystem>
#include <string>

FEngineTest::FEngineTest()
{
    static int32 NumTests = 0;
    ProcessSavedDir = FPaths::ProjectSavedDir();
    OwnSavedDir = FPaths::Combine(ProcessSavedDir, "EngineTest-" + std::to_string(++NumTests));
    std::error_code Ec;
    std::filesystem::remove_all(OwnSavedDir, Ec);
    FPaths::SetProjectSavedDir(OwnSavedDir);
    // Default objects made before this test read the process's own project files: they read the test project's, as
    // in a process that runs this test alone, before a derived fixture sets its own values on them.
    const FString ProcessProjectDir = FPaths::ProjectDir();
    FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Platform/TestSupport/Project"));
    FConfigCache::Get().Reset();
    ReloadConfiguredDefaults();
    FPaths::SetProjectDir(ProcessProjectDir);
    FConfigCache::Get().Reset();
}

FEngineTest::~FEngineTest()
{
    FPaths::SetProjectSavedDir(ProcessSavedDir);
    std::error_code Ec;
    std::filesystem::remove_all(OwnSavedDir, Ec);
}

void FEngineTest::SetUp()
{
    SavedProjectDir = FPaths::ProjectDir();
    FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Platform/TestSupport/Project"));
    FConfigCache::Get().Reset();
    const std::map<FString, FString> Config = GetConfig();
    for (const auto& [File, Text] : Config)
    {
        FConfigCache::Get().SetFileText(File, Text);
    }
    // Default objects made by an earlier test of this process read that test's files: read the replaced ones again.
    for (UClass* Class : UClass::GetAllClasses())
    {
        if (Class->HasAnyClassFlags(EClassFlags::Config) && Class->HasDefaultObject() && Config.contains(Class->GetConfigName()))
        {
            Class->GetDefaultObject()->ReloadConfig();
        }
    }
    FString Error;
    ASSERT_TRUE(Loop.Init(GetCommandLine(), Error)) << Error;
    if (!GetMapUrl().empty())
    {
        ASSERT_TRUE(Loop.LoadMap(GetMapUrl(), Error)) << Error;
    }
}

void FEngineTest::TearDown()
{
    Loop.Exit();
    // Configured default objects, changed by this test or not, read the process's own project files again.
    FPaths::SetProjectDir(SavedProjectDir);
    FConfigCache::Get().Reset();
    ReloadConfiguredDefaults();
}

void FEngineTest::ReloadConfiguredDefaults()
{
    for (UClass* Class : UClass::GetAllClasses())
    {
        if (Class->HasAnyClassFlags(EClassFlags::Config) && Class->HasDefaultObject())
        {
            Class->GetDefaultObject()->ReloadConfig();
        }
    }
    // What the collision settings resolved from the test's files goes with them.
    UCollisionProfile::Reload();
}

void FEngineTest::ReloadMap()
{
    FString Error;
    ASSERT_TRUE(Loop.LoadMap(GetMapUrl(), Error)) << Error;
}
