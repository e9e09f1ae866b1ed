#include "Core/CrashContext.h"
#include "Core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(CrashContext, KeysIgnoreCaseAndAnEmptyValueRemovesTheKey)
{
    FGenericCrashContext::SetGameData("CrashTestKey", "one");
    FGenericCrashContext::SetGameData("crashtestkey", "two");
    EXPECT_EQ(FGenericCrashContext::GetGameData("CRASHTESTKEY"), "two");
    const auto Entries = FGenericCrashContext::GetAllGameData();
    EXPECT_EQ(std::count_if(Entries.begin(), Entries.end(), [](const auto& Entry) { return Entry.first == "CrashTestKey"; }), 1);

    FGenericCrashContext::SetGameData("CRASHTESTKEY", "");
    EXPECT_EQ(FGenericCrashContext::GetGameData("CrashTestKey"), "");
    const auto After = FGenericCrashContext::GetAllGameData();
    EXPECT_TRUE(std::none_of(After.begin(), After.end(), [](const auto& Entry) { return Entry.first == "CrashTestKey"; }));
}

TEST(CrashContextDeathTest, AFatalErrorPrintsTheGameDataAfterItsMessage)
{
    FGenericCrashContext::SetGameData("CrashTestWhere", "1,2,3;0,90,0");
    EXPECT_DEATH(QSFatalError("boom"), "Fatal error: boom\nCrash context: (.|\n)*CrashTestWhere=1,2,3;0,90,0");
    FGenericCrashContext::SetGameData("CrashTestWhere", "");
}
