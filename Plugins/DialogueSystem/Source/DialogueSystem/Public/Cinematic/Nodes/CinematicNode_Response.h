#pragma once
// The node that plays spoken lines, one after another, each voiced by a participant. It follows which line is on
// screen (the player's line markers) and which voice line sounds (the voice tracks), and raises the dialogue's line
// and voice notifications; it goes on through its one output when its sequence ends or is skipped.
//
// Loading (gameplay modes: the sequence loads asynchronously) -> playing -> finished (the player stopped at the end,
// or paused or stopped by anything but the dialogue's pause; output triggered) -> cleaned up (the player is held
// until the next node starts). A dialogue's pause suspends the node without finishing it.
#include "Cinematic/Nodes/CinematicNode.h"
#include "Content/StreamableManager.h"
#include "Framework/TimerManager.h"

#include <memory>
#include <set>

class UMovieSceneSubSection;

// Whether a line shows a subtitle.
QS_ENUM(ESubtitleDisplayMode, uint8, Show = 0, Hide = 1)

// Authoring: a gesture of a line (animation and how it is placed), read by the generation tools only.
QS_ENUM(EGesturePosition, uint8, MatchAudio = 0, StartOffset = 1, EndOffset = 2)
struct FCustomGestureParams
{
    QS_STRUCT(FCustomGestureParams)
    FName Slot;
    float Weight = 1.0f;
    EGesturePosition Position = EGesturePosition::MatchAudio;
    float Offset = 0.0f;
    bool bOverrideStartBlend = false;
    float StartBlend = 1.0f;
    bool bOverrideEndBlend = false;
    float EndBlend = 1.0f;
    bool bOverrideStartTime = false;
    float StartTime = 0.0f;
    bool bOverrideEndTime = false;
    float EndTime = 0.0f;
};
struct FCustomGestureConfig
{
    QS_STRUCT(FCustomGestureConfig)
    FSoftObjectPath Animation;
    FCustomGestureParams Params;
};
struct FLineGestureGenerationData
{
    QS_STRUCT(FLineGestureGenerationData)
    bool bGenerateRandomGestures = false;
    std::vector<FCustomGestureConfig> CustomGestures;
};

// A spoken line of a response node.
struct FCinematicResponseLine : FCinematicLine
{
    QS_DERIVED_STRUCT(FCinematicResponseLine, FCinematicLine)
    ESubtitleDisplayMode SubtitleDisplayMode = ESubtitleDisplayMode::Show;
    // Authoring: pauses around the voice (seconds), walk animations, gestures and lip sync.
    bool bOverrideVoPause = false;
    float StartVoicePauseOverride = 0.0f;
    float EndVoicePauseOverride = 0.0f;
    FName WalkInAnimationName;
    FName WalkOutAnimationName;
    bool bUseDefaultGestureSettings = true;
    FLineGestureGenerationData GestureSettings;
    bool bUseDefaultHeadGestureSettings = true;
    FLineGestureGenerationData HeadGestureSettings;
    bool bUseDefaultFaceGestureSettings = true;
    FLineGestureGenerationData FaceGestureSettings;
    bool bIsJaliDisabled = false;
};

class UCinematicNode_Response : public UCinematicNode
{
    QS_CLASS(UCinematicNode_Response, UCinematicNode)
public:
    UCinematicNode_Response();
    std::vector<FCinematicResponseLine> Responses;
    // The voice line sounding now (zero: none), the speaker of the line on screen, the sounding line's text.
    FGuid CurrentVoiceSection;
    FGameplayTag CurrentLineSpeakerTag;
    FText ActiveResponseText;
    // The line whose sub-sequence is on screen, and the lines announced in this activation.
    FGuid CurrentLineGuid;
    std::set<FGuid> AnnouncedLines;
    std::shared_ptr<FStreamableHandle> SequenceLoadHandle;

    QS_CINEMATIC_NODE_LINES(Responses)

    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    // Skips the current line, announcing it first when its voice had not started.
    void TrySkipNode() override { SkipLine(); }
    void PauseNodePlayback() override;
    void ResumeNodePlayback() override;
    // Announces the line's text once per activation; nothing for a zero GUID or a line without text.
    void RefreshLineTexts(FGuid LineGuid);

    // The dialogue's voice-line notifications.
    void OnVoicePlaybackStarted(const FVoiceSectionData& Data);
    void OnVoicePlaybackFinished(const FVoiceSectionData& Data);
    // The player paused or stopped: the node finishes.
    void OnResponsePlayerFinished();
    // The player crossed a line's start.
    void OnLineSectionEntered(UMovieSceneSubSection* Section, UMovieSceneSubSection* PreviousSection);
    void SkipLine();
    // Announces every engine-voiced line not yet announced, in start order, then jumps to the end.
    void SkipResponses();

private:
    void OnSequenceLoaded();
    void PlayResponse();
    // The line's speaker's line start or end event, on the speaker's emitter (the global one without an actor).
    void PostLineAudioEvent(const FGuid& LineGuid, bool bStart) const;
    void UnbindFromDialogue(UCinematicDialogue& Dialogue);
    FDelegateHandle PlayerPauseHandle;
    FTimerHandle SkipAllTimer;
};
