#pragma once
// The community row: one group of characters of a community table (row structure "CommunityRow"), what they are,
// where they spawn, how they come back and what each phase of the day asks of them.
#include "AIReactionsConfig.h"
#include "CommunityTypes.h"
#include "Content/DataTable.h"
#include "Object/InstancedStruct.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "PopulationSpawnTypes.h"

class UAnimMontage;
class UObject;

// How a pawn is brought into the world.
QS_ENUM(ESpawnStyle, uint8, Hidden = 0, Animation = 1, Instant = 2, Auto = 3)
// What an NPC is to its community; roles above Crowd_NoSave persist their stubs (odd ids, records kept).
QS_ENUM(ENPCRole, uint8, Filler_NoSave = 0, Crowd_NoSave = 1, Scene_PartialSave = 2, Encounter_PartialSave = 3, Quest_FullSave = 4,
        Follower_FullSave = 5)
// How much the population wants the NPC's pawn, most first.
QS_ENUM(ESpawnPriority, uint8, AlwaysSpawned = 0, Quest = 1, Default = 2, Background = 3, Last = 4)

struct FCommunityRow : FTableRowBase
{
    QS_DERIVED_STRUCT(FCommunityRow, FTableRowBase)
    // The pawn class and the pawn definition of the characters; none when unset.
    TSoftClassPtr<UObject> PawnClass;
    TSoftClassPtr<UObject> PawnDefinition;
    // The NPC's AI definition and AI reactions classes; none when unset.
    TSoftClassPtr<UObject> AIDefinition;
    TSubclassOf<UAIReactionsConfig> AIReactions;
    FGameplayTag AIFaction;
    FGameplayTagContainer AITags;
    ENPCRole NPCRole = ENPCRole::Crowd_NoSave;
    ESpawnPriority SpawnPriority = ESpawnPriority::Default;
    // The kind of object the characters first go to (None: no spawn object).
    ECommunityObjectType SpawnPlace = ECommunityObjectType::SpawnPoint;
    ESpawnStyle SpawnStyle = ESpawnStyle::Hidden;
    // Played as the pawn appears, before the definition's own.
    TSoftObjectPtr<UAnimMontage> SpawnMontage;
    ERespawnPolicy RespawnPolicy = ERespawnPolicy::DoNotRespawn;
    FGameplayTag SpawnpointTag;
    FGameplayTag DespawnWaypointTag;
    std::vector<FCommunityPhase> Phases;
    bool bIgnoreGuardAreas = false;
    FGameplayTag DefaultGuardAreaTag;
    FSpawnLevelSettings SpawnLevelSettings;
    // The row's population-extension record (an FPopulationExtensionConfig or a child): its extension class handles
    // the stub and pawn events of the row's spawns; empty for none.
    FInstancedStruct PopulationExtensionConfig;
    bool bIsOpenWorldEncounter = false;
    bool bPlayerCanEasilyEscape = false;

    // The row's stubs go to the world's crowd instead of the population: it has an extension configuration record
    // (with or without a class) and exactly one phase, and that phase's behaviour is Crowd.
    bool IsCrowdRow() const
    {
        return PopulationExtensionConfig.IsValid() && PopulationExtensionConfig.GetMemory() && Phases.size() == 1 && Phases[0].CommunityBehavior == ECommunityBehavior::Crowd;
    }

    // The phase of that index; null outside Phases.
    const FCommunityPhase* GetPhase(int32 Index) const { return Index >= 0 && Index < int32(Phases.size()) ? &Phases[size_t(Index)] : nullptr; }
};
