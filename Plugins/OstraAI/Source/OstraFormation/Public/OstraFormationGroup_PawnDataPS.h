#pragma once
// The persistent record of a formation's pawn positions, written by hand: two identifying vectors, then a signed
// 32-bit count and that many positions. The game's transports decide what the two vectors identify and when the
// record is written.
#include "Core/Math.h"

#include <vector>

class FArchive;

struct FOstraFormationGroup_PawnDataPS
{
    FVector PrimaryKey;
    FVector SecondaryKey;
    std::vector<FVector> Positions;

    // Writes or reads the record. A count below 0, or larger than the bytes left can hold, puts a loading archive
    // in error before anything is allocated; Positions is then empty.
    void Serialize(FArchive& Ar);
    bool operator==(const FOstraFormationGroup_PawnDataPS&) const = default;
};
