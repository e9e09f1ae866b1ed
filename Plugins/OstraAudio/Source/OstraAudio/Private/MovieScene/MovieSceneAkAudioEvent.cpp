#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Components/OVAudioComponent.h"
#include "GlobalAudioComponent.h"
#include "OVVoiceManager.h"
#include "WwiseExtensionsBlueprintLibrary.h"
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

// --- the tracker and the record ---

void FMovieSceneAkAudioEventTracker::Add(AkPlayingID PlayingID, UOVAudioComponent* VoiceManagerComponent)
{
    std::lock_guard Guard(Lock);
    FInstance& Instance = Instances.emplace_back();
    Instance.PlayingID = PlayingID;
    Instance.Component = VoiceManagerComponent;
    Instance.bVoiceManager = VoiceManagerComponent != nullptr;
}

void FMovieSceneAkAudioEventTracker::Remove(AkPlayingID PlayingID, bool bVoiceManager)
{
    std::lock_guard Guard(Lock);
    std::erase_if(Instances, [&](const FInstance& Instance) { return Instance.PlayingID == PlayingID && Instance.bVoiceManager == bVoiceManager; });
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

FMovieSceneAkAudioEventPlaybackRecord::FMovieSceneAkAudioEventPlaybackRecord(const UMovieSceneAkAudioEventSection* InSection)
    : Section(InSection), Tracker(InSection && InSection->EventTracker ? InSection->EventTracker : std::make_shared<FMovieSceneAkAudioEventTracker>())
{
}

void FMovieSceneAkAudioEventPlaybackRecord::Act(const FMovieSceneAkAudioEventTracker::FInstance& Instance, AkActionOnEventType Action)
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
            Manager->StopSounds(Component, 0, OwnID);
            break;
        case AkActionOnEventType::Pause:
            Manager->PauseSounds(Component, 0, OwnID);
            break;
        case AkActionOnEventType::Resume:
            Manager->ResumeSounds(Component, 0, OwnID);
            break;
        }
        return;
    }
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->ExecuteActionOnPlayingID(Action, Instance.PlayingID);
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
        GameEmitter = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(nullptr);
    }
    const bool bVoiceManager = GameEmitter != nullptr;
    const std::weak_ptr<FMovieSceneAkAudioEventTracker> WeakTracker = Tracker;
    FAkCallback Callback = [WeakTracker, bVoiceManager](AkCallbackType Type, AkCallbackInfo* Info) {
        const auto* EventInfo = static_cast<AkEventCallbackInfo*>(Info);
        const auto Live = WeakTracker.lock();
        if (!Live || !EventInfo)
        {
            return;
        }
        if (Type == AkCallbackType::AK_EndOfEvent)
        {
            Live->Remove(EventInfo->playingID, bVoiceManager);
        }
        else if (Type == AkCallbackType::AK_Duration)
        {
            Live->SetDurationMs(EventInfo->playingID, bVoiceManager, static_cast<const AkDurationCallbackInfo*>(Info)->fDuration);
        }
    };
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
