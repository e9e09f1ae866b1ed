#pragma once
// A short level-sequence scene placed in the world, started by a quest (its quest node fades the screen out and in
// around the start) or by a dialogue (which plays the scene's sequence through a dialogue player of its own). The
// scene's blueprint or sequence reports when playback started and when the scene completed or was cancelled; the
// object then runs its end fades (quest scenes only) and tells its listeners.
//
//   quest:    [fade out] -> started -> playing (input requests, [end fade out]) -> completed ([fade in 0.2 s later])
//                                                                                  or cancelled
//   dialogue: the dialogue player is put in place at begin play and started with the scene
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Actor.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

class ALevelSequenceActor;
class ULevelSequence;
class ULevelSequencePlayer;
class UFadeOverlay;

QS_ENUM(EInteractiveSceneTriggerSource, uint8, Quest = 0, Dialogue = 1)

class AInteractiveSceneObject : public AActor
{
    QS_CLASS(AInteractiveSceneObject, AActor)
public:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Blueprint events. By default the sequence and the player of LevelSequenceActor (null without one).
    virtual ULevelSequence* GetInteractiveSceneLevelSequence() const;
    virtual ULevelSequencePlayer* GetSequencePlayer() const;

    // Blueprint native events. The scene starts: a dialogue's scene starts its dialogue sequence player.
    virtual void OnInteractiveSceneStartedEvent();
    virtual void OnInteractiveSceneCompletedEvent() {}
    virtual void OnInteractiveSceneCancelledEvent() {}

    // Called by the scene's blueprint or sequence. Playback started: a quest scene with an end fade-out starts
    // watching the player so that black is reached as the sequence ends.
    void OnInteractiveScenePlaybackStarted();
    // A quest scene with bPerformFadeInOnEnd fades in over EndFadeInTime 0.2 s later; then OnCompletedInteractiveScene.
    void OnCompletedInteractiveSceneNotification();
    void OnCancelledInteractiveSceneNotification();

    // The front end's overlay through which scenes fade, to and from black; null without a front end.
    static UFadeOverlay* FindFadeOverlay(const UObject* WorldContext);
    // Seconds of the sequence left at the player's playhead: start + duration - current time.
    static double GetRemainingSeconds(const ULevelSequencePlayer& Player);

    EInteractiveSceneTriggerSource TriggerSource = EInteractiveSceneTriggerSource::Quest;
    TScriptMulticastDelegate<void()> OnCompletedInteractiveScene;
    TScriptMulticastDelegate<void()> OnCancelledInteractiveScene;
    ALevelSequenceActor* LevelSequenceActor = nullptr;
    // Fade to black before the scene starts, over StartFadeOutTime seconds (0: no fade).
    bool bPerformFadeOutOnStart = true;
    float StartFadeOutTime = 1.0f;
    // Fade back in once it started, over StartFadeInTime seconds.
    bool bPerformFadeInOnStart = true;
    float StartFadeInTime = 1.0f;
    // Fade to black over the last EndFadeOutTime seconds of the sequence (all of it when it is shorter).
    bool bPerformFadeOutOnEnd = false;
    float EndFadeOutTime = 1.0f;
    // Fade in over EndFadeInTime seconds after completion.
    bool bPerformFadeInOnEnd = false;
    float EndFadeInTime = 1.0f;

    // The scene waits this long after completing before its end fade-in starts.
    static constexpr float EndFadeInDelay = 0.2f;

private:
    // Each update of the watched player: once no more than EndFadeOutTime seconds are left, fades to black over
    // what is left and stops watching.
    void WatchForEndFade(const ULevelSequencePlayer& Player);
    void StopWatchingForEndFade();
    void StartEndFadeIn();

    TWeakObjectPtr<ULevelSequencePlayer> WatchedPlayer;
    FDelegateHandle SequenceUpdatedHandle;
    FTimerHandle EndFadeInTimer;
};
