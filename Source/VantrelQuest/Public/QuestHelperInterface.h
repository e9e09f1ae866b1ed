#pragma once
// The quest helper, a game-instance service: the game-side state of quest nodes and conditions that must outlive
// an activation and go into every save (AND joins, OR and do-once counts, closed gates, inspection-cancellable
// nodes, latched final conditions, cinematic-dialogue resume points), and two relays between nodes and the game
// (the end of an NPC's escape, designer scripts' named pings). Records are keyed by their node's key and compared
// field by field; searches are linear over small arrays. Game thread only; the implementation is UQuestHelperImpl.
#include "QuestHelperTypes.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <optional>

class AActor;
class UEventLevelSequencePlayer;
class UQuestNode;

class UQuestHelperInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UQuestHelperInterface, UGameInstanceSubsystem)
public:
    using FNpcEscapeListener = TDelegate<void(AActor* Npc)>;
    using FBlueprintPingListener = TDelegate<void(FName Ping)>;

    // Play of a world begins and ends: registers with the save system (and the persistency cache with the world's
    // persistency system); unregisters and forgets every record.
    virtual void OnBeginPlay() = 0;
    virtual void OnEndPlay() = 0;

    // A copy of the record; a zeroed one with the key is added first when there is none.
    virtual FAndNodeSaveData GetAndNodeSaveData(const FQuestNodeKey& Key) = 0;
    // Overwrites the record of the same key; nothing when there is none.
    virtual void SetAndNodeSaveData(const FAndNodeSaveData& Record) = 0;
    // The last record takes its place.
    virtual void RemoveAndNodeSaveData(const FQuestNodeKey& Key) = 0;
    virtual FOrNodeSaveData GetOrNodeSaveData(const FQuestNodeKey& Key) = 0;
    virtual void SetOrNodeSaveData(const FOrNodeSaveData& Record) = 0;
    // Nothing is created for a key without a record.
    virtual std::optional<FCinematicDialogueNodeSaveData> GetCinematicDialogueNodeSaveData(const FQuestNodeKey& Key) const = 0;
    // Overwrites, or adds when absent.
    virtual void SetCinematicDialogueNodeSaveData(const FCinematicDialogueNodeSaveData& Record) = 0;
    virtual void RemoveCinematicDialogueNodeSaveData(const FQuestNodeKey& Key) = 0;
    // As the AND records (created with the value false); set only overwrites.
    virtual FLogicalConditionSaveData GetLogicalConditionSaveData(const FQuestNodeRuntimeId& Key) = 0;
    virtual void SetLogicalConditionSaveData(const FLogicalConditionSaveData& Record) = 0;
    virtual void RemoveLogicalConditionSaveData(const FQuestNodeRuntimeId& Key) = 0;
    // Gates are open unless listed; a key is listed once.
    virtual void AddClosedGateNodeId(const FQuestNodeKey& Key) = 0;
    virtual void RemoveClosedGateNodeId(const FQuestNodeKey& Key) = 0;
    virtual bool DoesClosedGateNodeIdExist(const FQuestNodeKey& Key) const = 0;
    // Listed once, for the whole playthrough.
    virtual void SetInspectionCancellable(const FQuestNodeKey& Key) = 0;
    virtual bool IsInspectionCancellable(const FQuestNodeKey& Key) const = 0;
    // One listener per actor (a later one replaces it); a null actor is ignored.
    virtual void RegisterNpcEscape(AActor* Npc, FNpcEscapeListener Listener) = 0;
    virtual void UnregisterNpcEscape(AActor* Npc) = 0;
    // Calls the actor's listener when it is bound.
    virtual void OnNpcEscapeEnded(AActor* Npc) = 0;
    // Duplicates are kept; unregistering removes every listener of the key.
    virtual void RegisterBlueprintPingListener(const FQuestNodeRuntimeId& Key, FBlueprintPingListener Listener) = 0;
    virtual void UnregisterBlueprintPingListener(const FQuestNodeRuntimeId& Key) = 0;
    // Calls every bound listener with the ping, in registration order.
    virtual void OnBlueprintPingFired(FName Ping) = 0;

    // "Quest helper: AND a, OR o, closed gates g, inspection i, logical l, dialogue d": the records held.
    virtual FString DescribeRecords() const = 0;

    // A quest's level sequence started or stopped playing: its player, and whether it plays in cinematic mode.
    TMulticastDelegate<void(UEventLevelSequencePlayer* SequencePlayer, bool bInCinematicMode)> OnQuestSequencePlayed;
    TMulticastDelegate<void(UEventLevelSequencePlayer* SequencePlayer, bool bInCinematicMode)> OnQuestSequenceStopped;
};

// The helper of the game instance the node's quest system runs in, or null.
UQuestHelperInterface* GetQuestHelper(const UQuestNode* Node);
