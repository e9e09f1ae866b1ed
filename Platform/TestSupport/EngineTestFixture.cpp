#include "EngineTestFixture.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"

#include <algorithm>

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
    // Default objects that this test changed, or that read this test's files, read the project's files again.
    FConfigCache::Get().Reset();
    const std::map<FString, FString> Config = GetConfig();
    for (UClass* Class : UClass::GetAllClasses())
    {
        const bool bReadOwnFiles = Class->HasAnyClassFlags(EClassFlags::Config) && Config.contains(Class->GetConfigName());
        if (Class->HasDefaultObject() && (bReadOwnFiles || std::find(ChangedDefaults.begin(), ChangedDefaults.end(), Class) != ChangedDefaults.end()))
        {
            Class->GetDefaultObject()->ReloadConfig();
        }
    }
    ChangedDefaults.clear();
    FPaths::SetProjectDir(SavedProjectDir);
    FConfigCache::Get().Reset();
}

void FEngineTest::ReloadMap()
{
    FString Error;
    ASSERT_TRUE(Loop.LoadMap(GetMapUrl(), Error)) << Error;
}
