#pragma once
// Quest nodes that act on the pawns and NPCs of actor references, with the steps the game's framework keeps:
// teleporting every pawn and unspawned NPC of a reference, restoring a spline-driven actor after a load, and
// counting the NPCs a reaction-profile node has processed.
#include "AIReactionsConfig.h"
#include "Actors/ActorReference.h"
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Framework/TimerManager.h"
#include "OstraLoadingSystem.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <memory>
#include <vector>

class ACharacter;
class APawn;
class FQuestStubSetObserver;
class UOstraAIStub;
class UQuestComponent;

// Teleports the pawns of PawnRef to the actor of DestinationRef, optionally further along its facing and turned. Other
// pawns arrive at once and the node leaves through "Out" in its activation; the player is moved behind the loading
// screen once the destination has streamed in, and "Out" fires when no loading screen shows any more.
class UQuestNodeTeleportPawnToActor : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeTeleportPawnToActor, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeTeleported = -1;

    UQuestNodeTeleportPawnToActor();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // -1: the player arrived, "Out".
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    FActorReference PawnRef;
    FActorReference DestinationRef;
    bool bDefineOffsetDistanceOrRotation = false;
    // World units along the destination's facing.
    float OffsetDistance = 0.0f;
    // Degrees of yaw added to the destination's facing.
    float OffsetRotation = 0.0f;
};

// What the teleport pass has reached: 0 nothing yet, 1 teleported, 2 no pawn found, 3 a pawn's teleport failed.
namespace EQuestTeleportState
{
constexpr uint8 None = 0;
constexpr uint8 Teleported = 1;
constexpr uint8 NoPawnFound = 2;
constexpr uint8 TeleportFailed = 3;
} // namespace EQuestTeleportState

// The player's teleport, polled every 0.1 seconds:
//
//   Start -> streaming in (loading provider) -> teleported, waiting for the player -> screen going -> done (wakes -1)
//
// From the start until the player stands ready at the destination the controller keeps the loading screen up; the
// streaming source and the safety platform at the destination live from the start until the player is moved. Any
// other pawn is moved within Start, which leaves the controller done.
class UQuestNodeTeleportPawnToActor_Controller : public UQuestNodeController, public ILoadingProviderInterface
{
    QS_CLASS(UQuestNodeTeleportPawnToActor_Controller, UQuestNodeController)
public:
    static constexpr float PollSeconds = 0.1f;

    void Start(FQuestRunContext& Context) override;
    // Lets go of the polls, the streaming source, the safety platform and the loading screen; the node is not woken.
    void Stop(FQuestRunContext& Context) override;
    bool IsLoading() const override { return bHoldingLoadingScreen; }

    // Moves the unspawned NPCs of PawnRef first, then teleports its live pawns; reports "No pawn found" or
    // "Teleport failed" through the node afterwards. One failure does not stop the pass.
    void TeleportPawnsOfReference(const FActorReference& PawnRef);
    // The player's poll: once the destination has streamed in, moves the player there and lets go of the streaming
    // source and the safety platform, then waits for the player to stand ready.
    void CheckIfStreamInCompleted();

    AActor* TeleportSafetyPlatform = nullptr;
    ACharacter* TargetCharacter = nullptr;
    uint8 TeleportState = EQuestTeleportState::None;
    // Set by the controller's start when DestinationRef names an actor.
    bool bDestinationKnown = false;
    FVector DestinationLocation;
    FRotator DestinationRotation;
    // The teleport has ended (or could not begin): the node leaves through "Out".
    bool bDone = false;

private:
    // Location and rotation moved by the node's offsets (pitch and roll always become 0).
    void ApplyOffsets(FVector& Location, FRotator& Rotation, double HeightOffset) const;
    // One pawn to the destination (its own place without one), the movement off meanwhile; sets TeleportState.
    void TeleportPawn(APawn& Pawn);
    void StartPlayerTeleport(ACharacter& Player);
    void CheckIfPlayerReady();
    void CheckIfLoadingScreenGone();
    void ReleaseStreaming();
    void SetHoldingLoadingScreen(bool bHold);
    void Poll(void (UQuestNodeTeleportPawnToActor_Controller::*Step)());

    FGuid StreamingSource;
    FTimerHandle PollTimer;
    bool bHoldingLoadingScreen = false;
};

// Calls ResolvedCallback for each actor of a reference now, then RegisteredCallback for each actor of the
// reference whose quest component registers later.
class FQuestActorReferenceWatcher
{
public:
    using FActorCallback = std::function<void(AActor*)>;
    FQuestActorReferenceWatcher(UWorld* InWorld, const FActorReference& InReference) : World(InWorld), Reference(InReference) {}
    ~FQuestActorReferenceWatcher();
    FQuestActorReferenceWatcher(const FQuestActorReferenceWatcher&) = delete;
    FQuestActorReferenceWatcher& operator=(const FQuestActorReferenceWatcher&) = delete;

    void Start(FActorCallback ResolvedCallback, FActorCallback RegisteredCallback);

private:
    void OnRegistered(UQuestComponent* Component);
    UWorld* World = nullptr;
    FActorReference Reference;
    FActorCallback Registered;
    TWeakObjectPtr<UObject> Observer;
    FDelegateHandle Handle;
};

// Drives a scripted actor along a spline (wisps) through its blueprint events: "In" starts watching the actor of
// SplinePathRef, "Move Actor To Next Point", "Show Actor" and "Hide Actor" call "Quest_MoveWisps",
// "Quest_UnhideVFX" and "Quest_HideVFX" on it, "Stop" fires "Stopped" and lets the controller call
// "Quest_FinishBP". A restored activation also calls "Quest_UnhideVFX".
class UQuestNodeControlActorOnSpline : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeControlActorOnSpline, UQuestNodeWaitingBase)
public:
    UQuestNodeControlActorOnSpline();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    FActorReference SplinePathRef;
};

class UQuestNodeControlActorOnSpline_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeControlActorOnSpline_Controller, UQuestNodeController)
public:
    // Calls "Quest_FinishBP" on the controlled actor.
    void Stop(FQuestRunContext& Context) override;
    // The start's part here: keeps the restore flag and watches SplinePathRef (once).
    void StartWatching(bool bRestoringSave);
    // The first live actor becomes the controlled one; after a load it is told "Quest_LoadPosition".
    void OnSplineActorResolved(AActor* Actor);
    // Runs the controlled actor's blueprint event of that name; reports "Actor not found", "Event [%s] not found"
    // or "Event [%s] is not a BP event" when it cannot.
    void CallActorEvent(FName EventName);

    TWeakObjectPtr<AActor> ControlledActor;
    bool bRestoringSave = false;
    std::unique_ptr<FQuestActorReferenceWatcher> Watcher;
};

// Base of the nodes that give every NPC of their references a reaction setting: "In" fires "Out" and waits until
// as many NPCs as there are valid references were reached, then "Completed" (together with "Out" when that happens
// within the activation); "Stop" fires "Stopped". The waiting state is the node's own (no controller).
class UQuestNodeReactionProfileForNPCsBase : public UQuestNodeWaitingBase_TEMP
{
    QS_CLASS(UQuestNodeReactionProfileForNPCsBase, UQuestNodeWaitingBase_TEMP)
public:
    static constexpr int32 WakeCompleted = -1;

    UQuestNodeReactionProfileForNPCsBase();
    ~UQuestNodeReactionProfileForNPCsBase() override;
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // -1: "Completed", finishing.
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Drops the watcher.
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;

    // The stub waiter's lost callback: an NPC lost before the end must be processed again.
    void OnStubLost() { --ProcessedCount; }
    // Counts the NPC as reached and gives it the node's setting; the last one wakes a waiting node.
    void ApplyToStub(UOstraAIStub& Stub);

    std::vector<UBaseStubReference*> NPCReferences;
    // The valid references handled, and the NPCs processed so far.
    int32 ExpectedCount = 0;
    int32 ProcessedCount = 0;
    // Follows the NPCs of the community references while the node waits.
    std::unique_ptr<FQuestStubSetObserver> NPCWatcher;

protected:
    // The node's setting on one agent.
    virtual void ApplySetting(UOstraAIStub& Stub) = 0;

private:
    bool bInActivation = false;
    bool bWaiting = false;
};

class UQuestNodeResetReactionProfileForNPCs : public UQuestNodeReactionProfileForNPCsBase
{
    QS_CLASS(UQuestNodeResetReactionProfileForNPCs, UQuestNodeReactionProfileForNPCsBase)
protected:
    // The agent's own configuration again.
    void ApplySetting(UOstraAIStub& Stub) override;
};

class UQuestNodeSetReactionProfileForNPCs : public UQuestNodeReactionProfileForNPCsBase
{
    QS_CLASS(UQuestNodeSetReactionProfileForNPCs, UQuestNodeReactionProfileForNPCsBase)
public:
    // The reactions configuration class to set: its class default object becomes the agent's configuration.
    TSubclassOf<UAIReactionsConfig> ReactionProfile;

protected:
    void ApplySetting(UOstraAIStub& Stub) override;
};

// The agents' situation filter through the AI's reactions.
class UQuestNodeSetReactionFilterForNPCs : public UQuestNodeReactionProfileForNPCsBase
{
    QS_CLASS(UQuestNodeSetReactionFilterForNPCs, UQuestNodeReactionProfileForNPCsBase)
public:
    EOstraAISituationsFilterMode FilterMode = EOstraAISituationsFilterMode::Default;
    FGameplayTagContainer Situations;

protected:
    void ApplySetting(UOstraAIStub& Stub) override;
};
