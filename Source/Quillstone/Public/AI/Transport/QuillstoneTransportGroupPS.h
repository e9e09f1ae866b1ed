#pragma once
// A transport formation group's saved state (type name "QuillstoneTransportGroupPS"): where the group and its
// columns stood, and each member's slot, state, place, health and situation filter.
//
// In a save, from SavingTransportGroupState: LastDirection, LastPosition, SpawnPosition, GroupPosition (vectors);
// an int32 column count, per column Position and Direction, an int32 count and that many Turns; an int32 member
// count, per member PositionIndex, Type, PawnState (int32 each), then from SavingOstraFormationPawnPosition Location
// (vector), Rotation (rotator), Health (float), then from TransportReactionFilters the filter mode (byte), an int32
// tag count and the tag names; then from TransportRememberingSpawnState bSpawned (int32 0/1). An older save leaves
// the record as it is. A negative count, a count larger than the bytes left can hold, or a stored bSpawned above 1
// fails the archive and applies nothing; so does a value the game cannot have written, named with its field: a
// place or direction beyond the world's bounds, a member's PositionIndex outside -1 to the last slot a formation can
// have, a Type other than 0 or 1, an unknown PawnState or FilterMode, a Rotation that is not finite, a Health outside
// 0 to 100. The owner is never saved.
#include "Core/Math.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"
#include "OstraFormationTypes.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class SaveArchiveBase;
class UQuillstoneFormationGroup;

// One member of the group, by its index in the group's member list.
struct FQuillstoneTransportMemberPS
{
    QS_STRUCT(FQuillstoneTransportMemberPS)

    // The member's slot within its type, and its type (0 guard, 1 transport member).
    int32 PositionIndex = 0;
    int32 Type = 0;
    EOstraFormationPawnState PawnState = EOstraFormationPawnState::NotExisting;
    // The member's health fraction as its combat component answers it; 0 for a dead member.
    float Health = 100.0f;
    FVector Location;
    FRotator Rotation;
    // The situation filter the member's reactions use.
    uint8 FilterMode = 0;
    FGameplayTagContainer FilterTags;

    bool operator==(const FQuillstoneTransportMemberPS&) const = default;
};

struct FQuillstoneTransportGroupPS
{
    QS_STRUCT(FQuillstoneTransportGroupPS)

    FVector LastDirection;
    FVector LastPosition;
    FVector SpawnPosition;
    FVector GroupPosition;
    // Only each column's Position, Direction and Turns are saved.
    std::vector<FOstraFormationGroup_ColumnData> Columns;
    std::vector<FQuillstoneTransportMemberPS> Members;
    // The group's members were spawned: a loaded game spawns them again.
    bool bSpawned = false;
    // The group the record belongs to while it is in the world; not saved.
    TWeakObjectPtr<UQuillstoneFormationGroup> Owner;
};

// Writes or reads the record (the layout above); false when the archive failed.
bool SerializeTransportGroupPS(FQuillstoneTransportGroupPS& Record, SaveArchiveBase& Archive);
