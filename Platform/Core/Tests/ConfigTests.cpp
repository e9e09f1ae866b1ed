/*
 * Checks how ini text is merged into sections and read back as typed values. Combine applies its
 * lines in order to what the file already holds, so later text overrides or edits earlier text,
 * and section and key names match without regard to case. In the cache's typed reads, a missing
 * key and an unreadable number both give nullopt.
 */
#include "Core/ConfigCache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(ConfigFile, AppliesTheLineOperatorsInOrder)
{
    FConfigFile File;
    // List grows to a b; the second +List=a adds nothing because a is there, .List=a adds it
    // regardless, and -List=b leaves a a.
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

TEST(ConfigFile, KeepsCountOfKeysAndValuesThroughEveryOperator)
{
    FConfigFile File;
    // Keys ignore case, values do not; what was removed may come back.
    File.Combine("[S]\n+List=a\n+list=a\n+List=A\n-LIST=a\n+List=a\n.List=A\n!Other=\nOther=1\nother=2\n-Other=2\n+Other=3\n");
    const FConfigSection* Section = File.FindSection("S");
    ASSERT_NE(Section, nullptr);
    // List runs through a, a A, A, A a and A a A: +list=a is a duplicate, and -LIST=a removes a
    // but not A.
    EXPECT_THAT(Section->FindAll("list"), testing::ElementsAre("A", "a", "A"));
    EXPECT_EQ(*Section->Find("OTHER"), "3");
    File.Combine("[S]\n!List=\n+List=A\n");
    EXPECT_THAT(Section->FindAll("List"), testing::ElementsAre("A"));
    EXPECT_EQ(Section->Find("Missing"), nullptr);

    // Many distinct keys and array entries in one section.
    FString Text = "[Big]\n";
    for (int32 I = 0; I < 20000; ++I)
        Text += "+Tags=T" + std::to_string(I) + "\nKey" + std::to_string(I) + "=" + std::to_string(I) + "\n";
    // T5 is already among the 20000 tags, so the + must not add another.
    File.Combine(Text + "+Tags=T5\n");
    EXPECT_EQ(File.FindSection("Big")->FindAll("Tags").size(), 20000u);
    EXPECT_EQ(*File.FindSection("Big")->Find("key19999"), "19999");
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
