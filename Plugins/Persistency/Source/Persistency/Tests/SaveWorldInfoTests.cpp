/*
 * Checks how FSaveWorldInfo is read back from payloads built in memory. Each test writes a payload
 * with WriteSave, opens the bytes through FOpenedSave and calls Info.Read on the reader, so
 * opening has to succeed before the section itself is judged. One test leaves the section out; the
 * other writes the same values under five save versions and compares both flags and the reader's
 * end position.
 */
#include "SaveTestUtils.h"
#include "SaveWorldInfo.h"

#include <gtest/gtest.h>

using namespace SaveTest;

TEST(SaveWorldInfo, AMissingSectionFailsTheRead)
{
    const FBytes Bytes = WriteSave(FName(), ESaveVersion::Current, [](FSaveWriterImpl& W) { SaveSection Root(W, "Root"); });
    FOpenedSave Save(Bytes);
    ASSERT_TRUE(Save.bOpened);
    SaveSection Root(*Save, "Root");
    FSaveWorldInfo Info;
    // A value other than the default goes in first, so the last comparison proves that a failed
    // read resets the struct.
    Info.PlayerLocation = FVector(1, 1, 1);
    EXPECT_FALSE(Info.Read(*Save));
    EXPECT_EQ(Save->GetErrorText(), "the save has no WorldInfo section");
    EXPECT_EQ(Info, FSaveWorldInfo());
}

TEST(SaveWorldInfo, TheStreamingFlagsAreReadFromTheVersionsThatWroteThem)
{
    struct FCase
    {
        ESaveVersion Version;
        bool bGrid;
        bool bBiome;
    };
    for (const FCase& Case : {FCase{ESaveVersion::Initial, false, false}, FCase{ESaveVersion(59), false, false},
                              FCase{ESaveVersion::SavingReducedWorldGridRangeState, true, false}, FCase{ESaveVersion(103), true, false},
                              FCase{ESaveVersion::SavingReducedRuntimeBiomesState, true, true}})
    {
        FSaveWorldInfo Written;
        Written.SavableClassNames = {FName("A")};
        // Both flags are written as true for every version, so a false after reading comes from
        // the version's layout.
        Written.bReducedGridRange = true;
        Written.bReducedBiomeRange = true;
        const FBytes Bytes = WriteSave(FName(), Case.Version, [&](FSaveWriterImpl& W) { Written.Write(W); });
        FOpenedSave Save(Bytes);
        ASSERT_TRUE(Save.bOpened);
        FSaveWorldInfo Read;
        ASSERT_TRUE(Read.Read(*Save)) << Save->GetErrorText();
        EXPECT_EQ(Read.bReducedGridRange, Case.bGrid) << int(Case.Version);
        EXPECT_EQ(Read.bReducedBiomeRange, Case.bBiome) << int(Case.Version);
        // Each flag is 4 bytes: the section is as long as the version's layout.
        const int32 Flags = (Case.bGrid ? 4 : 0) + (Case.bBiome ? 4 : 0);
        const int32 NameRef = Case.Version >= ESaveVersion::SavingFNameNumber ? 4 : 2;
        // With two-byte name references the fixed part is 36+4+8+2+2+48 = 100 bytes, with
        // four-byte ones 106; both flags add 8, which gives 114.
        EXPECT_EQ(Save->Tell(), 36 + 4 + (2 * NameRef + 4) + 2 + NameRef + 48 + Flags);
    }
}
