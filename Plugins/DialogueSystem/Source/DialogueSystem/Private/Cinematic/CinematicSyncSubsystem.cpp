/*
 * Measures how far a level sequence's clock and the sound engine's clock move apart while a voice
 * section plays. Playback events set and clear the running dialogue, and the start of a voice
 * section records one baseline per clock. The tick then compares the time elapsed on both sides
 * and keeps the latest and the largest difference. The same members feed a debug text, which is
 * built only while a console variable is on.
 */
#include "Cinematic/CinematicSyncSubsystem.h"
#include "Audio/AkSoundEngine.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieScene.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "MovieScene/MovieSceneAkVoiceSection.h"
#include "Object/ClassRegistration.h"
#include "OstraAudioConsoleVariables.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UCinematicSyncSubsystem, "DialogueSystem")

namespace
{
// Frame times count in the player's own rate, so at 30 frames per second frame 45 becomes 1.5 s.
double SecondsOf(const ULevelSequencePlayer& Player, FFrameTime Time) { return Player.GetFrameRate().AsSeconds(Time); }
} // namespace

void UCinematicSyncSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    UCinematicSubsystem* Cinematics = InWorld.GetSubsystem<UCinematicSubsystem>();
    CinematicSubsystem = Cinematics;
    if (Cinematics)
    {
        // AddUnique keeps a repeated begin-play from binding the same handler twice.
        Cinematics->OnPlaybackStarted.AddUnique(TScriptDelegate<void(UCinematicDialogue*, bool)>::Create(
            this, FName("OnCinematicPlaybackStarted"), &UCinematicSyncSubsystem::OnCinematicPlaybackStarted));
        // This binding is owned through the handle, so it is released by resetting the handle in
        // Deinitialize and not by RemoveAll.
        FinishedHandle = Cinematics->OnPlaybackFinished.AddScopedUObject(this, &UCinematicSyncSubsystem::OnDialoguePlaybackFinished);
    }
}

void UCinematicSyncSubsystem::Deinitialize()
{
    // The subsystem is looked up again through the stored reference because it may already be gone
    // when the world is torn down.
    if (UCinematicSubsystem* Cinematics = CinematicSubsystem.Get())
    {
        Cinematics->OnPlaybackStarted.RemoveAll(this);
    }
    FinishedHandle.Reset();
    UTickableWorldSubsystem::Deinitialize();
}

void UCinematicSyncSubsystem::OnPlaybackStarted(UCinematicDialogue* InDialogue) { Dialogue = InDialogue; }

// With no dialogue Tick stops measuring, while the last elapsed and drift values stay as they
// were.
void UCinematicSyncSubsystem::OnDialoguePlaybackFinished() { Dialogue = nullptr; }

// SequencerSeconds must lie on the same timeline as the player's current time, since Tick
// subtracts one from the other. Example: baselines of 12.0 s and 50.0 s, then readings of 13.5 s
// and 51.52 s, give 1.5 s and 1.52 s elapsed, a drift of 0.02 s.
void UCinematicSyncSubsystem::OnVoiceSectionStarted(UMovieSceneAkVoiceSection* Section, double SequencerSeconds)
{
    ActiveVOSection = Section;
    SequencerSectionStartTime = SequencerSeconds;
    // The stand-in's sound engine counts milliseconds.
    AudioTimeUnitsPerSecond = 1000;
    const FAkAudioDevice* Device = FAkAudioDevice::Get();
    // Casting before the division keeps the fraction of a second: 51520 / 1000 gives 51.52.
    AudioSectionStartTime = Device ? double(Device->GetSoundEngineTimeStamp()) / double(AudioTimeUnitsPerSecond) : 0.0;
}

// Null when no dialogue runs or when its active node is not a UCinematicNode, so callers have to
// test the result.
UCinematicNodeLevelSequencePlayer* UCinematicSyncSubsystem::GetActivePlayer() const
{
    const UCinematicDialogue* Running = Dialogue.Get();
    const auto* Node = Running ? Cast<UCinematicNode>(Running->ActiveNode.Get()) : nullptr;
    return Node ? Node->GetNodePlayer() : nullptr;
}

void UCinematicSyncSubsystem::Tick(float DeltaTime)
{
    if (Dialogue.IsValid() && ActiveVOSection.IsValid())
    {
        // Without a player the previous sequencer value is kept and still enters the drift below.
        if (const UCinematicNodeLevelSequencePlayer* Player = GetActivePlayer())
        {
            SequencerElapsed = SecondsOf(*Player, Player->GetCurrentTime()) - SequencerSectionStartTime;
        }
        const FAkAudioDevice* Device = FAkAudioDevice::Get();
        // The unit is also the divisor, so a value of zero must not get through.
        if (Device && AudioTimeUnitsPerSecond > 0)
        {
            AudioElapsed = double(Device->GetSoundEngineTimeStamp()) / double(AudioTimeUnitsPerSecond) - AudioSectionStartTime;
        }
        // The sign is dropped: the drift tells how far the clocks are apart, not which one leads.
        Drift = std::abs(SequencerElapsed - AudioElapsed);
        MaxDrift = std::max(MaxDrift, Drift);
    }
    // Measuring goes on with the variable off; only the text is emptied.
    DebugText = CVarOstraAudioCinematicSyncDebug.GetValueOnGameThread() != 0 ? ComposeDebugText() : FString();
}

FString UCinematicSyncSubsystem::ComposeDebugText() const
{
    const UCinematicDialogue* Running = Dialogue.Get();
    const UCinematicNodeLevelSequencePlayer* Player = GetActivePlayer();
    if (!GEngine || !Running || !Player)
    {
        return FString();
    }
    const ULevelSequence* Sequence = Player->GetSequence();
    const std::optional<FFrameTime> End = Player->GetEndTime();
    const FFrameTime Now = Player->GetCurrentTime();
    // A sequence without a known end is shown as ending at frame 0.
    const FFrameTime EndTime = End.value_or(FFrameTime());
    const FString Time = QS::Printf("Time: %.2fs / %.2fs Frame: %d/%d", SecondsOf(*Player, Now), SecondsOf(*Player, EndTime), Now.FrameNumber.Value,
                                         EndTime.FrameNumber.Value);
    FString Section = "[No Active VOSection]";
    FString Timing = "Jali related info";
    if (const UMovieSceneAkVoiceSection* Active = ActiveVOSection.Get())
    {
        // Sections count in the scene's ticks.
        const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
        // Section bounds use the tick resolution, not the player's frame rate. At 24000 ticks per
        // second, bounds 48000 and 120000 become 2.00 s and 5.00 s.
        const FFrameRate Ticks = Scene ? Scene->GetTickResolution() : Player->GetFrameRate();
        const double Start = Ticks.AsSeconds(FFrameTime(Active->GetInclusiveStartFrame()));
        const double Finish = Ticks.AsSeconds(FFrameTime(Active->GetExclusiveEndFrame()));
        Section = QS::Printf("VOSection: %s\n - Section Times: [%.2fs;%.2fs]\n - Sequencer S.Start Time: [%.2fs]\n - Wwise S.Start Time: [%.2fs]\n - Diff: "
                                  "%.5fs\n - MaxDiff: %.5fs",
                                  Active->GetName().c_str(), Start, Finish, SequencerElapsed, AudioElapsed, Drift, MaxDrift);
        // Counted from the section's own start, not from the recorded baseline. With bounds 2.00 s
        // and 5.00 s and the player at 3.00 s, 1.00 s has elapsed and 2.00 s remain.
        const double Elapsed = SecondsOf(*Player, Now) - Start;
        Timing = QS::Printf("Elapsed Time - %.2fs\nSection Duration - %.2fs\nRemaining Time - %.2fs", Elapsed, Finish - Start, (Finish - Start) - Elapsed);
    }
    // The inner strings are temporaries, but they live until the outer call has returned, so their
    // c_str() pointers stay valid.
    const FString Body = QS::Printf("%s\n%s\n%s\n%s\n%s", QS::Printf("Dialogue: %s", Running->GetName().c_str()).c_str(),
                                         QS::Printf("Sequence: %s", Sequence ? Sequence->GetName().c_str() : "NONE").c_str(), Time.c_str(), Section.c_str(),
                                         Timing.c_str());
    return "UCinematicSyncSubsystem Engaged\n" + Body;
}
