// The reader refuses damaged and hostile files with a reason and never reads or writes out of bounds.
#include "Core/Log.h"
#include "SaveGame/Compression.h"
#include "SaveTestUtils.h"
#include "SaveWorldInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

// The entry point that libFuzzer calls, declared here so that a test can run damaged files through
// the same code. It needs C linkage, and the definition has to be linked into the test program.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

using namespace SaveTest;

namespace
{
// Root { WorldInfo, build number, PersistencySystemImpl { int32 7 } }; uncompressed, its offsets are:
// body 36, WorldInfo 40 (count at 56, first name at 58, flags at 110 and 114), name table 130, section
// table 200, footer 258.
FBytes SampleSave(FName Format)
{
    // Location, rotation and the two flags keep their defaults. The damage table relies on that:
    // an error text such as "a vector (nan, 0, 0)" shows the untouched zeros next to the damaged
    // number. The sections close in reverse order when the lambda returns.
    return WriteSave(Format, ESaveVersion::Current, [](FSaveWriterImpl& Writer) {
        SaveSection Root(Writer, "Root");
        FSaveWorldInfo Info;
        Info.World = FSoftObjectPath("/Game/Maps/Town.Town");
        Info.SavableClassNames = {FName("PersistencySystemImpl")};
        Info.Write(Writer);
        int32 BuildNumber = 271441;
        Writer << BuildNumber;
        SaveSection Savable(Writer, "PersistencySystemImpl");
        int32 Value = 7;
        Writer << Value;
    });
}

// Reads the sample the way a load does; answers the reader's error text (empty when all went well).
FString ReadSample(FBytes Bytes)
{
    FLogCapture Quiet;
    FOpenedSave Save(std::move(Bytes));
    // A file that fails to open has no sections to read, so its reason is returned straight away.
    if (!Save.bOpened)
        return Save->GetErrorText();
    {
        // The inner block closes both sections before the error text is fetched at the end, so an
        // error raised by closing them is reported as well.
        SaveSection Root(*Save, "Root");
        FSaveWorldInfo Info;
        // The result is not looked at here: a failure stays on the reader and comes out with the
        // text at the end.
        Info.Read(*Save);
        int32 BuildNumber = 0;
        *Save << BuildNumber;
        SaveSection Savable(*Save, "PersistencySystemImpl");
        // A section that is not found is no error to the reader. Without this answer of its own, a
        // file that lost the section would look as if it had been read well.
        if (!Savable && !Save->IsError())
            return "no savable section";
        int32 Value = 0;
        *Save << Value;
    }
    return Save->GetErrorText();
}

// One overwrite of a good save. Bytes replaces what stands at Offset without changing the file's
// length, and Expected is a part of the error text that must come out.
struct FDamage
{
    const char* What;
    size_t Offset;
    std::vector<uint8> Bytes;
    const char* Expected;
};

// Works on its own copy, so one sample serves for all cases. std::copy neither checks nor extends
// the target: Offset plus the number of bytes must stay within the file.
FBytes Damaged(FBytes Bytes, const FDamage& Damage)
{
    std::copy(Damage.Bytes.begin(), Damage.Bytes.end(), Bytes.begin() + std::ptrdiff_t(Damage.Offset));
    return Bytes;
}

// Copies the number in the machine's own byte order. On a little-endian machine 1025 becomes 01 04
// 00 00, which is the order the file uses.
std::vector<uint8> I32Bytes(int32 V)
{
    uint8 B[4];
    std::memcpy(B, &V, 4);
    return {B[0], B[1], B[2], B[3]};
}
} // namespace

TEST(SaveReader, ReadsTheUndamagedSample)
{
    // The other tests expect refusals, and those mean something only if the same sample reads
    // without an error when left alone.
    EXPECT_EQ(ReadSample(SampleSave(FName())), "");
    EXPECT_EQ(ReadSample(SampleSave(NAME_Zlib)), "");
}

TEST(SaveReader, RefusesEachDamagedFieldOfAnUncompressedSaveWithItsReason)
{
    const FBytes Sample = SampleSave(FName());
    // The offsets below are fixed numbers that hold for this exact layout. A change to the sample
    // or the format stops the test here instead of damaging the wrong fields.
    ASSERT_EQ(Sample.size(), 270u);
    // Offsets follow from the start of each part. The name table at 130 has its tag first, its
    // size at 134 and the first name's length at 138. The section table at 200 has its count at
    // 204 and entries of 16 bytes from 206, so entry 1 starts at 222, with its links at 226 and
    // 228. Numbers are little-endian: 30 75 is 0x7530, or 30000. F8 7F at the end of a double
    // makes a NaN, F0 FF after zeros minus infinity.
    const std::vector<FDamage> Cases = {
        {"magic", 0, {'X'}, "expected \"QSAV\""},
        {"save version 143", 8, {143, 0}, "newer build: save version 143"},
        {"game version 6", 10, {6, 0}, "newer build: game version 6"},
        {"header size 1025", 4, I32Bytes(1025), "header size 1025"},
        {"header size -1", 4, I32Bytes(-1), "header size -1"},
        {"name table offset in the header", 16, I32Bytes(8), "outside the body"},
        {"footer beyond the file", 24, I32Bytes(100000), "footer offset"},
        {"compressed size without a format", 28, I32Bytes(12), "lists 12 compressed bytes"},
        {"name table larger than allowed", 134, I32Bytes(262145), "name table claims 262145"},
        {"name table larger than the file", 134, I32Bytes(5000), "name table claims 5000"},
        {"name running past its table", 138, {200}, "runs past the name table"},
        {"section count 0", 204, {0, 0}, "claims 0 sections"},
        {"section count beyond the table", 204, {0xFF, 0x7F}, "claims 32767 sections"},
        {"section name index beyond the names", 206, {9, 0}, "entry 0 is damaged"},
        {"section linked backwards", 226, {0, 0}, "entry 1 is damaged"},
        {"section child linked to itself", 228, {1, 0}, "entry 1 is damaged"},
        {"section starting beyond the footer", 214, I32Bytes(300), "entry 0 is damaged"},
        {"section larger than the body", 218, I32Bytes(1000), "entry 0 is damaged"},
        {"footer chunk count 1024", 262, I32Bytes(1024), "lists 1024 chunks"},
        {"footer chunk count negative", 262, I32Bytes(-1), "lists -1 chunks"},
        {"chunks in an uncompressed save", 262, I32Bytes(1), "lists 1 chunks"},
        {"section marker", 40, {0x00, 0x00}, "has no marker"},
        {"savable count beyond the section", 56, {0x30, 0x75}, "count 30000"},
        {"savable count negative", 56, {0xFF, 0xFF}, "count -1"},
        {"savable name index beyond the names", 58, {9, 0}, "name index 9"},
        {"savable name None", 58, {0, 0}, "has no name"},
        {"reduced-grid flag 2", 110, {2}, "reduced-grid flag is 2"},
        {"reduced-biome flag -1", 114, I32Bytes(-1), "reduced-biome flag is -1"},
        {"player location NaN", 62, {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}, "a vector (nan, 0, 0) is not finite"},
        {"player location infinite", 78, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF}, "a vector (0, 0, -inf) is not finite"},
        {"player rotation NaN", 94, {1, 0, 0, 0, 0, 0, 0xF8, 0x7F}, "a rotation (0, nan, 0) is not finite"},
    };
    for (const FDamage& Case : Cases)
    {
        EXPECT_THAT(ReadSample(Damaged(Sample, Case)), testing::HasSubstr(Case.Expected)) << Case.What;
    }
}

TEST(SaveReader, RefusesEachDamagedFieldOfACompressedSaveWithItsReason)
{
    const FBytes Sample = SampleSave(NAME_Zlib);
    // The compressed length varies with the compressor, so the footer is located from the header:
    // the chunks start at 36 and the footer follows right after them.
    const int32 CompressedSize = ReadI32(Sample, 28);
    const size_t Footer = size_t(36 + CompressedSize);
    // The stored size of the single chunk, behind the four bytes of its tag at 36.
    const int32 C = ReadI32(Sample, 40);
    // In the footer the tag and the count take 8 bytes, so the chunk's compressed size is at +8
    // and its logical size at +12; 131073 is one more than a chunk may hold. A chunk has 12 bytes
    // of its own in front, so its compressed data starts at 48, and the last case hits the middle
    // of it.
    const std::vector<FDamage> Cases = {
        {"Oodle", 12, {2}, "compressed with Oodle, which is not available"},
        {"compressed size beyond the file", 28, I32Bytes(100000), "do not fit"},
        {"chunk magic", 36, {'X'}, "does not match the chunk table"},
        {"chunk size differing from the table", 40, I32Bytes(C - 1), "does not match the chunk table"},
        {"footer chunk larger than a chunk", Footer + 12, I32Bytes(131073), "out of range"},
        {"footer chunk of no bytes", Footer + 8, I32Bytes(0), "out of range"},
        {"footer chunks not adding up", Footer + 12, I32Bytes(10), "the chunk table covers"},
        {"compressed bytes damaged", 48 + size_t(C) / 2, {0xFF, 0x00, 0xFF}, "does not decompress"},
    };
    for (const FDamage& Case : Cases)
    {
        EXPECT_THAT(ReadSample(Damaged(Sample, Case)), testing::HasSubstr(Case.Expected)) << Case.What;
    }
}

TEST(SaveReader, AnOldFormatNamedInTheHeaderMustBeAvailable)
{
    // Format 0 names its format; a name this build does not know fails the open.
    FBytes Sample = SampleSave(FName());
    FByteBuilder Header;
    // With format 0 a name follows: a length of 6, the five letters and a closing zero. That is 4
    // + 6 = 10 bytes more than the plain header of 36, and the header size has to say so.
    Header.Raw("QSAV").I32(36 + 10).U16(142).U16(5).U8(0).I32(6).Raw("Brotl").U8(0);
    FBytes Bytes = Header.Bytes;
    // Byte 12 of the sample is its format, which the new header has replaced, so the rest is taken
    // from byte 13 on.
    Bytes.insert(Bytes.end(), Sample.begin() + 13, Sample.end());
    EXPECT_THAT(ReadSample(Bytes), testing::HasSubstr("compressed with Brotl"));
}

TEST(SaveReader, EveryTruncationOfASaveFailsCleanly)
{
    for (FName Format : {FName(), NAME_Zlib, NAME_LZ4})
    {
        const FBytes Sample = SampleSave(Format);
        // Runs from an empty file up to one byte short of the whole. The full length is left out,
        // since that file reads without an error.
        for (size_t Length = 0; Length < Sample.size(); ++Length)
        {
            EXPECT_NE(ReadSample(FBytes(Sample.begin(), Sample.begin() + std::ptrdiff_t(Length))), "") << Format << " cut at " << Length;
        }
    }
}

TEST(SaveReader, SurvivesEverySingleByteDamageAndRandomBytes)
{
    FLogCapture Quiet;
    for (FName Format : {FName(), NAME_Zlib, NAME_Gzip, NAME_LZ4})
    {
        const FBytes Sample = SampleSave(Format);
        for (size_t At = 0; At < Sample.size(); ++At)
        {
            // Zero, all bits set, the lowest bit flipped and the highest bit flipped: 0x24 becomes
            // 0x00, 0xFF, 0x25 and 0xA4. Where a value equals the byte already there, the file is
            // simply run undamaged.
            for (uint8 Value : {uint8(0x00), uint8(0xFF), uint8(Sample[At] ^ 0x01), uint8(Sample[At] + 0x80)})
            {
                // A fresh copy for each value, so that no more than one byte differs from the
                // sample.
                FBytes Copy = Sample;
                Copy[At] = Value;
                // Nothing is expected of the outcome, as some damage may go unnoticed by the
                // format. The test fails by crashing, or by what a sanitizer reports when the
                // build has one.
                LLVMFuzzerTestOneInput(Copy.data(), Copy.size());
            }
        }
    }
    // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 Random(12345);
    for (int32 Run = 0; Run < 2000; ++Run)
    {
        FBytes Bytes = SampleSave(Run % 2 ? NAME_LZ4 : FName());
        // One to eight bytes are overwritten; the same place may be hit twice. Odd runs use LZ4,
        // even ones no compression.
        const int32 Flips = 1 + int32(Random() % 8);
        for (int32 I = 0; I < Flips; ++I)
            Bytes[Random() % Bytes.size()] = uint8(Random());
        LLVMFuzzerTestOneInput(Bytes.data(), Bytes.size());
    }
}

TEST(SaveReader, FindsSectionsInAnyOrderAndSkipsWhatWasNotRead)
{
    const FBytes Bytes = WriteSave(NAME_LZ4, ESaveVersion::Current, [](FSaveWriterImpl& Writer) {
        SaveSection Root(Writer, "Root");
        for (const char* Name : {"A", "B", "C"})
        {
            SaveSection Section(Writer, Name);
            FString Text = FString(Name) + " data";
            // Written so that the reader has something to leave behind: it stands between the text
            // and the child section.
            int32 Extra = 99;
            Writer << Text << Extra;
            // The three sections each have a child of the same name. The text in it names the
            // parent, so a lookup that strays into a neighbour would show.
            SaveSection Child(Writer, "Child");
            FString ChildText = FString(Name) + " child";
            Writer << ChildText;
        }
        int32 After = 42;
        Writer << After;
    });
    FOpenedSave Save(Bytes);
    ASSERT_TRUE(Save.bOpened);
    SaveSection Root(*Save, "Root");
    for (const char* Name : {"C", "A", "B"})
    {
        SaveSection Section(*Save, Name);
        ASSERT_TRUE(Section.IsOpen()) << Name;
        FString Text;
        *Save << Text; // the int32 after it is left unread
        EXPECT_EQ(Text, FString(Name) + " data");
        // The position is still in front of the unread number. Opening the child has to go to
        // where the child starts and not read on from here.
        SaveSection Child(*Save, "Child");
        ASSERT_TRUE(Child.IsOpen());
        FString ChildText;
        *Save << ChildText;
        EXPECT_EQ(ChildText, FString(Name) + " child");
    }
    // A child's name is not found at the parent's level, nor a missing one anywhere; neither is an error.
    EXPECT_FALSE(Save->OpenSection("Child"));
    EXPECT_FALSE(Save->OpenSection("Missing"));
    // Read in order the last section ends where the data after it starts.
    {
        // The loop ended with B, whose end is where C starts. Opening and closing C unread moves
        // the position past it, to the number written after it.
        SaveSection C(*Save, "C");
    }
    int32 After = 0;
    *Save << After;
    EXPECT_EQ(After, 42);
    EXPECT_FALSE(Save->IsError()) << Save->GetErrorText();
}

TEST(SaveReader, ARepeatedNameFindsItsSectionsInWrittenOrderAndThenTheLast)
{
    const FBytes Bytes = WriteSave(FName(), ESaveVersion::Current, [](FSaveWriterImpl& Writer) {
        SaveSection Root(Writer, "Root");
        for (int32 Value : {1, 2})
        {
            SaveSection Section(Writer, "Twin");
            Writer << Value;
        }
    });
    FOpenedSave Save(Bytes);
    SaveSection Root(*Save, "Root");
    // The third lookup finds no further Twin and gives the last one again. Code that reads
    // repeated sections therefore needs their number from elsewhere, because the lookup does not
    // fail when they run out.
    for (int32 Expected : {1, 2, 2})
    {
        SaveSection Section(*Save, "Twin");
        int32 Value = 0;
        *Save << Value;
        EXPECT_EQ(Value, Expected);
    }
}

TEST(SaveReader, NamesWithNumbersAreDifferentSections)
{
    const FBytes Bytes = WriteSave(FName(), ESaveVersion::Current, [](FSaveWriterImpl& Writer) {
        // The three names share the text before the number. Each section stores its full name, so
        // a lookup that ignored the number would read the wrong text.
        for (const char* Name : {"Node_0", "Node_1", "Node"})
        {
            SaveSection Section(Writer, Name);
            FString Text(Name);
            Writer << Text;
        }
    });
    FOpenedSave Save(Bytes);
    ASSERT_TRUE(Save.bOpened);
    // Read from last to first, so finding the right section can't come from the order of writing.
    for (const char* Name : {"Node", "Node_1", "Node_0"})
    {
        SaveSection Section(*Save, Name);
        FString Text;
        *Save << Text;
        EXPECT_EQ(Text, Name);
    }
}

TEST(SaveReader, ClosingTheOutermostLevelIsAnError)
{
    FLogCapture Capture;
    FOpenedSave Save(SampleSave(FName()));
    ASSERT_TRUE(Save.bOpened);
    // Called directly, as a SaveSection closes just what it has opened itself. The surplus call
    // must leave the reader in error and say so in the log.
    Save->CloseSection();
    EXPECT_TRUE(Save->IsError());
    EXPECT_TRUE(Capture.Contains("closed while none is open"));
}

TEST(SaveReader, MeasuresTheBytesLeftInTheInnermostOpenSection)
{
    FOpenedSave Save(SampleSave(FName()));
    ASSERT_TRUE(Save.bOpened);
    EXPECT_EQ(Save->RemainingSectionBytes(), Save->RemainingBytes()) << "outside every section: the stream's";
    {
        SaveSection Root(*Save, "Root");
        // Root ends at 130, while the stream goes on with the name and section tables.
        EXPECT_LT(Save->RemainingSectionBytes(), Save->RemainingBytes()) << "the tables after the body are not Root's";
        {
            SaveSection Savable(*Save, "PersistencySystemImpl");
            // The section table gives this section 8 bytes, but its marker and entry number take
            // the first 4 and are already read once it is open.
            EXPECT_EQ(Save->RemainingSectionBytes(), 4) << "its one int32";
            EXPECT_TRUE(Save->CanHoldInSection(1, 4));
            // Two values of 4 bytes need 8, and 4 are left. A count read from a save should be
            // held against the section this way, because CanHold measures the whole stream and
            // would let it through.
            EXPECT_FALSE(Save->CanHoldInSection(2, 4));
            int32 Value = 0;
            *Save << Value;
            EXPECT_EQ(Save->RemainingSectionBytes(), 0);
            EXPECT_TRUE(Save->CanHold(2, 4)) << "the whole stream would hold more";
        }
    }
    EXPECT_EQ(Save->RemainingSectionBytes(), Save->RemainingBytes());
}

TEST(SaveReader, TellsWhetherThePositionIsInsideTheCursorSection)
{
    FOpenedSave Save(SampleSave(FName()));
    ASSERT_TRUE(Save.bOpened);
    // At the top level the cursor is on Root, which holds the whole body.
    EXPECT_TRUE(Save->IsBeforeCursorSectionEnd());
    SaveSection Root(*Save, "Root");
    {
        // Opened and closed unread, which puts the position at its end, 118. The next section
        // starts at 122, behind the build number, and runs to 130, so the position is still in
        // front of that end.
        SaveSection WorldInfo(*Save, "WorldInfo");
    }
    // Root's level: WorldInfo was just closed and its next sibling is under the cursor, ahead.
    EXPECT_TRUE(Save->IsBeforeCursorSectionEnd());
    {
        SaveSection Savable(*Save, "PersistencySystemImpl");
    }
    // Closing the last section put the position at 130, where Root's content ends, so nothing is
    // left at this level. A loop over sibling sections can use this answer to stop.
    EXPECT_FALSE(Save->IsBeforeCursorSectionEnd());
}
