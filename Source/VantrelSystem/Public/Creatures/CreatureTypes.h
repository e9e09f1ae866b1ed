#pragma once
// What the game knows about a kind of creature: a row of the designers' creatures table, keyed by the
// creature type's name.
#include "Content/DataTable.h"

#include <set>

QS_ENUM(ECreatureCategoryType, uint8, None = 0, Human = 1, Animal = 2, Monster = 3)
QS_ENUM(EHealthType, uint8, Health = 0, Aether = 1, Blood = 2)
QS_ENUM(ECreatureSizeType, uint8, None = 0, Small = 1, Medium = 2, Large = 3, Max = 4)

struct FCreatureEntry : public FTableRowBase
{
    QS_DERIVED_STRUCT(FCreatureEntry, FTableRowBase)
    ECreatureCategoryType Category = ECreatureCategoryType::None;
    EHealthType HealthType = EHealthType::Health;
    bool bDrinkable = true;
    bool bAlwaysFullDrinking = true;
    bool bHasUnconsciousStage = true;
    ECreatureSizeType CreatureSize = ECreatureSizeType::Small;
    // Chance to escape from blood drinking, or a row of the escape-chance curve table.
    float EscapeChance = 0.0f;
    FName EscapeChancePreset;
    // Seconds of each way of drinking.
    float ShortDrink_Time = 3.0f;
    float UnconsciousDrink_Time = 6.0f;
    float FullDrain_Time = 9.0f;
    float UncontrolledDrink_Time = 5.0f;
    // Blood each way of drinking yields (1 is a full bar).
    float ShortDrink_Blood = 0.25f;
    float UnconsciousDrink_Blood = 0.5f;
    float FullDrain_Blood = 1.0f;
    bool bCountToInnocentKills = false;
};

struct FCreatureDrinkBloodPhaseData : public FTableRowBase
{
    QS_DERIVED_STRUCT(FCreatureDrinkBloodPhaseData, FTableRowBase)
    float TotalSegmentTime = 2.0f;
    float BloodSegmentGain = 0.25f;
};

// The creature types an entry applies to.
struct FCreatureTypeContainer
{
    QS_STRUCT(FCreatureTypeContainer)
    std::set<FName> Creatures;
    bool Contains(FName CreatureType) const { return Creatures.count(CreatureType) > 0; }
};
