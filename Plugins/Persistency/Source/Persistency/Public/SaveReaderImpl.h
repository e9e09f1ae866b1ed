#pragma once
// FSaveReaderImpl: reads a save's payload written by FSaveWriterImpl (layout in SaveFileLayout.h).
//
//   FSaveReaderImpl Reader(Bytes, Scratch);
//   if (Reader.Open()) { SaveSection Root(Reader, "Root"); ... }
//   if (Reader.IsError()) ... the save is damaged
//
// Nothing read from the file is trusted: every size, offset, count and index is checked against the file
// and the tables before it is used, and a bad one sets the error state (with its reason, logged) instead
// of reading or writing out of bounds. Only the chunk that holds the position is decompressed, into the
// caller's scratch buffer (the last chunk into its second half, so that it is decompressed once).
#include "SaveArchiveBase.h"

#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

class FSaveReaderImpl final : public SaveArchiveBase
{
public:
    // Bytes is the whole file, shared with the reader; Scratch (at least SaveFileLayout::ScratchSize bytes)
    // must outlive it.
    FSaveReaderImpl(std::shared_ptr<const std::vector<uint8>> Bytes, std::span<uint8> Scratch);
    QS_NONCOPYABLE(FSaveReaderImpl)

    // Reads the header, the footer with its chunk table, the name table and the section table, and moves
    // to the start of the body. False (and the error state) when any of them is damaged, or the save is
    // from a newer build.
    bool Open();
    bool IsOpen() const { return bOpened; }

    FString GetArchiveName() const override { return "FSaveReaderImpl"; }
    ESaveVersion GetSaveVersion() const override { return SaveVersion; }
    EGameVersion GetGameVersion() const override { return GameVersion; }
    bool OpenSection(FName Name) override;
    void CloseSection() override;
    // Up to the end that the section table gives the innermost open section; outside every section, the bytes
    // left in the stream.
    int64 RemainingSectionBytes() const override;
    void Serialize(void* Data, int64 Num) override;
    FArchive& operator<<(FName& Value) override;
    using FArchive::operator<<;
    int64 Tell() const override { return Position; }
    // The size of the logical stream.
    int64 TotalSize() const override { return LogicalSize; }
    void Seek(int64 InPosition) override;

    // Whether the position lies before the end of the section that the innermost level's cursor is on
    // (the section last opened or closed at that level); false when there is none.
    bool IsBeforeCursorSectionEnd() const;

    // The compression format named in the header (None when stored as is).
    FName GetCompressionFormat() const { return Format; }
    int32 GetHeaderSize() const { return HeaderSize; }
    int32 GetNumChunks() const { return int32(Chunks.size()); }
    int32 GetNumNames() const { return int32(Names.size()); }
    int32 GetNumSections() const { return int32(Sections.size()); }

private:
    struct FChunk
    {
        int32 CompressedSize = 0;
        int32 UncompressedSize = 0;
        int64 LogicalStart = 0;
        int64 PhysicalStart = 0; // of its "CHNK"
    };
    struct FNameEntry
    {
        FString Text;              // as stored; a "_12" ending is split off as the name's number
        std::optional<FName> Name; // made on first read, so a hostile table interns nothing unread
    };
    struct FSectionEntry
    {
        uint16 NameIndex = 0;
        uint16 NameNumber = 0;
        int16 NextSibling = -1;
        int16 FirstChild = -1;
        int32 Start = 0;
        int32 Size = 0;
    };
    struct FLevel
    {
        int32 FirstChild = -1; // first entry of the level's chain
        int32 Cursor = -1;     // entry last opened or closed at this level
    };

    bool ReadHeader();
    bool ReadFooter();
    bool ReadNameTable();
    bool ReadSectionTable();
    bool ExpectMagic(const char (&Magic)[4], const char* What);
    // Makes the window hold the position; false (error set) when nothing holds it.
    bool FillWindow();
    bool Fail(const FString& Reason);
    const FName& NameAt(uint16 Index);
    [[gnu::noinline]] void MakeName(FNameEntry& Entry);
    // A name read: its rare path through Serialize, and the bounds check and lookup both paths share.
    [[gnu::noinline]] FArchive& ReadNameThroughSerialize(FName& Value);
    FArchive& SetNameRead(FName& Value, uint16 Index, uint16 Number);
    [[gnu::cold]] void RefuseNameIndex(uint16 Index);
    bool SectionNameMatches(const FSectionEntry& Entry, FName Name) const;

    std::shared_ptr<const std::vector<uint8>> Bytes;
    std::span<uint8> Scratch;
    bool bOpened = false;

    int64 LogicalSize = 0;
    // The chunk inflated into each half of the scratch (-1: none): the last chunk keeps the second half,
    // since it holds the tables read at Open and the end of the body read last.
    int64 InflatedChunks[2] = {-1, -1};

    int32 HeaderSize = 0;
    ESaveVersion SaveVersion = ESaveVersion::Invalid;
    EGameVersion GameVersion = EGameVersion::Invalid;
    SaveFileLayout::EFormatByte FormatByte = SaveFileLayout::EFormatByte::None;
    FName Format;
    int32 NameTableOffset = -1;
    int32 SectionTableOffset = -1;
    int32 FooterOffset = -1;
    int32 CompressedSize = -1;

    std::vector<FChunk> Chunks;
    std::vector<FNameEntry> Names; // index 1 is Names[0]
    uint32 NumNames = 0;           // Names.size(), for the bounds check of every name read
    int32 NameBytes = 4;           // a name's index, and its number from the version that saves it
    std::vector<FSectionEntry> Sections;
    std::vector<FLevel> Levels;
};
