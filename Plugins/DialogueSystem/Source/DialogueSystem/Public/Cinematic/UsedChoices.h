#pragma once
// The choice lines the player has used, by choice node: what makes a used line look used the next time the node is
// shown, and what the cinematic subsystem's save section holds.
//
// Section layout (little-endian): int32 record count, then per record a uint64 node key, a uint16 hash count and
// that many uint32 line hashes.
#include "Core/CoreTypes.h"
#include "Core/Guid.h"

#include <vector>

class SaveArchiveBase;

struct FUsedChoiceRecord
{
    // XXH3-64 of the choice node GUID's 16 bytes.
    uint64 ChoiceNodeKey = 0;
    // Per used line, the low 32 bits of CityHash64 of its GUID's 16 bytes; each once.
    std::vector<uint32> UsedLineHashes;
    bool operator==(const FUsedChoiceRecord&) const = default;
};

namespace UsedChoices
{
// A GUID's 16 bytes as they are hashed: its four words, each little-endian, A first.
uint64 HashChoiceNode(const FGuid& NodeGuid);
uint32 HashLine(const FGuid& LineGuid);

// Adds the line to the node's record (making the record when missing); a hash already there is not added again.
void MarkUsed(std::vector<FUsedChoiceRecord>& Records, const FGuid& NodeGuid, const FGuid& LineGuid);
bool IsUsed(const std::vector<FUsedChoiceRecord>& Records, const FGuid& NodeGuid, const FGuid& LineGuid);

void Write(SaveArchiveBase& Archive, const std::vector<FUsedChoiceRecord>& Records);
// Appends the section's records (without merging them with those held); false and nothing appended when the section
// is cut short or holds a count it cannot.
bool Read(SaveArchiveBase& Archive, std::vector<FUsedChoiceRecord>& InOutRecords);
} // namespace UsedChoices
