#pragma once
// The hunger levels of the vampire and what each level does: a row of the designers' hunger table, and the blood
// thresholds at which the levels begin.
#include "Content/DataTable.h"

class UVampireUrgeEffectDataAsset;

// How hungry the vampire is; Max counts the levels and is never a level.
QS_ENUM(EVampireHunger, uint8, Low = 0, Medium = 1, High = 2, Max = 3)
QS_ENUM(EVampireHungerCondition, uint8, AtLeast = 0, Below = 1)

// What one hunger level does. The table's row names are not used: a row is keyed by its own level.
struct FVampireHungerRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FVampireHungerRow, FTableRowBase)
    EVampireHunger VampireHungerLevel = EVampireHunger::Low;
    // Probability that a drink turns uncontrolled: 0 or below never, 1 or above always.
    float ChanceToLoseControl = 1.0f;
    float ChromaticAberrationStrength = 1.0f;
    // The urge widget effect of the level, and the one shown even while the normal one is hidden.
    UVampireUrgeEffectDataAsset* VampireUrgeEffect = nullptr;
    UVampireUrgeEffectDataAsset* AlwaysVisibleVampireUrgeEffect = nullptr;
};

// Thresholds in blood-bar segments (2.5: two full segments and half the third); at or below one, that hunger.
// HighHunger is meant to lie below MediumHunger.
struct FBloodBarVampireHungerSegments
{
    QS_STRUCT(FBloodBarVampireHungerSegments)
    float MediumHunger = 2.0f;
    float HighHunger = 1.0f;
};
