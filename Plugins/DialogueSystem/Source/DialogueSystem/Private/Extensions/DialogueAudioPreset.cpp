/*
 * Registers two presets of dialogue audio properties and picks the start or end event by playback
 * mode. Cutscene mode takes the cutscene events and every other mode the plain ones. There is no
 * fallback between them: an unset cutscene event is returned as it is, even when the plain one is
 * set.
 */
#include "Extensions/DialogueAudioPreset.h"
#include "Audio/AkAudioType.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDialogueAudioPreset, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, DialogueStartEvent);
    QS_PROPERTY(C, DialogueEndEvent);
    QS_PROPERTY(C, CutsceneDialogueStartEvent);
    QS_PROPERTY(C, CutsceneDialogueEndEvent);
    QS_PROPERTY(C, CutsceneDialogueStartState);
    QS_PROPERTY(C, CutsceneDialogueEndState);
})
QS_IMPLEMENT_CLASS(UDialogueSpeakerAudioPreset, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, LineStartEvent);
    QS_PROPERTY(C, LineEndEvent);
    QS_PROPERTY(C, VOEvent);
})

UAkAudioEvent* UDialogueAudioPreset::GetStartEvent(EDialoguePlaybackMode Mode) const
{
    return Mode == EDialoguePlaybackMode::Cutscene ? CutsceneDialogueStartEvent : DialogueStartEvent;
}

UAkAudioEvent* UDialogueAudioPreset::GetEndEvent(EDialoguePlaybackMode Mode) const
{
    return Mode == EDialoguePlaybackMode::Cutscene ? CutsceneDialogueEndEvent : DialogueEndEvent;
}
