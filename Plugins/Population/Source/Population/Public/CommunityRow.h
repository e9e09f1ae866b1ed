#pragma once
// The community row that made a stub: one group of characters of a community table. Declared with what the characters
// read; the rest of the row waits until the population exists.
#include "Object/InstancedStruct.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"

class UAnimMontage;
class UObject;

// How a pawn is brought into the world.
QS_ENUM(ESpawnStyle, uint8, Hidden = 0, Animation = 1, Instant = 2, Auto = 3)
// What an NPC is to its community; roles above Crowd_NoSave persist their stubs (odd ids, records kept).
QS_ENUM(ENPCRole, uint8, Filler_NoSave = 0, Crowd_NoSave = 1, Scene_PartialSave = 2, Encounter_PartialSave = 3, Quest_FullSave = 4,
        Follower_FullSave = 5)
// How much the population wants the NPC's pawn, most first.
QS_ENUM(ESpawnPriority, uint8, AlwaysSpawned = 0, Quest = 1, Default = 2, Background = 3, Last = 4)

struct FCommunityRow
{
    // The NPC's AI definition and pawn definition classes; none when unset.
    TSoftClassPtr<UObject> AIDefinition;
    TSoftClassPtr<UObject> PawnDefinition;
    ENPCRole NPCRole = ENPCRole::Crowd_NoSave;
    ESpawnPriority SpawnPriority = ESpawnPriority::Default;
    ESpawnStyle SpawnStyle = ESpawnStyle::Hidden;
    // Played as the pawn appears, before the definition's own.
    TSoftObjectPtr<UAnimMontage> SpawnMontage;
    // Made for a population-area entry of kind Crowd: the row's stubs go to the world's crowd.
    bool bCrowdRow = false;
    // The entry's population extension object (the crowd's spawn data: its tags and name say whether its NPCs are
    // a threat); null for none.
    UObject* PopulationExtension = nullptr;
    // The row's population-extension record (an FPopulationExtensionConfig or a child): its extension class handles
    // the stub and pawn events of the row's spawns; empty for none.
    FInstancedStruct PopulationExtensionConfig;
};
