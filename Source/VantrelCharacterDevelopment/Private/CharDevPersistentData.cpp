/*
 * Stores the character's development record and the quick-slot presets as versioned binary data
 * and reads them back. Write lays the fields down in one fixed order; Read takes them in that
 * order and uses the save version to pass over what an older save lacks, so a new field needs the
 * same place in both and a version test in Read. Lists are a count followed by their elements, and
 * a count is checked against the remaining data before it is used. Failures are left in the
 * archive's error state, which the caller has to check, since fields read before the failure keep
 * their new values.
 */
#include "CharDevPersistentData.h"
#include "SaveGame/Archive.h"
#include "Core/StringUtils.h"
#include "SaveVersion.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr uint16 V(ESaveVersion Version) { return uint16(Version); }

// Smallest stored size of a name, whatever the archive's name handling.
constexpr int64 MinNameBytes = 1;

// Reads a count and checks that Count elements of at least MinBytes each fit in what is left; -1 on refusal.
int32 ReadCount(FArchive& Ar, int64 MinBytes)
{
    int32 Count = 0;
    Ar << Count;
    // Without this test a damaged count could lead to a huge allocation or a very long loop in the
    // callers.
    if (Ar.IsError() || !Ar.IsCountPlausible(Count, MinBytes))
    {
        return -1;
    }
    return Count;
}

void WriteLevels(FArchive& Ar, const FTraitLevelMap& Map)
{
    int32 Count = Map.Num();
    Ar << Count;
    for (const auto& [Key, Value] : Map)
    {
        // The archive operator takes a variable it could also write to, so the map's constant key
        // and value are copied first.
        FName Name = Key;
        int32 Level = Value;
        Ar << Name << Level;
    }
}

// Replaces the map as a whole. A refused count leaves it untouched; an error among the entries
// ends the loop and shows in the archive's error state.
void ReadLevels(FArchive& Ar, FTraitLevelMap& Map)
{
    // An entry takes at least 1 byte of name and 4 bytes of level, so 20 bytes left cannot hold
    // more than 4 entries.
    const int32 Count = ReadCount(Ar, MinNameBytes + 4);
    if (Count < 0)
    {
        return;
    }
    FTraitLevelMap Read;
    for (int32 I = 0; I < Count && !Ar.IsError(); ++I)
    {
        FName Name;
        int32 Level = 0;
        Ar << Name << Level;
        Read.Add(Name, Level);
    }
    Map = std::move(Read);
}

void WriteNames(FArchive& Ar, const std::vector<FName>& Names)
{
    int32 Count = int32(Names.size());
    Ar << Count;
    for (FName Name : Names)
    {
        Ar << Name;
    }
}

// False when the archive refused the count.
bool ReadNames(FArchive& Ar, std::vector<FName>& Names)
{
    const int32 Count = ReadCount(Ar, MinNameBytes);
    if (Count < 0)
    {
        return false;
    }
    // The whole list is allocated up front, which is acceptable only because the count has already
    // been checked.
    Names.assign(size_t(Count), FName());
    for (FName& Name : Names)
    {
        Ar << Name;
    }
    return !Ar.IsError();
}

// The names go through a separate array, so a failed read leaves the set as it was. Adding them in
// stored order restores the insertion order that ToArray wrote.
void ReadNameSet(FArchive& Ar, FInsertionOrderNameSet& Set)
{
    std::vector<FName> Names;
    if (!ReadNames(Ar, Names))
    {
        return;
    }
    Set.Empty();
    for (FName Name : Names)
    {
        Set.Add(Name);
    }
}
} // namespace

std::vector<FName> FInsertionOrderNameSet::ToArray() const
{
    std::vector<FName> Names;
    Names.reserve(size_t(Map.Num()));
    for (const auto& Entry : Map)
    {
        Names.push_back(Entry.first);
    }
    return Names;
}

void FCharDevPersistentData::Write(FArchive& Ar) const
{
    // Write is const but the archive needs variables it could write to, hence the local copies.
    int32 Level = CurrentLevel, Starting = StartingLevel, XP = CurrentXP, Points = TraitPoints, Spent = SpentTraitPoints;
    uint8 Modes = EnabledModes;
    Ar << Level << Starting << XP << Points << Spent << Modes;
    WriteLevels(Ar, TraitLevels);
    WriteLevels(Ar, OnceBoughtTraitLevels);
    WriteNames(Ar, UnhiddenTraits.ToArray());
    WriteLevels(Ar, UnblockedTraitLevels);
    WriteLevels(Ar, ViewedUnblockedTraits);
    WriteLevels(Ar, DiscoveredUnblockedTraits);
    WriteNames(Ar, EquippedTraits.ToArray());
    int32 TypeCount = UserEquippedTraits.Num();
    Ar << TypeCount;
    for (const auto& [Type, Traits] : UserEquippedTraits)
    {
        ECharacterDevelopmentAbilityType Key = Type;
        Ar << Key;
        // Empty slots are written as well, because a trait's position in this list is its slot
        // number.
        WriteNames(Ar, Traits);
    }
    bool bDemo = bUseDemoActiveAbilities;
    uint8 Types = EnabledAbilityTypes;
    Ar << bDemo << Types;
}

namespace
{
// Refuses a counter outside what the game can reach, naming it: a damaged level would otherwise be climbed one
// step at a time by the next experience.
void CheckCounter(FArchive& Ar, const char* What, int32 Value, int64 Low, int64 High)
{
    // An archive that has already failed keeps its first error, so the message names the counter
    // that went wrong first.
    if (!Ar.IsError() && (Value < Low || Value > High))
    {
        Ar.SetError(QS::Printf("Character development record: %s %d is outside %lld to %lld", What, Value, (long long)Low, (long long)High));
    }
}
} // namespace

// Members for which the save has no data keep their values, except where an older layout gives
// them a substitute below.
void FCharDevPersistentData::Read(FArchive& Ar, uint16 SaveVersion, int32 LevelCap)
{
    if (SaveVersion < V(ESaveVersion::SavingCharacterDevelopment))
    {
        return;
    }
    // Keeps the range for levels from being empty: a cap of 0 or less becomes 1, and level 1 is
    // still accepted.
    LevelCap = std::clamp(LevelCap, 1, MaxLevelCap);
    Ar << CurrentLevel;
    CheckCounter(Ar, "level", CurrentLevel, 1, LevelCap);
    if (SaveVersion >= V(ESaveVersion::SavingCharDevStartingLevel))
    {
        Ar << StartingLevel;
        CheckCounter(Ar, "starting level", StartingLevel, 1, LevelCap);
    }
    if (SaveVersion < V(ESaveVersion::SavingCharacterDevelopmentv2))
    {
        // The old layout kept two experience values and two counters no longer used; its points are given back.
        int32 XPA = 0, XPB = 0, Unused = 0;
        Ar << XPA << XPB << Unused << Unused;
        // Added in 64 bits and then limited: 2,000,000,000 twice makes 4,000,000,000, which is
        // stored as 2,147,483,647 instead of overflowing.
        CurrentXP = int32(std::clamp<int64>(int64(XPA) + int64(XPB), INT32_MIN, INT32_MAX));
        CheckCounter(Ar, "experience", CurrentXP, CurrentLevel == 1 ? INT32_MIN : 0, INT32_MAX);
        TraitPoints = 123;
        SpentTraitPoints = 0;
        // These names are not kept, but they must be read so that the archive stands behind the
        // record for whatever is read next.
        std::vector<FName> Discarded;
        ReadNames(Ar, Discarded);
        return;
    }
    Ar << CurrentXP << TraitPoints << SpentTraitPoints << EnabledModes;
    // Experience goes below zero only at level 1; points are spent, never given back below zero.
    CheckCounter(Ar, "experience", CurrentXP, CurrentLevel == 1 ? INT32_MIN : 0, INT32_MAX);
    CheckCounter(Ar, "spent trait points", SpentTraitPoints, 0, INT32_MAX);
    ReadLevels(Ar, TraitLevels);
    if (SaveVersion >= V(ESaveVersion::SavingOnceBoughtTraits))
    {
        ReadLevels(Ar, OnceBoughtTraitLevels);
    }
    else
    {
        // Saves without this map count the levels owned now as the ones bought once.
        OnceBoughtTraitLevels = TraitLevels;
    }
    ReadNameSet(Ar, UnhiddenTraits);
    if (SaveVersion >= V(ESaveVersion::UnblockingTraits))
    {
        ReadLevels(Ar, UnblockedTraitLevels);
    }
    if (SaveVersion >= V(ESaveVersion::SavingViewedUnblockedTraits))
    {
        ReadLevels(Ar, ViewedUnblockedTraits);
    }
    if (SaveVersion >= V(ESaveVersion::SavingDiscoveredUnblockedTraits))
    {
        ReadLevels(Ar, DiscoveredUnblockedTraits);
    }
    else
    {
        // Saves without a discovered list take what was viewed as discovered.
        DiscoveredUnblockedTraits = ViewedUnblockedTraits;
    }
    if (SaveVersion >= V(ESaveVersion::SavingEquippedTraits))
    {
        ReadNameSet(Ar, EquippedTraits);
    }
    if (SaveVersion >= V(ESaveVersion::SavingUserEquippedTraits))
    {
        // An entry is at least a 1-byte type and the 4-byte count of its names.
        const int32 Count = ReadCount(Ar, 1 + 4);
        if (Count >= 0)
        {
            TInsertionOrderMap<ECharacterDevelopmentAbilityType, std::vector<FName>> Read;
            for (int32 I = 0; I < Count && !Ar.IsError(); ++I)
            {
                ECharacterDevelopmentAbilityType Type = ECharacterDevelopmentAbilityType::None;
                std::vector<FName> Traits;
                Ar << Type;
                // The result can be ignored here: a failure is in the archive's error state, which
                // ends the loop.
                ReadNames(Ar, Traits);
                Read.Add(Type, std::move(Traits));
            }
            UserEquippedTraits = std::move(Read);
        }
    }
    if (SaveVersion >= V(ESaveVersion::SavingCharacterDevelopmentAAType))
    {
        Ar << bUseDemoActiveAbilities;
    }
    if (SaveVersion >= V(ESaveVersion::SavingCharacterDevelopmentAATrees))
    {
        Ar << EnabledAbilityTypes;
    }
}

// The count is stored in 16 bits, so more than 65,535 presets are refused with false before
// anything is written.
bool WriteQuickslotPresets(FArchive& Ar, const std::vector<FQuickslotPreset>& Presets)
{
    if (Presets.size() > std::numeric_limits<uint16>::max())
    {
        return false;
    }
    uint16 Count = uint16(Presets.size());
    Ar << Count;
    if (Count != 0)
    {
        // The presets are written as raw memory, so the size, order and padding of the struct's
        // members are part of the save format. The cast is needed because SerializeBytes takes a
        // writable pointer for both directions.
        Ar.SerializeBytes(const_cast<FQuickslotPreset*>(Presets.data()), int64(Count) * int64(sizeof(FQuickslotPreset)));
    }
    return true;
}

void ReadQuickslotPresets(FArchive& Ar, uint16 SaveVersion, std::vector<FQuickslotPreset>& Presets)
{
    if (SaveVersion < V(ESaveVersion::SavingCharDevQuickslots))
    {
        return;
    }
    uint16 Count = 0;
    Ar << Count;
    // A count of zero leaves the caller's presets as they are, just like an error or a refused
    // count.
    if (Ar.IsError() || Count == 0 || !Ar.IsCountPlausible(Count, int64(sizeof(FQuickslotPreset))))
    {
        return;
    }
    std::vector<FQuickslotPreset> Read(Count);
    Ar.SerializeBytes(Read.data(), int64(Count) * int64(sizeof(FQuickslotPreset)));
    // The presets are replaced only after the whole block has been read, so a short archive cannot
    // leave them half filled.
    if (!Ar.IsError())
    {
        Presets = std::move(Read);
    }
}
