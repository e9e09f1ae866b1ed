#pragma once
// Counters of the game's save records damaged to values the game cannot reach, each with the reason its reader
// gives: the bundled game's tests load them through the real load, and the save reader's fuzz seeds start from them.
#include "Core/CoreTypes.h"
#include "SaveFileLayout.h"
#include "SaveReaderImpl.h"

#include <cstring>
#include <memory>
#include <vector>

struct FDamagedSaveCounter
{
    // One value written over the record, at an offset from the start of its section's data; a record whose
    // counter follows a byte array counted by a leading uint16 gives the offset from that array's end.
    struct FPatch
    {
        int32 Offset = 0;
        int32 Size = 4; // 1 or 4 bytes, little-endian
        int32 Value = 0;
    };

    const char* What;
    const char* Section;
    bool bAfterCountedBytes;
    std::vector<FPatch> Patches;
    const char* Reason;

    // Where the data of the savable's section begins in an uncompressed save (0 when it has none).
    static size_t SectionAt(const std::vector<uint8>& Save, const char* SectionName)
    {
        std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
        FSaveReaderImpl Reader(std::make_shared<const std::vector<uint8>>(Save), Scratch);
        return Reader.Open() && Reader.OpenSection("Root") && Reader.OpenSection(SectionName) ? size_t(Reader.Tell()) : 0;
    }

    // Writes the patches into the section of an uncompressed save; false when it has no such section or they do not fit.
    bool Apply(std::vector<uint8>& Save) const
    {
        const size_t SectionAt = FDamagedSaveCounter::SectionAt(Save, Section);
        if (SectionAt == 0)
            return false;
        std::vector<uint8>& Bytes = Save;
        size_t Base = SectionAt;
        if (bAfterCountedBytes)
        {
            if (SectionAt + 2 > Bytes.size())
                return false;
            Base += 2 + (size_t(Bytes[SectionAt]) | size_t(Bytes[SectionAt + 1]) << 8);
        }
        for (const FPatch& Patch : Patches)
        {
            if (Base + size_t(Patch.Offset) + size_t(Patch.Size) > Bytes.size())
                return false;
            std::memcpy(&Bytes[Base + size_t(Patch.Offset)], &Patch.Value, size_t(Patch.Size));
        }
        return true;
    }
};

// The character development record begins with its level, starting level, experience, trait points and spent
// trait points (four bytes each); the New Game+ record with its counter; the notification record is one bool32; the
// regions record ends its region levels with the locked region's index (one byte). The quest system's section follows
// its sketch names with the one saved path (a count, the top-level id and its end) and the waiting nodes' count: the
// first waiting node's path hash is 22 bytes on. The hub's section of a game that locked no tab is its two counts; the
// open-world journal's begins with its count of states.
inline const std::vector<FDamagedSaveCounter>& DamagedSaveCounters()
{
    static const std::vector<FDamagedSaveCounter> Rows = {
        {"a level far below 1", "CharacterDevelopmentSubsystem", false, {{0, 4, -2147483647}}, "level -2147483647 is outside 1 to"},
        {"level 0", "CharacterDevelopmentSubsystem", false, {{0, 4, 0}}, "level 0 is outside 1 to"},
        {"a level beyond any cap", "CharacterDevelopmentSubsystem", false, {{0, 4, 256}}, "level 256 is outside 1 to"},
        {"the largest level", "CharacterDevelopmentSubsystem", false, {{0, 4, 2147483647}}, "level 2147483647 is outside 1 to"},
        {"starting level 0", "CharacterDevelopmentSubsystem", false, {{4, 4, 0}}, "starting level 0 is outside 1 to"},
        {"a starting level far below 1", "CharacterDevelopmentSubsystem", false, {{4, 4, -2147483647 - 1}}, "starting level -2147483648 is outside 1 to"},
        {"negative experience above level 1", "CharacterDevelopmentSubsystem", false, {{0, 4, 2}, {8, 4, -1}}, "experience -1 is outside 0 to"},
        {"negative spent trait points", "CharacterDevelopmentSubsystem", false, {{16, 4, -5}}, "spent trait points -5 is outside 0 to"},
        {"a negative New Game+ counter", "QuillstoneNewGamePlusSubsystem", false, {{0, 4, -1}}, "New Game+ record: counter -1 is below 0"},
        {"the lowest New Game+ counter", "QuillstoneNewGamePlusSubsystem", false, {{0, 4, -2147483647 - 1}}, "counter -2147483648 is below 0"},
        {"a locked region index below none", "RegionsSubsystem", true, {{0, 1, -2}}, "locked region index -2 is not a region"},
        {"a waiting node naming a path never saved", "QuestSystemImpl", true, {{22, 4, 0x0BADF00D}}, "waiting nodes: path hash 0x"},
        {"a negative count of locked hub tabs", "HUBManagerSubystem", false, {{0, 4, -1}}, "HUB tabs: locked tabs: count -1 is not one the section can hold"},
        {"more blocked hub tabs than the section holds", "HUBManagerSubystem", false, {{4, 4, 1000000}},
         "HUB tabs: blocked tabs: count 1000000 is not one the section can hold"},
        {"a negative count of open-world states", "OpenWorldJournalImpl", false, {{0, 4, -1}}, "OpenWorldJournalImpl: mappin states count -1 does not fit"},
        {"more open-world states than the section holds", "OpenWorldJournalImpl", false, {{0, 4, 1000000}},
         "OpenWorldJournalImpl: mappin states count 1000000 does not fit"},
        {"a region-entered block flag that is neither 0 nor 1", "NotificationSubsystem", false, {{0, 4, 2}}, "bool stored as 2"},
    };
    return Rows;
}
