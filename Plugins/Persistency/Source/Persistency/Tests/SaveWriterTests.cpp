// The writer refuses, with its reason, every payload that the reader could not open.
#include "Core/Log.h"
#include "SaveGame/Compression.h"
#include "SaveTestUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace SaveTest;

namespace
{
// Writes Body inside a Root section; answers the writer's error text (empty when it succeeded, in which
// case the save must also open).
FString WriteWithBody(FName Format, const std::function<void(FSaveWriterImpl&)>& Body)
{
    FLogCapture Quiet;
    FString Error;
    bool bOk = false;
    // Root lives in this lambda, so it closes when Body returns and before WriteSave writes the
    // tables and footer. Without that order every body would fail as an unclosed section.
    FBytes Bytes = WriteSave(Format, ESaveVersion::Current, [&](FSaveWriterImpl& Writer) {
        SaveSection Root(Writer, "Root");
        Body(Writer);
    }, &Error, &bOk);
    if (bOk)
    {
        FOpenedSave Save(std::move(Bytes));
        EXPECT_TRUE(Save.bOpened) << Save->GetErrorText();
    }
    return bOk ? FString() : Error;
}

// Distinct three-character names (no upper case, which would fold, and no '_', which splits numbers).
FName ShortName(int32 Index)
{
    static const std::string Alphabet = "abcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,-.:;<=>?@[]^`{|}~";
    const size_t N = Alphabet.size();
    // Index is written as three base-63 digits, lowest first: 64 gives "bba" and 65534 gives
    // "o6q". That makes 250,047 distinct names, more than the table limit needs, so no name
    // repeats within a test.
    FString Text = {Alphabet[size_t(Index) % N], Alphabet[(size_t(Index) / N) % N], Alphabet[(size_t(Index) / N / N) % N]};
    return FName(Text);
}
} // namespace

TEST(SaveWriter, RefusesAnUnavailableCompressionFormatByName)
{
    FLogCapture Capture;
    FBytes Output;
    FBytes Scratch(SaveFileLayout::ScratchSize);
    FSaveWriterImpl Oodle(Output, Scratch, NAME_Oodle);
    EXPECT_FALSE(Oodle.WriteHeader());
    EXPECT_THAT(Oodle.GetErrorText(), testing::HasSubstr("Oodle is not available"));
    EXPECT_TRUE(Capture.Contains("compression format Oodle is not available (its library is not part of this platform); available: Zlib, Gzip, LZ4"));
    // A format the engine knows but cannot use here and a name it does not know are both refused
    // in WriteHeader, but with different reasons in the log.
    FSaveWriterImpl Unknown(Output, Scratch, FName("Brotli"));
    EXPECT_FALSE(Unknown.WriteHeader());
    EXPECT_TRUE(Capture.Contains("Brotli is not available (no such format is known)"));
}

TEST(SaveWriter, WritesThe255CharacterLimitsAndRefusesOneMore)
{
    // The length of a short string is stored in one byte, and 255 is the largest value that byte
    // holds.
    EXPECT_EQ(WriteWithBody(FName(), [](FSaveWriterImpl& W) { FString S(255, 's'); W.SerializeShortString(S); }), "");
    EXPECT_THAT(WriteWithBody(FName(), [](FSaveWriterImpl& W) { FString S(256, 's'); W.SerializeShortString(S); }),
                testing::HasSubstr("short string of 256 characters"));
    EXPECT_EQ(WriteWithBody(FName(), [](FSaveWriterImpl& W) { FName N(FString(255, 'n')); W << N; }), "");
    EXPECT_THAT(WriteWithBody(FName(), [](FSaveWriterImpl& W) { FName N(FString(256, 'm')); W << N; }), testing::HasSubstr("more than 255"));
    // The name splits at the underscore into "Actor" and the number 70000, which does not fit the
    // 16 bits a number gets. The text itself is far below the length limit.
    EXPECT_THAT(WriteWithBody(FName(), [](FSaveWriterImpl& W) { FName N("Actor_70000"); W << N; }), testing::HasSubstr("number above 65535"));
}

TEST(SaveWriter, RefusesAPlaceOrRotationThatNoReaderTakes)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    EXPECT_THAT(WriteWithBody(FName(), [&](FSaveWriterImpl& W) { FVector V(1, NaN, 2); W << V; }), testing::HasSubstr("a vector (1, nan, 2) is not finite"));
    EXPECT_THAT(WriteWithBody(FName(), [&](FSaveWriterImpl& W) { FVector V(0, 0, -Inf); W << V; }), testing::HasSubstr("a vector (0, 0, -inf) is not finite"));
    EXPECT_THAT(WriteWithBody(FName(), [&](FSaveWriterImpl& W) { FRotator R(0, Inf, 0); W << R; }), testing::HasSubstr("a rotation (0, inf, 0) is not finite"));
    // Finiteness is the whole condition: 1e300 is absurd as a place but is written and the save
    // opens again.
    EXPECT_EQ(WriteWithBody(FName(), [](FSaveWriterImpl& W) { FVector V(1e300, -1e300, 0); FRotator R(90, 180, -180); W << V << R; }), "");
}

TEST(SaveWriter, RefusesMoreNamesThanTheTableCanIndex)
{
    // Root takes index 1: 65,534 more fill the table; the next is refused.
    EXPECT_EQ(WriteWithBody(FName(), [](FSaveWriterImpl& W) {
                  for (int32 I = 0; I < 65534; ++I)
                  {
                      FName N = ShortName(I);
                      W << N;
                  }
              }),
              "");
    EXPECT_THAT(WriteWithBody(FName(), [](FSaveWriterImpl& W) {
                    // With Root this makes 65,536 distinct names, one more than the table takes.
                    // The names must differ, as a repeated one would not need a new entry.
                    for (int32 I = 0; I < 65535; ++I)
                    {
                        FName N = ShortName(I);
                        W << N;
                    }
                }),
                testing::HasSubstr("more than 65535 names"));
}

TEST(SaveWriter, RefusesNameDataBeyondWhatTheReaderAccepts)
{
    EXPECT_THAT(WriteWithBody(NAME_Zlib, [](FSaveWriterImpl& W) {
                    // 1,100 names of 250 characters are at least 275,000 bytes, above the limit of
                    // 262,144, while their count is far below the limit on names. The zero padding
                    // compresses very well, so a refusal under Zlib shows that the limit applies
                    // to the uncompressed size.
                    for (int32 I = 0; I < 1100; ++I)
                    {
                        FName N(QS::Printf("%0250d", I));
                        W << N;
                    }
                }),
                testing::HasSubstr("names take more than 262144 bytes"));
}

TEST(SaveWriter, RefusesMoreThan32768Sections)
{
    // Root is the first; 32,767 more fit.
    EXPECT_EQ(WriteWithBody(FName(), [](FSaveWriterImpl& W) {
                  // Each section closes at the end of its pass, so these are siblings under Root
                  // and not a deep nesting. Links between sections are 16-bit signed indices, and
                  // 0 to 32767 gives the 32,768 entries that fit.
                  for (int32 I = 0; I < 32767; ++I)
                      SaveSection S(W, "S");
              }),
              "");
    EXPECT_THAT(WriteWithBody(FName(), [](FSaveWriterImpl& W) {
                    for (int32 I = 0; I < 32768; ++I)
                        SaveSection S(W, "S");
                }),
                testing::HasSubstr("more than 32768 sections"));
}

TEST(SaveWriter, RefusesABodyOfMoreThan1023CompressedChunks)
{
    // Incompressible data: each chunk stays a chunk.
    FBytes Block(SaveFileLayout::ChunkSize);
    // The fixed seed makes the data the same in every run, so the number of chunks cannot vary.
    std::mt19937 Random(7);
    for (uint8& Byte : Block)
        Byte = uint8(Random());
    EXPECT_THAT(WriteWithBody(NAME_LZ4, [&](FSaveWriterImpl& W) {
                    // Each pass adds one full chunk, so the body reaches 1,024 chunks, one above
                    // the limit.
                    for (int32 I = 0; I < 1024; ++I)
                        W.Serialize(Block.data(), int64(Block.size()));
                }),
                testing::HasSubstr("more than 1023 chunks"));
}

TEST(SaveWriter, RefusesUnbalancedSections)
{
    FLogCapture Quiet;
    FString Error;
    // Sections are opened and closed by hand here, because the SaveSection scope would balance
    // them by itself. The three bodies leave one open, close one too many, and open none.
    WriteSave(FName(), ESaveVersion::Current, [](FSaveWriterImpl& W) { W.OpenSection("Root"); }, &Error);
    EXPECT_THAT(Error, testing::HasSubstr("still open"));
    WriteSave(FName(), ESaveVersion::Current, [](FSaveWriterImpl& W) { W.CloseSection(); }, &Error);
    EXPECT_THAT(Error, testing::HasSubstr("closed while none is open"));
    WriteSave(FName(), ESaveVersion::Current, [](FSaveWriterImpl&) {}, &Error);
    EXPECT_THAT(Error, testing::HasSubstr("at least one section"));
}
