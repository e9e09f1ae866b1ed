#pragma once
// The map-pin service's save record (section "MappinSystemImpl"): the quests' overrides, the player's marker, the
// tracked pin and the map's filter choices. The pins themselves are not saved: the registries make them again with
// the same identifiers. Each field is read only from the save version that added it; a field not read keeps the
// value the record holds.
#include "MappinTypes.h"

#include <map>
#include <set>

class SaveArchiveBase;

struct FMappinSystemSaveRecord
{
    // 1 shown, 2 hidden, by quest.
    std::map<FGuid, uint8> QuestStartStates;
    // By mappin reference.
    std::map<FGuid, bool> QuestMappinSwitches;
    FMappinInstanceId UserMappin;
    FVector UserLocation = FVector::ZeroVector();
    FMappinInstanceId TrackedMappin;
    bool bHideCompleted = false;
    uint8 CurrentFilterIndex = 0;
    std::set<EMappinType> FilteredTypes;
    std::set<EMappinState> FilteredStates;
    std::set<FMappinInstanceId> PreviouslySeen;

    // Every field in order; false when the archive refused (a location that is not finite).
    bool Write(SaveArchiveBase& Archive) const;
    // False with the archive's error set, naming the section and the field, when a count is negative or larger than
    // the section can hold (nothing is allocated for it and nothing further is read), or a value is refused.
    bool Read(SaveArchiveBase& Archive);
};
