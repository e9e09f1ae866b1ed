#pragma once
// The quest node that keeps the world streamed in around an actor's place: "Out" at once; with "Success" wired it
// waits, polling every 0.2 s, until the world state reports the place streamed in. A node without a target reports
// and ends through "Out" rather than wait for ever.
#include "Actors/ActorReference.h"
#include "Core/Guid.h"
#include "Framework/TimerManager.h"
#include "QuestNode.h"

class UQuestNodeCreateStreamingSource : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeCreateStreamingSource, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeStreamed = -1;
    static constexpr float PollSeconds = 0.2f;

    UQuestNodeCreateStreamingSource();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;
    // Whether anything waits for the streaming (the "Success" output leads somewhere).
    bool IsSuccessConnected() const { return IsOutputConnected(FName("Success")); }

    FActorReference TargetRef;
    // Where the target's root stood at activation.
    FVector Location;
};

class UQuestNodeCreateStreamingSource_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeCreateStreamingSource_Controller, UQuestNodeController)
public:
    // Creates the streaming source at the node's place; polls for it when "Success" is wired.
    void Start(FQuestRunContext& Context) override;
    // Stops polling; the streaming source stays.
    void Stop(FQuestRunContext& Context) override;
    void Poll();

    FGuid StreamingActorGuid;
    FTimerHandle PollTimer;
};
