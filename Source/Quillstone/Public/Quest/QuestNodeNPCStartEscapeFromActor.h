#pragma once
// The NPCs of NPCReference flee from the character of TargetRef towards waypoints: "Out" at once, "Finished" when
// a stop-escape node ends the escape.
#include "Actors/ActorReference.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNodeIntermediateBases.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UOstraCharacterMovementProfile;

class UQuestNodeNPCStartEscapeFromActor : public UQuestNodeNPCBase
{
    QS_CLASS(UQuestNodeNPCStartEscapeFromActor, UQuestNodeNPCBase)
public:
    static constexpr int32 WakeEscapeEnded = -1;

    UQuestNodeNPCStartEscapeFromActor();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Stops watching and forgets the escapes registered with the quest helper.
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;

    void OnTargetResolved(AActor* Target) override;
    void OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) override;
    void OnNPCLost(int32 StubId) override;
    void ApplyToNPC(int32 StubId, UOstraAIStub* Stub) override;

    // The threat.
    FActorReference TargetRef;
    FQuestActorRequest TargetRequest;
    // The quest spots to flee to.
    FGameplayTag WaypointTag;
    // World units: a threat farther away is not fled from.
    float ReactionDistance = 500.0f;
    float MovementSpeedMultiplier = 1.0f;
    UOstraCharacterMovementProfile* MovementProfile = nullptr;
    bool bUseFastActionPointExitMode = true;

    // --- running state, never saved ---
    TWeakObjectPtr<AActor> Threat;
    std::vector<TWeakObjectPtr<AActor>> EscapingNPCs;
};
