/*
 * Checks the binary form of FOstraFormationGroup_PawnDataPS through an in-memory archive. One test
 * saves a record, compares the bytes with a layout built by hand, then loads them into a second
 * record. The other feeds the loader counts that its bytes cannot back and expects an archive
 * error with no positions.
 */
#include "OstraFormationGroup_PawnDataPS.h"
#include "SaveGame/Archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Bytes in memory; a read past the end fails the archive.
class FPawnDataRecordArchive final : public FArchive
{
public:
    FPawnDataRecordArchive() { SetIsLoading(false); }
    explicit FPawnDataRecordArchive(std::vector<uint8> InBytes) : Bytes(std::move(InBytes)) { SetIsLoading(true); }
    void Serialize(void* Data, int64 Num) override
    {
        if (IsSaving())
        {
            Bytes.insert(Bytes.end(), static_cast<const uint8*>(Data), static_cast<const uint8*>(Data) + Num);
            return;
        }
        // An earlier error also lands here, so after the first failed read the later ones yield
        // zeros and Cursor stays put.
        if (IsError() || Cursor + size_t(Num) > Bytes.size())
        {
            std::memset(Data, 0, size_t(Num));
            SetError("read past the end");
            return;
        }
        std::memcpy(Data, Bytes.data() + Cursor, size_t(Num));
        Cursor += size_t(Num);
    }
    // Saving appends, so the write position is the size of Bytes; Cursor moves only when loading.
    int64 Tell() const override { return int64(IsLoading() ? Cursor : Bytes.size()); }
    int64 TotalSize() const override { return int64(Bytes.size()); }
    std::vector<uint8> Bytes;
    size_t Cursor = 0;
};

// The record's layout written by hand: two vectors, a signed 32-bit count, the positions.
std::vector<uint8> RecordBytes(const FVector& A, const FVector& B, int32 Count, const std::vector<FVector>& Positions)
{
    std::vector<uint8> Out;
    auto Put = [&Out](const void* V, size_t N) { Out.insert(Out.end(), static_cast<const uint8*>(V), static_cast<const uint8*>(V) + N); };
    auto PutVector = [&](const FVector& V) {
        // Each component takes 8 bytes, so a record is 48 bytes of vectors, 4 of count and 24 per
        // position: 100 bytes for two positions.
        Put(&V.X, 8);
        Put(&V.Y, 8);
        Put(&V.Z, 8);
    };
    PutVector(A);
    PutVector(B);
    Put(&Count, 4);
    for (const FVector& P : Positions)
        PutVector(P);
    return Out;
}

TEST(FormationPawnDataRecordTest, TheRecordIsWrittenInItsLayoutAndReadBack)
{
    FOstraFormationGroup_PawnDataPS Record;
    Record.PrimaryKey = FVector(1, 2, 3);
    Record.SecondaryKey = FVector(-4, 5.5, 6);
    Record.Positions = {FVector(10, 20, 30), FVector(-1, -2, -3)};
    FPawnDataRecordArchive Writer;
    Record.Serialize(Writer);
    ASSERT_FALSE(Writer.IsError());
    EXPECT_EQ(Writer.Bytes, RecordBytes(Record.PrimaryKey, Record.SecondaryKey, 2, Record.Positions));

    FPawnDataRecordArchive Reader(Writer.Bytes);
    FOstraFormationGroup_PawnDataPS Read;
    // Starts with a stale position, so a load that appended instead of replacing would fail the
    // comparison.
    Read.Positions = {FVector(9, 9, 9)};
    Read.Serialize(Reader);
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Read, Record);
}

TEST(FormationPawnDataRecordTest, ACountThatCannotBeTrueFailsTheArchiveBeforeAnythingIsAllocated)
{
    struct FCase
    {
        const char* What;
        int32 Count;
        size_t StoredPositions;
    };
    // In the second case 3 positions need 72 bytes but 48 follow the count; in the third, 24 bytes
    // follow a count of 2147483647.
    for (const FCase& Case : {FCase{"negative", -1, 0}, FCase{"beyond the bytes left", 3, 2}, FCase{"huge", 0x7fffffff, 1}})
    {
        FPawnDataRecordArchive Reader(RecordBytes(FVector(1, 1, 1), FVector(2, 2, 2), Case.Count, std::vector<FVector>(Case.StoredPositions)));
        FOstraFormationGroup_PawnDataPS Read;
        Read.Serialize(Reader);
        EXPECT_TRUE(Reader.IsError()) << Case.What;
        EXPECT_TRUE(Read.Positions.empty()) << Case.What;
    }
}
} // namespace
