#pragma once
// The run-time records and states of a formation group: where each slot sits, its columns and the marching point.
#include "Core/Math.h"
#include "Object/ObjectMacros.h"

#include <vector>

QS_ENUM(EOstraFormationState, uint8, Active = 0, Paused = 1, InCombat = 2, ForceActive = 3, ForcePaused = 4)
// The areas around a group that the game's area queries are asked about.
QS_ENUM(EOstraFormationAreaType, uint8, Alert = 0, Guard = 1, HardGuard = 2, CombatArea = 3, ActivationArea = 4)
// NotExisting → Spawning (requested) → Active (placed) ⇄ Fighting; Dead stays until a respawn; Disabled leaves the
// slots.
QS_ENUM(EOstraFormationPawnState, uint8, NotExisting = 0, Spawning = 1, Active = 2, Fighting = 3, Dead = 4, Disabled = 5)

// Where one slot sits: its column, its index within the column and its lateral offset (the slot's X).
struct FOstraFormationGroup_PositionData
{
    QS_STRUCT(FOstraFormationGroup_PositionData)

    int32 Column = 0;
    int32 Row = 0;
    int32 RowPosition = 0;
};

// One column of the formation: it follows the column ahead of it (column 0 the marching point) through the turn
// points that column passed.
struct FOstraFormationGroup_ColumnData
{
    QS_STRUCT(FOstraFormationGroup_ColumnData)

    FVector Position;
    FVector Direction;
    // The X of each slot of the column, in slot order.
    std::vector<int8> PositionModifiers;
    int8 ColumnPosition = 0;
    // The current world position of each slot; filled by the first movement update.
    std::vector<FVector> RowPositions;
    // Turn points the column still has to pass, oldest first.
    std::vector<FVector> Turns;
};

struct FOstraFormationGroup_FormationPositionData
{
    QS_STRUCT(FOstraFormationGroup_FormationPositionData)

    // Where the group's spawners stand and spawn.
    FVector SpawnPosition;
    // The last marching direction and point the owner gave; they stand in for zero ones.
    FVector LastDirection;
    FVector LastPosition;
};
