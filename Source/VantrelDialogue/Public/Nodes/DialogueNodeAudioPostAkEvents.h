#pragma once
// Posts sound events for the dialogue's speakers, each entry once: on the speaker's voice-over emitter when the
// speaker is a cinematic character with one, globally for an entry without a speaker, and globally in place of a
// speaker that could not take it only with FallbackToGlobalPost. Entries whose events do not load are skipped.
#include "Cinematic/Nodes/DialogueNodeBase.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UAkAudioEvent;

struct FDialogueAudioActorEventData
{
    QS_STRUCT(FDialogueAudioActorEventData)
    // The participant whose voice emitter plays the event; empty: the global emitter.
    FGameplayTag SpeakerIdentityTag;
    TSoftObjectPtr<UAkAudioEvent> AudioEvent;
};

class UDialogueNodeAudioPostAkEvents : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeAudioPostAkEvents, UDialogueNodeBase)
public:
    bool FallbackToGlobalPost = false;
    std::vector<FDialogueAudioActorEventData> Events;
    void ExecuteInput(const FName& PinName) override;
};
