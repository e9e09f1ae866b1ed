#pragma once
// The facts section of a save: a uint16 version (1), an int32 count, then count pairs of uint32 fact key
// (HashFactTag) and int32 value, little-endian. The facts database reads and writes it, and so does whoever looks
// at a previous playthrough's facts without loading it.
#include "Core/Name.h"
#include "Tags/GameplayTagContainer.h"

#include <unordered_map>

class SaveArchiveBase;

enum class EFactsRecordRead : uint8
{
    Read,
    // A section of a version this build does not know: nothing was read.
    OtherVersion,
    // Cut short, or a count the section cannot hold: nothing was kept.
    Damaged,
};

struct FFactsSaveRecord
{
    static constexpr uint16 Version = 1;
    // The facts database's class name.
    static FName SectionName();

    std::unordered_map<uint32, int32> Facts;

    void Write(SaveArchiveBase& Archive) const;
    // Replaces Facts with the section's on Read; leaves them empty otherwise.
    EFactsRecordRead ReadRecord(SaveArchiveBase& Archive);
    bool Read(SaveArchiveBase& Archive) { return ReadRecord(Archive) == EFactsRecordRead::Read; }
    // Some tag of the container holds a value above 0.
    bool AnyFactAboveZero(const FGameplayTagContainer& Tags) const;
};
