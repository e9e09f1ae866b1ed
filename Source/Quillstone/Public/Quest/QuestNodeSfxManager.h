#pragma once
// The quest node that posts a sound event on every actor of a reference and waits: "Finished" once every sound has
// ended (or at once without an event); "Stop" fades every sound out and fires "Stopped", keeping the node until the
// fades end when there were sounds. An event that does not load or has no actor to go to leaves the node waiting.
#include "Actors/ActorReference.h"
#include "Audio/AkGameplayStatics.h"
#include "Object/SoftObjectPtr.h"
#include "QuestNode.h"

#include <memory>
#include <vector>

class FStreamableHandle;
class UAkAudioEvent;

class UQuestNodeSfxManager : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeSfxManager, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeLoaded = -2;
    static constexpr int32 WakeAllEnded = -1;

    UQuestNodeSfxManager();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    FActorReference ActorRef;
    TSoftObjectPtr<UAkAudioEvent> SfxToPlay;
    // The sound stops when the actor it plays on is destroyed.
    bool bStopWhenAttachedToDestroyed = true;
    // Seconds of fade-out given to the sounds by "Stop".
    float StopInterval = 0.0f;
    EAkCurveInterpolation StopCurveInterpolation = EAkCurveInterpolation::Linear;
};

struct FQuestSfxInstance
{
    TWeakObjectPtr<AActor> Actor;
    AkPlayingID PlayingId = AK_INVALID_PLAYING_ID;
};

class UQuestNodeSfxManager_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeSfxManager_Controller, UQuestNodeController)
public:
    ~UQuestNodeSfxManager_Controller() override;
    void Start(FQuestRunContext& Context) override;
    // Stops every sound at once and cancels the load.
    void Stop(FQuestRunContext& Context) override;

    // Posts on each actor of the node's reference; false (reported "No Actor found!") for none.
    bool PostOnActors();
    // Tells the sound engine to fade every sound out over the time and curve; the entries stay until they end.
    void FadeOutAll(AkTimeMs TransitionMs, AkCurveInterpolation Curve) const;
    // An end-of-event callback (on the game thread): forgets the sound, waking the node when it was the last.
    void OnSfxEnded(AkCallbackType Type, AkCallbackInfo* Info);

    std::shared_ptr<FStreamableHandle> LoadHandle;
    UAkAudioEvent* SfxTemplate = nullptr;
    std::vector<FQuestSfxInstance> SfxInstances;

private:
    void OnAssetLoaded();
    void RemoveInstance(size_t Index);
    void ForgetCallbacks();
};
