#include "Audio/AkSoundEngine.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Core/Log.h"
#include "Core/Tasks.h"

#include <algorithm>
#include <cmath>

QS_DEFINE_LOG_CATEGORY(LogAkAudio, Log);

FAkAudioDevice* FAkAudioDevice::Get()
{
    static FAkAudioDevice Device;
    return &Device;
}

AkGameObjectID FAkAudioDevice::RegisterComponent(UAkComponent& Component)
{
    const auto [It, bAdded] = GameObjects.try_emplace(&Component, NextGameObject);
    if (bAdded)
    {
        ++NextGameObject;
    }
    return It->second;
}

void FAkAudioDevice::UnregisterComponent(UAkComponent& Component) { GameObjects.erase(&Component); }

bool FAkAudioDevice::IsRegistered(const UAkComponent& Component) const { return GameObjects.count(&Component) != 0; }

AkPlayingID FAkAudioDevice::PostEvent(const UAkAudioEvent* Event, UAkComponent* Component, uint32 CallbackMask, FAkCallback Callback, void* Cookie,
                                      const std::vector<AkExternalSourceInfo>& ExternalSources)
{
    if (!Event)
    {
        QS_LOG(LogAkAudio, Warning, "PostEvent: no event");
        return AK_INVALID_PLAYING_ID;
    }
    if (Component && (!IsValid(Component) || Component->IsBeingDestroyed() || !IsRegistered(*Component)))
    {
        QS_LOG(LogAkAudio, Warning, "PostEvent: %s is posted on %s, which is not a registered game object", Event->GetName().c_str(), Component->GetName().c_str());
        return AK_INVALID_PLAYING_ID;
    }
    const AkPlayingID PlayingID = NextPlayingID++;
    FPost Post;
    Post.PlayingID = PlayingID;
    Post.Event = Event;
    Post.Component = Component;
    Post.CallbackMask = CallbackMask;
    Post.Cookie = Cookie;
    Post.ExternalSources = ExternalSources;
    Posts.push_back(Post);
    FPlaying& Entry = Playing[PlayingID];
    Entry.PostIndex = Posts.size() - 1;
    Entry.EndsAtMs = Event->IsInfinite ? -1 : ClockMs + int64(std::llround(double(Event->MaximumDuration) * 1000.0));
    PostCallbacks[PlayingID] = std::move(Callback);
    if (CallbackMask & AK_Duration)
    {
        QueueCallback(AK_Duration, Posts.back(), Event->IsInfinite ? -1.0f : Event->MaximumDuration * 1000.0f);
    }
    return PlayingID;
}

const FAkAudioDevice::FPost* FAkAudioDevice::FindPost(AkPlayingID PlayingID) const
{
    const auto It = std::find_if(Posts.begin(), Posts.end(), [PlayingID](const FPost& Post) { return Post.PlayingID == PlayingID; });
    return It != Posts.end() ? &*It : nullptr;
}

void FAkAudioDevice::QueueCallback(AkCallbackType Type, const FPost& Post, float DurationMs)
{
    const auto Found = PostCallbacks.find(Post.PlayingID);
    if (!(Post.CallbackMask & Type) || Found == PostCallbacks.end() || !Found->second)
    {
        return;
    }
    FPending Entry{Type, AkDurationCallbackInfo(), Found->second};
    Entry.Info.pCookie = Post.Cookie;
    Entry.Info.playingID = Post.PlayingID;
    Entry.Info.eventID = Post.Event ? Post.Event->GetShortID() : 0;
    const UAkComponent* Component = Post.Component.Get();
    const auto Object = Component ? GameObjects.find(Component) : GameObjects.end();
    Entry.Info.gameObjID = Object != GameObjects.end() ? Object->second : AK_INVALID_GAME_OBJECT;
    Entry.Info.fDuration = DurationMs;
    Entry.Info.fEstimatedDuration = DurationMs;
    Pending.push_back(std::move(Entry));
    ScheduleDelivery();
}

void FAkAudioDevice::ScheduleDelivery()
{
    if (bDeliveryQueued)
    {
        return;
    }
    bDeliveryQueued = true;
    FGameThreadQueue::Enqueue([] {
        if (FAkAudioDevice* Device = FAkAudioDevice::Get())
        {
            Device->DeliverPendingCallbacks();
        }
    });
}

void FAkAudioDevice::DeliverPendingCallbacks()
{
    bDeliveryQueued = false;
    // A callback may post or stop again: what that queues waits for the next delivery.
    std::vector<FPending> Delivering = std::move(Pending);
    Pending.clear();
    for (FPending& Entry : Delivering)
    {
        Entry.Callback(Entry.Type, &Entry.Info);
    }
}

void FAkAudioDevice::EndPlaying(AkPlayingID PlayingID)
{
    const auto It = Playing.find(PlayingID);
    if (It == Playing.end())
    {
        return;
    }
    const FPost& Post = Posts[It->second.PostIndex];
    Playing.erase(It);
    QueueCallback(AK_EndOfEvent, Post, 0.0f);
    PostCallbacks.erase(PlayingID);
}

void FAkAudioDevice::StopPlayingID(AkPlayingID PlayingID, AkTimeMs TransitionMs, AkCurveInterpolation Curve)
{
    ExecuteActionOnPlayingID(AkActionOnEventType::Stop, PlayingID, TransitionMs, Curve);
}

void FAkAudioDevice::ExecuteActionOnPlayingID(AkActionOnEventType Action, AkPlayingID PlayingID, AkTimeMs TransitionMs, AkCurveInterpolation)
{
    const auto It = Playing.find(PlayingID);
    if (It == Playing.end())
    {
        return;
    }
    FPlaying& Entry = It->second;
    Posts[Entry.PostIndex].Actions.emplace_back(Action, TransitionMs);
    switch (Action)
    {
    case AkActionOnEventType::Stop:
        EndPlaying(PlayingID);
        break;
    case AkActionOnEventType::Pause:
        if (!Entry.bPaused && Entry.EndsAtMs >= 0)
        {
            // Keep what is left to play.
            Entry.EndsAtMs -= ClockMs;
        }
        Entry.bPaused = true;
        break;
    case AkActionOnEventType::Resume:
        if (Entry.bPaused && Entry.EndsAtMs >= 0)
        {
            Entry.EndsAtMs += ClockMs;
        }
        Entry.bPaused = false;
        break;
    }
}

bool FAkAudioDevice::SeekOnEventMs(AkPlayingID PlayingID, AkTimeMs Position)
{
    const auto It = Playing.find(PlayingID);
    if (It == Playing.end() || Position < 0)
    {
        return false;
    }
    FPost& Post = Posts[It->second.PostIndex];
    Post.SeekPosition = Position;
    if (It->second.EndsAtMs >= 0 && Post.Event)
    {
        const int64 Left = std::max<int64>(0, int64(std::llround(double(Post.Event->MaximumDuration) * 1000.0)) - Position);
        It->second.EndsAtMs = It->second.bPaused ? Left : ClockMs + Left;
    }
    return true;
}

bool FAkAudioDevice::SeekOnEvent(AkPlayingID PlayingID, float Proportion)
{
    const auto It = Playing.find(PlayingID);
    if (It == Playing.end() || !(Proportion >= 0.0f && Proportion <= 1.0f))
    {
        return false;
    }
    const UAkAudioEvent* Event = Posts[It->second.PostIndex].Event;
    return SeekOnEventMs(PlayingID, AkTimeMs(std::lround(double(Proportion) * double(Event ? Event->MaximumDuration : 0.0f) * 1000.0)));
}

void FAkAudioDevice::StopAll()
{
    std::vector<AkPlayingID> All;
    for (const auto& [ID, Entry] : Playing)
    {
        All.push_back(ID);
    }
    for (const AkPlayingID ID : All)
    {
        StopPlayingID(ID);
    }
}

void FAkAudioDevice::CancelEventCallbackCookie(void* Cookie)
{
    if (!Cookie)
    {
        return;
    }
    for (const auto& [ID, Entry] : Playing)
    {
        if (Posts[Entry.PostIndex].Cookie == Cookie)
        {
            PostCallbacks.erase(ID);
        }
    }
    std::erase_if(Pending, [Cookie](const FPending& Entry) { return Entry.Info.pCookie == Cookie; });
}

void FAkAudioDevice::SetState(FName Group, FName State) { States[Group] = State; }

void FAkAudioDevice::SetState(const UAkStateValue* State)
{
    if (State)
    {
        SetState(State->GroupName, State->ValueName);
    }
}

FName FAkAudioDevice::GetState(FName Group) const
{
    const auto It = States.find(Group);
    return It != States.end() ? It->second : FName();
}

void FAkAudioDevice::SetRTPCValue(FName Parameter, AkRtpcValue Value, AkTimeMs InterpolationMs, const UAkComponent* Component)
{
    if (!std::isfinite(Value))
    {
        QS_LOG(LogAkAudio, Warning, "SetRTPCValue: %s refuses a value that is not finite", Parameter.ToString().c_str());
        return;
    }
    Rtpcs[{Parameter, Component}] = FRtpc{Value, InterpolationMs};
}

AkRtpcValue FAkAudioDevice::GetRTPCValue(FName Parameter, const UAkComponent* Component, AkRtpcValue Default) const
{
    const auto It = Rtpcs.find({Parameter, Component});
    return It != Rtpcs.end() ? It->second.Value : Default;
}

AkTimeMs FAkAudioDevice::GetLastRTPCInterpolation(FName Parameter, const UAkComponent* Component) const
{
    const auto It = Rtpcs.find({Parameter, Component});
    return It != Rtpcs.end() ? It->second.InterpolationMs : 0;
}

void FAkAudioDevice::AdvanceClock(float Seconds)
{
    if (!(Seconds > 0.0f))
    {
        return;
    }
    ClockRemainder += double(Seconds) * 1000.0;
    const double Whole = std::floor(ClockRemainder);
    ClockRemainder -= Whole;
    ClockMs += int64(Whole);
    std::vector<AkPlayingID> Ended;
    for (const auto& [ID, Entry] : Playing)
    {
        if (!Entry.bPaused && Entry.EndsAtMs >= 0 && Entry.EndsAtMs <= ClockMs)
        {
            Ended.push_back(ID);
        }
    }
    for (const AkPlayingID ID : Ended)
    {
        EndPlaying(ID);
    }
}

void FAkAudioDevice::Tick(float DeltaTime)
{
    if (!bClockDrivenByTest)
    {
        AdvanceClock(DeltaTime);
    }
}

void FAkAudioDevice::ResetForTests()
{
    GameObjects.clear();
    Posts.clear();
    Playing.clear();
    PostCallbacks.clear();
    States.clear();
    Rtpcs.clear();
    Pending.clear();
    bClockDrivenByTest = false;
}
