#pragma once
// Shared types of the game clock.
#include "Content/DataTable.h"

QS_ENUM(EQuestTimeProgressionType, uint8, None = 0, Minimal = 1, Small = 2, Medium = 3, Large = 4, Huge = 5, HalfDay = 6, FullDay = 7, Custom = 8)

// One row of the time-progression table: how far a type of progression moves the clock.
struct FQuestTimeProgressionTypeDefinition : public FTableRowBase
{
    QS_DERIVED_STRUCT(FQuestTimeProgressionTypeDefinition, FTableRowBase)
    // Segments the clock advances; only this drives the clock.
    uint8 TimeSegments = 0;
    EQuestTimeProgressionType TimeProgressionType = EQuestTimeProgressionType::None;
    // Descriptive only.
    uint8 Hours = 0;
    uint8 Minutes = 0;
};
