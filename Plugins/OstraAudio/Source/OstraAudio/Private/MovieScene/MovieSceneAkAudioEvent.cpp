/*
 * Plays audio events placed on a sequencer track and keeps them in step with the sequence's status
 * and time. The track's template creates a playback record at setup and queues a token at each
 * evaluation; the token collects the bound audio components and calls the record's Update, which
 * starts, seeks, pauses or stops sounds. Posts go to the voice manager or to the audio device, and
 * their callbacks update the tracker that the section and its records share. Callbacks hold the
 * tracker and the subsystem's cookie weakly. In the record, a StartTime of -1 means that nothing
 * has been started yet.
 */
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Components/OVAudioComponent.h"
#include "GlobalAudioComponent.h"
#include "OVVoiceManager.h"
#include "OstraAudioCharacterInterface.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "MovieScene/MovieSceneAkAudioEventPlayback.h"
#include "MovieScene/MovieSceneAkAudioEventSection.h"
#include "MovieScene/MovieSceneAkAudioEventTrack.h"
#include "MovieScene/OstraAudioSequencerEventsSubsystem.h"
#include "Cinematics/MovieScene.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UMovieSceneAkAudioEventSection, "OstraAudio", [](auto& C) {
    QS_PROPERTY(C, Event);
    QS_PROPERTY(C, Event_Soft);
    QS_PROPERTY(C, RetriggerEvent);
    QS_PROPERTY(C, ScrubTailLengthMs);
    QS_PROPERTY(C, StopAtSectionEnd);
    QS_PROPERTY(C, MaxSourceDuration);
    QS_PROPERTY(C, MaxDurationSourceID);
})
QS_IMPLEMENT_CLASS(UMovieSceneAkAudioEventTrack, "OstraAudio")
QS_IMPLEMENT_CLASS(UOstraAudioSequencerEventsSubsystem, "OstraAudio")

FString UMovieSceneAkAudioEventSection::GetSectionLabel() const { return Event ? Event->GetName() : FString(); }

UMovieSceneAkAudioEventSection::UMovieSceneAkAudioEventSection() : EventTracker(std::make_shared<FMovieSceneAkAudioEventTracker>()) {}

// Posts pass the tracker's address as their callback cookie, so both possible senders are told to
// drop callbacks for that address before the section goes.
void UMovieSceneAkAudioEventSection::BeginDestroy()
{
    if (EventTracker && EventTracker->IsPlaying())
    {
        if (FAkAudioDevice* Device = FAkAudioDevice::Get())
        {
            Device->CancelEventCallbackCookie(EventTracker.get());
        }
        if (UOVVoiceManager* Manager = GetOVVoiceManager())
        {
            Manager->CancelEventCallbackCookie(EventTracker.get());
        }
    }
    Super::BeginDestroy();
}

UMovieSceneAkAudioEventTrack::UMovieSceneAkAudioEventTrack() { DisplayName = "AkAudioEvents"; }

UMovieSceneAkAudioEventSection* UMovieSceneAkAudioEventTrack::CreateNewSection() { return NewObject<UMovieSceneAkAudioEventSection>(this); }

// --- the events subsystem ---

UOstraAudioSequencerEventsSubsystem* UOstraAudioSequencerEventsSubsystem::Get() { return GEngine ? GEngine->GetEngineSubsystem<UOstraAudioSequencerEventsSubsystem>() : nullptr; }

void UOstraAudioSequencerEventsSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    WorldInitializationHandle = FWorldDelegates::OnPreWorldInitialization().AddUObject(this, &UOstraAudioSequencerEventsSubsystem::OnWorldInitialization);
    WorldTearDownHandle = FWorldDelegates::OnWorldBeginTearDown().AddUObject(this, &UOstraAudioSequencerEventsSubsystem::OnWorldTearDown);
}

void UOstraAudioSequencerEventsSubsystem::Deinitialize()
{
    FWorldDelegates::OnPreWorldInitialization().Remove(WorldInitializationHandle);
    FWorldDelegates::OnWorldBeginTearDown().Remove(WorldTearDownHandle);
    DropCookies();
    Super::Deinitialize();
}

// Worlds of type None and Inactive are passed over: they neither replace GameWorld nor clear
// cookies. The map name is matched without regard to case and at any position in the name.
void UOstraAudioSequencerEventsSubsystem::OnWorldInitialization(UWorld* World)
{
    if (!World || World->WorldType == EWorldType::None || World->WorldType == EWorldType::Inactive)
    {
        return;
    }
    GameWorld = World;
    if (QS::FindIgnoreCase(World->GetMapName(), "Rivoruze_Dadivu") != FString::npos)
    {
        DropCookies();
    }
}

void UOstraAudioSequencerEventsSubsystem::OnWorldTearDown(UWorld* World)
{
    // The teardown of another world must not clear the one remembered here.
    if (World && GameWorld.Get() == World)
    {
        GameWorld.Reset();
    }
}

// The list holds the owning reference while the callback keeps a weak one, so taking a cookie off
// the list is enough to end the callback's access to it.
std::shared_ptr<FOstraAudioSequencerEventCookie> UOstraAudioSequencerEventsSubsystem::CreateCookie(std::weak_ptr<FMovieSceneAkAudioEventTracker> Record)
{
    auto Cookie = std::make_shared<FOstraAudioSequencerEventCookie>();
    Cookie->Record = std::move(Record);
    std::lock_guard Guard(Lock);
    Cookies.push_back(Cookie);
    return Cookie;
}

void UOstraAudioSequencerEventsSubsystem::FinishCookie(const std::shared_ptr<FOstraAudioSequencerEventCookie>& Cookie)
{
    // Marked before it leaves the list, so that anyone still holding the cookie can see that it is
    // over.
    Cookie->bFinished.store(true);
    std::lock_guard Guard(Lock);
    std::erase(Cookies, Cookie);
}

// The sounds go on playing and still leave their tracker at the end; only their link to this
// subsystem is cut.
void UOstraAudioSequencerEventsSubsystem::DropCookies()
{
    std::lock_guard Guard(Lock);
    Cookies.clear();
}

int32 UOstraAudioSequencerEventsSubsystem::GetNumCookies() const
{
    std::lock_guard Guard(Lock);
    return int32(Cookies.size());
}

// --- the tracker ---

void FMovieSceneAkAudioEventTracker::Add(AkPlayingID PlayingID, UOVAudioComponent* VoiceManagerComponent)
{
    std::lock_guard Guard(Lock);
    FInstance& Instance = Instances.emplace_back();
    Instance.PlayingID = PlayingID;
    Instance.Component = VoiceManagerComponent;
    // Kept as a flag of its own, because Component may give null later and the instance must still
    // be routed to the voice manager.
    Instance.bVoiceManager = VoiceManagerComponent != nullptr;
}

// An ID is matched together with its sender, so equal numbers from the voice manager and the
// device stay apart. The inner block frees Lock before SnippetLock is taken, so the two are not
// held together.
void FMovieSceneAkAudioEventTracker::Remove(AkPlayingID PlayingID, bool bVoiceManager)
{
    {
        std::lock_guard Guard(Lock);
        std::erase_if(Instances, [&](const FInstance& Instance) { return Instance.PlayingID == PlayingID && Instance.bVoiceManager == bVoiceManager; });
    }
    std::lock_guard Guard(SnippetLock);
    std::erase(Snippets, PlayingID);
}

void FMovieSceneAkAudioEventTracker::SetDurationMs(AkPlayingID PlayingID, bool bVoiceManager, float DurationMs)
{
    std::lock_guard Guard(Lock);
    for (FInstance& Instance : Instances)
    {
        if (Instance.PlayingID == PlayingID && Instance.bVoiceManager == bVoiceManager)
        {
            Instance.DurationMs = DurationMs;
        }
    }
}

// Hands out a copy, so callers can act on instances or remove them in a loop, and Lock is not held
// during their calls into the audio engine.
std::vector<FMovieSceneAkAudioEventTracker::FInstance> FMovieSceneAkAudioEventTracker::GetInstances() const
{
    std::lock_guard Guard(Lock);
    return Instances;
}

std::vector<AkPlayingID> FMovieSceneAkAudioEventTracker::GetPlayingIDs() const
{
    std::lock_guard Guard(Lock);
    std::vector<AkPlayingID> IDs;
    for (const FInstance& Instance : Instances)
    {
        IDs.push_back(Instance.PlayingID);
    }
    return IDs;
}

bool FMovieSceneAkAudioEventTracker::IsPlaying() const
{
    std::lock_guard Guard(Lock);
    return !Instances.empty();
}

void FMovieSceneAkAudioEventTracker::AddSnippet(AkPlayingID PlayingID)
{
    std::lock_guard Guard(SnippetLock);
    Snippets.push_back(PlayingID);
}

bool FMovieSceneAkAudioEventTracker::IsSnippet(AkPlayingID PlayingID) const
{
    std::lock_guard Guard(SnippetLock);
    return std::find(Snippets.begin(), Snippets.end(), PlayingID) != Snippets.end();
}

bool FMovieSceneAkAudioEventTracker::HasSnippets() const
{
    std::lock_guard Guard(SnippetLock);
    return !Snippets.empty();
}

float FMovieSceneAkAudioEventTracker::GetReportedDuration() const
{
    std::lock_guard Guard(Lock);
    return ReportedDuration;
}

// Turns milliseconds into seconds, scaled by the part that is left at this moment. A part set
// afterwards does not change a duration already stored.
void FMovieSceneAkAudioEventTracker::ReportDuration(float DurationMs)
{
    std::lock_guard Guard(Lock);
    ReportedDuration = RemainingPart * DurationMs * 0.001f;
}

void FMovieSceneAkAudioEventTracker::SetRemainingPart(float Part)
{
    std::lock_guard Guard(Lock);
    RemainingPart = Part;
}

float FMovieSceneAkAudioEventTracker::GetRemainingPart() const
{
    std::lock_guard Guard(Lock);
    return RemainingPart;
}

// --- the record ---

FAkEventDurationRange FAkEventDurationRange::Of(const UAkAudioEvent* Event, FFrameRate TickResolution)
{
    // Lower equal to Upper marks a fixed length, which GetDuration prefers to all else. A missing
    // event counts as a fixed 0.5 s.
    constexpr double MaxSeconds = 720000.0;
    FAkEventDurationRange Range;
    Range.bInclusive = true;
    if (!Event)
    {
        Range.Lower = Range.Upper = 0.5f;
    }
    else if (Event->IsInfinite)
    {
        // The longest a sequence of that resolution can hold.
        const double Ticks = TickResolution.IsValid() ? std::floor(MaxSeconds * double(TickResolution.Denominator) / double(TickResolution.Numerator)) : MaxSeconds;
        // With 24000 ticks per second this is floor(720000 / 24000) = 30; an invalid resolution
        // gives 720000.
        Range.Lower = Range.Upper = float(std::min(Ticks, MaxSeconds));
    }
    else
    {
        Range.Lower = Event->MinimumDuration;
        // Only the upper end is held to 0.05..720000; the lower one is taken unchanged.
        Range.Upper = float(std::clamp(double(Event->MaximumDuration), 0.05, MaxSeconds));
    }
    return Range;
}

namespace
{
// A section outside a movie scene is counted at 24000 ticks per second, so its frames can still be
// turned into seconds.
FFrameRate TickResolutionOf(const UMovieSceneAkAudioEventSection& Section)
{
    const UMovieScene* Scene = Section.GetTypedOuter<UMovieScene>();
    return Scene ? Scene->GetTickResolution() : FFrameRate(24000, 1);
}

UOVAudioComponent* GlobalComponent() { return UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(nullptr); }
} // namespace

// Uses the section's tracker, so records of one section see the same sounds, and makes its own
// when there is none, so Tracker is not null after construction. The stop, retrigger and time
// settings are copied here: changing them on the section later does not reach this record.
FMovieSceneAkAudioEventPlaybackRecord::FMovieSceneAkAudioEventPlaybackRecord(const UMovieSceneAkAudioEventSection* InSection)
    : Section(InSection), Tracker(InSection && InSection->EventTracker ? InSection->EventTracker : std::make_shared<FMovieSceneAkAudioEventTracker>())
{
    if (!Section)
    {
        return;
    }
    const FFrameRate Ticks = TickResolutionOf(*Section);
    bStopAtSectionEnd = Section->StopAtSectionEnd;
    bRetrigger = Section->RetriggerEvent;
    EventName = Section->Event ? Section->Event->GetName() : FString();
    // At 24000 ticks per second, start frame 48000 becomes 2.0 s.
    SectionStart = Section->HasStartFrame() ? Ticks.AsSeconds(FFrameTime(Section->GetInclusiveStartFrame())) : 0.0;
    // An open end gives a section length of 0, so a useful duration must then come from the event
    // or from its duration callback.
    SectionEnd = Section->HasEndFrame() ? Ticks.AsSeconds(FFrameTime(Section->GetExclusiveEndFrame())) : SectionStart;
    DurationRange = FAkEventDurationRange::Of(Section->Event, Ticks);
}

// Sends the action to the side that posted the sound, since a playing ID is only meaningful there.
// Without a voice manager or device the action is dropped.
void FMovieSceneAkAudioEventPlaybackRecord::Act(const FMovieSceneAkAudioEventTracker::FInstance& Instance, AkActionOnEventType Action, int32 TransitionMs)
{
    if (Instance.bVoiceManager)
    {
        UOVVoiceManager* Manager = GetOVVoiceManager();
        UOVAudioComponent* Component = Instance.Component.Get();
        const int32 OwnID = int32(Instance.PlayingID);
        if (!Manager)
        {
            return;
        }
        switch (Action)
        {
        case AkActionOnEventType::Stop:
            Manager->StopSounds(Component, TransitionMs, OwnID);
            break;
        case AkActionOnEventType::Pause:
            Manager->PauseSounds(Component, TransitionMs, OwnID);
            break;
        case AkActionOnEventType::Resume:
            Manager->ResumeSounds(Component, TransitionMs, OwnID);
            break;
        }
        return;
    }
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->ExecuteActionOnPlayingID(Action, Instance.PlayingID, TransitionMs);
    }
}

void FMovieSceneAkAudioEventPlaybackRecord::SeekInstance(const FMovieSceneAkAudioEventTracker::FInstance& Instance, float Proportion)
{
    if (!Instance.bVoiceManager)
    {
        if (FAkAudioDevice* Device = FAkAudioDevice::Get())
        {
            Device->SeekOnEvent(Instance.PlayingID, Proportion);
        }
        return;
    }
    if (UOVVoiceManager* Manager = GetOVVoiceManager())
    {
        Manager->SeekSound(Instance.Component.Get(), int32(Instance.PlayingID), Proportion);
    }
}

// Instances leave the tracker at once, so IsPlaying does not wait for the end callbacks as it does
// after StopPlaying. Removing them inside the loop works because GetInstances returned a copy.
void FMovieSceneAkAudioEventPlaybackRecord::StopAll() const
{
    for (const FMovieSceneAkAudioEventTracker::FInstance& Instance : Tracker->GetInstances())
    {
        Act(Instance, AkActionOnEventType::Stop);
        Tracker->Remove(Instance.PlayingID, Instance.bVoiceManager);
    }
}

void FMovieSceneAkAudioEventPlaybackRecord::StopWhenNeeded() const
{
    if (ShouldRetrigger())
    {
        StopAll();
    }
}

// Bound to ShouldRetrigger, unlike PauseSounds, which Update uses and which goes by the duration
// gate.
void FMovieSceneAkAudioEventPlaybackRecord::Pause(double Time)
{
    if (!ShouldRetrigger())
    {
        return;
    }
    for (const FMovieSceneAkAudioEventTracker::FInstance& Instance : Tracker->GetInstances())
    {
        Act(Instance, AkActionOnEventType::Pause);
    }
    PreviousPlayingTime = Time;
}

void FMovieSceneAkAudioEventPlaybackRecord::Resume() const
{
    if (!ShouldRetrigger())
    {
        return;
    }
    for (const FMovieSceneAkAudioEventTracker::FInstance& Instance : Tracker->GetInstances())
    {
        Act(Instance, AkActionOnEventType::Resume);
    }
}

void FMovieSceneAkAudioEventPlaybackRecord::Seek(float Proportion) const
{
    for (const FMovieSceneAkAudioEventTracker::FInstance& Instance : Tracker->GetInstances())
    {
        SeekInstance(Instance, std::clamp(Proportion, 0.0f, 1.0f));
    }
}

// Seeks each sound by its own reported length, counted from StartTime: started at 2.0 s, a 6000 ms
// sound at time 3.5 s goes to 1500 / 6000 = 0.25. Sounds whose duration callback has not come yet
// are left alone.
void FMovieSceneAkAudioEventPlaybackRecord::SeekToTime(double Time) const
{
    if (StartTime < 0.0)
    {
        return;
    }
    for (const FMovieSceneAkAudioEventTracker::FInstance& Instance : Tracker->GetInstances())
    {
        if (Instance.DurationMs > 0.0f)
        {
            SeekInstance(Instance, float(std::clamp((Time - StartTime) * 1000.0 / double(Instance.DurationMs), 0.0, 1.0)));
        }
    }
}

// Chooses the sender from the component: a UOVAudioComponent goes through the voice manager,
// another component straight to the device. With no component, the global one is used if there is
// a voice manager. A successful post is entered in the tracker under the same choice, which later
// actions and callbacks depend on.
AkPlayingID FMovieSceneAkAudioEventPlaybackRecord::Post(const UAkAudioEvent* Event, UAkComponent* Component, uint32 CallbackMask,
                                                        const std::vector<AkExternalSourceInfo>& ExternalSources)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device || !Event)
    {
        return AK_INVALID_PLAYING_ID;
    }
    UOVAudioComponent* GameEmitter = Cast<UOVAudioComponent>(Component);
    UOVVoiceManager* Manager = GetOVVoiceManager();
    if (!Component && Manager)
    {
        GameEmitter = GlobalComponent();
    }
    const bool bVoiceManager = GameEmitter != nullptr;
    UOstraAudioSequencerEventsSubsystem* Events = UOstraAudioSequencerEventsSubsystem::Get();
    // The cookie has to exist before the post, because the callback captures it.
    const std::weak_ptr<FOstraAudioSequencerEventCookie> WeakCookie = Events ? Events->CreateCookie(Tracker) : nullptr;
    const std::weak_ptr<FMovieSceneAkAudioEventTracker> WeakTracker = Tracker;
    FAkCallback Callback = [WeakTracker, WeakCookie, bVoiceManager](AkCallbackType Type, AkCallbackInfo* Info) {
        const auto* EventInfo = static_cast<AkEventCallbackInfo*>(Info);
        const auto Live = WeakTracker.lock();
        if (!Live || !EventInfo)
        {
            return;
        }
        const auto Cookie = WeakCookie.lock();
        if (Cookie)
        {
            Cookie->LastPlayingID.store(EventInfo->playingID);
        }
        if (Type == AkCallbackType::AK_EndOfEvent)
        {
            // This removal is what turns IsPlaying false after a natural end or a finished fade,
            // and so lets Update post again.
            Live->Remove(EventInfo->playingID, bVoiceManager);
            if (UOstraAudioSequencerEventsSubsystem* Subsystem = Cookie ? UOstraAudioSequencerEventsSubsystem::Get() : nullptr)
            {
                Subsystem->FinishCookie(Cookie);
            }
        }
        else if (Type == AkCallbackType::AK_Duration)
        {
            // Only a duration callback comes with this larger info struct, so the cast belongs
            // inside this branch.
            const float DurationMs = static_cast<const AkDurationCallbackInfo*>(Info)->fDuration;
            Live->SetDurationMs(EventInfo->playingID, bVoiceManager, DurationMs);
            Live->ReportDuration(DurationMs);
        }
    };
    // The end callback is requested whatever the caller's mask says, or finished sounds would stay
    // in the tracker and count as playing.
    const uint32 Mask = CallbackMask | uint32(AkCallbackType::AK_EndOfEvent);
    AkPlayingID PlayingID = AK_INVALID_PLAYING_ID;
    if (bVoiceManager)
    {
        PlayingID = Manager ? AkPlayingID(Manager->PostEvent(GameEmitter, Event, Mask, std::move(Callback), Tracker.get(),
                                                             ExternalSources.empty() ? nullptr : &ExternalSources.front()))
                            : AK_INVALID_PLAYING_ID;
    }
    else
    {
        PlayingID = Device->PostEvent(Event, Component, Mask, std::move(Callback), Tracker.get(), ExternalSources);
    }
    if (PlayingID != AK_INVALID_PLAYING_ID)
    {
        Tracker->Add(PlayingID, bVoiceManager ? GameEmitter : nullptr);
    }
    else if (const auto Cookie = WeakCookie.lock(); Cookie && Events)
    {
        // No end callback follows a failed post, so the cookie is given back here instead of
        // staying on the list.
        Events->FinishCookie(Cookie);
    }
    return PlayingID;
}

// --- the audio event section's evaluation ---

double FMovieSceneAkAudioEventPlaybackRecord::GetDuration() const
{
    // The sources in order are a fixed event length, the length a callback reported (-1 while
    // there is none), and the length of the section.
    if (DurationRange.bInclusive && DurationRange.Lower == DurationRange.Upper && DurationRange.Upper != 0.0f)
    {
        return DurationRange.Upper;
    }
    const float Reported = Tracker->GetReportedDuration();
    return Reported != -1.0f ? double(Reported) : SectionEnd - SectionStart;
}

// Gives the position inside the current pass of the sound: with origin 2 s, duration 4 s and time
// 11 s, fmod(9, 4) / 4 = 0.25. A time before the origin gives a negative result, which
// SeekOnGlobal turns away. The check for 0 avoids a division by zero.
double FMovieSceneAkAudioEventPlaybackRecord::FractionAt(double Time) const
{
    const double Duration = GetDuration();
    const double Origin = StartTime != -1.0 ? StartTime : SectionStart;
    return Duration <= 0.0 ? 0.0 : std::fmod(Time - Origin, Duration) / Duration;
}

// Without retriggering, an event that began at 2 s and lasts 4 s lets requests through until just
// before 6 s. A retriggering section passes at any time.
bool FMovieSceneAkAudioEventPlaybackRecord::PassesGate(double Time) const
{
    const double Origin = StartTime != -1.0 ? StartTime : SectionStart;
    return Time - Origin < GetDuration() || bRetrigger;
}

// Asks for the duration callback as well, which feeds GetDuration and SeekToTime.
AkPlayingID FMovieSceneAkAudioEventPlaybackRecord::PostOn(UOVAudioComponent* Target)
{
    if (!FAkAudioDevice::Get() || EventName.empty() || !Target || Target->IsBeingDestroyed() || !Section || !Section->Event)
    {
        return AK_INVALID_PLAYING_ID;
    }
    return Post(Section->Event, Target, uint32(AK_EndOfEvent) | uint32(AK_Duration), {});
}

// Stops the sound right after posting it, with the scrub tail as fade, so that only a short piece
// is heard. The ID is kept as a snippet so that Scrub does not stop it a second time.
AkPlayingID FMovieSceneAkAudioEventPlaybackRecord::PostSnippet(UOVAudioComponent* Target)
{
    const AkPlayingID PlayingID = PostOn(Target);
    UOVVoiceManager* Manager = GetOVVoiceManager();
    if (PlayingID != AK_INVALID_PLAYING_ID && Manager)
    {
        Manager->StopSounds(Target, ScrubTailMs, int32(PlayingID));
        Tracker->AddSnippet(PlayingID);
    }
    return PlayingID;
}

void FMovieSceneAkAudioEventPlaybackRecord::SeekOn(UOVAudioComponent* Target, AkPlayingID PlayingID, double Fraction) const
{
    if (UOVVoiceManager* Manager = GetOVVoiceManager())
    {
        Manager->SeekSound(Target, int32(PlayingID), float(Fraction));
    }
}

void FMovieSceneAkAudioEventPlaybackRecord::SeekOnGlobal(AkPlayingID PlayingID, double Fraction) const
{
    // The global component takes only a position inside the sound; what is left of it scales the reported duration.
    if (Fraction < 0.0 || Fraction >= 1.0)
    {
        return;
    }
    SeekOn(GlobalComponent(), PlayingID, Fraction);
    // A seek to 0.25 leaves 0.75, so a duration of 4000 ms reported after this counts as 3 s.
    Tracker->SetRemainingPart(float(1.0 - Fraction));
}

// Leaves the instances in the tracker until their end callbacks arrive, so IsPlaying can stay true
// during the fade.
void FMovieSceneAkAudioEventPlaybackRecord::StopPlaying(int32 FadeMs) const
{
    for (const FMovieSceneAkAudioEventTracker::FInstance& Instance : Tracker->GetInstances())
    {
        Act(Instance, AkActionOnEventType::Stop, FadeMs);
    }
}

// Joins a sound in the middle when the sequence enters late: for a section at 2 s with a 4 s
// event, time 3 s seeks the first target to 0.25. Offsets below 1% are played from the beginning.
// With no targets StartTime is not touched, so a first start is tried again at the next update.
void FMovieSceneAkAudioEventPlaybackRecord::Start(double Time, const std::vector<UOVAudioComponent*>& Targets)
{
    if (!PassesGate(Time))
    {
        return;
    }
    for (UOVAudioComponent* Target : Targets)
    {
        const AkPlayingID PlayingID = PostOn(Target);
        if (const double Fraction = FractionAt(Time); PlayingID != AK_INVALID_PLAYING_ID && Fraction >= 0.01)
        {
            SeekOn(Target, PlayingID, Fraction);
        }
        // The origin moves after the first object, so that the others of the binding are not sought.
        StartTime = Time;
    }
}

void FMovieSceneAkAudioEventPlaybackRecord::Retrigger(double Time, const std::vector<UOVAudioComponent*>& Targets)
{
    if (!PassesGate(Time))
    {
        return;
    }
    for (UOVAudioComponent* Target : Targets)
    {
        const AkPlayingID PlayingID = PostOn(Target);
        // Unlike in Start, the origin moves before the fraction is taken, so each target is sought
        // to 0.
        StartTime = Time;
        if (PlayingID != AK_INVALID_PLAYING_ID)
        {
            SeekOn(Target, PlayingID, FractionAt(Time));
        }
    }
}

void FMovieSceneAkAudioEventPlaybackRecord::StartOnGlobal(double Time)
{
    if (!PassesGate(Time))
    {
        return;
    }
    // Set after the gate but before the seek, so that the position counts from the start of the
    // section and not from an earlier start.
    StartTime = SectionStart;
    const AkPlayingID PlayingID = PostOn(GlobalComponent());
    if (PlayingID != AK_INVALID_PLAYING_ID)
    {
        SeekOnGlobal(PlayingID, FractionAt(Time));
    }
    // From here on the gate and later fractions count from the moment of this start.
    StartTime = Time;
}

void FMovieSceneAkAudioEventPlaybackRecord::PostAgainOnGlobal(double Time)
{
    if (!PassesGate(Time))
    {
        return;
    }
    const AkPlayingID PlayingID = PostOn(GlobalComponent());
    // With the origin at the current time the fraction is 0, so the sound begins at its start and
    // the remaining part returns to 1.
    StartTime = Time;
    if (PlayingID != AK_INVALID_PLAYING_ID)
    {
        SeekOnGlobal(PlayingID, FractionAt(Time));
    }
}

// Moves what is playing to Time, or first posts a snippet if nothing is. A binding without usable
// targets is handled like an unbound section and goes to the global component. State changes only
// if the gate let the request through.
void FMovieSceneAkAudioEventPlaybackRecord::SeekRequest(EAkEventPlaybackState Kind, double Time, bool bBound, const std::vector<UOVAudioComponent*>& Targets)
{
    if (!PassesGate(Time))
    {
        return;
    }
    if (bBound && !Targets.empty())
    {
        if (!Tracker->IsPlaying())
        {
            for (UOVAudioComponent* Target : Targets)
            {
                PostSnippet(Target);
            }
            // New snippets have no start of their own, so the fraction below counts from the
            // section's start.
            StartTime = -1.0;
        }
        const double Fraction = FractionAt(Time);
        for (UOVAudioComponent* Target : Targets)
        {
            // GetPlayingIDs does not tell which target a sound belongs to, so each target is asked
            // about each ID.
            for (const AkPlayingID PlayingID : Tracker->GetPlayingIDs())
            {
                SeekOn(Target, PlayingID, Fraction);
            }
        }
    }
    else
    {
        // Taken before StartTime is cleared, so a sound already under way is sought relative to
        // its own start.
        const double Fraction = FractionAt(Time);
        if (!Tracker->IsPlaying())
        {
            PostSnippet(GlobalComponent());
        }
        StartTime = -1.0;
        for (const AkPlayingID PlayingID : Tracker->GetPlayingIDs())
        {
            SeekOnGlobal(PlayingID, Fraction);
        }
    }
    State = Kind;
}

void FMovieSceneAkAudioEventPlaybackRecord::PauseSounds(double Time)
{
    if (!PassesGate(Time))
    {
        return;
    }
    StartTime = SectionStart;
    for (const FMovieSceneAkAudioEventTracker::FInstance& Instance : Tracker->GetInstances())
    {
        Act(Instance, AkActionOnEventType::Pause, 0);
    }
    PreviousPlayingTime = Time;
}

void FMovieSceneAkAudioEventPlaybackRecord::ResumeSounds(double Time)
{
    if (!PassesGate(Time))
    {
        return;
    }
    // A StartTime other than -1 keeps Update from making a fresh start after the resume.
    StartTime = SectionStart;
    for (const FMovieSceneAkAudioEventTracker::FInstance& Instance : Tracker->GetInstances())
    {
        Act(Instance, AkActionOnEventType::Resume, 0);
    }
}

// Without StopAtSectionEnd the sounds play on past the section, and only the times are reset; a
// world being torn down stops them regardless. The -1 makes the next Playing update that posts go
// through a first start instead of a retrigger.
void FMovieSceneAkAudioEventPlaybackRecord::StopSection(bool bWorldTearingDown)
{
    if (bStopAtSectionEnd || bWorldTearingDown)
    {
        StopPlaying(50);
    }
    StartTime = -1.0;
    PreviousPlayingTime = -1.0;
}

// The stopped sounds remain in the tracker while they fade, so SeekRequest seeks them and posts no
// new snippet until their end callbacks have emptied it.
void FMovieSceneAkAudioEventPlaybackRecord::Scrub(EAkEventPlaybackState Kind, double Time, bool bBound, const std::vector<UOVAudioComponent*>& Targets)
{
    // What plays becomes the scrub's snippets, fading out over the scrub tail.
    if (Tracker->IsPlaying() && !Tracker->HasSnippets())
    {
        for (const FMovieSceneAkAudioEventTracker::FInstance& Instance : Tracker->GetInstances())
        {
            if (!Tracker->IsSnippet(Instance.PlayingID))
            {
                Act(Instance, AkActionOnEventType::Stop, ScrubTailMs);
                Tracker->AddSnippet(Instance.PlayingID);
            }
        }
    }
    SeekRequest(Kind, Time, bBound, Targets);
}

void FMovieSceneAkAudioEventPlaybackRecord::Update(EMovieScenePlayerStatus Status, double Time, bool bForwards, bool bBound,
                                                   const std::vector<UOVAudioComponent*>& Targets, bool bEditorWorld)
{
    switch (Status)
    {
    case EMovieScenePlayerStatus::Stopped:
        StopSection(false);
        State = EAkEventPlaybackState::Stopped;
        break;
    case EMovieScenePlayerStatus::Playing:
    {
        // A step larger than JumpTolerance between two evaluations means the sequence skipped, so
        // the sound is sought after it. In editor worlds this check is left out.
        if (bForwards && Tracker->IsPlaying() && !bEditorWorld && std::abs(LastEvaluatedTime - Time) > JumpTolerance)
        {
            SeekRequest(EAkEventPlaybackState::Jumping, Time, bBound, Targets);
        }
        // PreviousPlayingTime stays put while a sound simply plays on, so this is true only once
        // Time falls before the last start, resume or idle update, not on each small step back.
        const bool bWentBack = Time < PreviousPlayingTime;
        const bool bPaused = State == EAkEventPlaybackState::Paused;
        // Forward play with a sound already running ends here, which keeps the event from being
        // posted on each update.
        if (!((bForwards && !Tracker->IsPlaying()) || bWentBack || bPaused))
        {
            break;
        }
        // Leaving the paused state counts as a resume even if the time moved back, so the sound is
        // not restarted then.
        const bool bRestart = bWentBack && !bPaused;
        if (Tracker->IsPlaying() && bRestart)
        {
            StopPlaying(50);
            State = EAkEventPlaybackState::Stopped;
        }
        if (Tracker->IsPlaying() && bPaused)
        {
            ResumeSounds(Time);
            State = EAkEventPlaybackState::Playing;
        }
        // In a 10 s section with a 4 s event, the sound ends and the tracker empties. StartTime is
        // then no longer -1, so only a section with bRetrigger posts again.
        if (StartTime == -1.0 || bRestart)
        {
            bBound ? Start(Time, Targets) : StartOnGlobal(Time);
        }
        else if (bRetrigger)
        {
            bBound ? Retrigger(Time, Targets) : PostAgainOnGlobal(Time);
        }
        else
        {
            // Nothing to post: only the time moves on, and the update ends here.
            PreviousPlayingTime = Time;
            // Unlike the breaks, this return leaves LastEvaluatedTime as it was.
            return;
        }
        State = EAkEventPlaybackState::Playing;
        PreviousPlayingTime = Time;
        break;
    }
    case EMovieScenePlayerStatus::Scrubbing:
        Scrub(EAkEventPlaybackState::Scrubbing, Time, bBound, Targets);
        break;
    case EMovieScenePlayerStatus::Jumping:
        // A jump seeks the running sounds directly, without first turning them into fading
        // snippets as scrubbing and stepping do.
        SeekRequest(EAkEventPlaybackState::Jumping, Time, bBound, Targets);
        break;
    case EMovieScenePlayerStatus::Stepping:
        Scrub(EAkEventPlaybackState::Stepping, Time, bBound, Targets);
        break;
    case EMovieScenePlayerStatus::Paused:
        PauseSounds(Time);
        State = EAkEventPlaybackState::Paused;
        break;
    }
    LastEvaluatedTime = Time;
}

void FMovieSceneAkAudioEventPlaybackRecord::End(bool bWorldTearingDown) { StopSection(bWorldTearingDown); }

// --- the track's template ---

namespace
{
// Carries the record from Setup through the tokens to TearDown, so one record keeps its state over
// the whole evaluation of the section.
struct FAkAudioEventSectionData : IPersistentEvaluationData
{
    std::shared_ptr<FMovieSceneAkAudioEventPlaybackRecord> Record;
};

// Gives null when the player has no playback context, which callers must check.
UWorld* PlaybackWorldOf(IMovieScenePlayer& Player) { return Player.GetPlaybackContext() ? Player.GetPlaybackContext()->GetWorld() : nullptr; }

// The game audio component a bound object plays on: the object itself, a character's root audio component, or an
// actor's first one; none for an object marked as garbage or without one.
UOVAudioComponent* AudioTargetOf(UObject* Bound)
{
    if (!Bound || Bound->IsGarbage())
    {
        return nullptr;
    }
    if (auto* Component = Cast<UOVAudioComponent>(Bound))
    {
        return Component;
    }
    return IOstraAudioCharacterInterface::ActorAudioComponentOf(Cast<AActor>(Bound));
}

// Does the work that Evaluate only queues: it reads the bound objects and the context at execution
// and passes them to the record. Without a record or device it does nothing.
class FAkAudioEventUpdateToken : public IMovieSceneExecutionToken
{
public:
    void Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData& Data, IMovieScenePlayer& Player) override
    {
        auto* Played = Data.FindSectionData<FAkAudioEventSectionData>();
        if (!Played || !Played->Record || !FAkAudioDevice::Get())
        {
            return;
        }
        std::vector<UOVAudioComponent*> Targets;
        for (UObject* Bound : Player.FindBoundObjects(Operand))
        {
            if (UOVAudioComponent* Target = AudioTargetOf(Bound))
            {
                Targets.push_back(Target);
            }
        }
        const UWorld* World = PlaybackWorldOf(Player);
        const bool bEditorWorld = World && (World->WorldType == EWorldType::Editor || World->WorldType == EWorldType::EditorPreview);
        // The upper end of the evaluated range is taken as the current time, in seconds like the
        // record's section times.
        const double Time = Context.GetFrameRate().AsSeconds(Context.GetRange().GetUpperBoundValue());
        // Operand.IsValid() tells whether there is a binding at all, so a bound section whose
        // objects have no audio component still counts as bound, with an empty target list.
        Played->Record->Update(Context.GetStatus(), Time, Context.GetDirection() == EPlayDirection::Forwards, Operand.IsValid(), Targets, bEditorWorld);
    }
};

struct FMovieSceneAkAudioEventTemplate : FMovieSceneEvalTemplate
{
    // Keeps only a pointer, so the section has to outlive the template.
    explicit FMovieSceneAkAudioEventTemplate(const UMovieSceneAkAudioEventSection& InSection) : Section(&InSection) {}
    void Setup(FPersistentEvaluationData& Data, IMovieScenePlayer&) const override
    {
        if (FAkAudioDevice::Get())
        {
            // Setting up again replaces the record and its times, while the tracker on the section
            // keeps the sounds already playing.
            Data.GetOrAddSectionData<FAkAudioEventSectionData>().Record = std::make_shared<FMovieSceneAkAudioEventPlaybackRecord>(Section);
        }
    }
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext&, const FPersistentEvaluationData&, FMovieSceneExecutionTokens& Tokens) const override
    {
        if (FAkAudioDevice::Get())
        {
            Tokens.Add(std::make_unique<FAkAudioEventUpdateToken>());
        }
    }
    // Sounds end here according to the section's setting, or in any case when the world is being
    // torn down.
    void TearDown(FPersistentEvaluationData& Data, IMovieScenePlayer& Player, bool) const override
    {
        auto* Played = Data.FindSectionData<FAkAudioEventSectionData>();
        if (Played && Played->Record && FAkAudioDevice::Get())
        {
            const UWorld* World = PlaybackWorldOf(Player);
            Played->Record->End(World && World->bIsTearingDown);
        }
    }
    const UMovieSceneAkAudioEventSection* Section;
};
} // namespace

// Returns null for sections of other types, so callers have to expect no template.
std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneAkAudioEventTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    if (const auto* Event = Cast<UMovieSceneAkAudioEventSection>(&Section))
    {
        return std::make_unique<FMovieSceneAkAudioEventTemplate>(*Event);
    }
    return nullptr;
}
