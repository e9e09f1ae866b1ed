#pragma once
// The NPCs of NPCReference follow the actor of TargetRef (the player): "Out" at once, then each follower event
// fires its output and keeps the node waiting, but "Finished", which ends it.
#include "Actors/ActorReference.h"
#include "Core/Math.h"
#include "Object/WeakObjectPtr.h"
#include "OstraAITagListenerHandle.h"
#include "QuestNodeIntermediateBases.h"

#include <vector>

class APawn;
struct FOstraAIEvent;

class UQuestNodeNPCFollowPlayer : public UQuestNodeNPCBase
{
    QS_CLASS(UQuestNodeNPCFollowPlayer, UQuestNodeNPCBase)
public:
    // Wake codes: ExitFollowArea -1, MoveFarFromArea -2, Return -3, BackToNearDistance -4, StopFollowing -5,
    // PathNotExist -6.
    static constexpr int32 WakeExitFollowArea = -1;
    static constexpr int32 WakeMoveFarFromArea = -2;
    static constexpr int32 WakeReturn = -3;
    static constexpr int32 WakeBackToNearDistance = -4;
    static constexpr int32 WakeStopFollowing = -5;
    static constexpr int32 WakePathNotExist = -6;
    // World units behind the third-person camera a follower is teleported to; a vampire shadowsteps to -100.
    static constexpr float TeleportBehindCamera = 150.0f;
    static constexpr float ShadowstepBehindCamera = -100.0f;

    UQuestNodeNPCFollowPlayer();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Releases every follower, stops listening and watching.
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;

    void OnTargetResolved(AActor* Target) override;
    // Keeps the character as the follower, then gives the order once its stub is ready.
    void OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) override;
    void OnNPCLost(int32 StubId) override;
    void ApplyToNPC(int32 StubId, UOstraAIStub* Stub) override;

    // The follower's AI events, tested in the order CheckPlayerInArea, StopFollowing, ExitFollowArea,
    // MoveFarFromArea, Return, Teleport, BackToNearDistance, PathNotExist.
    void OnFollowPlayerEvent(const FOstraAIEvent& Event);
    // Lets the character go: stops its follow order, tells its stub StopFollowing, clears "FollowerMode" and the
    // board's follower mode, switches its traversal tick off and withdraws its "Follower" tick request. False (and
    // nothing done) when its controller is not the game's AI controller: the caller reports "Found character is
    // not controlled!".
    static bool ReleaseFollower(AQuillstoneCharacterBase* Character);
    // Runs the pawn's "ShadowstepTo" event; a pawn without one is reported in the log.
    static void ShadowstepTo(APawn* Pawn, const FVector& Location, const FRotator& Rotation);
    // Whether the player stands inside one of the follow-area actors (their components' bounds).
    bool IsPlayerInFollowArea() const;

    // Whom to follow.
    FActorReference TargetRef;
    // The actors whose bounds make the follow area.
    FActorReference FollowAreaTagRef;
    // World units the follower keeps from the player.
    float KeepDistanceToPlayer = 300.0f;
    // World units beyond which the follower is teleported to the player.
    float TeleportDistance = 3000.0f;
    // World units beyond which the follower goes back to its action point.
    float ReturnToAPDistance = 1000.0f;
    bool bUseFastActionPointExitMode = true;

    // --- running state, never saved ---
    TWeakObjectPtr<AActor> Player;
    TWeakObjectPtr<AActor> Follower;
    std::vector<TWeakObjectPtr<AActor>> FollowAreaActors;
    // The last area test's answer.
    bool bPlayerInFollowArea = false;
    FOstraAITagListenerHandle EventListener;

private:
    void TeleportNextToPlayer(UOstraAIStub* Stub);
    void CheckPlayerInArea(UOstraAIStub* Stub);
};
