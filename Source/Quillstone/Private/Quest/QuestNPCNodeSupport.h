#pragma once
// The running state of the NPC quest nodes that needs the game's characters: watching the NPCs of a node's
// reference, giving each its order once its AI stub is ready, and the order steps several node kinds share.
#include "Core/Name.h"
#include "OstraAITagListenerHandle.h"
#include "QuestNodeIntermediateBases.h"

#include <functional>
#include <vector>

class AQuillstoneAIControllerBase;
class AQuillstoneCharacterBase;
class UOstraAIStub;
class UWorld;
class FGameplayTag;
class FGameplayTagContainer;
struct FActorReference;
struct FOstraAIEvent;

namespace QuestNPCNodes
{
// The world the node runs in: its quest system's, else its own.
UWorld* NodeWorld(const UQuestNodeNPCBase& Node);

// Starts the node's NPC watcher: nothing without a world, with NPCReference unset or a watcher already there.
// Every game character of the reference that is present now, then every one that spawns, reaches OnNPCFound;
// every one that despawns reaches OnNPCLost.
void StartWatching(UQuestNodeNPCBase& Node);
// Calls OnNPCFound for every game character of the watcher's spawned stubs (nothing without a watcher).
void FindPresentNPCs(UQuestNodeNPCBase& Node);
// What the base does when an NPC is found: ApplyToNPC at once when the character's AI stub is ready, else once the
// AI has initialised the stub of that id. Nothing without a world, with NPCReference unset or without an AI stub.
void ApplyWhenReady(UQuestNodeNPCBase& Node, int32 StubId, AQuillstoneCharacterBase* Character);

// Appends the AI stubs the reference stands for (also those not spawned) that Stubs does not hold yet, in the
// reference's order.
void AppendAIStubs(UWorld* World, const FActorReference& Reference, std::vector<UOstraAIStub*>& Stubs);

// Wakes the node through its quest system at the (negative) input code.
void Wake(UQuestNodeNPCBase& Node, int32 Code);

// Registers the handler for the tags with the world's AI; answers an empty handle without an AI.
FOstraAITagListenerHandle Listen(UQuestNodeNPCBase& Node, const FGameplayTagContainer& Tags, std::function<void(const FOstraAIEvent&)> Handler);
void StopListening(const UQuestNodeNPCBase& Node, FOstraAITagListenerHandle& Handle);
// Tells the stub of the event through the AI's report to one stub; nothing without an AI or a stub.
void ReportEventToStub(UOstraAIStub* Stub, const FGameplayTag& EventTag);

// The stub's character and game AI controller; null when there is none.
AQuillstoneCharacterBase* CharacterOf(const UOstraAIStub* Stub);
AQuillstoneAIControllerBase* ControllerOf(const AQuillstoneCharacterBase* Character);
// The AI stub of a driven stub id, through the world's population; null when it is gone.
UOstraAIStub* FindStub(const UQuestNodeNPCBase& Node, int32 StubId);

// A mode flag on the controller's blackboard ("LeaderMode", "FollowerMode").
void SetBlackboardFlag(AQuillstoneAIControllerBase& Controller, FName Key, bool bValue);
// The follower part of the character's movement (its traversal tick) and its "Follower" animation-tick request.
void SetFollowerMovement(AQuillstoneCharacterBase& Character, bool bEnable);
// The controller's brain starts its logic over.
void RestartLogic(AQuillstoneAIControllerBase& Controller);
} // namespace QuestNPCNodes
