#include "Core/Log.h"
#include "SaveGame/Compression.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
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
    EXPECT_THAT(FCompression::GetAvailableFormats(), testing::ElementsAre(NAME_Zlib, NAME_Gzip, NAME_LZ4));
    for (FName Format : FCompression::GetAvailableFormats())
    {
        SCOPED_TRACE(Format.ToString());
        EXPECT_TRUE(FCompression::IsFormatAvailable(Format));
        // Names are matched ignoring case.
        EXPECT_TRUE(FCompression::IsFormatAvailable(FName(QS::ToLower(Format.ToString()))));
        std::vector<uint8> Compressed(size_t(FCompression::CompressMemoryBound(Format, int64(Data.size()))));
        int64 Size = int64(Compressed.size());
        ASSERT_TRUE(FCompression::CompressMemory(Format, Compressed.data(), Size, Data.data(), int64(Data.size())));
        ASSERT_LT(Size, int64(Data.size()));
        Compressed.resize(size_t(Size));
        std::vector<uint8> Out(Data.size());
        ASSERT_TRUE(FCompression::UncompressMemory(Format, Out.data(), int64(Out.size()), Compressed.data(), Size));
        EXPECT_EQ(Out, Data);
        // More or fewer bytes than expected, or damaged bytes, are refused without writing past the buffer.
        std::vector<uint8> Short(Data.size() - 1);
        EXPECT_FALSE(FCompression::UncompressMemory(Format, Short.data(), int64(Short.size()), Compressed.data(), Size));
        std::vector<uint8> Long(Data.size() + 1);
        EXPECT_FALSE(FCompression::UncompressMemory(Format, Long.data(), int64(Long.size()), Compressed.data(), Size));
        std::vector<uint8> Damaged = Compressed;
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
    std::vector<uint8> Out(Data.size() * 2);
    for (FName Format : {NAME_Oodle, FName("Brotli"), FName()})
    {
        EXPECT_FALSE(FCompression::IsFormatAvailable(Format));
        EXPECT_EQ(FCompression::CompressMemoryBound(Format, 100), -1);
        int64 Size = int64(Out.size());
        EXPECT_FALSE(FCompression::CompressMemory(Format, Out.data(), Size, Data.data(), int64(Data.size())));
        EXPECT_FALSE(FCompression::UncompressMemory(Format, Out.data(), 10, Data.data(), 10));
    }
    EXPECT_TRUE(Capture.Contains("CompressMemory: compression format Oodle is not available (its library is not part of this platform); available: Zlib, Gzip, LZ4"));
    EXPECT_TRUE(Capture.Contains("compression format Brotli is not available (no such format is known)"));
}
