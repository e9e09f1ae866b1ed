#pragma once
// The game-side state of quest nodes and conditions that outlives an activation, as the quest helper keeps and
// saves it. Every record is keyed by its node's key (the hash of its graph instance's path and its id), so each
// instantiation of a sub-sketch has its own.
#include "Content/DataTable.h"
#include "Core/Guid.h"
#include "Object/SoftObjectPtr.h"
#include "_New/QuestRuntimeTypes.h"

class AActor;

// An AND node's join: which inputs have arrived (bit n for input n) and whether a one-invocation AND has fired.
struct FAndNodeSaveData
{
    FQuestNodeKey Key;
    uint32 InputMask = 0;
    bool bFired = false;
    bool operator==(const FAndNodeSaveData&) const = default;
};

// How often an OR node fired, for good; a do-once node keeps 0 or 1 here.
struct FOrNodeSaveData
{
    FQuestNodeKey Key;
    int32 Count = 0;
    bool operator==(const FOrNodeSaveData&) const = default;
};

// The last value of a final child of a logical condition, under the child's runtime id (owning node's key, the
// child's condition id): restored by forcing the child true after a load.
struct FLogicalConditionSaveData
{
    FQuestNodeRuntimeId Key;
    bool bValue = false;
    bool operator==(const FLogicalConditionSaveData&) const = default;
};

// Where a cinematic dialogue node resumes: its dialogue node and the line it reached.
struct FCinematicDialogueNodeSaveData
{
    FQuestNodeKey Key;
    FGuid NodeGuid;
    FGuid LineId;
    bool operator==(const FCinematicDialogueNodeSaveData&) const = default;
};

// A row of the persistency cache: an actor that may not be loaded, and its persistent id.
struct FSoftObjectPtrPersistentCacheRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FSoftObjectPtrPersistentCacheRow, FTableRowBase)
    TSoftObjectPtr<AActor> ActorPtr;
    FGuid PersistentActorGuid;
};
