#include "Creatures/CreatureInterface.h"
#include "Creatures/CreaturesSettings.h"
#include "Creatures/CreaturesSubsystem.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCreatureEntry, "VantrelSystem", [](auto& S) {
    S.Property("Category", &FCreatureEntry::Category);
    S.Property("HealthType", &FCreatureEntry::HealthType);
    S.Property("bDrinkable", &FCreatureEntry::bDrinkable);
    S.Property("bAlwaysFullDrinking", &FCreatureEntry::bAlwaysFullDrinking);
    S.Property("bHasUnconsciousStage", &FCreatureEntry::bHasUnconsciousStage);
    S.Property("CreatureSize", &FCreatureEntry::CreatureSize);
    S.Property("EscapeChance", &FCreatureEntry::EscapeChance);
    S.Property("EscapeChancePreset", &FCreatureEntry::EscapeChancePreset);
    S.Property("ShortDrink_Time", &FCreatureEntry::ShortDrink_Time);
    S.Property("UnconsciousDrink_Time", &FCreatureEntry::UnconsciousDrink_Time);
    S.Property("FullDrain_Time", &FCreatureEntry::FullDrain_Time);
    S.Property("UncontrolledDrink_Time", &FCreatureEntry::UncontrolledDrink_Time);
    S.Property("ShortDrink_Blood", &FCreatureEntry::ShortDrink_Blood);
    S.Property("UnconsciousDrink_Blood", &FCreatureEntry::UnconsciousDrink_Blood);
    S.Property("FullDrain_Blood", &FCreatureEntry::FullDrain_Blood);
    S.Property("bCountToInnocentKills", &FCreatureEntry::bCountToInnocentKills);
})
QS_IMPLEMENT_STRUCT(FCreatureDrinkBloodPhaseData, "VantrelSystem", [](auto& S) {
    S.Property("TotalSegmentTime", &FCreatureDrinkBloodPhaseData::TotalSegmentTime);
    S.Property("BloodSegmentGain", &FCreatureDrinkBloodPhaseData::BloodSegmentGain);
})
QS_IMPLEMENT_STRUCT(FCreatureTypeContainer, "VantrelSystem", [](auto& S) { S.Property("Creatures", &FCreatureTypeContainer::Creatures); })
QS_IMPLEMENT_CLASS(UCreatureInterface, "VantrelSystem")
QS_IMPLEMENT_CLASS(UCreaturesSettings, "VantrelSystem", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("CreaturesTable", &UCreaturesSettings::CreaturesTable);
    C.ConfigProperty("CreaturesEscapeChanceTable", &UCreaturesSettings::CreaturesEscapeChanceTable);
})
QS_IMPLEMENT_CLASS(UCreaturesSubsystem, "VantrelSystem")

std::vector<FName> UCreaturesSettings::GetCreatureTypes()
{
    const UDataTable* Table = GetDefault<UCreaturesSettings>()->CreaturesTable.LoadSynchronous();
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
    LoadedCreaturesEscapeChancePresetsTable = Settings->CreaturesEscapeChanceTable.LoadSynchronous();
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

FCreatureEntry UCreaturesSubsystem::GetCreatureEntryFromActor(const AActor* InActor, bool& bOutResult) const
{
    bOutResult = false;
    const auto* Creature = dynamic_cast<const ICreatureInterface*>(InActor);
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
