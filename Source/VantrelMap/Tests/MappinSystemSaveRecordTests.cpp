// The map-pin service's save record: its layout under every save version, and damaged records.
#include "MappinSystemSaveRecord.h"
#include "MemorySaveArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// The record's bytes as a save of one version holds them, field by field.
class FMappinRecordLayout
{
public:
    explicit FMappinRecordLayout(ESaveVersion InVersion) : Version(InVersion) {}
    // Appends the value's bytes just as they lie in memory, with no padding between fields. The
    // type of the argument sets the width, which is why callers cast: Raw(int32(2)) adds four
    // bytes, Raw(uint8(1)) one and Raw(10.5) eight. Returning the object lets a chain of calls
    // read in the order of the record.
    template <typename T>
    FMappinRecordLayout& Raw(T Value)
    {
        const auto* At = reinterpret_cast<const uint8*>(&Value);
        Bytes.insert(Bytes.end(), At, At + sizeof(T));
        return *this;
    }
    FMappinRecordLayout& Guid(uint32 A, uint32 B, uint32 C, uint32 D) { return Raw(A).Raw(B).Raw(C).Raw(D); }
    // A field belongs to the layout from the version that introduced it onwards, so this relies on
    // the enumerators rising with each later version.
    bool From(ESaveVersion Since) const { return Version >= Since; }
    ESaveVersion Version;
    std::vector<uint8> Bytes;
};

// A distinct value in every field: two quest starts, one switch, the marker, the tracked pin, the filters.
std::vector<uint8> SampleRecordBytes(ESaveVersion Version)
{
    FMappinRecordLayout L(Version);
    // The count comes first, then each quest's identifier with a one-byte state: 4 + 2 * (16 + 1)
    // = 38 bytes.
    if (L.From(ESaveVersion::SavingStartMappinStates))
        L.Raw(int32(2)).Guid(1, 0, 0, 0).Raw(uint8(1)).Guid(2, 0, 0, 0).Raw(uint8(2));
    // No version check here: the switches and the marker are in every layout built below. The
    // switch's flag takes four bytes, unlike the one-byte quest-start state above.
    L.Raw(int32(1)).Guid(3, 0, 0, 0).Raw(uint32(1));
    L.Raw(uint64(0xAABBCCDD11223344ull)).Raw(10.5).Raw(-20.25).Raw(30.0);
    if (L.From(ESaveVersion::SavingTrackedMappin))
        L.Raw(uint64(77));
    if (L.From(ESaveVersion::SavingHidingCompletedMappins))
        L.Raw(uint32(1));
    // The filter index and each kind take one byte, but the count between them takes four. The
    // kinds 24 and 46 must stay equal to FastTravel and NPCGeneralStore in SampleRecord.
    if (L.From(ESaveVersion::SavingMappinFilters))
        L.Raw(uint8(2)).Raw(int32(2)).Raw(uint8(24)).Raw(uint8(46));
    if (L.From(ESaveVersion::SavingMappinStateFilters))
        L.Raw(int32(1)).Raw(uint8(3));
    if (L.From(ESaveVersion::SavingPreviouslySeenMappins))
        L.Raw(int32(2)).Raw(uint64(5)).Raw(uint64(9));
    return L.Bytes;
}

// The same values as SampleRecordBytes, as a record in memory. The two are written out separately
// and compared by the tests, so a value changed in one has to be changed in the other, with the
// lists in the same order.
FMappinSystemSaveRecord SampleRecord()
{
    FMappinSystemSaveRecord Record;
    Record.QuestStartStates = {{FGuid(1, 0, 0, 0), 1}, {FGuid(2, 0, 0, 0), 2}};
    Record.QuestMappinSwitches = {{FGuid(3, 0, 0, 0), true}};
    Record.UserMappin = FMappinInstanceId{0xAABBCCDD11223344ull};
    Record.UserLocation = FVector(10.5, -20.25, 30.0);
    Record.TrackedMappin = FMappinInstanceId{77};
    Record.bHideCompleted = true;
    Record.CurrentFilterIndex = 2;
    Record.FilteredTypes = {EMappinType::FastTravel, EMappinType::NPCGeneralStore};
    Record.FilteredStates = {EMappinState::Unknown};
    Record.PreviouslySeen = {FMappinInstanceId{5}, FMappinInstanceId{9}};
    return Record;
}

// What a record that held other values keeps: each field the version lacks.
FMappinSystemSaveRecord KeptValues()
{
    // The values set here differ from the sample's, so a field that is wrongly overwritten shows
    // as clearly as one that is wrongly skipped. The switches and the marker are not set, since
    // every tested version stores them.
    FMappinSystemSaveRecord Record;
    Record.QuestStartStates = {{FGuid(8, 8, 8, 8), 1}};
    Record.TrackedMappin = FMappinInstanceId{4};
    Record.CurrentFilterIndex = 1;
    Record.FilteredTypes = {EMappinType::Village};
    Record.FilteredStates = {EMappinState::Locked};
    Record.PreviouslySeen = {FMappinInstanceId{3}};
    return Record;
}

// The parameter is the version as a plain number, so that a range of versions can be counted
// through.
class MappinSaveRecordVersions : public testing::TestWithParam<uint16>
{
};

TEST_P(MappinSaveRecordVersions, TheRecordReadsTheFieldsItsVersionHoldsAndKeepsTheRest)
{
    const auto Version = ESaveVersion(GetParam());
    FMemorySaveArchive Reader(Version, SampleRecordBytes(Version));
    FMappinSystemSaveRecord Record = KeptValues();
    ASSERT_TRUE(Record.Read(Reader)) << Reader.GetErrorText();
    // A field read too narrow or left unread near the end could still give plausible values; the
    // read position catches it.
    EXPECT_EQ(Reader.ReadAt, Reader.Bytes.size()) << "every byte of the version is read";
    const FMappinSystemSaveRecord Sample = SampleRecord();
    const FMappinSystemSaveRecord Kept = KeptValues();
    // Chooses the expected value by the same rule as From: the sample's from the version that
    // added the field, the kept one before it.
    auto Pick = [&](ESaveVersion Since, const auto& SampleField, const auto& KeptField) { return Version >= Since ? SampleField : KeptField; };
    EXPECT_EQ(Record.QuestStartStates, Pick(ESaveVersion::SavingStartMappinStates, Sample.QuestStartStates, Kept.QuestStartStates));
    EXPECT_EQ(Record.QuestMappinSwitches, Sample.QuestMappinSwitches);
    EXPECT_EQ(Record.UserMappin, Sample.UserMappin);
    EXPECT_EQ(Record.UserLocation, Sample.UserLocation);
    EXPECT_EQ(Record.TrackedMappin, Pick(ESaveVersion::SavingTrackedMappin, Sample.TrackedMappin, Kept.TrackedMappin));
    EXPECT_EQ(Record.bHideCompleted, Pick(ESaveVersion::SavingHidingCompletedMappins, Sample.bHideCompleted, Kept.bHideCompleted));
    EXPECT_EQ(Record.CurrentFilterIndex, Pick(ESaveVersion::SavingMappinFilters, Sample.CurrentFilterIndex, Kept.CurrentFilterIndex));
    EXPECT_EQ(Record.FilteredTypes, Pick(ESaveVersion::SavingMappinFilters, Sample.FilteredTypes, Kept.FilteredTypes));
    EXPECT_EQ(Record.FilteredStates, Pick(ESaveVersion::SavingMappinStateFilters, Sample.FilteredStates, Kept.FilteredStates));
    EXPECT_EQ(Record.PreviouslySeen, Pick(ESaveVersion::SavingPreviouslySeenMappins, Sample.PreviouslySeen, Kept.PreviouslySeen));
}

std::vector<uint16> MappinRecordVersions()
{
    std::vector<uint16> Versions;
    // Current itself is included. Counting numbers instead of listing names means a new version is
    // tested as soon as Current moves up to it.
    for (uint16 Version = uint16(ESaveVersion::SavingMappinSystem); Version <= uint16(ESaveVersion::Current); ++Version)
    {
        Versions.push_back(Version);
    }
    return Versions;
}

// Each version is a test of its own, so a fatal assertion in one does not keep the others from
// running.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, MappinSaveRecordVersions, testing::ValuesIn(MappinRecordVersions()));

TEST(MappinSaveRecord, WritingGivesTheCurrentLayoutAndRefusesALocationThatIsNotFinite)
{
    FMemorySaveArchive Writer(ESaveVersion::Current);
    ASSERT_TRUE(SampleRecord().Write(Writer));
    // The output is compared with bytes built by hand and not read back, because the same mistake
    // in Read and Write would cancel out in a round trip.
    EXPECT_EQ(Writer.Bytes, SampleRecordBytes(ESaveVersion::Current));

    FMappinSystemSaveRecord Broken = SampleRecord();
    // One bad component is enough; X and Z stay finite.
    Broken.UserLocation.Y = std::numeric_limits<double>::quiet_NaN();
    FMemorySaveArchive Refusing(ESaveVersion::Current);
    EXPECT_FALSE(Broken.Write(Refusing));
    EXPECT_TRUE(Refusing.IsError());
}

TEST(MappinSaveRecord, ADamagedRecordIsRefusedNamingTheFieldAndReadsNoFurther)
{
    struct FCase
    {
        const char* Name;
        // Writes the record only as far as the damage, so the bytes end there.
        std::function<void(FMappinRecordLayout&)> Write;
        // A part of the error text that has to be present; the full message may say more.
        const char* Error;
    };
    const FCase Cases[] = {
        {"a negative quest-start count", [](FMappinRecordLayout& L) { L.Raw(int32(-1)); }, "MappinSystemImpl: quest-start states count -1"},
        {"a switch count beyond the section", [](FMappinRecordLayout& L) { L.Raw(int32(0)).Raw(int32(1000000)); },
         "MappinSystemImpl: quest mappin switches count 1000000"},
        {"a seen count beyond the section",
         [](FMappinRecordLayout& L) {
             // Everything ahead of the states is valid and empty, so the reader gets as far as the
             // last list.
             L.Raw(int32(0)).Raw(int32(0)).Raw(uint64(0)).Raw(0.0).Raw(0.0).Raw(0.0).Raw(uint64(0)).Raw(uint32(0)).Raw(uint8(0)).Raw(int32(0));
             // The count promises two identifiers, 16 bytes, but only 8 follow. Even a small count
             // must be held against the bytes that are left.
             L.Raw(int32(0)).Raw(int32(2)).Raw(uint64(1));
         },
         "MappinSystemImpl: previously seen count 2"},
        {"a location that is not finite",
         [](FMappinRecordLayout& L) { L.Raw(int32(0)).Raw(int32(0)).Raw(uint64(0)).Raw(0.0).Raw(std::numeric_limits<double>::infinity()).Raw(0.0); },
         "vector"},
    };
    for (const FCase& Case : Cases)
    {
        FMappinRecordLayout Layout(ESaveVersion::Current);
        Case.Write(Layout);
        FMemorySaveArchive Reader(ESaveVersion::Current, Layout.Bytes);
        FMappinSystemSaveRecord Record = KeptValues();
        // Either sign of failure is accepted, a false result or an archive in error; only a read
        // that succeeds on both counts fails the case.
        EXPECT_FALSE(Record.Read(Reader) && !Reader.IsError()) << Case.Name;
        EXPECT_NE(Reader.GetErrorText().find(Case.Error), FString::npos) << Case.Name << ": " << Reader.GetErrorText();
    }

    // A hide-completed flag that is neither 0 nor 1 marks the archive failed, as every stored bool does.
    FMappinRecordLayout Flag(ESaveVersion::Current);
    // All fields before the flag are valid, so the 7 is the only thing that can be refused.
    Flag.Raw(int32(0)).Raw(int32(0)).Raw(uint64(0)).Raw(0.0).Raw(0.0).Raw(0.0).Raw(uint64(0)).Raw(uint32(7));
    FMemorySaveArchive Reader(ESaveVersion::Current, Flag.Bytes);
    FMappinSystemSaveRecord Record;
    EXPECT_FALSE(Record.Read(Reader));
    EXPECT_TRUE(Reader.IsError());
}
} // namespace
