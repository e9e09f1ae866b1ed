/*
 * Reads a save held in memory as one logical stream made of a header, a body and a tail that
 * starts at the footer; the body may be stored as separately compressed chunks. Open must succeed
 * before sections can be opened: it reads the header, the footer, the name table and the section
 * table, each step relying on values the earlier ones checked. Serialize and Seek work on logical
 * positions, and FillWindow turns the current position into a plain piece of memory, either the
 * file itself or a chunk inflated into the scratch buffer. Sections form a tree, which OpenSection
 * and CloseSection walk with a stack of levels. While an error is set, reads give zeros and seeks
 * do nothing.
 */
#include "SaveReaderImpl.h"
#include "SaveGame/Compression.h"
#include "SaveTextCodec.h"

#include <algorithm>
#include <cstring>

using namespace SaveFileLayout;

// The bytes are shared, but the scratch buffer is borrowed: the caller must keep it alive and
// leave it alone for as long as the reader is used, since the window can point into it.
FSaveReaderImpl::FSaveReaderImpl(std::shared_ptr<const std::vector<uint8>> InBytes, std::span<uint8> InScratch)
    : SaveArchiveBase(true), Bytes(std::move(InBytes)), Scratch(InScratch)
{
}

bool FSaveReaderImpl::Fail(const FString& Reason)
{
    SetError(Reason);
    return false;
}

bool FSaveReaderImpl::Open()
{
    // A failed Open leaves its error set, so a reader is good for one attempt; a second call ends
    // here whether or not the first one worked.
    if (bOpened || IsError())
    {
        return Fail("the reader is opened twice");
    }
    if (!Bytes)
    {
        return Fail("there are no bytes to read");
    }
    if (Scratch.size() < size_t(ScratchSize))
    {
        return Fail(QS::Printf("the scratch buffer holds %zu bytes, the reader needs %d", Scratch.size(), ScratchSize));
    }
    // Until the header is read, only its largest possible extent can be read.
    WindowData = const_cast<uint8*>(Bytes->data());
    WindowStart = 0;
    WindowSize = std::min<int64>(int64(Bytes->size()), MaxHeaderSize);
    // Equal to the window for now, so a read beyond it reaches FillWindow with Position at
    // LogicalSize and fails there, before any header field that is not yet known is used.
    LogicalSize = WindowSize;
    Position = 0;
    // The order matters: the footer is found through the header, the two tables lie in the body
    // and may need the chunk list from the footer, and section entries are checked against the
    // number of names.
    if (!ReadHeader() || !ReadFooter() || !ReadNameTable() || !ReadSectionTable())
    {
        return false;
    }
    // The root level, with no section open: its first child and its cursor are both entry 0, which
    // exists because ReadSectionTable refuses an empty table.
    Levels.assign(1, FLevel{0, 0});
    Seek(HeaderSize);
    bOpened = !IsError();
    return bOpened;
}

bool FSaveReaderImpl::ExpectMagic(const char (&Magic)[4], const char* What)
{
    char Read[4] = {};
    Serialize(Read, 4);
    // After a failed read the four bytes are zeros; returning here keeps the first error instead
    // of replacing it with a mismatch.
    if (IsError())
    {
        return false;
    }
    // Position has moved past the four bytes by now, hence the minus 4 in the message.
    if (std::memcmp(Read, Magic, 4) != 0)
    {
        return Fail(QS::Printf("%s: expected \"%.4s\" at %lld", What, Magic, (long long)(Position - 4)));
    }
    return true;
}

bool FSaveReaderImpl::ReadHeader()
{
    if (!ExpectMagic(HeaderMagic, "header"))
    {
        return false;
    }
    *this << HeaderSize;
    if (IsError())
        return false;
    // Checked before anything else uses it: HeaderSize is the logical start of the body and the
    // base of the offset checks below.
    if (HeaderSize > MaxHeaderSize || HeaderSize < KnownFormatHeaderSize)
    {
        return Fail(QS::Printf("header size %d is outside %d..%d", HeaderSize, KnownFormatHeaderSize, MaxHeaderSize));
    }
    uint16 Save = 0;
    *this << Save;
    // Older and equal versions pass. A failed read is not reported here; the closing magic check
    // further down returns false for it.
    if (!IsError() && Save > uint16(ESaveVersion::Current))
    {
        return Fail(QS::Printf("the save is from a newer build: save version %u, this build reads up to %u", unsigned(Save),
                               unsigned(ESaveVersion::Current)));
    }
    uint16 Game = 0;
    *this << Game;
    if (!IsError() && Game > uint16(EGameVersion::Current))
    {
        return Fail(QS::Printf("the save is from a newer build: game version %u, this build reads up to %u", unsigned(Game),
                               unsigned(EGameVersion::Current)));
    }
    SaveVersion = ESaveVersion(Save);
    // Decides how wide a stored name is from here on: a 2-byte index followed by a 2-byte number
    // in newer saves, the index alone in older ones, whose names get number 0.
    NameBytes = SaveVersion >= ESaveVersion::SavingFNameNumber ? 4 : 2;
    GameVersion = EGameVersion(Game);
    uint8 FormatValue = 0;
    *this << FormatValue;
    FormatByte = EFormatByte(FormatValue);
    switch (FormatByte)
    {
    case EFormatByte::Named:
    {
        FString FormatName;
        *this << FormatName;
        if (!IsError() && FormatName.empty())
            return Fail("the header names an empty compression format");
        Format = IsError() ? FName() : FName(FormatName);
        break;
    }
    case EFormatByte::Oodle: Format = NAME_Oodle; break;
    case EFormatByte::Zlib: Format = NAME_Zlib; break;
    case EFormatByte::Gzip: Format = NAME_Gzip; break;
    case EFormatByte::LZ4: Format = NAME_LZ4; break;
    // A value that is not listed counts as uncompressed; the check below then demands that
    // CompressedSize is 0.
    default:
        FormatByte = EFormatByte::None;
        Format = FName();
        break;
    }
    uint8 Padding[3];
    // Three bytes follow the format byte; they are read to move past them and their values are not
    // checked.
    Serialize(Padding, 3);
    *this << NameTableOffset << SectionTableOffset << FooterOffset << CompressedSize;
    // Also catches a failed read of the fields since HeaderSize, because ExpectMagic returns false
    // once an error is set.
    if (!ExpectMagic(HeaderMagic, "header end"))
    {
        return false;
    }
    // A format given by name makes the header vary in length, so its real end is compared with the
    // size it claims. A claimed size larger than what was read is accepted, and the body still
    // starts at HeaderSize.
    if (Position > HeaderSize)
    {
        return Fail(QS::Printf("header size %d is shorter than its %lld bytes", HeaderSize, (long long)Position));
    }
    if (!Format.IsNone() && !FCompression::IsFormatAvailable(Format))
    {
        FCompression::LogUnavailableFormat(Format, "FSaveReaderImpl");
        return Fail(QS::Printf("the save is compressed with %s, which is not available", Format.ToString().c_str()));
    }

    const int64 FileSize = int64(Bytes->size());
    if (Format.IsNone())
    {
        if (CompressedSize != 0)
            return Fail(QS::Printf("an uncompressed save lists %d compressed bytes", CompressedSize));
        LogicalSize = FileSize;
    }
    else
    {
        if (CompressedSize < 0 || int64(HeaderSize) + CompressedSize > FileSize)
            return Fail(QS::Printf("%d compressed bytes do not fit in a file of %lld", CompressedSize, (long long)FileSize));
        // The tail after the compressed bytes is stored plainly and keeps its length. With a
        // header of 100 bytes, 400 compressed bytes, a file of 600 and a footer offset of 1000,
        // the tail has 100 bytes and the logical stream 1100.
        LogicalSize = int64(FooterOffset) + (FileSize - HeaderSize - CompressedSize);
    }
    if (FooterOffset < HeaderSize || FooterOffset > LogicalSize)
    {
        return Fail(QS::Printf("footer offset %d is outside the stream", FooterOffset));
    }
    // A table has to start inside the body, which also means that a body without a single byte is
    // refused.
    auto InBody = [this](int32 Offset) { return Offset >= HeaderSize && Offset < FooterOffset; };
    if (!InBody(NameTableOffset) || !InBody(SectionTableOffset))
    {
        return Fail(QS::Printf("table offsets %d and %d are outside the body", NameTableOffset, SectionTableOffset));
    }
    // From here on the window follows the position through the header, the chunks and the tail.
    WindowSize = 0;
    return true;
}

// Rebuilds the position of the chunks from their sizes. The footer can be read before any chunk is
// known, because FillWindow serves the tail straight from the file.
bool FSaveReaderImpl::ReadFooter()
{
    Seek(FooterOffset);
    if (!ExpectMagic(FooterMagic, "footer"))
    {
        return false;
    }
    int32 NumChunks = 0;
    *this << NumChunks;
    if (IsError())
        return false;
    // Checked before the resize, so a damaged count cannot ask for a huge allocation. An
    // uncompressed save must list no chunks.
    if (NumChunks < 0 || NumChunks > MaxChunks || (Format.IsNone() && NumChunks != 0) || !CanHold(NumChunks, 8))
    {
        return Fail(QS::Printf("the footer lists %d chunks%s", NumChunks, Format.IsNone() ? " in an uncompressed save" : ""));
    }
    Chunks.resize(size_t(NumChunks));
    // Running sums give the starts. With a header of 100 and chunks that inflate to 200 and 150
    // bytes, the logical starts are 100 and 300 and the sum ends at 450, which must be the footer
    // offset. The physical sum grows by the compressed size plus the chunk header.
    int64 Physical = HeaderSize;
    int64 Logical = HeaderSize;
    for (FChunk& Chunk : Chunks)
    {
        *this << Chunk.CompressedSize << Chunk.UncompressedSize;
        if (IsError())
            return false;
        // An inflated size above ChunkSize would overrun the scratch slot that FillWindow inflates
        // into.
        if (Chunk.CompressedSize < 1 || Chunk.UncompressedSize < 1 || Chunk.UncompressedSize > ChunkSize)
        {
            return Fail(QS::Printf("chunk sizes %d and %d are out of range", Chunk.CompressedSize, Chunk.UncompressedSize));
        }
        Chunk.PhysicalStart = Physical;
        Chunk.LogicalStart = Logical;
        Physical += int64(Chunk.CompressedSize) + ChunkHeaderSize;
        Logical += Chunk.UncompressedSize;
    }
    // Both sums must match exactly. FillWindow depends on it: the chunks then cover the body
    // without a gap, and their stored bytes end where the tail begins. CompressedSize therefore
    // counts the chunk headers too.
    if (!Format.IsNone() && (Physical - HeaderSize != CompressedSize || Logical != FooterOffset))
    {
        return Fail(QS::Printf("the chunk table covers %lld compressed and %lld logical bytes, the header says %d and %d",
                               (long long)(Physical - HeaderSize), (long long)(Logical - HeaderSize), CompressedSize,
                               FooterOffset - HeaderSize));
    }
    return ExpectMagic(FooterMagic, "footer end");
}

bool FSaveReaderImpl::ReadNameTable()
{
    Seek(NameTableOffset);
    if (!ExpectMagic(NameTableMagic, "name table"))
    {
        return false;
    }
    int32 DataSize = 0;
    *this << DataSize;
    if (IsError())
        return false;
    // Bounds the size before the vector below is allocated from it.
    if (DataSize < 0 || DataSize > MaxNameDataBytes || !CanHold(DataSize, 1))
    {
        return Fail(QS::Printf("the name table claims %d bytes", DataSize));
    }
    std::vector<uint8> Data(static_cast<size_t>(DataSize));
    Serialize(Data.data(), DataSize);
    if (IsError())
        return false;
    // Entries are a length byte followed by that many bytes of text: 3 a b c 0 gives "abc" and an
    // empty name. With 6 bytes of data and an entry at 4, a length of 1 ends exactly at 6 and
    // fits, while 2 is refused.
    for (size_t Pos = 0; Pos < Data.size();)
    {
        const size_t Length = Data[Pos];
        if (Pos + 1 + Length > Data.size())
        {
            return Fail(QS::Printf("name %zu runs past the name table", Names.size() + 1));
        }
        if (int32(Names.size()) >= MaxNames)
        {
            return Fail(QS::Printf("the name table holds more than %d names", MaxNames));
        }
        FNameEntry& Entry = Names.emplace_back();
        // Just the text is kept here; the FName is made by NameAt the first time the entry is read
        // as a name.
        Entry.Text = SaveTextCodec::Widen(std::span<const uint8>(Data.data() + Pos + 1, Length));
        Pos += 1 + Length;
    }
    // Stored name indices count from 1, with 0 for no name, so an index equal to this count is
    // still valid.
    NumNames = uint32(Names.size());
    return ExpectMagic(NameTableMagic, "name table end");
}

bool FSaveReaderImpl::ReadSectionTable()
{
    Seek(SectionTableOffset);
    if (!ExpectMagic(SectionTableMagic, "section table"))
    {
        return false;
    }
    uint16 Count = 0;
    *this << Count;
    if (IsError())
        return false;
    // At least one entry is required, since the root level starts at entry 0.
    if (Count == 0 || Count > MaxSections || !CanHold(Count, SectionEntrySize))
    {
        return Fail(QS::Printf("the section table claims %u sections", unsigned(Count)));
    }
    Sections.resize(Count);
    for (int32 Index = 0; Index < int32(Count); ++Index)
    {
        FSectionEntry& Entry = Sections[size_t(Index)];
        *this << Entry.NameIndex << Entry.NameNumber << Entry.NextSibling << Entry.FirstChild << Entry.Start << Entry.Size;
        if (IsError())
            return false;
        // Links only point forward (sections are numbered as they were opened), so no chain can loop.
        auto LinkOk = [Index, Count](int16 Link) { return Link == -1 || (Link > Index && Link < int32(Count)); };
        // A name index equal to the number of names is valid because indices count from 1. The
        // size must cover the 4 bytes of marker and entry index that OpenSection reads, and the
        // section must end by the footer.
        if (Entry.NameIndex > Names.size() || !LinkOk(Entry.NextSibling) || !LinkOk(Entry.FirstChild) || Entry.Start < HeaderSize ||
            Entry.Size < 4 || int64(Entry.Start) + Entry.Size > FooterOffset)
        {
            return Fail(QS::Printf("section entry %d is damaged", Index));
        }
    }
    return ExpectMagic(SectionTableMagic, "section table end");
}

// Points the window at memory that holds Position and returns true, or sets an error and returns
// false. It does not move Position.
bool FSaveReaderImpl::FillWindow()
{
    if (Position < 0 || Position >= LogicalSize)
    {
        return Fail(QS::Printf("read past the end of the stream at %lld", (long long)Position));
    }
    uint8* const File = const_cast<uint8*>(Bytes->data()); // only read through
    const int64 FileSize = int64(Bytes->size());
    // The logical stream is the file itself, so one window covers it and later reads come back
    // here at its end alone.
    if (Format.IsNone())
    {
        WindowData = File;
        WindowStart = 0;
        WindowSize = FileSize;
        return true;
    }
    if (Position < HeaderSize)
    {
        WindowData = File;
        WindowStart = 0;
        WindowSize = HeaderSize;
        return true;
    }
    // Logical positions in the tail are shifted back to where it is stored: with a header of 100,
    // 400 compressed bytes and a footer offset of 1000, logical 1010 is byte 510 of the file.
    if (Position >= FooterOffset)
    {
        WindowData = File + HeaderSize + CompressedSize;
        WindowStart = FooterOffset;
        WindowSize = FileSize - HeaderSize - CompressedSize;
        return true;
    }
    if (Chunks.empty())
    {
        return Fail(QS::Printf("no chunk holds %lld", (long long)Position));
    }
    // Finds the first chunk that starts after Position; the one before it holds Position. With
    // starts 100 and 300, position 250 finds the second and steps back to the first. Stepping back
    // is valid because the first chunk starts at HeaderSize and smaller positions were handled
    // above.
    const auto It = std::upper_bound(Chunks.begin(), Chunks.end(), Position, [](int64 Pos, const FChunk& Chunk) { return Pos < Chunk.LogicalStart; });
    const int64 Index = It - 1 - Chunks.begin();
    const FChunk& Chunk = *(It - 1);
    // The last chunk has slot 1 to itself and the others share slot 0, so moving between the last
    // chunk and one other inflates neither of them again.
    const int32 Slot = Index + 1 == int64(Chunks.size()) ? 1 : 0;
    static_assert(2 * ChunkSize <= ScratchSize, "the scratch holds two chunks");
    uint8* const Inflated = Scratch.data() + size_t(Slot) * ChunkSize;
    // The old window may lie in the slot that is about to be overwritten. Emptying it first means
    // a failure below leaves no window onto half-written data.
    WindowSize = 0;
    if (InflatedChunks[Slot] != Index)
    {
        // The footer check placed every chunk inside the file; its own header must repeat the table.
        const uint8* Stored = File + Chunk.PhysicalStart;
        int32 C = 0;
        int32 U = 0;
        std::memcpy(&C, Stored + 4, 4);
        std::memcpy(&U, Stored + 8, 4);
        if (std::memcmp(Stored, ChunkMagic, 4) != 0 || C != Chunk.CompressedSize || U != Chunk.UncompressedSize)
        {
            return Fail(QS::Printf("chunk %lld does not match the chunk table", (long long)Index));
        }
        // Cleared before inflating, as a failed attempt may already have overwritten the slot;
        // otherwise the slot would still pass for its former chunk.
        InflatedChunks[Slot] = -1;
        if (!FCompression::UncompressMemory(Format, Inflated, U, Stored + ChunkHeaderSize, C))
        {
            return Fail(QS::Printf("chunk %lld does not decompress", (long long)Index));
        }
        InflatedChunks[Slot] = Index;
    }
    WindowData = Inflated;
    WindowStart = Chunk.LogicalStart;
    WindowSize = Chunk.UncompressedSize;
    return true;
}

// Copies window by window, so a read may cross chunks: with a window ending at 300 and Position at
// 290, 30 bytes are copied as 10 and then 20. If a later window fails, the bytes already copied
// stay and the rest of the output is zeroed.
void FSaveReaderImpl::Serialize(void* Data, int64 Num)
{
    uint8* Out = static_cast<uint8*>(Data);
    if (Num < 0)
    {
        SetError("negative read");
        return;
    }
    while (Num > 0)
    {
        if (IsError() || ((Position < WindowStart || Position >= WindowStart + WindowSize) && !FillWindow()))
        {
            std::memset(Out, 0, size_t(Num));
            return;
        }
        const int64 Step = std::min(Num, WindowStart + WindowSize - Position);
        std::memcpy(Out, WindowData + (Position - WindowStart), size_t(Step));
        Out += Step;
        Position += Step;
        Num -= Step;
    }
}

void FSaveReaderImpl::Seek(int64 InPosition)
{
    if (IsError())
    {
        return;
    }
    // The end itself is a valid target; a read from there then fails in FillWindow. The window is
    // left as it is and replaced when the next read needs it.
    if (InPosition < 0 || InPosition > LogicalSize)
    {
        SetError(QS::Printf("seek to %lld outside the stream of %lld bytes", (long long)InPosition, (long long)LogicalSize));
        return;
    }
    Position = InPosition;
}

void FSaveReaderImpl::MakeName(FNameEntry& Entry) { Entry.Name = FName(Entry.Text); }

const FName& FSaveReaderImpl::NameAt(uint16 Index)
{
    // Index must be from 1 to the number of names: 0 would wrap around and address far outside the
    // vector. SetNameRead sorts out both cases before calling.
    FNameEntry& Entry = Names[size_t(Index) - 1];
    if (!Entry.Name) [[unlikely]]
    {
        MakeName(Entry);
    }
    return *Entry.Name;
}

FArchive& FSaveReaderImpl::operator<<(FName& Value)
{
    const uint8* At = nullptr;
    // The quick path for names. When TakeFromWindow does not yield the bytes, the fields go
    // through Serialize, which can cross from one chunk into the next.
    if (!TakeFromWindow(NameBytes, At)) [[unlikely]]
    {
        return ReadNameThroughSerialize(Value);
    }
    uint16 Index = 0;
    uint16 Number = 0;
    // Copied byte by byte because a name can start at an odd address.
    std::memcpy(&Index, At, 2);
    if (NameBytes == 4)
    {
        std::memcpy(&Number, At + 2, 2);
    }
    return SetNameRead(Value, Index, Number);
}

FArchive& FSaveReaderImpl::ReadNameThroughSerialize(FName& Value)
{
    uint16 Index = 0;
    uint16 Number = 0;
    *this << Index;
    if (NameBytes == 4)
    {
        *this << Number;
    }
    if (IsError())
    {
        Value = FName();
        return *this;
    }
    return SetNameRead(Value, Index, Number);
}

FArchive& FSaveReaderImpl::SetNameRead(FName& Value, uint16 Index, uint16 Number)
{
    if (Index > NumNames) [[unlikely]]
    {
        RefuseNameIndex(Index);
        Value = FName();
        return *this;
    }
    // Index 0 gives the empty name but still receives the stored number; index 3 takes the third
    // entry, Names[2].
    Value = FName(Index == 0 ? FName() : NameAt(Index), Number);
    return *this;
}

void FSaveReaderImpl::RefuseNameIndex(uint16 Index)
{
    SetError(QS::Printf("name index %u is beyond the %zu names", unsigned(Index), Names.size()));
}

bool FSaveReaderImpl::SectionNameMatches(const FSectionEntry& Entry, FName Name) const
{
    if (Entry.NameNumber != uint32(Name.GetNumber()))
    {
        return false;
    }
    // An empty name has no entry in the table, so it matches an empty name alone; the lookup below
    // would otherwise use entry -1.
    if (Name.GetComparisonIndex() == 0 || Entry.NameIndex == 0)
    {
        return Name.GetComparisonIndex() == 0 && Entry.NameIndex == 0;
    }
    const FNameEntry& Stored = Names[size_t(Entry.NameIndex) - 1];
    // Looked up without interning: a stored text that is no name yet cannot equal a name that exists.
    const FName Found = Stored.Name ? *Stored.Name : FName::Find(Stored.Text);
    return Found.GetComparisonIndex() == Name.GetComparisonIndex();
}

bool FSaveReaderImpl::OpenSection(FName Name)
{
    if (!bOpened || IsError())
    {
        return false;
    }
    // This reference is valid until the push_back at the end, which may move the levels.
    FLevel& Level = Levels.back();
    if (Level.FirstChild < 0)
    {
        return false;
    }
    int32 Found = -1;
    // The search starts at the cursor, so sections opened in their stored order are found at the
    // first try. With children 1, 4 and 7 and the cursor at 4, the loops visit 4, 7 and then 1.
    const int32 From = Level.Cursor >= 0 ? Level.Cursor : Level.FirstChild;
    for (int32 Index = From; Index >= 0 && Found < 0; Index = Sections[size_t(Index)].NextSibling)
    {
        if (SectionNameMatches(Sections[size_t(Index)], Name))
            Found = Index;
    }
    for (int32 Index = Level.FirstChild; Index >= 0 && Index != From && Found < 0; Index = Sections[size_t(Index)].NextSibling)
    {
        if (SectionNameMatches(Sections[size_t(Index)], Name))
            Found = Index;
    }
    // A missing section is no error: position, cursor and levels stay as they were, and the caller
    // may go on with other sections.
    if (Found < 0)
    {
        return false;
    }
    const FSectionEntry& Entry = Sections[size_t(Found)];
    // CloseSection and RemainingSectionBytes find the open section through this cursor.
    Level.Cursor = Found;
    Seek(Entry.Start);
    uint16 Marker = 0;
    uint16 MarkerIndex = 0;
    *this << Marker << MarkerIndex;
    if (IsError())
    {
        return false;
    }
    // A section begins with a marker and its own entry index, which shows that Start leads to the
    // right section and not to other data.
    if (Marker != SectionMarker || MarkerIndex != uint16(Found))
    {
        return Fail(QS::Printf("section %s (entry %d) has no marker at %d", Name.ToString().c_str(), Found, Entry.Start));
    }
    Levels.push_back(FLevel{Entry.FirstChild, Entry.FirstChild});
    return true;
}

void FSaveReaderImpl::CloseSection()
{
    if (Levels.size() <= 1)
    {
        SetError("a section is closed while none is open");
        return;
    }
    Levels.pop_back();
    FLevel& Parent = Levels.back();
    if (Parent.Cursor < 0)
    {
        return;
    }
    const FSectionEntry& Entry = Sections[size_t(Parent.Cursor)];
    // Whatever of the section was not read is skipped.
    Seek(int64(Entry.Start) + Entry.Size);
    // After the last sibling the cursor stays on the closed section. Position is then at its end,
    // so IsBeforeCursorSectionEnd returns false.
    if (Entry.NextSibling >= 0)
    {
        Parent.Cursor = Entry.NextSibling;
    }
}

int64 FSaveReaderImpl::RemainingSectionBytes() const
{
    // The innermost open section is the cursor of the level that holds it.
    if (!bOpened || Levels.size() < 2 || Levels[Levels.size() - 2].Cursor < 0)
    {
        return RemainingBytes();
    }
    const FSectionEntry& Entry = Sections[size_t(Levels[Levels.size() - 2].Cursor)];
    const int64 End = int64(Entry.Start) + Entry.Size;
    // For a section at 500 with 80 bytes, position 530 leaves 50. A position beyond the end gives
    // 0 instead of a negative number.
    return End > Position ? End - Position : 0;
}

bool FSaveReaderImpl::IsBeforeCursorSectionEnd() const
{
    if (!bOpened || Levels.empty() || Levels.back().Cursor < 0)
    {
        return false;
    }
    // Unlike RemainingSectionBytes, this looks at the current level's own cursor: the child that
    // is next in line, or the last one closed.
    const FSectionEntry& Entry = Sections[size_t(Levels.back().Cursor)];
    return Position < int64(Entry.Start) + Entry.Size;
}
