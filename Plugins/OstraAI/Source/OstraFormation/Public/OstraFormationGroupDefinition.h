#pragma once
// The pawns of a formation group, one entry per pawn in slot order.
#include "Content/DataAsset.h"
#include "Core/Math.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "PopulationSpawnTypes.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UCommunityNPCDefinitionBase;
class UOstraCharacterMovementProfile;

// The alert levels (the game's byte alert stages) between which a pawn exists. A group that reports no alert level
// (−1) spawns every pawn; a minimum above the maximum never spawns while the group reports a level.
struct FOstraFormationPawnDefinition_AlertSpawnInformation
{
    QS_STRUCT(FOstraFormationPawnDefinition_AlertSpawnInformation)

    uint8 MinimalAlertLevelToSpawn = 0;
    uint8 MaximalAlertLevelToSpawn = 0;
};

struct FOstraFormationPawnDefinition
{
    QS_STRUCT(FOstraFormationPawnDefinition)

    // What the population spawner spawns for this slot.
    TSoftClassPtr<UCommunityNPCDefinitionBase> NPCDefinitionClass;
    // The AI definition given to the spawned NPC.
    TSoftClassPtr<UObject> AIDefinitionClass;
    FGameplayTag QuestTag;
    EHostileOverride OverrideIsEnemy = EHostileOverride::Default;
    // When a dead pawn of this slot comes back.
    ERespawnType RespawnType = ERespawnType::None;
    // Amplitude of the pawn's random sway about its slot, in the movement's steering units: X lateral, Y forward.
    FVector2D Sterring = FVector2D(0.0, 0.0);
    FOstraFormationPawnDefinition_AlertSpawnInformation AlertLevels;
    FSpawnLevelSettings SpawnLevelSettings;
    // Pushed on the pawn's movement while direct steering drives it; none keeps the pawn's own.
    UOstraCharacterMovementProfile* MovementProfile = nullptr;
    FGameplayTag AIFaction;
    // The reaction configuration class of the spawned NPC.
    TSubclassOf<UObject> ReactionConfig;
    // The pawn may take another free slot of its type.
    bool bAllowChangePositionInFormation = false;
};

class UOstraFormationGroupDefinition : public UDataAsset
{
    QS_CLASS(UOstraFormationGroupDefinition, UDataAsset)
public:
    // The most pawns content may give a group, one for each slot it can have: more are refused at load.
    static constexpr int32 MaxPawns = 256;
    std::vector<FOstraFormationPawnDefinition> Pawns;
};
