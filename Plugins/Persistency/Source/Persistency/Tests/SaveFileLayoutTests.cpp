// The exact bytes of a save: a file built here byte by byte is what the writer produces, and it reads back.
#include "SaveGame/Compression.h"
#include "SaveTestUtils.h"
#include "SaveWorldInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace SaveTest;

namespace
{
const FName NAME_Root("Root");
const FName NAME_PersistencySystemImpl("PersistencySystemImpl");

FSaveWorldInfo SampleWorldInfo()
{
    FSaveWorldInfo Info;
    Info.World = FSoftObjectPath("/Game/Maps/Town.Town");
    Info.SavableClassNames = {NAME_PersistencySystemImpl};
    Info.PlayerLocation = FVector(1.0, 2.0, 3.0);
    Info.PlayerRotation = FRotator(0.0, 90.0, 0.0);
    Info.bReducedGridRange = false;
    Info.bReducedBiomeRange = true;
    return Info;
}

// Root { WorldInfo, build number 271441, PersistencySystemImpl { int32 7 } } through the writer.
void WriteSamplePayload(FSaveWriterImpl& Writer)
{
    SaveSection Root(Writer, NAME_Root);
    SampleWorldInfo().Write(Writer);
    int32 BuildNumber = 271441;
    Writer << BuildNumber;
    SaveSection Savable(Writer, NAME_PersistencySystemImpl);
    int32 Value = 7;
    Writer << Value;
}

// The same payload, uncompressed, one byte at a time. Offsets are checked as the file grows.
FBytes HandBuiltUncompressedSave()
{
    FByteBuilder B;
    B.Raw("QSAV").I32(36).U16(142).U16(5).U8(1).U8(0).U8(0).U8(0);
    B.I32(130).I32(200).I32(258).I32(0).Raw("QSAV");
    EXPECT_EQ(B.Size(), 36);
    // Root (entry 0), then WorldInfo (entry 1) inside it.
    B.U16(0x4E53).U16(0);
    B.U16(0x4E53).U16(1);
    // The world: package name 3, asset name 4 (number 0 each), an empty sub-path.
    B.U16(3).U16(0).U16(4).U16(0).I32(0);
    // One savable: name 5.
    B.I16(1).U16(5).U16(0);
    B.F64(1.0).F64(2.0).F64(3.0);
    B.F64(0.0).F64(90.0).F64(0.0);
    B.I32(0).I32(1);
    EXPECT_EQ(B.Size(), 118);
    B.I32(271441);
    B.U16(0x4E53).U16(2).I32(7);
    EXPECT_EQ(B.Size(), 130);
    // Name table: names in order of first use.
    B.Raw("NAME").I32(58);
    B.NameEntry("Root").NameEntry("WorldInfo").NameEntry("/Game/Maps/Town").NameEntry("Town").NameEntry("PersistencySystemImpl");
    B.Raw("NAME");
    EXPECT_EQ(B.Size(), 200);
    B.Raw("QSNT").U16(3);
    B.SectionEntry(1, -1, 1, 36, 94);
    B.SectionEntry(2, 2, -1, 40, 78);
    B.SectionEntry(5, -1, -1, 122, 8);
    B.Raw("QSNT");
    EXPECT_EQ(B.Size(), 258);
    B.Raw("VASQ").I32(0).Raw("VASQ");
    return B.Bytes;
}

void ExpectSamplePayload(FBytes Bytes)
{
    FOpenedSave Save(std::move(Bytes));
    ASSERT_TRUE(Save.bOpened) << Save->GetErrorText();
    EXPECT_EQ(Save->GetSaveVersion(), ESaveVersion::Current);
    EXPECT_EQ(Save->GetGameVersion(), EGameVersion::Current);
    SaveSection Root(*Save, NAME_Root);
    ASSERT_TRUE(Root.IsOpen());
    FSaveWorldInfo Info;
    ASSERT_TRUE(Info.Read(*Save)) << Save->GetErrorText();
    EXPECT_EQ(Info, SampleWorldInfo());
    int32 BuildNumber = 0;
    *Save << BuildNumber;
    EXPECT_EQ(BuildNumber, 271441);
    SaveSection Savable(*Save, NAME_PersistencySystemImpl);
    ASSERT_TRUE(Savable.IsOpen());
    int32 Value = 0;
    *Save << Value;
    EXPECT_EQ(Value, 7);
    EXPECT_FALSE(Save->IsError()) << Save->GetErrorText();
}
} // namespace

TEST(SaveFileLayout, AnUncompressedSaveIsExactlyTheHandBuiltFile)
{
    const FBytes HandBuilt = HandBuiltUncompressedSave();
    bool bOk = false;
    const FBytes Written = WriteSave(FName(), ESaveVersion::Current, WriteSamplePayload, nullptr, &bOk);
    ASSERT_TRUE(bOk);
    EXPECT_EQ(Written, HandBuilt);
}

TEST(SaveFileLayout, TheHandBuiltFileReadsBack)
{
    ExpectSamplePayload(HandBuiltUncompressedSave());
}

TEST(SaveFileLayout, AZlibSaveStoresTheSameBodyInOneChunkBehindTheSameHeader)
{
    const FBytes HandBuilt = HandBuiltUncompressedSave();
    const FBytes Written = WriteSave(NAME_Zlib, ESaveVersion::Current, WriteSamplePayload);
    ASSERT_GT(Written.size(), 60u);
    // Header: magic, size 36, versions 142 and 5, format 3 (zlib), three zeros.
    const FBytes Header(Written.begin(), Written.begin() + 16);
    EXPECT_THAT(Header, testing::ElementsAre(0x51, 0x53, 0x41, 0x56, 0x24, 0, 0, 0, 0x8E, 0, 0x05, 0, 0x03, 0, 0, 0));
    // Logical offsets are those of the uncompressed file.
    EXPECT_EQ(ReadI32(Written, 16), 130);
    EXPECT_EQ(ReadI32(Written, 20), 200);
    EXPECT_EQ(ReadI32(Written, 24), 258);
    const int32 CompressedSize = ReadI32(Written, 28);
    EXPECT_EQ(std::string(Written.begin() + 32, Written.begin() + 36), "QSAV");
    // One chunk of the whole body (logical 36 to 258).
    EXPECT_EQ(std::string(Written.begin() + 36, Written.begin() + 40), "CHNK");
    const int32 C = ReadI32(Written, 40);
    const int32 U = ReadI32(Written, 44);
    EXPECT_EQ(U, 258 - 36);
    EXPECT_EQ(CompressedSize, C + 12);
    FBytes Body(static_cast<size_t>(U));
    uLongf BodySize = uLongf(U);
    ASSERT_EQ(uncompress(Body.data(), &BodySize, Written.data() + 48, uLong(C)), Z_OK);
    EXPECT_EQ(Body, FBytes(HandBuilt.begin() + 36, HandBuilt.begin() + 258));
    // Tail: the footer with the one chunk.
    FByteBuilder Footer;
    Footer.Raw("VASQ").I32(1).I32(C).I32(U).Raw("VASQ");
    EXPECT_EQ(FBytes(Written.begin() + 36 + CompressedSize, Written.end()), Footer.Bytes);
    ExpectSamplePayload(Written);
}

TEST(SaveFileLayout, AnUncompressedSaveHasNoChunksAndReadsWithTheWholeFileAsItsWindow)
{
    FOpenedSave Save(HandBuiltUncompressedSave());
    ASSERT_TRUE(Save.bOpened);
    EXPECT_EQ(Save->GetNumChunks(), 0);
    EXPECT_TRUE(Save->GetCompressionFormat().IsNone());
    EXPECT_EQ(Save->TotalSize(), 270);
}

TEST(SaveFileLayout, ABodyIsCutIntoChunksOfAtMost131072LogicalBytes)
{
    for (FName Format : {NAME_Zlib, NAME_Gzip, NAME_LZ4})
    {
        // 300,000 bytes of data that compresses a little.
        FBytes Data(300000);
        for (size_t I = 0; I < Data.size(); ++I)
            Data[I] = uint8((I * 7) ^ (I >> 9));
        const FBytes Written = WriteSave(Format, ESaveVersion::Current, [&](FSaveWriterImpl& Writer) {
            SaveSection Root(Writer, NAME_Root);
            {
                SaveSection First(Writer, "First");
                Writer.Serialize(Data.data(), int64(Data.size()));
            }
            SaveSection Second(Writer, "Second");
            int32 Marker = 1234;
            Writer << Marker;
        });
        FOpenedSave Save(Written);
        ASSERT_TRUE(Save.bOpened) << Format << ": " << Save->GetErrorText();
        // The body is 36 + 300,000 + small tables: three chunks.
        EXPECT_EQ(Save->GetNumChunks(), 3) << Format;
        const int32 FooterOffset = ReadI32(Written, 24);
        const size_t FooterAt = size_t(36 + ReadI32(Written, 28));
        EXPECT_EQ(ReadI32(Written, FooterAt + 4), 3);
        EXPECT_EQ(ReadI32(Written, FooterAt + 12), 131072);
        EXPECT_EQ(ReadI32(Written, FooterAt + 20), 131072);
        EXPECT_EQ(ReadI32(Written, FooterAt + 28), FooterOffset - 36 - 2 * 131072);
        // Read out of order: the later section first, then the large one across the chunks.
        SaveSection Root(*Save, NAME_Root);
        {
            SaveSection Second(*Save, "Second");
            int32 Marker = 0;
            *Save << Marker;
            EXPECT_EQ(Marker, 1234);
        }
        SaveSection First(*Save, "First");
        ASSERT_TRUE(First.IsOpen());
        FBytes Read(Data.size());
        Save->Serialize(Read.data(), int64(Read.size()));
        EXPECT_EQ(Read, Data) << Format;
        EXPECT_FALSE(Save->IsError()) << Save->GetErrorText();
    }
}

TEST(SaveFileLayout, ABodyOfExactlyWholeChunksWritesNoEmptyChunk)
{
    // The body up to the footer is exactly two chunks: 262,144 - (tables) bytes of data.
    auto WriteWithData = [](int64 DataBytes) {
        FBytes Data(size_t(DataBytes), 0x5A);
        return WriteSave(NAME_LZ4, ESaveVersion::Current, [&](FSaveWriterImpl& Writer) {
            SaveSection Root(Writer, NAME_Root);
            Writer.Serialize(Data.data(), DataBytes);
        });
    };
    // Tables: name table 4 + 4 + 5 + 4, section table 4 + 2 + 16 + 4, marker 4.
    const int64 Overhead = 36 + 4 + 17 + 26;
    const FBytes Written = WriteWithData(2 * 131072 + 36 - Overhead);
    EXPECT_EQ(ReadI32(Written, 24), 36 + 2 * 131072);
    FOpenedSave Save(Written);
    ASSERT_TRUE(Save.bOpened) << Save->GetErrorText();
    EXPECT_EQ(Save->GetNumChunks(), 2);
}
