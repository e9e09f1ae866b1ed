#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Framework/Actor.h"
#include "MovieScene/MovieSceneAkAudioEventPlayback.h"
#include "MovieScene/MovieSceneAkAudioEventSection.h"
#include "MovieScene/MovieSceneAkAudioEventTrack.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UMovieSceneAkAudioEventSection, "OstraAudio", [](auto& C) {
    QS_PROPERTY(C, Event);
    QS_PROPERTY(C, StopAtSectionEnd);
})
QS_IMPLEMENT_CLASS(UMovieSceneAkAudioEventTrack, "OstraAudio")

FString UMovieSceneAkAudioEventSection::GetSectionLabel() const { return Event ? Event->GetName() : FString(); }

UMovieSceneAkAudioEventSection::UMovieSceneAkAudioEventSection() : EventTracker(std::make_shared<FMovieSceneAkAudioEventTracker>()) {}

void UMovieSceneAkAudioEventSection::BeginDestroy()
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (Device && EventTracker && EventTracker->IsPlaying())
    {
        Device->CancelEventCallbackCookie(EventTracker.get());
    }
    Super::BeginDestroy();
}

// --- the tracker and the record ---

void FMovieSceneAkAudioEventTracker::Add(AkPlayingID PlayingID)
{
    std::lock_guard Guard(Lock);
    PlayingIDs.push_back(PlayingID);
}

void FMovieSceneAkAudioEventTracker::Remove(AkPlayingID PlayingID)
{
    std::lock_guard Guard(Lock);
    std::erase(PlayingIDs, PlayingID);
    std::erase_if(DurationsMs, [PlayingID](const auto& Entry) { return Entry.first == PlayingID; });
}

void FMovieSceneAkAudioEventTracker::SetDurationMs(AkPlayingID PlayingID, float DurationMs)
{
    std::lock_guard Guard(Lock);
    if (std::find(PlayingIDs.begin(), PlayingIDs.end(), PlayingID) == PlayingIDs.end())
    {
        return;
    }
    std::erase_if(DurationsMs, [PlayingID](const auto& Entry) { return Entry.first == PlayingID; });
    DurationsMs.emplace_back(PlayingID, DurationMs);
}

float FMovieSceneAkAudioEventTracker::GetDurationMs(AkPlayingID PlayingID) const
{
    std::lock_guard Guard(Lock);
    for (const auto& [ID, Duration] : DurationsMs)
    {
        if (ID == PlayingID)
        {
            return Duration;
        }
    }
    return 0.0f;
}

FMovieSceneAkAudioEventPlaybackRecord::FMovieSceneAkAudioEventPlaybackRecord(const UMovieSceneAkAudioEventSection* InSection)
    : Section(InSection), Tracker(InSection && InSection->EventTracker ? InSection->EventTracker : std::make_shared<FMovieSceneAkAudioEventTracker>())
{
}

std::vector<AkPlayingID> FMovieSceneAkAudioEventTracker::GetPlayingIDs() const
{
    std::lock_guard Guard(Lock);
    return PlayingIDs;
}

bool FMovieSceneAkAudioEventTracker::IsPlaying() const
{
    std::lock_guard Guard(Lock);
    return !PlayingIDs.empty();
}

void FMovieSceneAkAudioEventPlaybackRecord::StopAll() const
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    for (const AkPlayingID PlayingID : Tracker->GetPlayingIDs())
    {
        if (Device)
        {
            Device->StopPlayingID(PlayingID);
        }
        Tracker->Remove(PlayingID);
    }
}

void FMovieSceneAkAudioEventPlaybackRecord::StopWhenNeeded() const
{
    if (ShouldRetrigger())
    {
        StopAll();
    }
}

void FMovieSceneAkAudioEventPlaybackRecord::Pause(double Time)
{
    if (!ShouldRetrigger())
    {
        return;
    }
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        for (const AkPlayingID PlayingID : Tracker->GetPlayingIDs())
        {
            Device->ExecuteActionOnPlayingID(AkActionOnEventType::Pause, PlayingID);
        }
    }
    PreviousPlayingTime = Time;
}

void FMovieSceneAkAudioEventPlaybackRecord::Resume() const
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!ShouldRetrigger() || !Device)
    {
        return;
    }
    for (const AkPlayingID PlayingID : Tracker->GetPlayingIDs())
    {
        Device->ExecuteActionOnPlayingID(AkActionOnEventType::Resume, PlayingID);
    }
}

void FMovieSceneAkAudioEventPlaybackRecord::Seek(float Proportion) const
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        for (const AkPlayingID PlayingID : Tracker->GetPlayingIDs())
        {
            Device->SeekOnEvent(PlayingID, std::clamp(Proportion, 0.0f, 1.0f));
        }
    }
}

void FMovieSceneAkAudioEventPlaybackRecord::SeekToTime(double Time) const
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device || StartTime < 0.0)
    {
        return;
    }
    for (const AkPlayingID PlayingID : Tracker->GetPlayingIDs())
    {
        if (const float DurationMs = Tracker->GetDurationMs(PlayingID); DurationMs > 0.0f)
        {
            Device->SeekOnEvent(PlayingID, float(std::clamp((Time - StartTime) * 1000.0 / double(DurationMs), 0.0, 1.0)));
        }
    }
}

AkPlayingID FMovieSceneAkAudioEventPlaybackRecord::Post(const UAkAudioEvent* Event, UAkComponent* Component, uint32 CallbackMask,
                                                        const std::vector<AkExternalSourceInfo>& ExternalSources)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device || !Event)
    {
        return AK_INVALID_PLAYING_ID;
    }
    const std::weak_ptr<FMovieSceneAkAudioEventTracker> WeakTracker = Tracker;
    const AkPlayingID PlayingID = Device->PostEvent(
        Event, Component, CallbackMask | uint32(AkCallbackType::AK_EndOfEvent),
        [WeakTracker](AkCallbackType Type, AkCallbackInfo* Info) {
            const auto* EventInfo = static_cast<AkEventCallbackInfo*>(Info);
            const auto Live = WeakTracker.lock();
            if (!Live || !EventInfo)
            {
                return;
            }
            if (Type == AkCallbackType::AK_EndOfEvent)
            {
                Live->Remove(EventInfo->playingID);
            }
            else if (Type == AkCallbackType::AK_Duration)
            {
                Live->SetDurationMs(EventInfo->playingID, static_cast<const AkDurationCallbackInfo*>(Info)->fDuration);
            }
        },
        Tracker.get(), ExternalSources);
    if (PlayingID != AK_INVALID_PLAYING_ID)
    {
        Tracker->Add(PlayingID);
    }
    return PlayingID;
}

// --- the track's template: the event plays on the bound objects while playback passes the section ---

namespace
{
struct FAkAudioEventSectionData : IPersistentEvaluationData
{
    std::shared_ptr<FMovieSceneAkAudioEventPlaybackRecord> Record;
};

class FPostAkAudioEventToken : public IMovieSceneExecutionToken
{
public:
    explicit FPostAkAudioEventToken(const UMovieSceneAkAudioEventSection* InSection) : Section(InSection) {}
    void Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData& Data, IMovieScenePlayer& Player) override
    {
        auto& Played = Data.GetOrAddSectionData<FAkAudioEventSectionData>();
        if (!Played.Record)
        {
            Played.Record = std::make_shared<FMovieSceneAkAudioEventPlaybackRecord>(Section);
        }
        if (Played.Record->StartTime >= 0.0 || Context.GetStatus() != EMovieScenePlayerStatus::Playing || !Section->Event)
        {
            return;
        }
        Played.Record->StartTime = Context.GetFrameRate().AsSeconds(Context.GetTime());
        Played.Record->State = EAkEventPlaybackState::Playing;
        if (!Operand.IsValid())
        {
            Played.Record->Post(Section->Event, nullptr, 0, {});
            return;
        }
        for (UObject* Bound : Player.FindBoundObjects(Operand))
        {
            auto* Component = Cast<UAkComponent>(Bound);
            if (auto* Actor = Cast<AActor>(Bound); !Component && Actor && Actor->GetRootComponent())
            {
                bool bCreated = false;
                Component = UAkComponent::GetAttachedAkComponent(*Actor->GetRootComponent(), bCreated);
            }
            if (Component)
            {
                Played.Record->Post(Section->Event, Component, 0, {});
            }
        }
    }

private:
    const UMovieSceneAkAudioEventSection* Section;
};

struct FMovieSceneAkAudioEventTemplate : FMovieSceneEvalTemplate
{
    explicit FMovieSceneAkAudioEventTemplate(const UMovieSceneAkAudioEventSection& InSection) : Section(&InSection) {}
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext&, const FPersistentEvaluationData&, FMovieSceneExecutionTokens& Tokens) const override
    {
        Tokens.Add(std::make_unique<FPostAkAudioEventToken>(Section));
    }
    void TearDown(FPersistentEvaluationData& Data, IMovieScenePlayer&, bool) const override
    {
        if (auto* Played = Data.FindSectionData<FAkAudioEventSectionData>(); Played && Played->Record && Section->StopAtSectionEnd)
        {
            Played->Record->StopAll();
        }
    }
    const UMovieSceneAkAudioEventSection* Section;
};
} // namespace

std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneAkAudioEventTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    if (const auto* Event = Cast<UMovieSceneAkAudioEventSection>(&Section))
    {
        return std::make_unique<FMovieSceneAkAudioEventTemplate>(*Event);
    }
    return nullptr;
}
