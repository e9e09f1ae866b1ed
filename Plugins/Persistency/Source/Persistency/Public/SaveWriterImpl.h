#pragma once
// FSaveWriterImpl: writes a save's payload into a byte array in the layout of SaveFileLayout.h.
//
//   FSaveWriterImpl Writer(Output, Scratch, NAME_Zlib);
//   Writer.WriteHeader();
//   { SaveSection Root(Writer, "Root"); ... sections and data ... }
//   Writer.WriteTablesAndFooter();
//   if (Writer.IsError()) ... the output is not a save: do not store it
//
// The body is compressed chunk by chunk while it is written. Any structural problem (an unavailable
// format, a limit of the reader exceeded, a section left open) sets the error state with its reason and
// logs it; the output is then not a save.
#include "SaveArchiveBase.h"

#include <span>
#include <unordered_map>
#include <vector>

class FSaveWriterImpl final : public SaveArchiveBase
{
public:
    // Output is appended to (usually empty); Scratch holds the chunk being filled and must have at least
    // SaveFileLayout::ChunkSize bytes. Format is NAME_None (stored as is) or an available compression
    // format. SaveVersion is the layout to write: the current one, older ones only for tests of old saves.
    FSaveWriterImpl(std::vector<uint8>& Output, std::span<uint8> Scratch, FName Format, ESaveVersion SaveVersion = ESaveVersion::Current);
    QS_NONCOPYABLE(FSaveWriterImpl)

    // The fixed header; answers false in the error state.
    bool WriteHeader();
    // The name table, the section table and the footer, after the last section is closed.
    bool WriteTablesAndFooter();

    FString GetArchiveName() const override { return "FSaveWriterImpl"; }
    ESaveVersion GetSaveVersion() const override { return SaveVersion; }
    EGameVersion GetGameVersion() const override { return EGameVersion::Current; }
    bool OpenSection(FName Name) override;
    void CloseSection() override;
    void Serialize(void* Data, int64 Num) override;
    // An index into the name table and the name's number.
    FArchive& operator<<(FName& Value) override;
    using FArchive::operator<<;
    int64 Tell() const override { return Position; }
    // Writes the chunk being filled (compressed, when there is a format).
    void Flush() override;

    int32 GetNumChunks() const { return int32(Chunks.size()); }
    int32 GetNumNames() const { return int32(NameOffsets.size()); }
    int32 GetNumSections() const { return int32(Sections.size()); }

private:
    struct FSectionEntry
    {
        uint16 NameIndex = 0;
        uint16 NameNumber = 0;
        int16 NextSibling = -1;
        int16 FirstChild = -1;
        int32 Start = 0;
        int32 Size = 0;
        int32 LastChild = -1;
    };

    void FlushBuffer(bool bCompress);
    // Bytes in the chunk being filled.
    int64 Fill() const { return Position - WindowStart; }
    // After a flush: the window is the whole empty buffer, short of 2 GiB of payload and empty once finished.
    void ResetWindow();
    void WriteRaw(const void* Data, int64 Num);
    void WriteMagic(const char (&Magic)[4]) { Serialize(const_cast<char*>(Magic), 4); }
    // The logical position as the int32 the tables store; sets the error state past 2 GiB.
    int32 TellInt32();
    void PatchInt32(int64 OutputOffset, int32 Value);
    // The name's index in the table (0 for None), adding it on first use; -1 in the error state.
    int32 FindOrAddName(FName Name);

    std::vector<uint8>& Output;
    std::span<uint8> Buffer;
    FName Format;
    SaveFileLayout::EFormatByte FormatByte = SaveFileLayout::EFormatByte::None;
    ESaveVersion SaveVersion;
    int64 OutputStart = 0;
    bool bHeaderWritten = false;
    bool bFinished = false;

    std::vector<std::pair<int32, int32>> Chunks;
    int64 CompressedBytes = 0;

    std::unordered_map<uint32, uint16> NameIndices; // by the name's comparison index
    FString NameData;
    std::vector<int32> NameOffsets;

    std::vector<FSectionEntry> Sections;
    std::vector<int32> OpenSections;
    int32 LastTopLevel = -1;

    // Where in Output the header's placeholders are.
    int64 NameTableOffsetAt = -1;
    int64 SectionTableOffsetAt = -1;
    int64 FooterOffsetAt = -1;
    int64 CompressedSizeAt = -1;
    int32 HeaderSize = 0;
};
