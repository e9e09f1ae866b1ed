#pragma once
// The byte layout of a save's data file, shared by the writer, the reader and their tests.
//
//   header (stored as is)   "QSAV", int32 header size, uint16 save version, uint16 game version,
//                           uint8 format (+ its name as a string when 0), 3 zero bytes, int32 name table
//                           offset, int32 section table offset, int32 footer offset, int32 compressed size,
//                           "QSAV"
//   body (compressed)       per chunk "CHNK", int32 C, int32 U, C compressed bytes of U logical bytes; the
//                           body holds the sections, then the name table, then the section table
//   tail (stored as is)     the footer: "VASQ", int32 chunk count, (C, U) per chunk, "VASQ"
//
// Offsets are logical: positions in the uncompressed stream, which starts at the header's first byte.
// Without compression there are no chunks and the file is the logical stream.
#include "Core/CoreTypes.h"

namespace SaveFileLayout
{
inline constexpr char HeaderMagic[4] = {'Q', 'S', 'A', 'V'};
inline constexpr char FooterMagic[4] = {'V', 'A', 'S', 'Q'};
inline constexpr char ChunkMagic[4] = {'C', 'H', 'N', 'K'};
inline constexpr char NameTableMagic[4] = {'N', 'A', 'M', 'E'};
inline constexpr char SectionTableMagic[4] = {'Q', 'S', 'N', 'T'};
// First bytes of every section: "SN" and the section's index.
inline constexpr uint16 SectionMarker = 0x4E53;

// The format byte of the header.
enum class EFormatByte : uint8
{
    Named = 0, // another format, whose name follows as a string
    None = 1,
    Oodle = 2,
    Zlib = 3,
    Gzip = 4,
    LZ4 = 5,
};

// Header size with one of the known formats.
inline constexpr int32 KnownFormatHeaderSize = 36;
// Logical bytes per compressed chunk.
inline constexpr int32 ChunkSize = 131072;
// "CHNK", C and U in front of every chunk.
inline constexpr int32 ChunkHeaderSize = 12;
// The reader's decompression window; the writer's chunk buffer uses the first ChunkSize bytes of it.
inline constexpr int32 ScratchSize = 262144;
// Bytes of a section table entry.
inline constexpr int32 SectionEntrySize = 16;

// What a reader accepts; the writer refuses a payload beyond them instead of writing a file that never
// opens.
inline constexpr int32 MaxHeaderSize = 1024;
inline constexpr int32 MaxChunks = 1023;
inline constexpr int32 MaxNames = 65535;
inline constexpr int32 MaxNameDataBytes = 262144;
inline constexpr int32 MaxNameCharacters = 255;
inline constexpr int32 MaxNameNumber = 65535;
inline constexpr int32 MaxShortStringCharacters = 255;
inline constexpr int32 MaxSections = 32768;
} // namespace SaveFileLayout
