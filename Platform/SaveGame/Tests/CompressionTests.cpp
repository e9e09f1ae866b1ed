/*
 * Drives the compression interface with generated bytes and checks both what it gives back and
 * what it refuses. The first test takes each available format through bound, compress and
 * uncompress, then feeds the result back with wrong sizes and damage. The second asks for formats
 * that are not available and reads the reasons from the log. The last keeps to zlib and alters one
 * part of a good stream at a time, so that each refusal has one cause.
 */
#include "Core/Log.h"
#include "SaveGame/Compression.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Gives 50000 bytes that repeat enough to shrink but differ from one block of 1000 to the next. At
// I = 1000 the value is 247 ^ 1 = 246.
std::vector<uint8> SampleData()
{
    std::vector<uint8> Data(50000);
    for (size_t I = 0; I < Data.size(); ++I)
        Data[I] = uint8((I % 251) ^ (I / 1000));
    return Data;
}
} // namespace

TEST(Compression, EveryLinkedFormatRoundTripsAndRefusesDamagedData)
{
    const std::vector<uint8> Data = SampleData();
    // ElementsAre also fixes the order, which is the order the error text in the next test lists
    // them in.
    EXPECT_THAT(FCompression::GetAvailableFormats(), testing::ElementsAre(NAME_Zlib, NAME_Gzip, NAME_LZ4));
    for (FName Format : FCompression::GetAvailableFormats())
    {
        SCOPED_TRACE(Format.ToString());
        EXPECT_TRUE(FCompression::IsFormatAvailable(Format));
        // Names are matched ignoring case.
        EXPECT_TRUE(FCompression::IsFormatAvailable(FName(QS::ToLower(Format.ToString()))));
        std::vector<uint8> Compressed(size_t(FCompression::CompressMemoryBound(Format, int64(Data.size()))));
        // Size goes in as the room in the buffer and comes back as the bytes written, so it must
        // be set again before each compression.
        int64 Size = int64(Compressed.size());
        ASSERT_TRUE(FCompression::CompressMemory(Format, Compressed.data(), Size, Data.data(), int64(Data.size())));
        ASSERT_LT(Size, int64(Data.size()));
        Compressed.resize(size_t(Size));
        std::vector<uint8> Out(Data.size());
        ASSERT_TRUE(FCompression::UncompressMemory(Format, Out.data(), int64(Out.size()), Compressed.data(), Size));
        EXPECT_EQ(Out, Data);
        // More or fewer bytes than expected, or damaged bytes, are refused without writing past the buffer.
        std::vector<uint8> Short(Data.size() - 1);
        // The stream is whole here; just the expected size is wrong, 49999 and then 50001 bytes
        // against a real 50000.
        EXPECT_FALSE(FCompression::UncompressMemory(Format, Short.data(), int64(Short.size()), Compressed.data(), Size));
        std::vector<uint8> Long(Data.size() + 1);
        EXPECT_FALSE(FCompression::UncompressMemory(Format, Long.data(), int64(Long.size()), Compressed.data(), Size));
        std::vector<uint8> Damaged = Compressed;
        // Starts at byte 0, so the front of the stream is damaged as well as its body.
        for (size_t I = 0; I < Damaged.size(); I += 7)
            Damaged[I] ^= 0x5A;
        EXPECT_FALSE(FCompression::UncompressMemory(Format, Out.data(), int64(Out.size()), Damaged.data(), Size));
        EXPECT_FALSE(FCompression::UncompressMemory(Format, Out.data(), int64(Out.size()), Compressed.data(), Size / 2));
    }
}

TEST(Compression, RefusesOodleAndUnknownFormatsWithAClearError)
{
    FLogCapture Capture;
    const std::vector<uint8> Data = SampleData();
    // Twice the input's size, so a lack of room cannot be why compression fails.
    std::vector<uint8> Out(Data.size() * 2);
    for (FName Format : {NAME_Oodle, FName("Brotli"), FName()})
    {
        EXPECT_FALSE(FCompression::IsFormatAvailable(Format));
        // The bound is -1 for a format that is not available, so it must not be turned into a
        // buffer size unchecked.
        EXPECT_EQ(FCompression::CompressMemoryBound(Format, 100), -1);
        int64 Size = int64(Out.size());
        EXPECT_FALSE(FCompression::CompressMemory(Format, Out.data(), Size, Data.data(), int64(Data.size())));
        EXPECT_FALSE(FCompression::UncompressMemory(Format, Out.data(), 10, Data.data(), 10));
    }
    // Oodle is a known name without a library and Brotli is not known at all; the log tells the
    // two apart.
    EXPECT_TRUE(Capture.Contains("CompressMemory: compression format Oodle is not available (its library is not part of this platform); available: Zlib, Gzip, LZ4"));
    EXPECT_TRUE(Capture.Contains("compression format Brotli is not available (no such format is known)"));
}

// A zlib stream's header and check are read apart from its data: every size a sum steps over, the largest bytes
// (the sums' limits), and each way the stream's frame can be wrong.
TEST(Compression, AZlibStreamIsCheckedWholeAtEverySize)
{
    // 5536 is 173 * 32, so both groups of three sit just below, on and just above a multiple of
    // 32. 400001 leaves a remainder of 1.
    for (const size_t Size : {size_t(1), size_t(31), size_t(32), size_t(33), size_t(5535), size_t(5536), size_t(5537), size_t(131072), size_t(400001)})
    {
        for (const bool bLargest : {false, true})
        {
            SCOPED_TRACE(testing::Message() << Size << " bytes" << (bLargest ? " of 255" : ""));
            std::vector<uint8> Data(Size, 255);
            if (!bLargest)
                for (size_t I = 0; I < Size; ++I)
                    Data[I] = uint8((I * 7919) >> 3);
            std::vector<uint8> Stream(size_t(FCompression::CompressMemoryBound(NAME_Zlib, int64(Size))));
            int64 StreamSize = int64(Stream.size());
            ASSERT_TRUE(FCompression::CompressMemory(NAME_Zlib, Stream.data(), StreamSize, Data.data(), int64(Size)));
            Stream.resize(size_t(StreamSize));
            std::vector<uint8> Out(Size + 1, 0);
            ASSERT_TRUE(FCompression::UncompressMemory(NAME_Zlib, Out.data(), int64(Size), Stream.data(), StreamSize));
            Out.resize(Size);
            EXPECT_EQ(Out, Data);

            // Takes a copy, so temporaries can be passed. Out may be overwritten by a refused
            // stream, which is harmless because it is not compared again.
            auto Refused = [&](std::vector<uint8> Bytes) {
                return !FCompression::UncompressMemory(NAME_Zlib, Out.data(), int64(Size), Bytes.data(), int64(Bytes.size()));
            };
            std::vector<uint8> Damaged = Stream;
            // The compressed data is untouched, so just the comparison with the stored Adler-32
            // can catch this.
            Damaged.back() ^= 1;
            EXPECT_TRUE(Refused(Damaged)) << "a wrong check";
            Damaged = Stream;
            // The check is the last 4 bytes. Data and check both stay right, and the stray byte
            // between them is the one thing wrong.
            Damaged.insert(Damaged.end() - 4, 0);
            EXPECT_TRUE(Refused(Damaged)) << "a byte before the check";
            EXPECT_TRUE(Refused(std::vector<uint8>(Stream.begin(), Stream.end() - 1))) << "a short check";
            Damaged = Stream;
            Damaged.push_back(0);
            EXPECT_TRUE(Refused(Damaged)) << "a byte after the check";
            // Headers whose own check holds: a preset dictionary, a window above 32 KB, another method.
            for (const auto [Method, Flags] : {std::pair<uint8, uint8>{0x78, 0x20}, {0x88, 0x00}, {0x77, 0x00}})
            {
                Damaged = Stream;
                Damaged[0] = Method;
                // Fills the low five bits so that the two bytes, read as one big-endian number,
                // divide by 31. For 0x88 0x00 the number 34816 leaves 3, so 28 is added and 34844
                // is 31 * 1124. The flags given have those five bits clear, so the OR adds.
                Damaged[1] = uint8(Flags | (31 - (uint32(Method) << 8 | Flags) % 31) % 31);
                ASSERT_EQ((uint32(Damaged[0]) << 8 | Damaged[1]) % 31, 0u);
                EXPECT_TRUE(Refused(Damaged)) << int(Method) << " " << int(Flags);
            }
            Damaged = Stream;
            // Moves a multiple of 31 by one, so it can no longer be a multiple.
            Damaged[1] ^= 1;
            EXPECT_TRUE(Refused(Damaged)) << "a header whose check fails";
        }
    }
}
