#pragma once
// What the New Game+ checks read of a save without loading it: the facts database's section and the counter at
// the start of the New Game+ service's section. Plain data; counts are checked against the bytes that remain.
#include "Core/Name.h"
#include "Tags/GameplayTagContainer.h"

#include <unordered_map>

class SaveArchiveBase;

// The facts section: a uint16 version (1), an int32 count, then pairs of fact key (HashFactTag) and value.
struct FFactsSaveRecord
{
    static constexpr uint16 Version = 1;
    static FName SectionName();

    std::unordered_map<uint32, int32> Facts;

    void Write(SaveArchiveBase& Archive) const;
    // False for another version, a negative count or one that does not fit what remains.
    bool Read(SaveArchiveBase& Archive);
    // Some tag of the container holds a value above 0.
    bool AnyFactAboveZero(const FGameplayTagContainer& Tags) const;
};

// Both read inside an open save's root. The facts section, or false when the save has none or it is damaged.
bool ReadFactsSection(SaveArchiveBase& Archive, FFactsSaveRecord& Out);
// The counter at the start of the New Game+ service's section; -1 when the save has no such section.
int32 ReadNewGamePlusCounter(SaveArchiveBase& Archive);
// The New Game+ service's section name (its class name).
FName NewGamePlusSectionName();
