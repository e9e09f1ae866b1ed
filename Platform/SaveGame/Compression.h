#pragma once
// Compression of memory blocks by format name.
//
// The formats linked into this build are "Zlib" (a zlib stream), "Gzip" (a gzip member) and "LZ4" (an LZ4
// block). "Oodle" is a known name whose library this platform does not have: asking for it, or for any
// other unknown name, is refused with an error that names the available formats. NAME_None means "store
// as is" and is not a compression format.
#include "Core/Name.h"

#include <vector>

inline const FName NAME_Zlib("Zlib");
inline const FName NAME_Gzip("Gzip");
inline const FName NAME_LZ4("LZ4");
inline const FName NAME_Oodle("Oodle");

namespace FCompression
{
// Whether the format can compress and decompress here (silent; NAME_None answers false).
bool IsFormatAvailable(FName Format);
// The available formats, for messages and menus.
std::vector<FName> GetAvailableFormats();
// Logs the refusal of an unavailable format with the reason and what is available; for callers that
// check IsFormatAvailable first.
void LogUnavailableFormat(FName Format, std::string_view Caller);

// The most bytes that compressing UncompressedSize bytes can produce; -1 for an unavailable format.
int64 CompressMemoryBound(FName Format, int64 UncompressedSize);
// Compresses In into Out, whose capacity is OutSize; on success OutSize becomes the compressed size.
bool CompressMemory(FName Format, void* Out, int64& OutSize, const void* In, int64 InSize);
// Decompresses In into exactly OutSize bytes of Out. Fails (without writing past Out) when the data is
// damaged, holds more or fewer than OutSize bytes, or the format is unavailable.
bool UncompressMemory(FName Format, void* Out, int64 OutSize, const void* In, int64 InSize);
} // namespace FCompression
