#pragma once
// An actor stub's persistent record (type name "ActorStubPS"), kept by the persistency service under the stub's
// id. Plain data copied bytewise: a save holds its first 39 bytes as they lie in memory (little-endian); byte 36 is the
// quest-set level, zero in saves from before it.
#include "Core/EnumFlags.h"
#include "Core/Math.h"
#include "Object/ObjectMacros.h"

#include <limits>

class SaveArchiveBase;

// The flags of FActorStubPS::Flags. Saved: each keeps its bit.
enum class EActorStubRecordFlag : uint16
{
    // Pawn states a quest gave the NPC, applied again to every pawn the stub gets: hostile to the player, immortal
    // (keeps 1 health), invulnerable, and goes down unconscious instead of dying.
    HostileToPlayer = 0x1,
    Immortal = 0x2,
    Invulnerable = 0x4,
    // The character says idle lines on its own now and then (a quest switched it on).
    RandomizedChatter = 0x8,
    TorchLit = 0x10,
    TorchOnlyAtNight = 0x20,
    WantUnconscious = 0x40,
    // The NPC has begun using its assigned action point (the point's stub query answers false while it is clear).
    ActionPointUseStarted = 0x80,
    // The stub was placed by the spawn placement check.
    PlacedBySpawnCheck = 0x100,
    // A community entry created the stub; its stored inventory is refilled while this is set.
    CreatedByCommunity = 0x200,
    // The AI agent knows attack windows (its definition or spawn entry carries the tag). A bit of its own: on the
    // immortal bit it made every such NPC unkillable.
    AttackWindowPresent = 0x400,
    // The stub's state is not kept across a save: services leave its id out of their save blocks.
    Transient = 0x800,
};
using FActorStubRecordFlags = TEnumFlags<EActorStubRecordFlag>;

struct alignas(8) FActorStubPS
{
    QS_STRUCT(FActorStubPS)
    // The largest finite double in a component: no stored location.
    static constexpr double NoLocation = std::numeric_limits<double>::max();

    // Where the NPC is while its pawn is not spawned.
    FVector Location{NoLocation, NoLocation, NoLocation};
    // Degrees.
    float Yaw = 0.0f;
    // The persistent id of the assigned community object's root persistency component: written on every successful
    // assignment, 0 once a new one is requested; the stub finds its object again by it after a load.
    int32 CommunityObjectId = 0;
    // The slot in that object, 255 once a new assignment is requested.
    uint8 SlotIndex = 0;
    // What the stub's GetPersistentState answered.
    uint8 PersistentState = 0;
    // Cleared when an unsaved stub is destroyed. Saved as its 16 bits.
    FActorStubRecordFlags Flags;
    // The level a quest gave the NPC, applied again to every pawn the stub gets; 0: none (older saves hold 0 here).
    uint8 QuestLevel = 0;
    uint8 Unused[3] = {};

    bool HasLocation() const { return Location.X != NoLocation; }
};
static_assert(sizeof(FActorStubPS) == 40 && alignof(FActorStubPS) == 8, "the record's layout is its save format");

// Writes the record's first 39 bytes, or reads them back and clears byte 39. A location or yaw that is not a finite
// number fails the archive (a damaged save), leaving the record as it was.
bool SerializeActorStubPS(FActorStubPS& Record, SaveArchiveBase& Archive);
// Enters "ActorStubPS" in the table of persistent-state types (once per process).
void RegisterActorStubPersistentState();
