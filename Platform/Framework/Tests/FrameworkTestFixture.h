/*
 * Gives each test a freshly started engine and puts the shared project folder back afterwards.
 * Starting the engine loads no map, so a test that needs a world has to call LoadTestMap first.
 */
#pragma once
#include "FrameworkTestTypes.h"
#include "Framework/EngineLoop.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

// Boots the engine on the test project (Platform/Framework/Tests/Project) and loads its map.
class FrameworkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SavedProjectDir = FPaths::ProjectDir();
        FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Platform/Framework/Tests/Project"));
        // Reset after the folder changes, so that no values cached for another project are read
        // during Init.
        FConfigCache::Get().Reset();
        TestEvents().clear();
        FString Error;
        ASSERT_TRUE(Loop.Init("", Error)) << Error;
    }
    void TearDown() override
    {
        Loop.Exit();
        FPaths::SetProjectDir(SavedProjectDir);
        FConfigCache::Get().Reset();
    }
    void LoadTestMap(const char* Url = "")
    {
        FString Error;
        ASSERT_TRUE(Loop.LoadMap(Url, Error)) << Error;
    }
    UWorld* World() const;

    FEngineLoop Loop;
    FString SavedProjectDir;
};
