#pragma once
// The two save blocks of the ability system, as plain data: the persistent effects every owner had running (the
// ability subsystem's block) and the attribute values kept per owner (the attribute save system's block). Both are
// little-endian with int32 counts of names and records and uint16 counts of each record's arrays; each is read only
// from the save version that introduced it. Owners are the int32 persistent ids of their persistency components.
#include "Core/Name.h"

#include <bit>
#include <vector>

class SaveArchiveBase;

// The start of a persistent effect, 8 bytes as saved: game-clock milliseconds (int64) for an infinite effect,
// real-time seconds (an IEEE double) for an effect with a duration. Which one it holds follows from the effect.
struct FEffectStartTime
{
    uint64 Bits = 0;

    static FEffectStartTime FromMilliseconds(int64 Milliseconds) { return {std::bit_cast<uint64>(Milliseconds)}; }
    static FEffectStartTime FromSeconds(double Seconds) { return {std::bit_cast<uint64>(Seconds)}; }
    int64 AsMilliseconds() const { return std::bit_cast<int64>(Bits); }
    double AsSeconds() const { return std::bit_cast<double>(Bits); }
    bool operator==(const FEffectStartTime&) const = default;
};

// The effects one owner had running: indices into the block's names, with the parallel start times.
struct FSavedPersistentEffects
{
    int32 OwnerId = 0;
    std::vector<int32> EffectIndices;
    std::vector<FEffectStartTime> StartTimes;
    bool operator==(const FSavedPersistentEffects&) const = default;
};

struct FPersistentEffectsSaveBlock
{
    // The primary asset names of the effects; records hold indices into it.
    std::vector<FName> Names;
    std::vector<FSavedPersistentEffects> Records;

    // False (and the archive's error) for an array above 65,535 entries, which its 16-bit count cannot hold.
    bool Write(SaveArchiveBase& Archive) const;
    // From SavingPersistentGamplayEffects on; older saves read nothing (an empty block, true). False, with the
    // archive's error, for a negative count, a count beyond the bytes left, or parallel arrays of different lengths.
    bool Read(SaveArchiveBase& Archive);
};

// The attribute values one owner keeps: ESavedAttributeType values (each at most once) with the parallel values.
struct FSavedAttributes
{
    int32 OwnerId = 0;
    std::vector<int32> Types;
    std::vector<float> Values;
    bool operator==(const FSavedAttributes&) const = default;
};

struct FAttributesSaveBlock
{
    std::vector<FSavedAttributes> Records;

    bool Write(SaveArchiveBase& Archive) const;
    // From SavingAttributes on; otherwise as FPersistentEffectsSaveBlock::Read.
    bool Read(SaveArchiveBase& Archive);
};
