/*
 * Runs the dialogue nodes that change audio and hand the flow on within the same call. Three drive
 * the music subsystem, one sets global Wwise states, and two walk a list of entries, posting an
 * event or setting a switch on the emitter that EmitterFor picks for each. An entry, asset or
 * subsystem that can't be resolved is skipped without a log, and the first output still fires.
 * Assets are soft references loaded synchronously on execution, so a first use can stall the game
 * thread.
 */
#include "AudioMusicSubsystem.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkGameplayStatics.h"
#include "Cinematic/CinematicCharacter.h"
#include "Components/OVAudioComponent.h"
#include "DialogueParticipantLookup.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "GlobalAudioComponent.h"
#include "Nodes/DialogueNodeAudioPopMusicState.h"
#include "Nodes/DialogueNodeAudioPostAkEvents.h"
#include "Nodes/DialogueNodeAudioPushMusicState.h"
#include "Nodes/DialogueNodeAudioSetAkStates.h"
#include "Nodes/DialogueNodeAudioSetAkSwitches.h"
#include "Nodes/DialogueNodeAudioSetMusicMacroState.h"
#include "Object/ClassRegistration.h"
#include "OVVoiceManager.h"
#include "WwiseExtensionsBlueprintLibrary.h"

QS_IMPLEMENT_STRUCT(FDialogueAudioActorEventData, "VantrelDialogue", [](auto& S) {
    QS_PROPERTY(S, SpeakerIdentityTag);
    QS_PROPERTY(S, AudioEvent);
})
QS_IMPLEMENT_STRUCT(FDialogueAudioActorSwitchData, "VantrelDialogue", [](auto& S) {
    QS_PROPERTY(S, SpeakerIdentityTag);
    QS_PROPERTY(S, SwitchValue);
})
QS_IMPLEMENT_CLASS(UDialogueNodeAudioPopMusicState, "VantrelDialogue")
QS_IMPLEMENT_CLASS(UDialogueNodeAudioPushMusicState, "VantrelDialogue", [](auto& C) { QS_PROPERTY(C, MusicTag); })
QS_IMPLEMENT_CLASS(UDialogueNodeAudioSetMusicMacroState, "VantrelDialogue", [](auto& C) { QS_PROPERTY(C, MacroStateTag); })
QS_IMPLEMENT_CLASS(UDialogueNodeAudioSetAkStates, "VantrelDialogue", [](auto& C) { QS_PROPERTY(C, States); })
QS_IMPLEMENT_CLASS(UDialogueNodeAudioPostAkEvents, "VantrelDialogue", [](auto& C) {
    QS_PROPERTY(C, FallbackToGlobalPost);
    QS_PROPERTY(C, Events);
})
QS_IMPLEMENT_CLASS(UDialogueNodeAudioSetAkSwitches, "VantrelDialogue", [](auto& C) {
    QS_PROPERTY(C, FallbackToGlobalPost);
    QS_PROPERTY(C, Switches);
})

namespace
{
UAudioMusicSubsystem* MusicOf(const UObject& Node)
{
    return GetSubsystem<UAudioMusicSubsystem>(&Node);
}

// The emitter an entry plays on: the speaker's voice-over emitter (a cinematic character's), the global one for an
// entry without a speaker, the global one in place of the speaker's only with the fallback; null when none.
UOVAudioComponent* EmitterFor(const UDialogueNodeBase& Node, const FGameplayTag& SpeakerTag, bool bFallbackToGlobal)
{
    if (SpeakerTag.IsValid())
    {
        // The cast makes a bound actor of another class count the same as no actor at all: both go
        // on to the fallback check below, as does a character without a voice-over component.
        const auto* Character = Cast<ACinematicCharacter>(DialogueParticipants::FindActorByIdentity(Node.GetDialogue(), SpeakerTag));
        if (UOVAudioComponent* Voice = Character ? Character->GetVoiceoverAudioComponent() : nullptr)
        {
            return Voice;
        }
        if (!bFallbackToGlobal)
        {
            return nullptr;
        }
    }
    // Reached in two ways: the entry names no speaker, or its speaker has no emitter and the
    // fallback is on. The flag therefore has no effect on entries without a speaker.
    return UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(&Node);
}
} // namespace

void UDialogueNodeAudioPopMusicState::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    if (UAudioMusicSubsystem* Music = MusicOf(*this))
    {
        // Takes no tag: which state is removed depends on the earlier pushes, so push and pop
        // nodes have to be paired along the dialogue's paths.
        Music->PopExplicitMusicState();
    }
    TriggerFirstOutput(false);
}

void UDialogueNodeAudioPushMusicState::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    if (UAudioMusicSubsystem* Music = MusicOf(*this))
    {
        // Adds an explicit state that a later pop node can remove, unlike the macro state node,
        // which has no counterpart that takes its state back.
        Music->PushExplicitMusicState(MusicTag);
    }
    TriggerFirstOutput(false);
}

void UDialogueNodeAudioSetMusicMacroState::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    if (UAudioMusicSubsystem* Music = MusicOf(*this))
    {
        Music->SetMacroMusicState(MacroStateTag);
    }
    TriggerFirstOutput(false);
}

void UDialogueNodeAudioSetAkStates::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    for (const TSoftObjectPtr<UAkStateValue>& State : States)
    {
        // Unset list entries are skipped before loading. A set reference can still fail to load,
        // hence the second check.
        if (!State.IsNull())
        {
            if (const UAkStateValue* Loaded = State.LoadSynchronous())
            {
                UAkGameplayStatics::SetState(Loaded);
            }
        }
    }
    // Outside the loop, so the node fires its output once, even for an empty list.
    TriggerFirstOutput(false);
}

void UDialogueNodeAudioPostAkEvents::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    for (const FDialogueAudioActorEventData& Entry : Events)
    {
        if (Entry.AudioEvent.IsNull())
        {
            continue;
        }
        UOVAudioComponent* Emitter = EmitterFor(*this, Entry.SpeakerIdentityTag, FallbackToGlobalPost);
        // The emitter is found first, and the event is loaded only if there is one to play it. A
        // non-null Event therefore also proves Emitter non-null for the call below.
        const UAkAudioEvent* Event = Emitter ? Entry.AudioEvent.LoadSynchronous() : nullptr;
        if (Event)
        {
            Emitter->PostAudioEvent(Event);
        }
    }
    TriggerFirstOutput(false);
}

void UDialogueNodeAudioSetAkSwitches::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    for (const FDialogueAudioActorSwitchData& Entry : Switches)
    {
        if (Entry.SwitchValue.IsNull())
        {
            continue;
        }
        // Looked up per entry, as each may name a different speaker. One entry without an emitter
        // doesn't stop the rest.
        UOVAudioComponent* Emitter = EmitterFor(*this, Entry.SpeakerIdentityTag, FallbackToGlobalPost);
        const UAkSwitchValue* Switch = Emitter ? Entry.SwitchValue.LoadSynchronous() : nullptr;
        if (Switch)
        {
            // A switch acts on this one emitter, while the states set by
            // UDialogueNodeAudioSetAkStates apply globally.
            SetSwitchOnComponent(Emitter, Switch);
        }
    }
    TriggerFirstOutput(false);
}
