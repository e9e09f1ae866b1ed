#include "Core/ConfigCache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(ConfigFile, AppliesTheLineOperatorsInOrder)
{
    FConfigFile File;
    File.Combine("; comment\n[/Script/Mod.Class]\nValue=1\nValue=2\n+List=a\n+List=b\n+List=a\n.List=a\n-List=b\n"
                 "Quoted=\"x \\\"y\\\"\"\n[Other]\nGone=1\n!Gone=\n");
    File.Combine("[/script/mod.class]\nValue=3\n");
    const FConfigSection* Section = File.FindSection("/Script/Mod.Class");
    ASSERT_NE(Section, nullptr);
    EXPECT_EQ(*Section->Find("value"), "3");
    EXPECT_THAT(Section->FindAll("List"), testing::ElementsAre("a", "a"));
    EXPECT_EQ(*Section->Find("Quoted"), "x \"y\"");
    EXPECT_EQ(File.FindSection("Other")->Find("Gone"), nullptr);
}

TEST(ConfigCache, ReadsTypedValuesAndRefusesBadOnes)
{
    FConfigCache::Get().SetFileText("TestConfig", "[S]\nB=True\nI=42\nF=0.5\nBad=abc\n");
    EXPECT_EQ(FConfigCache::Get().GetBool("S", "B", "TestConfig"), true);
    EXPECT_EQ(FConfigCache::Get().GetInt("S", "I", "TestConfig"), 42);
    EXPECT_EQ(FConfigCache::Get().GetFloat("S", "F", "TestConfig"), 0.5f);
    EXPECT_EQ(FConfigCache::Get().GetInt("S", "Bad", "TestConfig"), std::nullopt);
    EXPECT_EQ(FConfigCache::Get().GetString("S", "Missing", "TestConfig"), std::nullopt);
}
