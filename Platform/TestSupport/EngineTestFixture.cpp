#include "EngineTestFixture.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"

void FEngineTest::SetUp()
{
    SavedProjectDir = FPaths::ProjectDir();
    FPaths::SetProjectDir(FPaths::Combine(QS_SOURCE_ROOT, "Platform/TestSupport/Project"));
    FConfigCache::Get().Reset();
    for (const auto& [File, Text] : GetConfig())
    {
        FConfigCache::Get().SetFileText(File, Text);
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
    FPaths::SetProjectDir(SavedProjectDir);
    FConfigCache::Get().Reset();
}

void FEngineTest::ReloadMap()
{
    FString Error;
    ASSERT_TRUE(Loop.LoadMap(GetMapUrl(), Error)) << Error;
}
