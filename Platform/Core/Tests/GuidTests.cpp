/*
 * Checks that a guid's four 32-bit parts survive printing and parsing, that malformed text gives
 * the zero guid, and that new guids differ.
 */
#include "Core/Guid.h"

#include <gtest/gtest.h>

#include <unordered_set>

TEST(Guid, PrintsAndParsesEveryTextForm)
{
    const FGuid Guid(0x0123ABCD, 0x4567EF01, 0x89ABCDEF, 0xDEADBEEF);
    EXPECT_EQ(Guid.ToString(), "0123ABCD4567EF0189ABCDEFDEADBEEF");
    // The hyphens do not follow the parts: the second, 4567EF01, and the third, 89ABCDEF, are each
    // split after four digits.
    EXPECT_EQ(Guid.ToString(FGuid::EFormat::DigitsWithHyphens), "0123ABCD-4567-EF01-89AB-CDEFDEADBEEF");
    for (FGuid::EFormat Format : {FGuid::EFormat::Digits, FGuid::EFormat::DigitsWithHyphens, FGuid::EFormat::DigitsWithHyphensInBraces,
                                  FGuid::EFormat::DigitsWithHyphensInParentheses})
    {
        FGuid Parsed;
        EXPECT_TRUE(FGuid::Parse(Guid.ToString(Format), Parsed)) << Guid.ToString(Format);
        EXPECT_EQ(Parsed, Guid);
    }
    FGuid Lower;
    EXPECT_TRUE(FGuid::Parse("0123abcd4567ef0189abcdefdeadbeef", Lower));
    EXPECT_EQ(Lower, Guid);
}

TEST(Guid, RefusesMalformedTextWithTheZeroGuid)
{
    // In order: empty, 31 digits, 33 digits, a G, an underscore for a hyphen, unmatched brackets,
    // plain words.
    for (const char* Text : {"", "0123ABCD4567EF0189ABCDEFDEADBEE", "0123ABCD4567EF0189ABCDEFDEADBEEFF", "0123ABCD4567EF0189ABCDEFDEADBEEG",
                             "0123ABCD-4567-EF01-89AB_CDEFDEADBEEF", "{0123ABCD-4567-EF01-89AB-CDEFDEADBEEF)", "not a guid at all, no"})
    {
        // Valid beforehand, so a refusal that left the output alone would show.
        FGuid Parsed(1, 2, 3, 4);
        EXPECT_FALSE(FGuid::Parse(Text, Parsed)) << Text;
        EXPECT_FALSE(Parsed.IsValid()) << Text;
    }
}

TEST(Guid, NewGuidsAreValidAndDistinct)
{
    std::unordered_set<FGuid> Seen;
    for (int I = 0; I < 1000; ++I)
    {
        const FGuid Guid = FGuid::NewGuid();
        EXPECT_TRUE(Guid.IsValid());
        EXPECT_TRUE(Seen.insert(Guid).second);
    }
}
