#include "SaveGame/Compression.h"
#include "Core/Log.h"

#include <limits>
#include <lz4.h>
#include <zlib.h>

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

constexpr int64 MaxBlock = std::numeric_limits<int32>::max();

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
    if (Result != Z_STREAM_END)
    {
        return false;
    }
    OutSize = Produced;
    return true;
}

bool Inflate(EFormat Format, void* Out, int64 OutSize, const void* In, int64 InSize)
{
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
    if (!Out || !In || InSize < 0 || OutSize < 0 || InSize > MaxBlock || OutSize > MaxBlock)
    {
        return false;
    }
    if (Resolved == EFormat::LZ4)
    {
        const int Written = LZ4_compress_default(static_cast<const char*>(In), static_cast<char*>(Out), int(InSize), int(OutSize));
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
    if (!Out || !In || InSize <= 0 || OutSize < 0 || InSize > MaxBlock || OutSize > MaxBlock)
    {
        return false;
    }
    if (Resolved == EFormat::LZ4)
    {
        const int Read = LZ4_decompress_safe(static_cast<const char*>(In), static_cast<char*>(Out), int(InSize), int(OutSize));
        return Read >= 0 && int64(Read) == OutSize;
    }
    return Inflate(Resolved, Out, OutSize, In, InSize);
}
