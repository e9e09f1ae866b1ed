/*
 * Picks a value for a level by having FLevelStatsTable turn the level into an index into Entries.
 */
#include "Data/CombatValuesPerLevel.h"
#include "LevelStatsTable.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCombatValueForLevel, "VantrelCombat", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FCombatValuesPerLevel, "VantrelCombat", [](auto& S) { QS_PROPERTY(S, Entries); })

float FCombatValuesPerLevel::GetValueForLevel(float Level) const
{
    const int32 Index = FLevelStatsTable::GetRowIndex(Level, int32(Entries.size()));
    // INDEX_NONE has to be caught before the cast to size_t, which would turn a negative index
    // into a huge one; the result is then 0.
    return Index == INDEX_NONE ? 0.0f : Entries[size_t(Index)].Value;
}
