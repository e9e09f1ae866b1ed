// The voice tracks: the engine audio section that tells the dialogue which line sounds, and the Ak voice section
// that resolves its event from the speaker and the line and plays the line's media on the speaker's voice-over
// emitter.
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Cinematic/CinematicBindingSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "Components/OVAudioComponent.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "MovieScene/DialogueSectionOrder.h"
#include "MovieScene/MovieSceneAkVoiceSection.h"
#include "MovieScene/MovieSceneVoiceSection.h"
#include "OVVoiceManager.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "Cinematic/CinematicSyncSubsystem.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FVoiceImportData, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, CultureName);
    QS_PROPERTY(S, SpokenText);
})
QS_IMPLEMENT_CLASS(UMovieSceneVoiceSection, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, VoiceData); })
QS_IMPLEMENT_CLASS(UMovieSceneVoiceTrack, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneAkVoiceSection, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, VoiceData);
    QS_PROPERTY(C, ImportData);
})
QS_IMPLEMENT_CLASS(UMovieSceneAkVoiceTrack, "DialogueSystem")

namespace
{
// The voice-over media's external source in the sound project, its codec (Vorbis), and the callbacks a voice post
// asks for (end of event and duration).
constexpr uint32 VoiceoverExternalSourceCookie = 0x084A85C6;
constexpr AkCodecID VoiceoverCodecVorbis = 4;
// The value is a bit mask: 9 is 1 | 8, one bit for each of the two callbacks named above.
constexpr uint32 VoiceoverCallbackMask = 9;

UWorld* WorldOf(IMovieScenePlayer& Player) { return Player.GetPlaybackContext() ? Player.GetPlaybackContext()->GetWorld() : nullptr; }

// The dialogue the sequence plays for: through its dialogue player, only while the playback context has a world.
UCinematicDialogue* DialogueOf(IMovieScenePlayer& Player)
{
    // A sequence player of another type gives null here, so callers raise no dialogue events and
    // find no speaker through it.
    auto* DialoguePlayer = dynamic_cast<UDialogueLevelSequencePlayer*>(&Player);
    return DialoguePlayer && WorldOf(Player) ? DialoguePlayer->Dialogue.Get() : nullptr;
}

UCinematicNodeLevelSequencePlayer* NodePlayerOf(IMovieScenePlayer& Player) { return dynamic_cast<UCinematicNodeLevelSequencePlayer*>(&Player); }

// --- the engine voice section ---

class FVoiceLineStartedToken : public IMovieSceneExecutionToken
{
public:
    // The line's data is copied into the token, so what is broadcast is the data as it was when
    // the section was evaluated.
    explicit FVoiceLineStartedToken(FVoiceSectionData InData) : Data(InData) {}
    void Execute(const FMovieSceneContext&, const FMovieSceneEvaluationOperand&, FPersistentEvaluationData&, IMovieScenePlayer& Player) override
    {
        if (UCinematicDialogue* Dialogue = DialogueOf(Player))
        {
            Dialogue->OnVoiceLineStarted.Broadcast(Data);
        }
    }

private:
    FVoiceSectionData Data;
};

// The engine's audio template, and the line's start raised after its token on every evaluated frame (the
// dialogue's listeners treat repeats as one line).
struct FMovieSceneVoiceSectionTemplate : FMovieSceneEvalTemplate
{
    // Takes ownership of the engine template, which may be null; the section is kept as a plain
    // pointer and must outlive this template.
    FMovieSceneVoiceSectionTemplate(const UMovieSceneVoiceSection& InSection, std::unique_ptr<FMovieSceneEvalTemplate> InEngine)
        : Section(&InSection), Engine(std::move(InEngine))
    {
    }
    void Setup(FPersistentEvaluationData& Data, IMovieScenePlayer& Player) const override
    {
        if (Engine)
        {
            Engine->Setup(Data, Player);
        }
    }
    void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData& Data,
                  FMovieSceneExecutionTokens& Tokens) const override
    {
        // A jump passes over lines without voicing them: neither the engine's audio tokens nor the
        // line's start are queued for that frame.
        if (Context.HasJumped() || Context.GetStatus() == EMovieScenePlayerStatus::Jumping)
        {
            return;
        }
        if (Engine)
        {
            Engine->Evaluate(Operand, Context, Data, Tokens);
        }
        Tokens.Add(std::make_unique<FVoiceLineStartedToken>(Section->VoiceData));
    }
    void TearDown(FPersistentEvaluationData& Data, IMovieScenePlayer& Player, bool bSilent) const override
    {
        // The engine's audio is torn down before listeners hear that the line finished. The finish
        // is not tied to a start: a section that was evaluated only on jumps still raises it.
        if (Engine)
        {
            Engine->TearDown(Data, Player, bSilent);
        }
        if (UCinematicDialogue* Dialogue = DialogueOf(Player))
        {
            Dialogue->OnVoiceLineFinished.Broadcast(Section->VoiceData);
        }
    }
    const UMovieSceneVoiceSection* Section;
    std::unique_ptr<FMovieSceneEvalTemplate> Engine;
};

// --- the Ak voice section ---

struct FAkVoiceSectionData : IPersistentEvaluationData
{
    // Shared with the node player's VoicePlaybackRecords, which can reach the same record while
    // the section is active. The token finds it here through the section data.
    std::shared_ptr<FAkVoicePlaybackRecord> Record;
};

UAkAudioEvent* ResolveVoiceEvent(IMovieScenePlayer& Player, const FVoiceSectionData& Voice)
{
    UWorld* World = WorldOf(Player);
    const auto* Bindings = World ? World->GetSubsystem<UCinematicBindingSubsystem>() : nullptr;
    // The sequence may be null when the player is not a level sequence player; the lookup is still
    // made with the speaker tag and the line's guid.
    const auto* Sequence = dynamic_cast<ULevelSequencePlayer*>(&Player) ? dynamic_cast<ULevelSequencePlayer*>(&Player)->GetSequence() : nullptr;
    return Bindings ? Bindings->ResolveVoiceEvent(Sequence, Voice.SpeakerTag, Voice.DialogueLineGuid) : nullptr;
}

// A voice-over emitter that can speak: alive and registered with its world (the voice manager gives it its game
// object when it posts).
bool IsLiveEmitter(const UOVAudioComponent* Component) { return IsValid(Component) && !Component->IsBeingDestroyed() && Component->IsRegistered(); }

// Posts the line on the bound characters' voice-over emitters (else on its speaker's, else with no place), with its
// media in the current voice language; nothing without media.
void PostVoiceLine(FAkVoicePlaybackRecord& Record, const UMovieSceneAkVoiceSection& Section, const FMovieSceneEvaluationOperand& Operand, IMovieScenePlayer& Player)
{
    // The event is resolved again at each post and replaces the one Setup stored, so a binding
    // that changed in between is picked up. A null result ends the post below.
    Record.Event = ResolveVoiceEvent(Player, Section.VoiceData);
    const FName Language = UCinematicSettings::Get()->CurrentVoiceLanguage;
    auto* External = GEngine ? GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>() : nullptr;
    const auto* Media = External ? External->FindVoiceoverMedia(Section.VoiceData.DialogueLineGuid, Language) : nullptr;
    if (!Media || !Record.Event)
    {
        return;
    }
    UWorld* SyncWorld = WorldOf(Player);
    auto* Sync = SyncWorld ? SyncWorld->GetSubsystem<UCinematicSyncSubsystem>() : nullptr;
    // The sync subsystem hears of the line only once media and event are known to exist, and
    // before the voice is posted. It gets the player's own current time, not the time the token
    // computed.
    if (const auto* Sequencer = dynamic_cast<ULevelSequencePlayer*>(&Player); Sync && Sequencer)
    {
        Sync->OnVoiceSectionStarted(const_cast<UMovieSceneAkVoiceSection*>(&Section), Sequencer->GetCurrentTimeSeconds());
    }
    AkExternalSourceInfo Source;
    Source.iExternalSrcCookie = VoiceoverExternalSourceCookie;
    Source.idCodec = VoiceoverCodecVorbis;
    // Source holds a pointer into the media's bytes and no copy is made here, so that buffer must
    // stay in place while the voice plays from it.
    Source.pInMemory = const_cast<uint8*>(Media->Bytes.data());
    Source.uiMemorySize = uint32(Media->Bytes.size());
    UWorld* World = WorldOf(Player);
    UOVVoiceManager* Voices = World ? GetOVVoiceManager() : nullptr;
    // Shared by the bound and the speaker paths. An emitter that is not live is passed over
    // silently. The voice manager is told of the speaking component before the post, since that is
    // when the emitter needs its game object.
    auto PostOn = [&](UOVAudioComponent* Component, bool bTellVoiceManager) {
        if (!IsLiveEmitter(Component))
        {
            return;
        }
        if (bTellVoiceManager && Voices)
        {
            Voices->SetSpeakingComponent(Component);
        }
        Record.Post(Record.Event, Component, VoiceoverCallbackMask, {Source});
    };
    // A valid operand settles where the line sounds: it is posted once for each suitable bound
    // object. The return below holds even when nothing was bound or no emitter was live, so such a
    // line stays silent and does not fall back to the speaker.
    if (Operand.IsValid())
    {
        for (UObject* Bound : Player.FindBoundObjects(Operand))
        {
            if (auto* Component = Cast<UOVAudioComponent>(Bound))
            {
                // A component bound directly is posted on as it is, without being made the voice
                // manager's speaking component; a bound character's emitter is.
                PostOn(Component, false);
            }
            else if (auto* Character = Cast<ACinematicCharacter>(Bound))
            {
                PostOn(Character->GetVoiceoverAudioComponent(), true);
            }
        }
        return;
    }
    const UCinematicDialogue* Dialogue = DialogueOf(Player);
    auto* Speaker = Dialogue ? Cast<ACinematicCharacter>(Dialogue->FindBoundCharacter(Section.VoiceData.SpeakerTag)) : nullptr;
    // The emitter is tested here as well as in PostOn, because a speaker without a live one must
    // still be heard: the else branch posts with no component.
    if (Speaker && IsLiveEmitter(Speaker->GetVoiceoverAudioComponent()))
    {
        PostOn(Speaker->GetVoiceoverAudioComponent(), true);
    }
    else
    {
        Record.Post(Record.Event, nullptr, VoiceoverCallbackMask, {Source});
    }
}

class FAkVoiceToken : public IMovieSceneExecutionToken
{
public:
    explicit FAkVoiceToken(const UMovieSceneAkVoiceSection* InSection) : Section(InSection) {}
    void Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData& Data, IMovieScenePlayer& Player) override
    {
        // There is no record when Setup found no event or no audio device, and the token then does
        // nothing for the whole section.
        auto* Played = Data.FindSectionData<FAkVoiceSectionData>();
        FAkVoicePlaybackRecord* Record = Played ? Played->Record.get() : nullptr;
        if (!Record)
        {
            return;
        }
        const UCinematicNodeLevelSequencePlayer* NodePlayer = NodePlayerOf(Player);
        // Refreshed on every execution, unlike bSkipped, which Setup fixes once for the record's
        // life.
        Record->bJumpPending = NodePlayer && NodePlayer->bJumpPending;
        const double Time = Context.GetFrameRate().AsSeconds(Context.GetTime());
        const UWorld* World = WorldOf(Player);
        switch (Context.GetStatus())
        {
        case EMovieScenePlayerStatus::Stopped:
            // StopRecord reads State to see whether the voice was paused, so it has to run before
            // State becomes Stopped.
            Record->StopRecord(World && World->bIsTearingDown);
            Record->State = EAkEventPlaybackState::Stopped;
            return;
        case EMovieScenePlayerStatus::Paused:
            Record->Pause(Time);
            Record->State = EAkEventPlaybackState::Paused;
            return;
        case EMovieScenePlayerStatus::Playing:
            Play(*Record, Time, Operand, Player);
            return;
        case EMovieScenePlayerStatus::Scrubbing:
        case EMovieScenePlayerStatus::Stepping:
            // Scrubbing and stepping share this path and differ only in the state they store; a
            // jump goes straight to ScrubStep without this stop.
            Record->StopWhenNeeded();
            ScrubStep(*Record, Time, Operand, Player);
            Record->State = Context.GetStatus() == EMovieScenePlayerStatus::Scrubbing ? EAkEventPlaybackState::Scrubbing : EAkEventPlaybackState::Stepping;
            return;
        case EMovieScenePlayerStatus::Jumping:
            ScrubStep(*Record, Time, Operand, Player);
            Record->State = EAkEventPlaybackState::Jumping;
            return;
        default:
            return;
        }
    }

private:
    void Play(FAkVoicePlaybackRecord& Record, double Time, const FMovieSceneEvaluationOperand& Operand, IMovieScenePlayer& Player) const
    {
        // While a jump is pending the record is left untouched. StartTime stays as it was, so a
        // line not yet posted can still post once the jump is over.
        if (Record.bJumpPending)
        {
            return;
        }
        // A paused voice must not take the early return below, or it would never reach Resume; nor
        // does a time change made during a pause count as a move back.
        const bool bPaused = Record.State == EAkEventPlaybackState::Paused;
        // With PreviousPlayingTime at 2.0, a frame at 2.04 keeps the voice and stores 2.04; a
        // frame at 1.5 falls through, stops the voice and posts the line again.
        if (Record.Tracker->IsPlaying() && Time >= Record.PreviousPlayingTime && !bPaused)
        {
            // The line plays on; the time is kept so that a later move back is seen as one.
            Record.PreviousPlayingTime = Time;
            return;
        }
        const bool bMovedBack = Time < Record.PreviousPlayingTime && !bPaused;
        if (bMovedBack && Record.Tracker->IsPlaying())
        {
            Record.StopAll();
            Record.State = EAkEventPlaybackState::Stopped;
        }
        if (Record.Tracker->IsPlaying() && bPaused)
        {
            Record.Resume();
            Record.State = EAkEventPlaybackState::Playing;
        }
        // StartTime of zero or more marks the line as already posted in this pass. A line posted
        // at 3.0 whose voice ended at 5.0 therefore stays silent at 5.03, while a move back to 2.0
        // posts it again. A voice resumed just above also leaves here, so it is not posted twice.
        if (!bMovedBack && Record.StartTime >= 0.0)
        {
            Record.PreviousPlayingTime = Time;
            return;
        }
        // The section was entered during a pending jump, so its line is not posted for as long as
        // this record lives.
        if (Record.bSkipped)
        {
            return;
        }
        PostVoiceLine(Record, *Section, Operand, Player);
        // Set even when PostVoiceLine found no media or event, so a line that cannot sound is
        // tried once per pass and not on every frame.
        Record.StartTime = Time;
        Record.State = EAkEventPlaybackState::Playing;
        Record.PreviousPlayingTime = Time;
    }
    // A move without playing. On bound objects a line that no longer sounds posts again at the next playing
    // evaluation; without them what sounds follows the playhead to where it stands in the line.
    void ScrubStep(FAkVoicePlaybackRecord& Record, double Time, const FMovieSceneEvaluationOperand& Operand, IMovieScenePlayer& Player) const
    {
        if (!Record.ShouldRetrigger())
        {
            return;
        }
        if (Operand.IsValid() && !Player.FindBoundObjects(Operand).empty())
        {
            if (!Record.Tracker->IsPlaying())
            {
                // The value -1.0 is the "not posted" mark that Play tests. It is set only once the
                // voice has ended, because a voice still sounding is left to run.
                Record.StartTime = -1.0;
            }
            return;
        }
        if (FAkAudioDevice::Get())
        {
            Record.SeekToTime(Time);
            // Clearing the mark lets Play post the line if the seek left nothing sounding. If the
            // voice does sound, Play's first test keeps it going and no second post follows.
            Record.StartTime = -1.0;
        }
    }
    const UMovieSceneAkVoiceSection* Section;
};

// Setup creates the playback record, Evaluate queues a token that acts on it, and TearDown stops
// and releases it. The template itself holds nothing that changes, so one section's playback state
// stays in the persistent data.
struct FMovieSceneAkVoiceTemplate : FMovieSceneEvalTemplate
{
    explicit FMovieSceneAkVoiceTemplate(const UMovieSceneAkVoiceSection& InSection) : Section(&InSection) {}
    void Setup(FPersistentEvaluationData& Data, IMovieScenePlayer& Player) const override
    {
        UCinematicDialogue* Dialogue = DialogueOf(Player);
        // The start is announced before the event is resolved, so listeners learn of the line even
        // when it has no sound. It is held back unless the graph is executing; the finish in
        // TearDown has no such condition.
        if (Dialogue && Dialogue->Phase == ECinematicDialoguePhase::ExecutingGraph)
        {
            Dialogue->OnVoiceLineStarted.Broadcast(Section->VoiceData);
            Dialogue->OnAkVoiceSectionStarted.Broadcast(const_cast<UMovieSceneAkVoiceSection*>(Section));
        }
        UAkAudioEvent* Event = ResolveVoiceEvent(Player, Section->VoiceData);
        if (!Event || !FAkAudioDevice::Get())
        {
            return;
        }
        auto Record = std::make_shared<FAkVoicePlaybackRecord>(Section, Event);
        UCinematicNodeLevelSequencePlayer* NodePlayer = NodePlayerOf(Player);
        if (NodePlayer)
        {
            // Fixes for the record's life whether the section was entered while jumping. Play then
            // posts nothing, and StopRecord stops whatever sounds.
            Record->bSkipped = NodePlayer->bJumpPending;
            NodePlayer->VoicePlaybackRecords.push_back(Record);
        }
        // The move comes last: the node player's list must get its copy of the pointer first, or
        // it would store a null.
        Data.GetOrAddSectionData<FAkVoiceSectionData>().Record = std::move(Record);
    }
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext&, const FPersistentEvaluationData&, FMovieSceneExecutionTokens& Tokens) const override
    {
        Tokens.Add(std::make_unique<FAkVoiceToken>(Section));
    }
    void TearDown(FPersistentEvaluationData& Data, IMovieScenePlayer& Player, bool) const override
    {
        if (auto* Played = Data.FindSectionData<FAkVoiceSectionData>(); Played && Played->Record)
        {
            const UWorld* World = WorldOf(Player);
            Played->Record->StopRecord(World && World->bIsTearingDown);
            if (UCinematicNodeLevelSequencePlayer* NodePlayer = NodePlayerOf(Player))
            {
                // The entry is found by comparing pointers, so it must be erased before the reset
                // below clears the pointer to compare with.
                std::erase(NodePlayer->VoicePlaybackRecords, Played->Record);
            }
            Played->Record.reset();
        }
        if (UCinematicDialogue* Dialogue = DialogueOf(Player))
        {
            Dialogue->OnVoiceLineFinished.Broadcast(Section->VoiceData);
            Dialogue->OnAkVoiceSectionFinished.Broadcast(const_cast<UMovieSceneAkVoiceSection*>(Section));
        }
    }
    const UMovieSceneAkVoiceSection* Section;
};
} // namespace

void FAkVoicePlaybackRecord::StopRecord(bool bWorldTearingDown)
{
    const bool bStopAtEnd = Section && Section->StopAtSectionEnd;
    // In any other case only the times are reset and the voice sounds on past the section to its
    // own end. A paused voice is stopped and not left hanging; a world being torn down stops it
    // too.
    if (bStopAtEnd || bSkipped || bWorldTearingDown || State == EAkEventPlaybackState::Paused)
    {
        StopAll();
    }
    // Both marks go back together: StartTime at -1.0 lets Play post again, and PreviousPlayingTime
    // at -1.0 keeps a restart at 0.0 from looking like a move back.
    StartTime = -1.0;
    PreviousPlayingTime = -1.0;
}

std::vector<UMovieSceneAkVoiceSection*> GetAkVoiceSectionsByStart(const UMovieScene& Scene) { return DialogueSections::ByStart<UMovieSceneAkVoiceSection>(Scene); }

UMovieSceneAkVoiceTrack::UMovieSceneAkVoiceTrack() { DisplayName = "AkVoiceEvents"; }

std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneAkVoiceTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    if (const auto* Voice = Cast<UMovieSceneAkVoiceSection>(&Section))
    {
        return std::make_unique<FMovieSceneAkVoiceTemplate>(*Voice);
    }
    return nullptr;
}

std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneVoiceTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    if (const auto* Voice = Cast<UMovieSceneVoiceSection>(&Section))
    {
        // The base track builds the engine's audio template, and the voice template wraps it and
        // takes ownership. If the base returns null, the line's start and finish are still raised.
        return std::make_unique<FMovieSceneVoiceSectionTemplate>(*Voice, UMovieSceneAudioTrack::CreateTemplateForSection(Section));
    }
    return nullptr;
}
