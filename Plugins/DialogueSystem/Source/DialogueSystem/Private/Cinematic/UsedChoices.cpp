/*
 * Keeps track of which lines of which choice nodes have been used, and moves that list in and out
 * of a save archive. Nodes and lines are stored as hashes of their GUIDs, so marking, querying and
 * saved data all depend on GuidBytes and the two hash functions staying the same. MarkUsed extends
 * the record it finds for a node, while Read appends whole records to a list that may already hold
 * some.
 */
#include "Cinematic/UsedChoices.h"
#include "Core/Hash.h"
#include "SaveArchiveBase.h"

#include <algorithm>
#include <array>

namespace
{
std::array<uint8, 16> GuidBytes(const FGuid& Guid)
{
    std::array<uint8, 16> Bytes{};
    const uint32 Words[4] = {Guid.A, Guid.B, Guid.C, Guid.D};
    for (int Word = 0; Word < 4; ++Word)
    {
        for (int Byte = 0; Byte < 4; ++Byte)
        {
            // Shifting puts the lowest byte first whatever the machine's own byte order, so the
            // hashes stay the same across platforms: a word of 0x11223344 becomes 44 33 22 11.
            Bytes[size_t(Word * 4 + Byte)] = uint8(Words[Word] >> (Byte * 8));
        }
    }
    return Bytes;
}

// The pointer goes into the vector, so it is valid only until the vector next grows. If a key
// repeats, the first record wins.
FUsedChoiceRecord* FindRecord(std::vector<FUsedChoiceRecord>& Records, uint64 Key)
{
    const auto Found = std::find_if(Records.begin(), Records.end(), [Key](const FUsedChoiceRecord& Record) { return Record.ChoiceNodeKey == Key; });
    return Found == Records.end() ? nullptr : &*Found;
}
} // namespace

uint64 UsedChoices::HashChoiceNode(const FGuid& NodeGuid)
{
    const std::array<uint8, 16> Bytes = GuidBytes(NodeGuid);
    return XXH3Hash64(Bytes.data(), Bytes.size());
}

uint32 UsedChoices::HashLine(const FGuid& LineGuid)
{
    const std::array<uint8, 16> Bytes = GuidBytes(LineGuid);
    // Keeps the low 32 bits of the 64-bit hash. Lines are only ever compared within records of one
    // node key.
    return uint32(CityHash64(Bytes.data(), Bytes.size()));
}

void UsedChoices::MarkUsed(std::vector<FUsedChoiceRecord>& Records, const FGuid& NodeGuid, const FGuid& LineGuid)
{
    const uint64 Key = HashChoiceNode(NodeGuid);
    const uint32 Hash = HashLine(LineGuid);
    if (FUsedChoiceRecord* Record = FindRecord(Records, Key))
    {
        if (std::find(Record->UsedLineHashes.begin(), Record->UsedLineHashes.end(), Hash) == Record->UsedLineHashes.end())
        {
            Record->UsedLineHashes.push_back(Hash);
        }
        return;
    }
    Records.push_back({Key, {Hash}});
}

bool UsedChoices::IsUsed(const std::vector<FUsedChoiceRecord>& Records, const FGuid& NodeGuid, const FGuid& LineGuid)
{
    const uint64 Key = HashChoiceNode(NodeGuid);
    const uint32 Hash = HashLine(LineGuid);
    // Records loaded on top of others may repeat a key: any of them counts.
    return std::any_of(Records.begin(), Records.end(), [&](const FUsedChoiceRecord& Record) {
        return Record.ChoiceNodeKey == Key && std::find(Record.UsedLineHashes.begin(), Record.UsedLineHashes.end(), Hash) != Record.UsedLineHashes.end();
    });
}

void UsedChoices::Write(SaveArchiveBase& Archive, const std::vector<FUsedChoiceRecord>& Records)
{
    int32 Count = int32(Records.size());
    Archive << Count;
    for (const FUsedChoiceRecord& Record : Records)
    {
        // Read loads through the same operator, so it needs variables it could write to; the const
        // record's values go through locals.
        uint64 Key = Record.ChoiceNodeKey;
        // A node has far fewer lines than a count can say; more would not read back.
        uint16 HashCount = uint16(std::min<size_t>(Record.UsedLineHashes.size(), 0xFFFF));
        Archive << Key << HashCount;
        for (uint16 Index = 0; Index < HashCount; ++Index)
        {
            uint32 Hash = Record.UsedLineHashes[Index];
            Archive << Hash;
        }
    }
}

bool UsedChoices::Read(SaveArchiveBase& Archive, std::vector<FUsedChoiceRecord>& InOutRecords)
{
    int32 Count = 0;
    Archive << Count;
    // A record is at least its key and its hash count.
    if (Archive.IsError() || !Archive.IsCountPlausible(Count, 10))
    {
        return false;
    }
    // Records gather in a local list first, so a failure part-way leaves InOutRecords as it was.
    std::vector<FUsedChoiceRecord> Read;
    Read.reserve(size_t(Count));
    for (int32 Index = 0; Index < Count; ++Index)
    {
        FUsedChoiceRecord Record;
        uint16 HashCount = 0;
        Archive << Record.ChoiceNodeKey << HashCount;
        if (Archive.IsError() || !Archive.IsCountPlausible(HashCount, 4))
        {
            return false;
        }
        // Sized only after the count read from the archive has passed the check above, made with 4
        // bytes per hash.
        Record.UsedLineHashes.resize(HashCount);
        for (uint32& Hash : Record.UsedLineHashes)
        {
            Archive << Hash;
        }
        if (Archive.IsError())
        {
            return false;
        }
        Read.push_back(std::move(Record));
    }
    InOutRecords.insert(InOutRecords.end(), Read.begin(), Read.end());
    return true;
}
