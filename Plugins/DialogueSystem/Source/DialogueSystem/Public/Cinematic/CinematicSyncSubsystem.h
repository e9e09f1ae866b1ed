#pragma once
// Measures how far a dialogue's sequence and its voice audio drift apart while a voice section plays: the time
// since the section started on the sequence's clock and on the sound engine's, and their difference. Nothing is
// measured until a voice section is supplied (the Ak voice section does as it posts its line).
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

class UCinematicDialogue;
class UCinematicNodeLevelSequencePlayer;
class UCinematicSubsystem;
class UMovieSceneAkVoiceSection;

class UCinematicSyncSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UCinematicSyncSubsystem, UTickableWorldSubsystem)
public:
    TWeakObjectPtr<UCinematicSubsystem> CinematicSubsystem;
    // The dialogue whose playback started last; none once it finished.
    TWeakObjectPtr<UCinematicDialogue> Dialogue;
    TWeakObjectPtr<UMovieSceneAkVoiceSection> ActiveVOSection;
    // Seconds: the section's start on each clock, the time since then, their difference and the largest seen
    // (never reset).
    double SequencerSectionStartTime = 0.0;
    double AudioSectionStartTime = 0.0;
    double SequencerElapsed = 0.0;
    double AudioElapsed = 0.0;
    double Drift = 0.0;
    double MaxDrift = 0.0;
    // Turns the sound engine's time stamp into seconds (0: no audio clock).
    uint64 AudioTimeUnitsPerSecond = 0;
    // The debug block of the last frame with "OstraAudio.CinematicSyncDebug" on (empty when there was nothing to
    // show); the screen shows it when there is one.
    FString DebugText;

    void OnPlaybackStarted(UCinematicDialogue* InDialogue);
    void OnDialoguePlaybackFinished();
    // A voice section began to play its line now, on the sequence's and the audio engine's clocks.
    void OnVoiceSectionStarted(UMovieSceneAkVoiceSection* Section, double SequencerSeconds);

    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;
    // The debug block, or empty without an engine, a dialogue or its sequence player.
    FString ComposeDebugText() const;
    // The line node's player of the dialogue's active node; null otherwise.
    UCinematicNodeLevelSequencePlayer* GetActivePlayer() const;

private:
    // The cinematic subsystem's playback start, with the argument it does not need.
    void OnCinematicPlaybackStarted(UCinematicDialogue* InDialogue, bool bWasStateKept) { OnPlaybackStarted(InDialogue); }
    FScopedDelegateBinding FinishedHandle;
};
