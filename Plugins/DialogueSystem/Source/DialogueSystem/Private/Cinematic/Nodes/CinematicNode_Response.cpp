/*
 * Plays the level sequence of a response node and reports its lines, texts and audio events to the
 * dialogue. ExecuteInput obtains the sequence, at once or through OnSequenceLoaded, and
 * PlayResponse creates the player and subscribes to it and to the dialogue. From there callbacks
 * drive the node: line sections set CurrentLineGuid, voice sections set CurrentVoiceSection, and
 * AnnouncedLines remembers which texts have gone out. The player's pause and stop both lead to
 * OnResponsePlayerFinished, which triggers the output. Cleanup takes back the subscriptions and
 * resets the per-run state.
 */
#include "Cinematic/Nodes/CinematicNode_Response.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Content/AssetManager.h"
#include "Extensions/DialogueAudioPreset.h"
#include "Framework/World.h"
#include "GlobalAudioComponent.h"
#include "MovieScene/DialogueSectionOrder.h"
#include "MovieScene/MovieSceneAkVoiceSection.h"
#include "MovieScene/MovieSceneVoiceSection.h"
#include "Object/ClassRegistration.h"
#include "OVVoiceManager.h"
#include "WwiseExtensionsBlueprintLibrary.h"

QS_IMPLEMENT_STRUCT(FCustomGestureParams, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Slot);
    QS_PROPERTY(S, Weight);
    QS_PROPERTY(S, Position);
    QS_PROPERTY(S, Offset);
    QS_PROPERTY(S, bOverrideStartBlend);
    QS_PROPERTY(S, StartBlend);
    QS_PROPERTY(S, bOverrideEndBlend);
    QS_PROPERTY(S, EndBlend);
    QS_PROPERTY(S, bOverrideStartTime);
    QS_PROPERTY(S, StartTime);
    QS_PROPERTY(S, bOverrideEndTime);
    QS_PROPERTY(S, EndTime);
})
QS_IMPLEMENT_STRUCT(FCustomGestureConfig, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Animation);
    QS_PROPERTY(S, Params);
})
QS_IMPLEMENT_STRUCT(FLineGestureGenerationData, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, bGenerateRandomGestures);
    QS_PROPERTY(S, CustomGestures);
})
QS_IMPLEMENT_STRUCT(FCinematicResponseLine, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, SubtitleDisplayMode);
    QS_PROPERTY(S, bOverrideVoPause);
    QS_PROPERTY(S, StartVoicePauseOverride);
    QS_PROPERTY(S, EndVoicePauseOverride);
    QS_PROPERTY(S, WalkInAnimationName);
    QS_PROPERTY(S, WalkOutAnimationName);
    QS_PROPERTY(S, bUseDefaultGestureSettings);
    QS_PROPERTY(S, GestureSettings);
    QS_PROPERTY(S, bUseDefaultHeadGestureSettings);
    QS_PROPERTY(S, HeadGestureSettings);
    QS_PROPERTY(S, bUseDefaultFaceGestureSettings);
    QS_PROPERTY(S, FaceGestureSettings);
    QS_PROPERTY(S, bIsJaliDisabled);
})
QS_IMPLEMENT_CLASS(UCinematicNode_Response, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, Responses); })

UCinematicNode_Response::UCinematicNode_Response()
{
    Type = ECinematicNodeType::Response;
    LocalizationTextType = ELocalizationTextType::VoiceOver;
}

// In cinematic mode the sequence is loaded within this call and playback follows directly. In the
// other modes the load is asynchronous, so the call returns first and OnSequenceLoaded carries on.
void UCinematicNode_Response::ExecuteInput(const FName& PinName)
{
    UDialogueLevelSequenceNodeBase::ExecuteInput(PinName);
    UCinematicDialogue* Dialogue = GetDialogue();
    if (!Dialogue)
    {
        return;
    }
    // An empty response list is passed over only outside cinematic mode; in cinematic mode the
    // sequence is played even with no responses. A requested stop passes on in both cases.
    if ((!Dialogue->IsCinematicMode() && Responses.empty()) || Dialogue->bStopRequested)
    {
        TriggerFirstOutput(true);
        return;
    }
    if (!Dialogue->IsCinematicMode())
    {
        // The handle is kept so that Cleanup can cancel a load that is still running.
        SequenceLoadHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
            GetSequencePathForVoiceLanguage(), FStreamableDelegate::CreateUObject(this, &UCinematicNode_Response::OnSequenceLoaded));
        return;
    }
    LoadedSequence = LoadSequenceForVoiceLanguage();
    PlayResponse();
}

void UCinematicNode_Response::OnSequenceLoaded()
{
    // ResolveObject only finds an object already in memory, so a load that failed shows up here as
    // null.
    auto* Loaded = Cast<ULevelSequence>(GetSequencePathForVoiceLanguage().ResolveObject());
    if (!IsValid(Loaded))
    {
        LogMissingSequence(true);
        TriggerFirstOutput(false);
        return;
    }
    LoadedSequence = Loaded;
    PlayResponse();
}

void UCinematicNode_Response::PlayResponse()
{
    UCinematicDialogue* Dialogue = GetDialogue();
    if (!LoadedSequence || !GetWorld() || !Dialogue)
    {
        LogMissingSequence(false);
        TriggerFirstOutput(true);
        return;
    }
    // Sent only after the checks above, so a node that has nothing to play leaves the held
    // sequences alone.
    Dialogue->OnReleaseHeldSequences.Broadcast();
    if (UCinematicSubsystem::bSkipAllResponses)
    {
        // Finishing waits for the next tick instead of happening inside this call, so a run of
        // skipped responses does not nest one node's execution in another's. The handle lets
        // Cleanup drop the pending call.
        SkipAllTimer = GetWorld()->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &UCinematicNode_Response::OnResponsePlayerFinished));
        return;
    }
    UCinematicNodeLevelSequencePlayer* Player = CreateNodeSequencePlayer(Dialogue, this, false);
    SequencePlayer = Player;
    if (!Player)
    {
        return;
    }
    // Each subscription made on the dialogue here has its removal in UnbindFromDialogue, and those
    // on the player have theirs in Cleanup. A new one needs both sides.
    Dialogue->OnDialoguePaused.AddUObject(this, &UCinematicNode_Response::PauseNodePlayback);
    Dialogue->OnDialogueResumed.AddUObject(this, &UCinematicNode_Response::ResumeNodePlayback);
    Dialogue->OnVoiceLineStarted.AddUObject(this, &UCinematicNode_Response::OnVoicePlaybackStarted);
    Dialogue->OnVoiceLineFinished.AddUObject(this, &UCinematicNode_Response::OnVoicePlaybackFinished);
    Dialogue->OnRefreshLineTexts.AddWeakLambda(this, [this] { RefreshLineTexts(CurrentVoiceSection); });
    Dialogue->OnSkipLineRequested.AddUObject(this, &UCinematicNode_Response::SkipLine);
    Dialogue->OnSkipResponseNodeRequested.AddUObject(this, &UCinematicNode_Response::SkipResponses);
    // A pause of the player counts as the end of the response, just like a stop. The handle is
    // stored because PauseNodePlayback must take off exactly this binding before a real pause.
    PlayerPauseHandle = Player->OnPause.AddUObject(this, &UCinematicNode_Response::OnResponsePlayerFinished);
    Player->OnStop.AddUObject(this, &UCinematicNode_Response::OnResponsePlayerFinished);
    Player->OnLineMarkerReached.AddUObject(this, &UCinematicNode_Response::OnLineSectionEntered);
    Dialogue->ActiveNode = this;
    const UCinematicSubsystem* Subsystem = Dialogue->GetCinematicSubsystem();
    // While dialogues are paused the node is fully bound but does not play; the resume broadcast
    // then starts the player through ResumeNodePlayback.
    if (!Subsystem || !Subsystem->bDialoguesPaused)
    {
        Player->Play();
        Dialogue->OnNodePlaybackStarted.Broadcast(this);
    }
}

void UCinematicNode_Response::OnLineSectionEntered(UMovieSceneSubSection* Section, UMovieSceneSubSection* PreviousSection)
{
    UCinematicDialogue* Dialogue = GetDialogue();
    if (!Dialogue)
    {
        return;
    }
    // The old line is reported before CurrentLineGuid is overwritten below, since the broadcast
    // names it by that field. The first section has no predecessor and reports nothing.
    if (PreviousSection)
    {
        Dialogue->OnLineFinished.Broadcast(CurrentLineGuid);
    }
    const UMovieSceneSequence* Inner = Section ? Section->SubSequence : nullptr;
    const UMovieScene* Scene = Inner ? Inner->GetMovieScene() : nullptr;
    if (!Scene)
    {
        return;
    }
    // Each voice with a valid guid is announced in turn, and the last one stays current. With
    // voices A and then B in the section, both are broadcast as started and CurrentLineGuid ends
    // as B.
    for (const UMovieSceneAkVoiceSection* Voice : DialogueSections::ByStart<UMovieSceneAkVoiceSection>(*Scene))
    {
        if (!Voice->VoiceData.DialogueLineGuid.IsValid())
        {
            continue;
        }
        CurrentLineGuid = Voice->VoiceData.DialogueLineGuid;
        if (const FCinematicLine* Line = FindLineByGuid(CurrentLineGuid))
        {
            CurrentLineSpeakerTag = Line->SpeakerTag;
        }
        Dialogue->OnLineStarted.Broadcast(CurrentLineGuid);
    }
}

void UCinematicNode_Response::OnVoicePlaybackStarted(const FVoiceSectionData& Data)
{
    const FGuid Guid = Data.DialogueLineGuid;
    if (!Guid.IsValid())
    {
        return;
    }
    // Set on every call, even for a line already announced, because OnVoicePlaybackFinished
    // compares its guid with this field.
    CurrentVoiceSection = Guid;
    if (!AnnouncedLines.contains(Guid))
    {
        RefreshLineTexts(Guid);
        // The engine voice section raises its start on every evaluated frame: its speaker's event posts once.
        PostLineAudioEvent(Guid, true);
    }
}

// Broadcasts unconditionally for a line that has text; the check against AnnouncedLines is left to
// the callers. That lets the dialogue's refresh request send the current line again.
void UCinematicNode_Response::RefreshLineTexts(FGuid LineGuid)
{
    if (!LineGuid.IsValid())
    {
        return;
    }
    // Recorded before the lookup, so a line that is unknown or has no text also counts as
    // announced and is not tried again on later frames.
    AnnouncedLines.insert(LineGuid);
    const FCinematicLine* Line = FindLineByGuid(LineGuid);
    UCinematicDialogue* Dialogue = GetDialogue();
    if (!Line || Line->SpokenText.IsEmpty() || !Dialogue)
    {
        return;
    }
    // Kept in the field so that the finish broadcast carries the same text as the start.
    ActiveResponseText = GetLocalizedLineText(*Line);
    Dialogue->OnVoicePlaybackStarted.Broadcast(Dialogue, *Line, ActiveResponseText);
}

void UCinematicNode_Response::OnVoicePlaybackFinished(const FVoiceSectionData& Data)
{
    const FGuid Guid = Data.DialogueLineGuid;
    // Only the voice that is current gets closed. If B has started before A's finish arrives, A's
    // finish leaves B's guid and text untouched.
    if (Guid == CurrentVoiceSection && Guid.IsValid())
    {
        UCinematicDialogue* Dialogue = GetDialogue();
        if (const FCinematicLine* Line = FindLineByGuid(Guid); Line && Dialogue)
        {
            Dialogue->OnVoicePlaybackFinished.Broadcast(Dialogue, *Line, ActiveResponseText);
        }
        // With the guid emptied, a second finish for the same line no longer passes the test above
        // and is not broadcast twice.
        CurrentVoiceSection = FGuid();
        ActiveResponseText = FText::GetEmpty();
    }
    PostLineAudioEvent(Guid, false);
}

void UCinematicNode_Response::PostLineAudioEvent(const FGuid& LineGuid, bool bStart) const
{
    const FCinematicLine* Line = FindLineByGuid(LineGuid);
    const UCinematicDialogue* Dialogue = GetDialogue();
    if (!Line || !Dialogue)
    {
        return;
    }
    const FDialogueSequenceActor Participant = Dialogue->FindParticipantBySpeakerTag(Line->SpeakerTag);
    UAkAudioEvent* Event = nullptr;
    if (Participant.AudioPreset)
    {
        Event = bStart ? Participant.AudioPreset->LineStartEvent : Participant.AudioPreset->LineEndEvent;
    }
    // The speaker's own preset comes first; the dialogue's default event fills in when there is no
    // preset or the preset has no event for this end of the line.
    Event = Event ? Event : (bStart ? Dialogue->DefaultSpeakerLineStartAkEvent : Dialogue->DefaultSpeakerLineEndAkEvent);
    if (!Event)
    {
        return;
    }
    // The event sounds from the speaker's bound actor if there is one, otherwise from the global
    // audio component.
    if (AActor* Speaker = Dialogue->FindBoundCharacter(Line->SpeakerTag))
    {
        PostAudioEventOnActor(Event, Speaker);
    }
    else if (UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(Dialogue))
    {
        Global->PostAudioEvent(Event);
    }
}

// Common end for a played, skipped or stopped response, reached from the player's delegates or
// from the timer of the skip-all case.
void UCinematicNode_Response::OnResponsePlayerFinished()
{
    SkipAllTimer = FTimerHandle();
    if (UCinematicDialogue* Dialogue = GetDialogue())
    {
        Dialogue->OnLineFinished.Broadcast(CurrentLineGuid);
    }
    // Closes a voice that is still open on the current line, for example when playback ended
    // before its section did.
    OnVoicePlaybackFinished(FVoiceSectionData{CurrentLineGuid, FGameplayTag()});
    // Goes last because the broadcasts above still need CurrentLineGuid, which Cleanup empties.
    TriggerFirstOutput(true);
}

void UCinematicNode_Response::SkipLine()
{
    UCinematicNodeLevelSequencePlayer* Player = GetNodePlayer();
    if (!Player)
    {
        return;
    }
    // A line skipped before its voice began has not been announced yet, so its text is sent now
    // and listeners do not miss it.
    if (CurrentLineGuid.IsValid() && !AnnouncedLines.contains(CurrentLineGuid))
    {
        RefreshLineTexts(CurrentLineGuid);
    }
    Player->SkipToNextLine();
}

// Announces the lines not yet heard and then jumps to the end. It walks the sequence's
// sub-sections and the voice sections inside each, so the texts go out in section order.
void UCinematicNode_Response::SkipResponses()
{
    UCinematicNodeLevelSequencePlayer* Player = GetNodePlayer();
    if (!Player)
    {
        return;
    }
    const ULevelSequence* Sequence = LoadSequenceForVoiceLanguage();
    if (const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr)
    {
        for (const UMovieSceneSubSection* Section : DialogueSections::ByStart<UMovieSceneSubSection>(*Scene))
        {
            const auto* Inner = Cast<ULevelSequence>(Section->SubSequence);
            const UMovieScene* InnerScene = Inner ? Inner->GetMovieScene() : nullptr;
            if (!InnerScene)
            {
                continue;
            }
            for (const UMovieSceneVoiceSection* Voice : DialogueSections::ByStart<UMovieSceneVoiceSection>(*InnerScene))
            {
                if (!AnnouncedLines.contains(Voice->VoiceData.DialogueLineGuid))
                {
                    RefreshLineTexts(Voice->VoiceData.DialogueLineGuid);
                }
            }
        }
    }
    // The jump comes after the loop: reaching the end finishes the response, and the remaining
    // texts have to be out by then.
    Player->SkipToEnd();
}

void UCinematicNode_Response::PauseNodePlayback()
{
    if (UCinematicNodeLevelSequencePlayer* Player = GetNodePlayer())
    {
        // The binding comes off first, since pausing the player raises OnPause and that would be
        // taken for the end of the response.
        Player->OnPause.Remove(PlayerPauseHandle);
        Player->Pause();
    }
}

void UCinematicNode_Response::ResumeNodePlayback()
{
    if (UCinematicNodeLevelSequencePlayer* Player = GetNodePlayer())
    {
        // A node that started while dialogues were paused still has its binding from PlayResponse.
        // Adding a second one would run OnResponsePlayerFinished twice.
        if (!Player->OnPause.IsBoundToObject(this))
        {
            PlayerPauseHandle = Player->OnPause.AddUObject(this, &UCinematicNode_Response::OnResponsePlayerFinished);
        }
        Player->Play();
    }
}

void UCinematicNode_Response::UnbindFromDialogue(UCinematicDialogue& Dialogue)
{
    // The list needs delegates of one type; the two voice delegates carry section data and are
    // therefore handled separately below.
    for (auto* Delegate : {&Dialogue.OnDialoguePaused, &Dialogue.OnDialogueResumed, &Dialogue.OnRefreshLineTexts, &Dialogue.OnSkipLineRequested,
                           &Dialogue.OnSkipResponseNodeRequested})
    {
        Delegate->RemoveAll(this);
    }
    Dialogue.OnVoiceLineStarted.RemoveAll(this);
    Dialogue.OnVoiceLineFinished.RemoveAll(this);
}

void UCinematicNode_Response::Cleanup()
{
    // Cancelling keeps OnSequenceLoaded from starting a player for a node that has already been
    // cleaned up.
    if (SequenceLoadHandle)
    {
        SequenceLoadHandle->CancelHandle();
        SequenceLoadHandle->ReleaseHandle();
        SequenceLoadHandle.reset();
        LoadedSequence = nullptr;
    }
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(SkipAllTimer);
    }
    CurrentLineGuid = FGuid();
    CurrentVoiceSection = FGuid();
    AnnouncedLines.clear();
    CurrentLineSpeakerTag = FGameplayTag();
    UCinematicDialogue* Dialogue = GetDialogue();
    if (Dialogue)
    {
        UnbindFromDialogue(*Dialogue);
        // Read before ActiveNode is cleared on the next line, so that the dialogue still knows
        // which node came before.
        Dialogue->PreviousNode = Dialogue->GetActiveCinematicNode();
        Dialogue->ActiveNode = nullptr;
    }
    if (UCinematicNodeLevelSequencePlayer* Player = GetNodePlayer())
    {
        // These bindings must be gone before HoldOrStopPlayer, because a stop raises OnStop and
        // would finish the response again.
        Player->OnPause.RemoveAll(this);
        Player->OnStop.RemoveAll(this);
        Player->OnLineMarkerReached.RemoveAll(this);
    }
    HoldOrStopPlayer();
}
