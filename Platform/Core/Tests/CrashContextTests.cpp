/*
 * Checks the process-wide store of key and value texts that a fatal error prints after its
 * message. The entries are static state shared by the tests of one process, so each test uses its
 * own key and ends by setting it to an empty value, which removes it.
 */
#include "AllocationCounter.h"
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
    // GetGameData gives empty text for a missing key too, so only the list shows that the entry is
    // gone.
    EXPECT_TRUE(std::none_of(After.begin(), After.end(), [](const auto& Entry) { return Entry.first == "CrashTestKey"; }));
}

TEST(CrashContext, AValueSetAgainNoLongerThanBeforeReusesItsEntryWithoutAllocating)
{
    // Longer than a string keeps inline, as where the player stands is.
    FGenericCrashContext::SetGameData("CrashTestPlace", "-20000,3200,88;0,90,0");
    // The values have 21, 21 and 11 characters, so the buffer made by the first call, before the
    // count starts, can hold both later ones.
    const QSAllocationCounter::FScope Allocations;
    FGenericCrashContext::SetGameData("CrashTestPlace", "-19990,3201,88;0,91,0");
    FGenericCrashContext::SetGameData("CrashTestPlace", "5,5,5;0,0,0");
    EXPECT_EQ(Allocations.ThisThread(), 0u);
    EXPECT_EQ(FGenericCrashContext::GetGameData("CrashTestPlace"), "5,5,5;0,0,0");
    FGenericCrashContext::SetGameData("CrashTestPlace", "");
}

TEST(CrashContextDeathTest, AFatalErrorPrintsTheGameDataAfterItsMessage)
{
    FGenericCrashContext::SetGameData("CrashTestWhere", "1,2,3;0,90,0");
    EXPECT_DEATH(QSFatalError("boom"), "Fatal error: boom\nCrash context: (.|\n)*CrashTestWhere=1,2,3;0,90,0");
    // The fatal error ended only the death test's child process, so the key is still set here.
    FGenericCrashContext::SetGameData("CrashTestWhere", "");
}
