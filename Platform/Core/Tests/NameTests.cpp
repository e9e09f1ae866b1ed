/*
 * These tests pin how names are compared, split, looked up and printed, and how a text from a
 * string table finds its words. Names made from different spellings share one entry, which keeps
 * the spelling it was first given. Names persist between tests, so most tests use spellings of
 * their own. The text test installs a resolver that applies beyond the test and takes it out
 * again.
 */
#include "Core/Name.h"
#include "Core/Text.h"
#include "AllocationCounter.h"

#include <string>

#include <gtest/gtest.h>

TEST(Name, ComparesWithoutRegardToCaseAndKeepsTheFirstSpelling)
{
    const FName First("NameCaseTest_Alpha");
    const FName Second("namecasetest_alpha");
    EXPECT_EQ(First, Second);
    EXPECT_EQ(Second.ToString(), "NameCaseTest_Alpha");
    EXPECT_TRUE(Second.IsEqual("NAMECASETEST_ALPHA"));
}

TEST(Name, SplitsTheInstanceNumberAsTheEngineStoresIt)
{
    struct FCase
    {
        const char* Text;
        const char* Base;
        int32 Number;
    };
    // The stored number is the suffix plus one, so that 0 can mean no suffix: "Name_12" stores 13
    // and "Name_0" stores 1. A suffix is split off only if printing it gives the same text back.
    // "01" would come back as "1", "_5" has no base, and 99999999999 does not fit an int32, so
    // these stay whole.
    const FCase Cases[] = {
        {"Name_12", "Name", 13}, {"Name_0", "Name", 1}, {"Name_01", "Name_01", 0}, {"Name12", "Name12", 0},
        {"_5", "_5", 0},        {"Name_", "Name_", 0}, {"A_B_3", "A_B", 4},      {"Name_99999999999", "Name_99999999999", 0},
    };
    for (const FCase& Case : Cases)
    {
        const FName Name(Case.Text);
        EXPECT_EQ(Name.GetPlainNameString(), Case.Base) << Case.Text;
        EXPECT_EQ(Name.GetNumber(), Case.Number) << Case.Text;
        EXPECT_EQ(Name.ToString(), Case.Text) << Case.Text;
    }
    EXPECT_NE(FName("Name_1"), FName("Name_2"));
    EXPECT_NE(FName("Name"), FName("Name_0"));
}

TEST(Name, FindingANameThatExistsAllocatesNothingInAnySpelling)
{
    // Longer than any short-string buffer, as trace tags and curve names are; a very long one is still found.
    const std::string VeryLong(600, 'q');
    const FName Registered("NameAllocationTest_AFairlyLongCurveName");
    const FName RegisteredLong(VeryLong);
    // Both names are registered before counting starts, since a first registration may allocate.
    // The very long name is looked up after the count is read, so the zero does not cover it.
    const QSAllocationCounter::FScope Scope;
    EXPECT_EQ(FName("nameallocationtest_afairlylongcurvename"), Registered);
    EXPECT_EQ(FName("NAMEALLOCATIONTEST_AFAIRLYLONGCURVENAME"), Registered);
    EXPECT_EQ(Scope.ThisThread(), 0u);
    EXPECT_EQ(FName(VeryLong), RegisteredLong);
}

TEST(Name, EmptyAndNoneAreTheSame)
{
    EXPECT_TRUE(FName("").IsNone());
    EXPECT_TRUE(FName("None").IsNone());
    EXPECT_EQ(FName(), NAME_None);
    EXPECT_EQ(NAME_None.ToString(), "None");
    EXPECT_TRUE(FName::Find("NeverCreatedNameForFindTest").IsNone());
}

TEST(Name, NamesWithSpacesAreSingleNames)
{
    EXPECT_EQ(FName("Video Started").ToString(), "Video Started");
    EXPECT_EQ(FName("In"), FName("in"));
}

TEST(Text, StringTableEntriesShowTheirKeyUntilResolved)
{
    const FText Entry = FText::FromStringTable("TestTable", "Greeting");
    EXPECT_EQ(Entry.ToString(), "Greeting");
    FText::SetStringTableResolver([](FName Table, const FString& Key, FString& Out) {
        if (Table == FName("TestTable") && Key == "Greeting")
        {
            Out = "Hello";
            return true;
        }
        return false;
    });
    // The text was made before the resolver was set, so the table is consulted when the string is
    // asked for, not when the text is built.
    EXPECT_EQ(Entry.ToString(), "Hello");
    FText::SetStringTableResolver(nullptr);
    EXPECT_TRUE(FText().IsEmpty());
    EXPECT_TRUE(QS_LOCTEXT("Ns", "Key", "Vantrel System").EqualTo(FText::FromString("Vantrel System")));
}
