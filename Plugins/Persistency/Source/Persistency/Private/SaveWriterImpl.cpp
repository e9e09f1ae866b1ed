/*
 * Builds a save in one forward pass, appended to the output vector: a plain header, a body cut
 * into chunks that are compressed when a format is set, and a plain footer listing those chunks.
 * Bytes gather in the scratch buffer until FlushBuffer moves them out. WriteHeader must come
 * first, then sections and values, then WriteTablesAndFooter. Offsets such as Position count
 * uncompressed bytes, and the header's table offsets are patched once known. An error stops
 * further writing, so callers may check it at the end.
 */
#include "SaveWriterImpl.h"
#include "SaveGame/Compression.h"
#include "SaveTextCodec.h"

#include <cstring>
#include <limits>

using namespace SaveFileLayout;

namespace
{
EFormatByte FormatByteOf(FName Format)
{
    if (Format.IsNone())
        return EFormatByte::None;
    if (Format == NAME_Oodle)
        return EFormatByte::Oodle;
    if (Format == NAME_Zlib)
        return EFormatByte::Zlib;
    if (Format == NAME_Gzip)
        return EFormatByte::Gzip;
    if (Format == NAME_LZ4)
        return EFormatByte::LZ4;
    // A format without its own byte is marked Named, and WriteHeader then stores its name as text.
    return EFormatByte::Named;
}
} // namespace

FSaveWriterImpl::FSaveWriterImpl(std::vector<uint8>& InOutput, std::span<uint8> Scratch, FName InFormat, ESaveVersion InSaveVersion)
    : SaveArchiveBase(false), Output(InOutput), Format(InFormat), SaveVersion(InSaveVersion), OutputStart(int64(InOutput.size()))
{
    // The constructor cannot return a failure, so it records one in the archive and later calls
    // see it there. OutputStart marks where this save begins, as the vector may already hold
    // bytes.
    FormatByte = FormatByteOf(Format);
    // Cut to one chunk at most: a larger scratch buffer does not make larger chunks.
    Buffer = Scratch.subspan(0, std::min<size_t>(Scratch.size(), size_t(ChunkSize)));
    if (Buffer.size() < size_t(ChunkSize))
    {
        SetError(QS::Printf("the scratch buffer holds %zu bytes, a chunk needs %d", Scratch.size(), ChunkSize));
    }
    else if (FormatByte != EFormatByte::None && !FCompression::IsFormatAvailable(Format))
    {
        FCompression::LogUnavailableFormat(Format, "FSaveWriterImpl");
        SetError(QS::Printf("compression format %s is not available", Format.ToString().c_str()));
    }
    else if (uint16(SaveVersion) > uint16(ESaveVersion::Current))
    {
        SetError(QS::Printf("save version %u is newer than this build's %u", unsigned(SaveVersion), unsigned(ESaveVersion::Current)));
    }
    ResetWindow();
}

void FSaveWriterImpl::ResetWindow()
{
    WindowData = Buffer.data();
    WindowStart = Position;
    // After the footer or an error the window is empty, leaving no room for direct writes.
    // Otherwise it is also capped so that Position cannot pass the int32 range inside it.
    WindowSize = bFinished || IsError() ? 0 : std::min<int64>(int64(Buffer.size()), int64(std::numeric_limits<int32>::max()) - Position);
}

void FSaveWriterImpl::Serialize(void* Data, int64 Num)
{
    if (IsError() || Num <= 0)
    {
        if (Num < 0)
            SetError("negative write");
        return;
    }
    if (bFinished)
    {
        SetError("write after the footer");
        return;
    }
    // Tested for the whole write up front, so an oversized one copies nothing.
    if (Position + Num > int64(std::numeric_limits<int32>::max()))
    {
        SetError("the payload is larger than 2 GiB");
        return;
    }
    const uint8* Bytes = static_cast<const uint8*>(Data);
    while (Num > 0)
    {
        // Only the body fills whole chunks: the header and the footer are far smaller. A chunk that plain
        // values filled is flushed here, before the next byte.
        if (Fill() == int64(Buffer.size()))
        {
            FlushBuffer(bHeaderWritten);
            if (IsError())
                return;
        }
        // With 30 bytes free and 100 to write, 30 are copied, the full chunk is flushed and the
        // other 70 open the next one.
        const int64 Step = std::min<int64>(Num, int64(Buffer.size()) - Fill());
        std::memcpy(Buffer.data() + Fill(), Bytes, size_t(Step));
        Position += Step;
        Bytes += Step;
        Num -= Step;
    }
    if (Fill() == int64(Buffer.size()))
    {
        FlushBuffer(bHeaderWritten);
    }
}

void FSaveWriterImpl::Flush()
{
    // A flush inside the body ends the current chunk early, and with compression that short chunk
    // counts toward MaxChunks.
    FlushBuffer(bHeaderWritten && !bFinished);
}

void FSaveWriterImpl::FlushBuffer(bool bCompress)
{
    const int64 Filled = Fill();
    // An empty chunk would take space in the file that the chunk table does not account for.
    if (IsError() || Filled == 0)
    {
        return;
    }
    // Raw output adds no entry to Chunks and nothing to CompressedBytes, so an uncompressed save's
    // footer describes no chunks for its body.
    if (!bCompress || FormatByte == EFormatByte::None)
    {
        WriteRaw(Buffer.data(), Filled);
        ResetWindow();
        return;
    }
    if (int32(Chunks.size()) >= MaxChunks)
    {
        SetError(QS::Printf("the payload needs more than %d chunks of %d bytes", MaxChunks, ChunkSize));
        return;
    }
    const int64 Bound = FCompression::CompressMemoryBound(Format, Filled);
    const size_t Start = Output.size();
    // Grown to the worst case so that the compressor writes straight into the output behind the
    // chunk header; the unused end is trimmed once the real size is known.
    Output.resize(Start + size_t(ChunkHeaderSize) + size_t(Bound));
    int64 Compressed = Bound;
    if (Bound <= 0 || !FCompression::CompressMemory(Format, Output.data() + Start + ChunkHeaderSize, Compressed, Buffer.data(), Filled))
    {
        // Takes the output back to its state before this chunk.
        Output.resize(Start);
        SetError(QS::Printf("compressing a chunk with %s failed", Format.ToString().c_str()));
        return;
    }
    const int32 C = int32(Compressed);
    const int32 U = int32(Filled);
    // Chunk header: 4 bytes of magic, then the compressed size and the uncompressed size as int32.
    std::memcpy(Output.data() + Start, ChunkMagic, 4);
    std::memcpy(Output.data() + Start + 4, &C, 4);
    std::memcpy(Output.data() + Start + 8, &U, 4);
    Output.resize(Start + size_t(ChunkHeaderSize) + size_t(C));
    Chunks.emplace_back(C, U);
    // The total includes the chunk headers, so it is the space the chunks take in the output.
    CompressedBytes += int64(C) + ChunkHeaderSize;
    ResetWindow();
}

void FSaveWriterImpl::WriteRaw(const void* Data, int64 Num)
{
    const uint8* Bytes = static_cast<const uint8*>(Data);
    Output.insert(Output.end(), Bytes, Bytes + Num);
}

int32 FSaveWriterImpl::TellInt32()
{
    if (Position > int64(std::numeric_limits<int32>::max()))
    {
        SetError("the payload is larger than 2 GiB");
        return 0;
    }
    return int32(Position);
}

void FSaveWriterImpl::PatchInt32(int64 OutputOffset, int32 Value)
{
    // OutputOffset is a place in Output, not a logical position, and its bytes must already be
    // flushed. A patch outside the output is ignored without an error.
    if (!IsError() && OutputOffset >= 0 && size_t(OutputOffset) + 4 <= Output.size())
    {
        std::memcpy(Output.data() + OutputOffset, &Value, 4);
    }
}

bool FSaveWriterImpl::WriteHeader()
{
    if (bHeaderWritten)
    {
        SetError("the header is written twice");
        return false;
    }
    WriteMagic(HeaderMagic);
    // Holds the place of the header size and, further down, of the three offsets and the
    // compressed size, until PatchInt32 fills them in.
    int32 Placeholder = -1;
    *this << Placeholder;
    uint16 Save = uint16(SaveVersion);
    uint16 Game = uint16(GetGameVersion());
    uint8 FormatValue = uint8(FormatByte);
    *this << Save << Game << FormatValue;
    if (FormatByte == EFormatByte::Named)
    {
        FString FormatName = Format.ToString();
        *this << FormatName;
    }
    uint8 Zeros[3] = {0, 0, 0};
    Serialize(Zeros, 3);
    // The header is stored as is, so its logical offsets are its offsets in the output.
    NameTableOffsetAt = OutputStart + Position;
    *this << Placeholder;
    SectionTableOffsetAt = OutputStart + Position;
    *this << Placeholder;
    FooterOffsetAt = OutputStart + Position;
    *this << Placeholder;
    CompressedSizeAt = OutputStart + Position;
    *this << Placeholder;
    WriteMagic(HeaderMagic);
    HeaderSize = TellInt32();
    if (HeaderSize > MaxHeaderSize)
    {
        SetError(QS::Printf("a header of %d bytes is longer than %d", HeaderSize, MaxHeaderSize));
    }
    // Must precede the patch, which reaches only flushed bytes, and it also makes the body start
    // with an empty buffer, keeping the header out of the first compressed chunk.
    FlushBuffer(false);
    PatchInt32(OutputStart + 4, HeaderSize);
    // Set last because Serialize passes this flag to FlushBuffer as the choice to compress.
    bHeaderWritten = true;
    return !IsError();
}

bool FSaveWriterImpl::WriteTablesAndFooter()
{
    if (!bHeaderWritten || bFinished)
    {
        SetError(bFinished ? "the tables are written twice" : "the tables are written before the header");
        return false;
    }
    if (!OpenSections.empty())
    {
        const FSectionEntry& Open = Sections[size_t(OpenSections.back())];
        SetError(QS::Printf("%zu section(s) still open, the innermost being entry %d (name index %u)", OpenSections.size(), OpenSections.back(),
                            unsigned(Open.NameIndex)));
        return false;
    }
    if (Sections.empty())
    {
        SetError("a save holds at least one section");
        return false;
    }

    // The tables go through the body's chunks, so these are uncompressed positions. Section
    // entries hold name indices given out earlier, so no name is added once the name table is
    // written.
    PatchInt32(NameTableOffsetAt, TellInt32());
    WriteMagic(NameTableMagic);
    int32 NameBytes = int32(NameData.size());
    *this << NameBytes;
    Serialize(NameData.data(), int64(NameData.size()));
    WriteMagic(NameTableMagic);

    PatchInt32(SectionTableOffsetAt, TellInt32());
    WriteMagic(SectionTableMagic);
    uint16 Count = uint16(Sections.size());
    *this << Count;
    for (FSectionEntry& Entry : Sections)
    {
        *this << Entry.NameIndex << Entry.NameNumber << Entry.NextSibling << Entry.FirstChild << Entry.Start << Entry.Size;
    }
    WriteMagic(SectionTableMagic);

    // The last compressed chunk; the footer starts the uncompressed tail.
    FlushBuffer(true);
    PatchInt32(FooterOffsetAt, TellInt32());
    // Valid only after the flush above; before it the total would miss the last chunk.
    PatchInt32(CompressedSizeAt, int32(CompressedBytes));
    WriteMagic(FooterMagic);
    int32 NumChunks = int32(Chunks.size());
    *this << NumChunks;
    for (auto& [C, U] : Chunks)
    {
        *this << C << U;
    }
    WriteMagic(FooterMagic);
    // Written raw: compressing here would add a chunk that the table just written does not list.
    FlushBuffer(false);
    bFinished = true;
    ResetWindow();
    return !IsError();
}

// Returns the name's index in the name table: 0 for the empty name, 1 and up for stored ones, -1
// after an error. The number is not part of the lookup, so names that differ only in it share an
// entry.
int32 FSaveWriterImpl::FindOrAddName(FName Name)
{
    if (IsError())
    {
        return -1;
    }
    // The unsigned comparison rejects negative numbers too.
    if (uint32(Name.GetNumber()) > uint32(MaxNameNumber))
    {
        SetError(QS::Printf("name %s has a number above %d", Name.ToString().c_str(), MaxNameNumber));
        return -1;
    }
    if (Name.GetComparisonIndex() == 0)
    {
        return 0;
    }
    if (const auto It = NameIndices.find(Name.GetComparisonIndex()); It != NameIndices.end())
    {
        return It->second;
    }
    if (int32(NameOffsets.size()) >= MaxNames)
    {
        SetError(QS::Printf("the save uses more than %d names", MaxNames));
        return -1;
    }
    FString Encoded;
    const int64 Characters = SaveTextCodec::AppendLowBytes(Name.GetPlainName(), Encoded);
    if (Characters > MaxNameCharacters)
    {
        SetError(QS::Printf("name %.64s... has %lld characters, more than %d", Name.GetPlainNameString().c_str(), (long long)Characters, MaxNameCharacters));
        return -1;
    }
    // The extra 1 is the length byte in front of the characters.
    if (int64(NameData.size()) + 1 + int64(Encoded.size()) > MaxNameDataBytes)
    {
        SetError(QS::Printf("the save's names take more than %d bytes", MaxNameDataBytes));
        return -1;
    }
    NameOffsets.push_back(int32(NameData.size()));
    // A name "abc" takes 4 bytes, the length 3 and then its characters, so the next name's offset
    // is 4 higher.
    NameData.push_back(char(uint8(Characters)));
    NameData += Encoded;
    // Taken after the push, so the first name gets index 1 and 0 stays free for the empty name.
    const uint16 Index = uint16(NameOffsets.size());
    NameIndices.emplace(Name.GetComparisonIndex(), Index);
    return Index;
}

FArchive& FSaveWriterImpl::operator<<(FName& Value)
{
    const int32 Index = FindOrAddName(Value);
    if (Index < 0)
    {
        return *this;
    }
    uint16 StoredIndex = uint16(Index);
    *this << StoredIndex;
    // Earlier save versions store the index alone, and the name's number is not kept.
    if (SaveVersion >= ESaveVersion::SavingFNameNumber)
    {
        uint16 StoredNumber = uint16(Value.GetNumber());
        *this << StoredNumber;
    }
    return *this;
}

bool FSaveWriterImpl::OpenSection(FName Name)
{
    if (IsError())
    {
        return false;
    }
    if (!bHeaderWritten || bFinished)
    {
        SetError("a section is opened outside the body");
        return false;
    }
    if (int32(Sections.size()) >= MaxSections)
    {
        SetError(QS::Printf("the save has more than %d sections", MaxSections));
        return false;
    }
    const int32 NameIndex = FindOrAddName(Name);
    if (NameIndex < 0)
    {
        return false;
    }
    const int32 Index = int32(Sections.size());
    FSectionEntry Entry;
    Entry.NameIndex = uint16(NameIndex);
    Entry.NameNumber = uint16(Name.GetNumber());
    // Taken before the marker is written, so a section's size includes its marker and index: an
    // empty section has size 4.
    Entry.Start = TellInt32();
    Sections.push_back(Entry);
    // Links the entry into a tree by index. If section 0 holds 1 and 2, then 0 has FirstChild 1
    // and 1 has NextSibling 2. LastChild only speeds up appending and is not written to the table.
    if (!OpenSections.empty())
    {
        FSectionEntry& Parent = Sections[size_t(OpenSections.back())];
        if (Parent.LastChild < 0)
            Parent.FirstChild = int16(Index);
        else
            Sections[size_t(Parent.LastChild)].NextSibling = int16(Index);
        Parent.LastChild = Index;
    }
    else
    {
        if (LastTopLevel >= 0)
            Sections[size_t(LastTopLevel)].NextSibling = int16(Index);
        LastTopLevel = Index;
    }
    // The stack makes this section the parent of whatever opens before its CloseSection.
    OpenSections.push_back(Index);
    uint16 Marker = SectionMarker;
    uint16 StoredIndex = uint16(Index);
    *this << Marker << StoredIndex;
    return !IsError();
}

void FSaveWriterImpl::CloseSection()
{
    if (OpenSections.empty())
    {
        SetError("a section is closed while none is open");
        return;
    }
    // Closes the innermost open section, so sections must be closed in reverse order of opening.
    FSectionEntry& Entry = Sections[size_t(OpenSections.back())];
    OpenSections.pop_back();
    // Nested sections are counted in: a Start of 100 and a position of 160 give 60.
    Entry.Size = TellInt32() - Entry.Start;
}
