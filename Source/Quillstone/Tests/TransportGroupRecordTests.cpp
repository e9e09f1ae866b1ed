// The transport group's save record, its layout written out by hand as the oracle under every version that changed
// it, and the damaged counts and flags that fail the archive without touching the record.
#include "AI/Transport/QuillstoneTransportGroupPS.h"
#include "SaveSystemDouble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace
{
// A layout written by hand: raw bytes, and names in the save's own name form (an index into its name table).
class FGroupBytes
{
public:
    // Appends the value's bytes as they lie in memory, so the argument's type decides the width:
    // an int32 adds 4 bytes, a vector of three doubles 24. Callers therefore cast sizes and enums
    // to the saved width first.
    template <typename T>
    FGroupBytes& Put(T Value)
    {
        const auto* Raw = reinterpret_cast<const uint8*>(&Value);
        Chunks.back().Bytes.insert(Chunks.back().Bytes.end(), Raw, Raw + sizeof(T));
        return *this;
    }
    FGroupBytes& Vector(const FVector& V) { return Put(V.X).Put(V.Y).Put(V.Z); }
    FGroupBytes& Rotator(const FRotator& R) { return Put(R.Pitch).Put(R.Yaw).Put(R.Roll); }
    FGroupBytes& Name(FName Name)
    {
        // A name cannot be turned into bytes here, because its index is known to the writer alone.
        // It gets a chunk of its own, and a fresh empty chunk follows for the next Put: a number,
        // a name and a number give three chunks.
        Chunks.push_back({{}, Name});
        Chunks.push_back({});
        return *this;
    }
    void WriteTo(FSaveWriterImpl& Writer) const
    {
        for (const FChunk& Chunk : Chunks)
        {
            // Copied because Serialize takes a pointer to mutable bytes while this method is
            // const. Within a chunk the bytes go out before the name, which keeps the order of the
            // calls that built the layout.
            std::vector<uint8> Bytes = Chunk.Bytes;
            Writer.Serialize(Bytes.data(), int64(Bytes.size()));
            if (!Chunk.Name.IsNone())
            {
                FName Name = Chunk.Name;
                Writer << Name;
            }
        }
    }
    // The raw bytes alone (a layout without names).
    std::vector<uint8> Raw() const
    {
        // Names are dropped without a word, so the result equals the saved layout just for a
        // record whose members carry no filter tags.
        std::vector<uint8> Out;
        for (const FChunk& Chunk : Chunks)
        {
            Out.insert(Out.end(), Chunk.Bytes.begin(), Chunk.Bytes.end());
        }
        return Out;
    }

private:
    struct FChunk
    {
        std::vector<uint8> Bytes;
        FName Name;
    };
    // The 1 is a count: the list starts with one empty chunk, because Put appends to the last
    // chunk and needs one to be there.
    std::vector<FChunk> Chunks{1};
};

const char* const FilterTagName = "Character.State.Dead";

// Every field its own value: two columns (the second without turns) and two members.
FQuillstoneTransportGroupPS MakeGroupRecord()
{
    FQuillstoneTransportGroupPS Record;
    Record.LastDirection = FVector(1, 0, 0);
    Record.LastPosition = FVector(10, 20, 30);
    Record.SpawnPosition = FVector(-5, -6, -7);
    Record.GroupPosition = FVector(100, 200, 0);
    Record.Columns.resize(2);
    Record.Columns[0].Position = FVector(1, 2, 3);
    Record.Columns[0].Direction = FVector(0, 1, 0);
    Record.Columns[0].Turns = {FVector(7, 8, 9), FVector(4, 5, 6)};
    Record.Columns[1].Position = FVector(11, 12, 13);
    Record.Columns[1].Direction = FVector(0, -1, 0);
    Record.Members.resize(2);
    // In this initializer the health stands before the location and rotation, whereas the saved
    // layout has it after them. GroupLayout goes by field name, so the two orders do not get mixed
    // up.
    Record.Members[0] = {0, 0, EOstraFormationPawnState::Active, 0.75f, FVector(50, 60, 70), FRotator(1, 90, 2), 3, FGameplayTagContainer()};
    Record.Members[0].FilterTags.AddTag(FGameplayTag::RequestGameplayTag(FName(FilterTagName), false));
    Record.Members[1] = {1, 1, EOstraFormationPawnState::Dead, 0.0f, FVector(-50, 0, 0), FRotator(0, -45, 0), 0, FGameplayTagContainer()};
    Record.bSpawned = true;
    return Record;
}

// The record's bytes as the version writes them.
FGroupBytes GroupLayout(const FQuillstoneTransportGroupPS& Record, ESaveVersion Version)
{
    // Built without calling the serializer, so that a mistake there cannot repeat itself in the
    // expected bytes. When the record's format changes, this function has to be changed by hand
    // along with it.
    FGroupBytes Bytes;
    if (Version < ESaveVersion::SavingTransportGroupState)
    {
        return Bytes;
    }
    Bytes.Vector(Record.LastDirection).Vector(Record.LastPosition).Vector(Record.SpawnPosition).Vector(Record.GroupPosition);
    Bytes.Put(int32(Record.Columns.size()));
    for (const FOstraFormationGroup_ColumnData& Column : Record.Columns)
    {
        Bytes.Vector(Column.Position).Vector(Column.Direction).Put(int32(Column.Turns.size()));
        for (const FVector& Turn : Column.Turns)
        {
            Bytes.Vector(Turn);
        }
    }
    Bytes.Put(int32(Record.Members.size()));
    for (const FQuillstoneTransportMemberPS& Member : Record.Members)
    {
        // The pawn state is saved four bytes wide, whatever the enum's own size. The two version
        // checks below sit inside the loop, so the newer fields lie within each member's entry and
        // not behind the whole list.
        Bytes.Put(Member.PositionIndex).Put(Member.Type).Put(int32(Member.PawnState));
        if (Version >= ESaveVersion::SavingOstraFormationPawnPosition)
        {
            Bytes.Vector(Member.Location).Rotator(Member.Rotation).Put(Member.Health);
        }
        if (Version >= ESaveVersion::TransportReactionFilters)
        {
            Bytes.Put(Member.FilterMode).Put(int32(Member.FilterTags.Num()));
            for (const FGameplayTag& Tag : Member.FilterTags)
            {
                Bytes.Name(Tag.GetTagName());
            }
        }
    }
    if (Version >= ESaveVersion::TransportRememberingSpawnState)
    {
        // The flag takes four bytes, not one, and closes the layout. The damage test relies on
        // both when it finds the flag at the size minus 4.
        Bytes.Put(uint32(Record.bSpawned ? 1 : 0));
    }
    return Bytes;
}

std::vector<uint8> GroupSave(const FGroupBytes& Bytes, ESaveVersion Version = ESaveVersion::Current)
{
    // Wraps the layout in a complete root save, so it can be compared byte for byte with what the
    // serializer wrote, header and name table included.
    return SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& Writer) { Bytes.WriteTo(Writer); }, Version);
}

std::vector<uint8> GroupSave(const std::vector<uint8>& Raw)
{
    // The cast only satisfies Serialize's signature, which takes mutable bytes for reading and
    // writing alike. No version is passed, so the save gets WriteRootSave's default.
    return SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& Writer) { Writer.Serialize(const_cast<uint8*>(Raw.data()), int64(Raw.size())); });
}

bool SameGroupColumns(const std::vector<FOstraFormationGroup_ColumnData>& A, const std::vector<FOstraFormationGroup_ColumnData>& B)
{
    // The sizes are compared first because std::equal walks B for as long as A lasts. Row
    // positions are left out of the comparison, since the layout does not hold them.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](const auto& X, const auto& Y) {
               return X.Position == Y.Position && X.Direction == Y.Direction && X.Turns == Y.Turns;
           });
}

class TransportGroupRecordVersions : public testing::TestWithParam<ESaveVersion>
{
};
} // namespace

TEST_P(TransportGroupRecordVersions, TheRecordHoldsWhatItsVersionHoldsAndReadingLeavesTheRest)
{
    const ESaveVersion Version = GetParam();
    ASSERT_TRUE(FGameplayTag::RequestGameplayTag(FName(FilterTagName), false).IsValid());
    FQuillstoneTransportGroupPS Written = MakeGroupRecord();
    // The real serializer writes, and its whole save must equal the one made from the hand-written
    // layout. The same bytes are then read back, so both directions are held to one oracle.
    const std::vector<uint8> Save = SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& Writer) { EXPECT_TRUE(SerializeTransportGroupPS(Written, Writer)); }, Version);
    EXPECT_EQ(Save, GroupSave(GroupLayout(Written, Version), Version));

    FQuillstoneTransportGroupPS Read;
    // A mark that does not occur in the written record. In a version from before the group state
    // was saved, it has to survive the read.
    Read.GroupPosition = FVector(9, 9, 9);
    ASSERT_TRUE(SaveTestUtil::ReadRootSave(Save, [&](FSaveReaderImpl& Reader) { EXPECT_TRUE(SerializeTransportGroupPS(Read, Reader)); }));
    if (Version < ESaveVersion::SavingTransportGroupState)
    {
        EXPECT_EQ(Read.GroupPosition, FVector(9, 9, 9));
        EXPECT_TRUE(Read.Members.empty());
        return;
    }
    EXPECT_EQ(Read.LastDirection, Written.LastDirection);
    EXPECT_EQ(Read.SpawnPosition, Written.SpawnPosition);
    EXPECT_EQ(Read.GroupPosition, Written.GroupPosition);
    EXPECT_TRUE(SameGroupColumns(Read.Columns, Written.Columns));
    ASSERT_EQ(Read.Members.size(), 2u);
    for (size_t Index = 0; Index < 2; ++Index)
    {
        FQuillstoneTransportMemberPS Expected = Written.Members[Index];
        if (Version < ESaveVersion::SavingOstraFormationPawnPosition)
        {
            // A field the version does not hold must come out as in a newly made member, so the
            // expectation is taken from one and not from numbers repeated here.
            const FQuillstoneTransportMemberPS Fresh;
            Expected.Location = Fresh.Location;
            Expected.Rotation = Fresh.Rotation;
            Expected.Health = Fresh.Health;
        }
        if (Version < ESaveVersion::TransportReactionFilters)
        {
            Expected.FilterMode = 0;
            Expected.FilterTags = FGameplayTagContainer();
        }
        EXPECT_EQ(Read.Members[Index], Expected) << "member " << Index;
    }
    EXPECT_EQ(Read.bSpawned, Version >= ESaveVersion::TransportRememberingSpawnState);
}

// The test names end in the version's number, such as Version66. gtest wants them unique within a
// suite, so a number listed here must not be the same as Current.
INSTANTIATE_TEST_SUITE_P(SavesOfTheGroupsVersions, TransportGroupRecordVersions,
                         testing::Values(ESaveVersion(66), ESaveVersion(67), ESaveVersion(78), ESaveVersion(79), ESaveVersion(119), ESaveVersion(120),
                                         ESaveVersion(128), ESaveVersion(129), ESaveVersion::Current),
                         [](const testing::TestParamInfo<ESaveVersion>& Info) { return "Version" + std::to_string(uint16(Info.param)); });

TEST(TransportGroupRecordTest, ADamagedCountOrSpawnFlagFailsTheArchiveAndAppliesNothing)
{
    FQuillstoneTransportGroupPS Good = MakeGroupRecord();
    // Without names, so that the layout is plain bytes.
    Good.Members[0].FilterTags = FGameplayTagContainer();
    // The undamaged bytes, from which each case takes its own copy. Raw can be used because the
    // one filter tag was removed above.
    const std::vector<uint8> Whole = GroupLayout(Good, ESaveVersion::Current).Raw();
    // Offsets into the layout: the column count after the four vectors, the member count after the columns.
    const size_t ColumnCountAt = 4 * 24;
    // Worked out: the column count lies at 96. Behind its 4 bytes come the first column with 48 +
    // 4 + 48 = 100 bytes (two turns) and the second with 52 (none), so the member count lies at
    // 252. Changing MakeGroupRecord's columns or turns moves this offset.
    const size_t MemberCountAt = ColumnCountAt + 4 + (48 + 4 + 2 * 24) + (48 + 4);
    struct FCase
    {
        const char* Name;
        size_t At;
        int32 Value;
    };
    const FCase Cases[] = {
        {"a negative column count", ColumnCountAt, -1},
        {"more columns than the bytes left hold", ColumnCountAt, 1000000},
        {"a negative member count", MemberCountAt, -2},
        {"more members than the bytes left hold", MemberCountAt, 5000000},
        {"a spawn flag of 2", Whole.size() - 4, 2},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::vector<uint8> Damaged = Whole;
        // Overwrites four bytes in place, so the length stays the same and the damaged value is
        // all that differs from a good save.
        std::memcpy(&Damaged[Case.At], &Case.Value, 4);
        FQuillstoneTransportGroupPS Read;
        Read.GroupPosition = FVector(9, 9, 9);
        // Starts as true so that a callback which did not run would fail the check below.
        bool bRead = true;
        SaveTestUtil::ReadRootSave(GroupSave(Damaged), [&](FSaveReaderImpl& Reader) { bRead = SerializeTransportGroupPS(Read, Reader); });
        EXPECT_FALSE(bRead);
        EXPECT_EQ(Read.GroupPosition, FVector(9, 9, 9));
        EXPECT_TRUE(Read.Columns.empty());
        EXPECT_TRUE(Read.Members.empty());
        EXPECT_FALSE(Read.bSpawned);
    }
}

// Values the writer never writes: each was read and then projected, walked to or indexed with.
TEST(TransportGroupRecordTest, AValueTheGameCannotHaveWrittenFailsTheArchiveNamingTheFieldAndTheValue)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        // Serves both as the trace label and as the text that must occur in the reader's error.
        // Several entries stop early, because the check looks for a part and not for the whole
        // message.
        const char* Error;
        std::function<void(FQuillstoneTransportGroupPS&)> Damage;
    } Cases[] = {
        {"GroupPosition (1e+20, 200, 0) lies beyond the world's bounds", [](auto& R) { R.GroupPosition.X = 1e20; }},
        {"a column's turn (7, -3.4e+38, 9) lies beyond", [](auto& R) { R.Columns[0].Turns[0].Y = -3.4e38; }},
        {"member 1's PositionIndex 256 is not a slot (-1 to 255)", [](auto& R) { R.Members[1].PositionIndex = 256; }},
        {"member 0's PositionIndex -2 is not a slot", [](auto& R) { R.Members[0].PositionIndex = -2; }},
        {"member 1's Type 7 is neither a guard (0) nor a transport member (1)", [](auto& R) { R.Members[1].Type = 7; }},
        {"member 0's PawnState 200 is not a pawn state", [](auto& R) { R.Members[0].PawnState = EOstraFormationPawnState(200); }},
        {"member 1's Location (-50, 0, 5e+09) lies beyond", [](auto& R) { R.Members[1].Location.Z = 5e9; }},
        {"member 1's Health -1 is outside 0 to 100", [](auto& R) { R.Members[1].Health = -1.0f; }},
        {"member 0's Health nan is outside", [NaN](auto& R) { R.Members[0].Health = float(NaN); }},
        {"member 0's FilterMode 9 is not a filter mode", [](auto& R) { R.Members[0].FilterMode = 9; }},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Error);
        FQuillstoneTransportGroupPS Damaged = MakeGroupRecord();
        Case.Damage(Damaged);
        // The writer takes the impossible value without complaint, so the save is well formed and
        // the refusal has to come from reading.
        const std::vector<uint8> Save = SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& Writer) { EXPECT_TRUE(SerializeTransportGroupPS(Damaged, Writer)); });
        FQuillstoneTransportGroupPS Read;
        Read.GroupPosition = FVector(9, 9, 9);
        bool bRead = true;
        FString Error;
        // ReadRootSave itself is expected to succeed although the record is refused; the record's
        // own answer and error text are taken out through the callback.
        ASSERT_TRUE(SaveTestUtil::ReadRootSave(Save, [&](FSaveReaderImpl& Reader) {
            bRead = SerializeTransportGroupPS(Read, Reader);
            Error = Reader.GetErrorText();
        }));
        EXPECT_FALSE(bRead);
        EXPECT_NE(Error.find(FString("QuillstoneTransportGroupPS: ") + Case.Error), FString::npos) << Error;
        EXPECT_EQ(Read.GroupPosition, FVector(9, 9, 9)) << "nothing of the record is applied";
        EXPECT_TRUE(Read.Members.empty());
    }
}
