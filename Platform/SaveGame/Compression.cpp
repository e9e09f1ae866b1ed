/*
 * Turns a format name into a codec and runs it over a whole memory block in one call, with zlib
 * serving Zlib and Gzip and the LZ4 library serving LZ4. The public functions check the name,
 * pointers and sizes first, so the helpers narrow sizes without checking again. Zlib data is
 * inflated raw, with its header and checksum handled here, while Gzip leaves both to the library.
 * Decompression succeeds only when it yields exactly the size asked for, so the caller must know
 * that size beforehand.
 */
#include "SaveGame/Compression.h"
#include "Core/Log.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <lz4.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

QS_DECLARE_LOG_CATEGORY(LogCompression);
QS_DEFINE_LOG_CATEGORY(LogCompression, Log);

namespace
{
enum class EFormat : uint8
{
    Unavailable,
    Zlib,
    Gzip,
    LZ4,
};

// NAME_None, Oodle and unknown names all end as Unavailable, so callers need a single test for
// refusal.
EFormat Resolve(FName Format)
{
    if (Format == NAME_Zlib)
        return EFormat::Zlib;
    if (Format == NAME_Gzip)
        return EFormat::Gzip;
    if (Format == NAME_LZ4)
        return EFormat::LZ4;
    return EFormat::Unavailable;
}

// Window bits: 15 is a zlib stream, 15 + 16 a gzip member.
int WindowBits(EFormat Format) { return Format == EFormat::Gzip ? 15 + 16 : 15; }

// LZ4 takes its sizes as int and zlib as uInt; sizes up to this limit pass through the casts below
// unchanged.
constexpr int64 MaxBlock = std::numeric_limits<int32>::max();

// OutSize is the capacity on entry and the compressed size on success; a failure leaves it as it
// was.
bool Deflate(EFormat Format, void* Out, int64& OutSize, const void* In, int64 InSize)
{
    z_stream Stream{};
    if (deflateInit2(&Stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, WindowBits(Format), 8, Z_DEFAULT_STRATEGY) != Z_OK)
    {
        return false;
    }
    Stream.next_in = static_cast<Bytef*>(const_cast<void*>(In));
    Stream.avail_in = uInt(InSize);
    Stream.next_out = static_cast<Bytef*>(Out);
    Stream.avail_out = uInt(OutSize);
    const int Result = deflate(&Stream, Z_FINISH);
    const int64 Produced = int64(Stream.total_out);
    deflateEnd(&Stream);
    // With Z_FINISH, anything but Z_STREAM_END means the stream is incomplete, for instance
    // because Out was too small.
    if (Result != Z_STREAM_END)
    {
        return false;
    }
    OutSize = Produced;
    return true;
}

// The Adler-32 of a zlib stream's data. zlib's own sums a byte at a time, a tenth of a save's read; this sums 32
// bytes a step where the processor can, and falls back to zlib's.
constexpr uint32 AdlerBase = 65521;
// The most 32-byte blocks whose sums fit in 32 bits before they are reduced (zlib's 5552 bytes, rounded down).
constexpr size_t AdlerBlocksPerReduction = 5552 / 32;

#if defined(__x86_64__)
// Adds the eight 32-bit lanes by folding: the upper four onto the lower four, then 0x4e swaps the
// 64-bit halves and 0xb1 swaps neighbours.
[[gnu::target("avx2")]] uint32 SumLanes(__m256i Lanes)
{
    __m128i Half = _mm_add_epi32(_mm256_castsi256_si128(Lanes), _mm256_extracti128_si256(Lanes, 1));
    Half = _mm_add_epi32(Half, _mm_shuffle_epi32(Half, 0x4e));
    Half = _mm_add_epi32(Half, _mm_shuffle_epi32(Half, 0xb1));
    return uint32(_mm_cvtsi128_si32(Half));
}

// S1 is the running sum of the bytes and S2 the sum of S1 after each byte. For 32 bytes of value 1
// with S1 = 1 and S2 = 0, S1 becomes 33 and S2 becomes 32 * 1 + (32 + 31 + ... + 1) = 560. Needs a
// processor with AVX2, which Adler32 checks before calling.
[[gnu::target("avx2")]] uint32 Adler32Wide(uint32 Adler, const uint8* Data, size_t Size)
{
    uint32 S1 = Adler & 0xffff;
    uint32 S2 = Adler >> 16;
    // Byte i of a block adds (32 - i) times itself to S2 within the block, and S1 before the block 32 times.
    const __m256i Weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10,
                                             9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i Ones = _mm256_set1_epi16(1);
    const __m256i Zero = _mm256_setzero_si256();
    size_t Blocks = Size / 32;
    while (Blocks)
    {
        const size_t Now = Blocks < AdlerBlocksPerReduction ? Blocks : AdlerBlocksPerReduction;
        Blocks -= Now;
        // The carried sums go into one lane only, because SumLanes adds all the lanes together
        // afterwards.
        __m256i V1 = _mm256_setr_epi32(int(S1), 0, 0, 0, 0, 0, 0, 0);
        __m256i V2 = _mm256_setr_epi32(int(S2), 0, 0, 0, 0, 0, 0, 0);
        __m256i Before = Zero;
        for (size_t B = 0; B < Now; ++B, Data += 32)
        {
            const __m256i Bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Data));
            // Must run before V1 takes in this block: Before gathers S1 as it stood at the start
            // of each block, and the shift by 5 after the loop multiplies it by 32.
            Before = _mm256_add_epi32(Before, V1);
            V1 = _mm256_add_epi32(V1, _mm256_sad_epu8(Bytes, Zero));
            // A pair of weighted bytes reaches at most 255 * (32 + 31) = 16065, so the signed
            // 16-bit sums never saturate; multiplying by Ones then widens them to 32 bits.
            V2 = _mm256_add_epi32(V2, _mm256_madd_epi16(_mm256_maddubs_epi16(Bytes, Weights), Ones));
        }
        V2 = _mm256_add_epi32(V2, _mm256_slli_epi32(Before, 5));
        S1 = SumLanes(V1) % AdlerBase;
        S2 = SumLanes(V2) % AdlerBase;
    }
    // Fewer than 32 bytes are left: their sums cannot overflow.
    for (size_t Left = Size % 32; Left; --Left)
    {
        S1 += *Data++;
        S2 += S1;
    }
    return (S2 % AdlerBase) << 16 | (S1 % AdlerBase);
}
#endif

// Both paths start from 1, the Adler-32 of no data, so they give the same result for the same
// bytes.
uint32 Adler32(const uint8* Data, size_t Size)
{
#if defined(__x86_64__)
    static const bool bWide = __builtin_cpu_supports("avx2");
    if (bWide)
    {
        return Adler32Wide(1, Data, Size);
    }
#endif
    uint32 Adler = uint32(adler32(0, nullptr, 0));
    while (Size)
    {
        // zlib takes the length as uInt, so a larger Size is fed in pieces.
        const uInt Now = uInt(std::min<size_t>(Size, std::numeric_limits<uInt>::max()));
        Adler = uint32(adler32(Adler, Data, Now));
        Data += Now;
        Size -= Now;
    }
    return Adler;
}

// A zlib stream: its header as zlib checks it (deflate, a window zlib accepts, no preset dictionary), the raw
// deflate data inflated to exactly OutSize bytes with nothing between them and the last four bytes, which must
// be the output's Adler-32. What it takes and refuses is what inflating the whole stream takes and refuses.
bool InflateZlibStream(void* Out, int64 OutSize, const uint8* In, int64 InSize)
{
    constexpr int64 HeaderBytes = 2;
    constexpr int64 TrailerBytes = 4;
    // Keeps the input size computed below from going negative, and the trailer from overlapping
    // the header.
    if (InSize < HeaderBytes + TrailerBytes)
    {
        return false;
    }
    const uint32 Method = In[0];
    const uint32 Flags = In[1];
    // For the header bytes 0x78 0x9c, 0x789c is 30876 = 31 * 996, the low nibble 8 is deflate, and
    // the high nibble 7 gives 7 + 8 = 15 window bits. Bit 0x20 of the flags announces a preset
    // dictionary.
    if ((Method << 8 | Flags) % 31 != 0 || (Method & 0x0f) != Z_DEFLATED || (Method >> 4) + 8 > 15 || (Flags & 0x20) != 0)
    {
        return false;
    }
    z_stream Stream{};
    // Negative window bits mean raw deflate: zlib expects no header or trailer and computes no
    // checksum. The 15-bit window also covers streams made with a smaller one.
    if (inflateInit2(&Stream, -15) != Z_OK)
    {
        return false;
    }
    Stream.next_in = const_cast<Bytef*>(In + HeaderBytes);
    Stream.avail_in = uInt(InSize - HeaderBytes - TrailerBytes);
    Stream.next_out = static_cast<Bytef*>(Out);
    Stream.avail_out = uInt(OutSize);
    const int Result = inflate(&Stream, Z_FINISH);
    const bool bInflated = Result == Z_STREAM_END && int64(Stream.total_out) == OutSize && Stream.avail_in == 0;
    inflateEnd(&Stream);
    if (!bInflated)
    {
        return false;
    }
    const uint8* const Trailer = In + InSize - TrailerBytes;
    // The zlib format stores its checksum with the highest byte first, whatever the host's byte
    // order.
    const uint32 Expected = uint32(Trailer[0]) << 24 | uint32(Trailer[1]) << 16 | uint32(Trailer[2]) << 8 | uint32(Trailer[3]);
    return Adler32(static_cast<const uint8*>(Out), size_t(OutSize)) == Expected;
}

// LZ4 and unavailable formats are dealt with in UncompressMemory, so past the Zlib branch the
// format is Gzip, whose header, CRC-32 and length zlib checks itself.
bool Inflate(EFormat Format, void* Out, int64 OutSize, const void* In, int64 InSize)
{
    if (Format == EFormat::Zlib)
    {
        return InflateZlibStream(Out, OutSize, static_cast<const uint8*>(In), InSize);
    }
    z_stream Stream{};
    if (inflateInit2(&Stream, WindowBits(Format)) != Z_OK)
    {
        return false;
    }
    Stream.next_in = static_cast<Bytef*>(const_cast<void*>(In));
    Stream.avail_in = uInt(InSize);
    Stream.next_out = static_cast<Bytef*>(Out);
    Stream.avail_out = uInt(OutSize);
    const int Result = inflate(&Stream, Z_FINISH);
    // The block must be exactly one stream of exactly OutSize bytes.
    const bool bOk = Result == Z_STREAM_END && int64(Stream.total_out) == OutSize && Stream.avail_in == 0;
    inflateEnd(&Stream);
    return bOk;
}
} // namespace

bool FCompression::IsFormatAvailable(FName Format) { return Resolve(Format) != EFormat::Unavailable; }

std::vector<FName> FCompression::GetAvailableFormats() { return {NAME_Zlib, NAME_Gzip, NAME_LZ4}; }

void FCompression::LogUnavailableFormat(FName Format, std::string_view Caller)
{
    const char* Why = Format == NAME_Oodle ? "its library is not part of this platform" : "no such format is known";
    QS_LOG(LogCompression, Error, "%.*s: compression format %s is not available (%s); available: Zlib, Gzip, LZ4",
           int(Caller.size()), Caller.data(), Format.ToString().c_str(), Why);
}

int64 FCompression::CompressMemoryBound(FName Format, int64 UncompressedSize)
{
    // Also keeps the int cast for LZ4 below in range.
    if (UncompressedSize < 0 || UncompressedSize > MaxBlock)
    {
        return -1;
    }
    switch (Resolve(Format))
    {
    case EFormat::Zlib: return int64(compressBound(uLong(UncompressedSize)));
    case EFormat::Gzip: return int64(compressBound(uLong(UncompressedSize))) + 18; // gzip's header and trailer
    case EFormat::LZ4: return LZ4_compressBound(int(UncompressedSize));
    case EFormat::Unavailable: break;
    }
    return -1;
}

bool FCompression::CompressMemory(FName Format, void* Out, int64& OutSize, const void* In, int64 InSize)
{
    const EFormat Resolved = Resolve(Format);
    if (Resolved == EFormat::Unavailable)
    {
        LogUnavailableFormat(Format, "CompressMemory");
        return false;
    }
    // An InSize of 0 is allowed, since empty data still compresses to a few bytes, but In must not
    // be null even then.
    if (!Out || !In || InSize < 0 || OutSize < 0 || InSize > MaxBlock || OutSize > MaxBlock)
    {
        return false;
    }
    if (Resolved == EFormat::LZ4)
    {
        const int Written = LZ4_compress_default(static_cast<const char*>(In), static_cast<char*>(Out), int(InSize), int(OutSize));
        // LZ4 returns 0 when the result does not fit in OutSize.
        if (Written <= 0)
        {
            return false;
        }
        OutSize = Written;
        return true;
    }
    return Deflate(Resolved, Out, OutSize, In, InSize);
}

bool FCompression::UncompressMemory(FName Format, void* Out, int64 OutSize, const void* In, int64 InSize)
{
    const EFormat Resolved = Resolve(Format);
    if (Resolved == EFormat::Unavailable)
    {
        LogUnavailableFormat(Format, "UncompressMemory");
        return false;
    }
    // Unlike in CompressMemory, an InSize of 0 is refused, because no format encodes even empty
    // data as no bytes. An OutSize of 0 is valid and expects a stream of empty data.
    if (!Out || !In || InSize <= 0 || OutSize < 0 || InSize > MaxBlock || OutSize > MaxBlock)
    {
        return false;
    }
    if (Resolved == EFormat::LZ4)
    {
        const int Read = LZ4_decompress_safe(static_cast<const char*>(In), static_cast<char*>(Out), int(InSize), int(OutSize));
        // A negative Read is malformed input. LZ4 reports a block shorter than the capacity as a
        // success, so the comparison is what refuses it.
        return Read >= 0 && int64(Read) == OutSize;
    }
    return Inflate(Resolved, Out, OutSize, In, InSize);
}
