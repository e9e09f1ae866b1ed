#pragma once
// The NPCs of NPCReference walk to the actor of TargetRef: "Out" at once, "Finished" when one's move ends (the
// event UEvent_MoveWithCallbackEnded on the event bus of its AI controller).
#include "Actors/ActorReference.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNodeIntermediateBases.h"

#include <map>

class UOstraCharacterMovementProfile;

class UQuestNodeNPCMoveToActor : public UQuestNodeNPCBase
{
    QS_CLASS(UQuestNodeNPCMoveToActor, UQuestNodeNPCBase)
public:
    static constexpr int32 WakeMoveFinished = -1;

    UQuestNodeNPCMoveToActor();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // -1: stops the catching-up timer, "Finished".
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;

    void OnTargetResolved(AActor* Target) override;
    void OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) override;
    // Drops the NPC; the last one lost stops the catching-up timer.
    void OnNPCLost(int32 StubId) override;
    void ApplyToNPC(int32 StubId, UOstraAIStub* Stub) override;
    // The catching-up timer is running.
    bool IsTracking() const { return TrackTimer.IsValid(); }
    // One catching-up pass: every driven NPC farther than PlayerTooFarDistance from the player is put on the
    // navigation mesh that distance away from the player, on its side.
    void BringNPCsCloser();

    FActorReference TargetRef;
    // The move keeps heading for where the target is now.
    bool bShouldTrackPosition = false;
    // The NPC keeps following the target once there.
    bool bShouldFollowTarget = false;
    bool bUseFastActionPointExitMode = true;
    // Scales the pushed profile's speeds (1: as authored).
    float MovementSpeedMultiplier = 1.0f;
    UOstraCharacterMovementProfile* MovementProfile = nullptr;
    // Seconds between catching-up passes while tracking.
    float TeleportToPlayerInterval = 1.0f;
    // World units: an NPC farther than this from the player is brought closer.
    float PlayerTooFarDistance = 3000.0f;

    // --- running state, never saved ---
    TWeakObjectPtr<AActor> Target;
    FTimerHandle TrackTimer;

private:
    void StopTracking();
    void Unsubscribe(int32 StubId);
    // The move-finished listener on the event bus of each NPC's controller.
    std::map<int32, std::pair<TWeakObjectPtr<UObject>, FDelegateHandle>> MoveEndedHandles;
};
