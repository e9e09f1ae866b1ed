#pragma once
// The creatures' data, loaded once from the settings' table when the game starts.
#include "Creatures/CreatureTypes.h"
#include "Framework/Subsystems.h"

#include <unordered_map>

class AActor;

class UCreaturesSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UCreaturesSubsystem, UGameInstanceSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // The row of the actor's creature type; bOutResult false and the default row for anything else (no actor,
    // not a creature, a type without a row): callers test bOutResult, not the values.
    FCreatureEntry GetCreatureEntryFromActor(const AActor* InActor, bool& bOutResult) const;

    UDataTable* LoadedCreaturesTable = nullptr;
    UObject* LoadedCreaturesEscapeChancePresetsTable = nullptr;
    std::unordered_map<FName, FCreatureEntry> CreaturesEntryMap;
};
