#pragma once
// The slot layout of a formation: where each marching slot sits relative to its column, and the slots the game's
// transports give their payload pawns.
#include "Content/DataAsset.h"
#include "Object/ObjectMacros.h"

#include <vector>

// One slot: X is the lateral offset in steps of 60 world units to the right of the marching direction (X × 60
// along (d.y, −d.x, 0)); Y the column counted from the front, column n marching n × 180 behind column 0.
struct FOstraFormationPositionDefinition
{
    QS_STRUCT(FOstraFormationPositionDefinition)

    int8 X = 0;
    int8 Y = 0;
};

struct FOstraFormationFormationSlotDefinition
{
    QS_STRUCT(FOstraFormationFormationSlotDefinition)

    FOstraFormationPositionDefinition Position;
};

class UOstraFormationDefinition : public UDataAsset
{
    QS_CLASS(UOstraFormationDefinition, UDataAsset)
public:
    // The most slots of either kind content may give (a slot's offsets are bytes): more are refused at load.
    static constexpr int32 MaxSlots = 256;
    // The guards' slots, laid out by the formation group in this order (slot index = position index).
    std::vector<FOstraFormationFormationSlotDefinition> FormationSlots;
    // The slots the game's transports give their payload pawns.
    std::vector<FOstraFormationFormationSlotDefinition> TransportSlots;
};

// What a formation group's FormationDefinition names.
class UOstraFormationDataDefinition : public UDataAsset
{
    QS_CLASS(UOstraFormationDataDefinition, UDataAsset)
public:
    UOstraFormationDefinition* Formation = nullptr;
};
