#pragma once
// Which audio marks the start and end of a dialogue, and the lines of a speaker.
#include "Content/DataAsset.h"
#include "Object/SoftObjectPtr.h"

enum class EDialoguePlaybackMode : uint8;
class UAkAudioEvent;
class UAkStateValue;

class UDialogueAudioPreset : public UDataAsset
{
    QS_CLASS(UDialogueAudioPreset, UDataAsset)
public:
    // Posted when a dialogue starts and ends; a cutscene posts its own pair instead.
    UAkAudioEvent* DialogueStartEvent = nullptr;
    UAkAudioEvent* DialogueEndEvent = nullptr;
    UAkAudioEvent* CutsceneDialogueStartEvent = nullptr;
    UAkAudioEvent* CutsceneDialogueEndEvent = nullptr;
    // The audio states a cutscene sets when it starts and when it ends.
    UAkStateValue* CutsceneDialogueStartState = nullptr;
    UAkStateValue* CutsceneDialogueEndState = nullptr;

    UAkAudioEvent* GetStartEvent(EDialoguePlaybackMode Mode) const;
    UAkAudioEvent* GetEndEvent(EDialoguePlaybackMode Mode) const;
};

class UDialogueSpeakerAudioPreset : public UDataAsset
{
    QS_CLASS(UDialogueSpeakerAudioPreset, UDataAsset)
public:
    // Posted on the speaker when one of its voice lines starts and ends.
    UAkAudioEvent* LineStartEvent = nullptr;
    UAkAudioEvent* LineEndEvent = nullptr;
    // The voice event of the speaker's lines when nothing more specific applies.
    TSoftObjectPtr<UAkAudioEvent> VOEvent;
};
