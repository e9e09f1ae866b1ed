/*
 * Checks how a door's persistent record is written to bytes and read back, and which damaged bytes
 * are refused. DoorBytes builds the expected bytes by hand, so writer and reader are held to a
 * fixed layout and not just to each other. The round trip runs for each save version in the range,
 * the damage cases only for the current one. The last test covers the record's default state and
 * its registration by name.
 */
#include "Doors/DoorTypes.h"
#include "Object/Class.h"
#include "PersistentStateRegistry.h"
#include "MemorySaveArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The record's documented layout, byte by byte.
std::vector<uint8> DoorBytes(uint8 State, uint32 bWasOpen, uint8 Direction, uint32 bForced, float Crack, bool bExtras)
{
    std::vector<uint8> Out;
    auto Put = [&Out](const void* V, size_t N) { Out.insert(Out.end(), static_cast<const uint8*>(V), static_cast<const uint8*>(V) + N); };
    Put(&State, 1);
    Put(&bWasOpen, 4);
    Put(&Direction, 1);
    if (bExtras)
    {
        // The two extra fields come last, so an older record is a plain prefix of a newer one: 1 +
        // 4 + 1 = 6 bytes without them, 14 with them.
        Put(&bForced, 4);
        Put(&Crack, 4);
    }
    return Out;
}

// Each field set here is also checked after reading, and -0.25 is exact in a float, so equality
// needs no tolerance.
FDoorPS SampleRecord()
{
    FDoorPS Record;
    Record.bWasOpen = true;
    Record.bForceDoorWideOpen = true;
    Record.DoorOpenDirection = EDoorOpenDirection::Backward;
    Record.DoorState = EDoorState::KeyLocked;
    Record.DoorCrackAmount = -0.25f;
    return Record;
}

class DoorRecordVersions : public ::testing::TestWithParam<uint16>
{
};
} // namespace

TEST_P(DoorRecordVersions, RoundTripsAndMatchesTheHandWrittenLayout)
{
    const auto Version = ESaveVersion(GetParam());
    const bool bExtras = Version >= ESaveVersion::SavingDoorExtras;
    FDoorPS Written = SampleRecord();
    FMemorySaveArchive Writer(Version);
    ASSERT_TRUE(SerializeDoorPS(Written, Writer));
    // KeyLocked is written as 3 and Backward as 1, so renumbering either enum breaks this line as
    // it would break old saves.
    EXPECT_EQ(Writer.Bytes, DoorBytes(3, 1, 1, 1, -0.25f, bExtras));

    FMemorySaveArchive Reader(Version, Writer.Bytes);
    FDoorPS Read;
    ASSERT_TRUE(SerializeDoorPS(Read, Reader));
    // The reader must use up exactly what was written, otherwise the data after the record would
    // be read from the wrong place.
    EXPECT_EQ(Reader.ReadAt, Writer.Bytes.size());
    EXPECT_EQ(Read.DoorState, EDoorState::KeyLocked);
    EXPECT_TRUE(Read.bWasOpen);
    EXPECT_EQ(Read.DoorOpenDirection, EDoorOpenDirection::Backward);
    // Older saves leave forcing off and the crack at 0.
    EXPECT_EQ(Read.bForceDoorWideOpen, bExtras);
    EXPECT_EQ(Read.DoorCrackAmount, bExtras ? -0.25f : 0.0f);
}

// Range leaves out its end value, hence the + 1 that brings the current version in.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, DoorRecordVersions,
                         ::testing::Range(uint16(ESaveVersion::Initial), uint16(uint16(ESaveVersion::Current) + 1)));

TEST(DoorRecord, DamagedBytesFailTheArchive)
{
    struct FCase
    {
        const char* What;
        std::vector<uint8> Bytes;
    };
    const FCase Cases[] = {
        {"open flag of 2", DoorBytes(0, 2, 0, 0, 0.0f, true)},
        {"forced flag of 2", DoorBytes(0, 0, 0, 2, 0.0f, true)},
        {"state above Invalid", DoorBytes(8, 0, 0, 0, 0.0f, true)},
        {"direction above Backward", DoorBytes(0, 0, 2, 0, 0.0f, true)},
        {"cut short", DoorBytes(0, 0, 0, 0, 0.0f, false)},
    };
    // A flag takes four bytes but only 0 and 1 are accepted. The short case holds the 6 bytes of
    // an old record where the current version needs 14.
    for (const FCase& Case : Cases)
    {
        FMemorySaveArchive Reader(ESaveVersion::Current, Case.Bytes);
        FDoorPS Read;
        EXPECT_FALSE(SerializeDoorPS(Read, Reader)) << Case.What;
        EXPECT_TRUE(Reader.IsError()) << Case.What;
        // The out-of-range state must not reach the record even though the archive has failed by
        // then.
        EXPECT_NE(Read.DoorState, EDoorState(8)) << Case.What;
    }
}

TEST(DoorRecord, ANewRecordHoldsNoStateAndIsRegisteredAsDoorPS)
{
    EXPECT_EQ(FDoorPS().DoorState, EDoorState::Invalid);
    RegisterDoorPersistentState();
    const FPersistentStateType* Type = PersistentStateRegistry::Get().Find("DoorPS");
    ASSERT_NE(Type, nullptr);
    EXPECT_EQ(Type->Type, FDoorPS::StaticStruct());
}
