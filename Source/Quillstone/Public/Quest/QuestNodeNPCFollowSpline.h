#pragma once
// The NPCs of NPCReference lead the player along a quest spline path: "Out" at once, "Player Too Far" (staying)
// each time the player leaves the follow area, "Finished" when a leader stops following.
#include "Actors/ActorReference.h"
#include "Object/WeakObjectPtr.h"
#include "OstraAIBoard.h"
#include "OstraAITagListenerHandle.h"
#include "QuestNodeIntermediateBases.h"

#include <map>

class AQuestSplinePath;
class UOstraCharacterMovementProfile;
struct FOstraAIEvent;

class UQuestNodeNPCFollowSpline : public UQuestNodeNPCBase
{
    QS_CLASS(UQuestNodeNPCFollowSpline, UQuestNodeNPCBase)
public:
    static constexpr int32 WakePlayerTooFar = -1;
    static constexpr int32 WakeFinished = -2;

    UQuestNodeNPCFollowSpline();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // -1 "Player Too Far" (staying), -2 "Finished".
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Releases every leader, stops listening and watching.
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;

    // Keeps the first quest spline path; NPCs found before it get their order then.
    void OnTargetResolved(AActor* Target) override;
    // Waits for the spline: an NPC found before it is given its order when the spline arrives.
    void OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) override;
    void OnNPCLost(int32 StubId) override;
    void ApplyToNPC(int32 StubId, UOstraAIStub* Stub) override;

    // The leader's AI events: StopFollowing finishes (-2) and takes the leader out of leader mode, ExitFollowArea
    // wakes at -1, Teleport moves the leader ahead along its spline.
    void OnFollowSplineEvent(const FOstraAIEvent& Event);

    // The path to lead along: an actor reference to an AQuestSplinePath.
    FActorReference SplinePathRef;
    // The leader waits while the player lags behind.
    bool bWaitForPlayer = true;
    // World units: how far the player may wander from the leader.
    float PlayerWanderOffRadius = 500.0f;
    // World units added to PlayerWanderOffRadius for the leader's stop distance.
    float LeaderStopOffset = 100.0f;
    // World units: a player farther than this raises the leader's "too far" event.
    float PlayerToFarEventRadius = 1000.0f;
    // Seconds the waiting leader takes before it turns to the player.
    float TimeToTurnToPlayer = 0.0f;
    bool bMoveBackwards = false;
    bool bLoopMovementOnSpline = false;
    bool bShouldForceSpeed = false;
    EOstraAIFollowerSpeed ForceSpeed = EOstraAIFollowerSpeed::Run;
    // Pushed on the leader's movement while it leads (none: its own).
    UOstraCharacterMovementProfile* OverrideMovementProfile = nullptr;
    bool bIgnoreNavmeshAndNavlinksWhenOnSpline = false;
    bool bUseFastActionPointExitMode = true;

    // --- running state, never saved ---
    TWeakObjectPtr<AQuestSplinePath> Spline;
    FOstraAITagListenerHandle EventListener;
    // The movement-profile handle pushed on each leader.
    std::map<int32, int32> ProfileHandles;

private:
    // Takes the leader of the stub out of leader mode; with bRelease also its profile, movement and tick request.
    void ReleaseLeader(int32 StubId, bool bRelease);
    void MoveAheadAlongSpline(UOstraAIStub& Stub);
};
