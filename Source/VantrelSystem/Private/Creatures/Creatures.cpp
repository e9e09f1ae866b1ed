/*
 * Gives access to creature data kept in a data table. On start the subsystem loads the configured
 * tables and copies each creature row into a map by row name; a later lookup asks an actor for its
 * creature type and finds the row of that name. Row names and the types that actors report
 * therefore have to match.
 */
#include "Creatures/CreatureInterface.h"
#include "Creatures/CreaturesSettings.h"
#include "Creatures/CreaturesSubsystem.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCreatureEntry, "VantrelSystem", [](auto& S) {
    QS_PROPERTY(S, Category);
    QS_PROPERTY(S, HealthType);
    QS_PROPERTY(S, bDrinkable);
    QS_PROPERTY(S, bAlwaysFullDrinking);
    QS_PROPERTY(S, bHasUnconsciousStage);
    QS_PROPERTY(S, CreatureSize);
    QS_PROPERTY(S, EscapeChance);
    QS_PROPERTY(S, EscapeChancePreset);
    QS_PROPERTY(S, ShortDrink_Time);
    QS_PROPERTY(S, UnconsciousDrink_Time);
    QS_PROPERTY(S, FullDrain_Time);
    QS_PROPERTY(S, UncontrolledDrink_Time);
    QS_PROPERTY(S, ShortDrink_Blood);
    QS_PROPERTY(S, UnconsciousDrink_Blood);
    QS_PROPERTY(S, FullDrain_Blood);
    QS_PROPERTY(S, bCountToInnocentKills);
})
QS_IMPLEMENT_STRUCT(FCreatureDrinkBloodPhaseData, "VantrelSystem", [](auto& S) {
    QS_PROPERTY(S, TotalSegmentTime);
    QS_PROPERTY(S, BloodSegmentGain);
})
QS_IMPLEMENT_STRUCT(FCreatureTypeContainer, "VantrelSystem", [](auto& S) { QS_PROPERTY(S, Creatures); })
QS_IMPLEMENT_CLASS(UCreatureInterface, "VantrelSystem")
QS_IMPLEMENT_CLASS(UCreaturesSettings, "VantrelSystem", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, CreaturesTable);
    QS_CONFIG_PROPERTY(C, CreaturesEscapeChanceTable);
})
QS_IMPLEMENT_CLASS(UCreaturesSubsystem, "VantrelSystem")

std::vector<FName> UCreaturesSettings::GetCreatureTypes()
{
    // Reads the settings' default object and loads the table on the spot, so the list is available
    // without a running subsystem. The call blocks until the table is in memory.
    const UDataTable* Table = GetDefault<UCreaturesSettings>()->CreaturesTable.LoadSynchronous();
    // A table built on another row struct gives an empty list, the same as no table at all.
    if (!Table || Table->GetRowStruct() != FCreatureEntry::StaticStruct())
    {
        return {};
    }
    return Table->GetRowNames();
}

void UCreaturesSubsystem::Initialize(FSubsystemCollectionBase&)
{
    const UCreaturesSettings* Settings = GetDefault<UCreaturesSettings>();
    LoadedCreaturesTable = Settings->CreaturesTable.LoadSynchronous();
    // Loaded ahead of the check below, so the escape chance presets are available even when the
    // creature table is rejected.
    LoadedCreaturesEscapeChancePresetsTable = Settings->CreaturesEscapeChanceTable.LoadSynchronous();
    // The cast in the loop is unchecked and is valid only because the row struct is compared here.
    // On a mismatch the map stays empty and every lookup reports failure.
    if (!LoadedCreaturesTable || LoadedCreaturesTable->GetRowStruct() != FCreatureEntry::StaticStruct())
    {
        return;
    }
    for (FName RowName : LoadedCreaturesTable->GetRowNames())
    {
        if (const auto* Row = static_cast<const FCreatureEntry*>(LoadedCreaturesTable->FindRowUnchecked(RowName)))
        {
            CreaturesEntryMap.emplace(RowName, *Row);
        }
    }
}

// Returns a copy of the row. Failure, whether the actor is no creature or its type has no row,
// gives a default entry, so bOutResult is the only way to tell it from real data.
FCreatureEntry UCreaturesSubsystem::GetCreatureEntryFromActor(const AActor* InActor, bool& bOutResult) const
{
    bOutResult = false;
    const auto* Creature = Cast<ICreatureInterface>(InActor);
    if (!Creature)
    {
        return FCreatureEntry();
    }
    const auto It = CreaturesEntryMap.find(Creature->GetCreatureType());
    if (It == CreaturesEntryMap.end())
    {
        return FCreatureEntry();
    }
    bOutResult = true;
    return It->second;
}
