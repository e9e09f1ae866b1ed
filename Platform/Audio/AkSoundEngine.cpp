/*
 * Keeps the books of a sound engine and plays nothing: game objects, posts, states, switches,
 * parameters, geometry and rooms are recorded so that they can be read back. A post gets a playing
 * id and an end time; AdvanceClock moves a millisecond clock and ends what is due, or an action
 * stops it. Callbacks arising on the way are queued, and PumpCallbacks, called from Tick, hands
 * them to a separate thread and waits for them. Lock guards the books and QueueLock the callback
 * queues; where both are held, Lock is taken first, and Lock must not be held while waiting for
 * callbacks.
 */
#include "Audio/AkSoundEngine.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Audio/AkRoomComponent.h"
#include "Core/Log.h"
#include "Framework/Actor.h"

#include <algorithm>
#include <cctype>
#include <cmath>

QS_DEFINE_LOG_CATEGORY(LogAkAudio, Log);

namespace
{
// Makes Get answer null without taking the device down, so its books are still there once the flag
// is cleared.
std::atomic<bool> GAkDeviceAbsent{false};

// Names of the ids made so far, for the log; written by any thread.
struct FAkNameTable
{
    std::mutex Lock;
    std::unordered_map<uint32, FString> Names;
};
FAkNameTable& AkNames()
{
    static FAkNameTable Table;
    return Table;
}
} // namespace

FAkAudioDevice* FAkAudioDevice::Get()
{
    static FAkAudioDevice Device;
    return GAkDeviceAbsent.load(std::memory_order_relaxed) ? nullptr : &Device;
}

void FAkAudioDevice::SetAbsentForTests(bool bAbsent) { GAkDeviceAbsent = bAbsent; }

FAkAudioDevice::FAkAudioDevice() = default;

FAkAudioDevice::~FAkAudioDevice()
{
    {
        // The flag is set under QueueLock, or the thread could test it, miss the change and then
        // sleep through the wake-up. Callbacks still waiting are dropped uncalled; a batch already
        // being delivered runs to its end before the join returns.
        std::lock_guard Guard(QueueLock);
        bStopThread = true;
        Queue.clear();
        Handed.clear();
    }
    QueueWake.notify_all();
    if (CallbackThread.joinable())
    {
        CallbackThread.join();
    }
}

// Hashes the name without regard to case, xor then multiply in wrapping 32-bit arithmetic, so
// "Play_Hit" and "play_hit" share an id. The spelling that came first is the one kept for
// GetNameOfID. The table has its own lock, since this is called both with and without the device's
// Lock held.
uint32 FAkAudioDevice::GetIDFromString(std::string_view Name)
{
    uint32 Hash = 2166136261u;
    for (const char Ch : Name)
    {
        // The cast to uint8 comes first because std::tolower is undefined for negative values
        // other than EOF, which a signed char gives for bytes above 127.
        Hash = (Hash ^ uint32(uint8(std::tolower(uint8(Ch))))) * 16777619u;
    }
    FAkNameTable& Table = AkNames();
    std::lock_guard Guard(Table.Lock);
    if (Table.Names.find(Hash) == Table.Names.end())
    {
        Table.Names.emplace(Hash, FString(Name));
    }
    return Hash;
}

FString FAkAudioDevice::GetNameOfID(uint32 ID)
{
    FAkNameTable& Table = AkNames();
    std::lock_guard Guard(Table.Lock);
    const auto It = Table.Names.find(ID);
    return It != Table.Names.end() ? It->second : std::to_string(ID);
}

// --- game objects ---

FAkAudioDevice::FGameObject& FAkAudioDevice::ObjectLocked(AkGameObjectID Object) { return GameObjects[Object]; }

void FAkAudioDevice::LogCallLocked(EAkCall Kind, AkGameObjectID Object, uint32 ID, uint64 SecondID, float Value)
{
    if (bCallLog)
    {
        CallLog.push_back({Kind, Object, ID, SecondID, Value});
    }
}

FString FAkAudioDevice::ObjectNameLocked(AkGameObjectID Object) const
{
    if (Object == AK_INVALID_GAME_OBJECT)
    {
        return "every game object";
    }
    const auto It = GameObjects.find(Object);
    return It != GameObjects.end() && !It->second.Name.empty() ? It->second.Name : std::to_string(Object);
}

AKRESULT FAkAudioDevice::RegisterGameObj(AkGameObjectID Object, std::string_view Name)
{
    // The invalid id stands for every game object elsewhere in the device, so no single object may
    // register under it; 0 is refused as well.
    if (Object == AK_INVALID_GAME_OBJECT || Object == 0)
    {
        return AK_Fail;
    }
    std::lock_guard Guard(Lock);
    FGameObject& Record = ObjectLocked(Object);
    Record.Name.assign(Name.data(), Name.size());
    Record.bRegistered = true;
    // Registering again succeeds: it renames the object and counts up, and keeps the switches,
    // positions and other values already recorded.
    ++Record.RegisterCount;
    LogCallLocked(EAkCall::RegisterGameObj, Object);
    return AK_Success;
}

AKRESULT FAkAudioDevice::UnregisterGameObj(AkGameObjectID Object)
{
    std::lock_guard Guard(Lock);
    const auto It = GameObjects.find(Object);
    if (It == GameObjects.end() || !It->second.bRegistered)
    {
        return AK_Fail;
    }
    // Just the flag is cleared. The record stays with what it was told, and sounds playing on the
    // object go on until stopped or due.
    It->second.bRegistered = false;
    LogCallLocked(EAkCall::UnregisterGameObj, Object);
    return AK_Success;
}

bool FAkAudioDevice::IsRegistered(AkGameObjectID Object) const
{
    std::lock_guard Guard(Lock);
    const auto It = GameObjects.find(Object);
    return It != GameObjects.end() && It->second.bRegistered;
}

AkGameObjectID FAkAudioDevice::RegisterComponent(UAkComponent& Component)
{
    const AkGameObjectID Object = Component.GetAkGameObjectID();
    const AActor* Owner = Component.GetOwner();
    const FString Name = Owner ? Owner->GetName() + "." + Component.GetName() : Component.GetName();
    std::lock_guard Guard(Lock);
    // These calls take Lock again on the same thread, so it has to be a recursive lock. An id
    // already registered is not registered twice; it is just bound to this component.
    if (!IsRegistered(Object))
    {
        RegisterGameObj(Object, Name);
    }
    ObjectLocked(Object).Component = &Component;
    return Object;
}

void FAkAudioDevice::UnregisterComponent(UAkComponent& Component)
{
    std::lock_guard Guard(Lock);
    const auto It = GameObjects.find(Component.GetAkGameObjectID());
    // The record may have passed to another component with the same id; the earlier one must then
    // not unregister it.
    if (It != GameObjects.end() && It->second.Component == &Component)
    {
        UnregisterGameObj(It->first);
    }
}

bool FAkAudioDevice::IsRegistered(const UAkComponent& Component) const
{
    std::lock_guard Guard(Lock);
    const auto It = GameObjects.find(Component.GetAkGameObjectID());
    return It != GameObjects.end() && It->second.bRegistered && It->second.Component == &Component;
}

int32 FAkAudioDevice::GetNumRegisteredGameObjects() const
{
    std::lock_guard Guard(Lock);
    return int32(std::count_if(GameObjects.begin(), GameObjects.end(), [](const auto& Entry) { return Entry.second.bRegistered; }));
}

AkGameObjectID FAkAudioDevice::ComponentObjectLocked(const UAkComponent* Component) const
{
    return Component ? Component->GetAkGameObjectID() : AK_INVALID_GAME_OBJECT;
}

// The pointer leads into the table and outlives the lock, so it must not be kept across
// ResetForTests, which erases unregistered records.
const FAkAudioDevice::FGameObject* FAkAudioDevice::FindGameObject(AkGameObjectID Object) const
{
    std::lock_guard Guard(Lock);
    const auto It = GameObjects.find(Object);
    return It != GameObjects.end() ? &It->second : nullptr;
}

// --- events ---

AkPlayingID FAkAudioDevice::PostEvent(const UAkAudioEvent* Event, UAkComponent* Component, uint32 CallbackMask, FAkCallback Callback, void* Cookie,
                                      const std::vector<AkExternalSourceInfo>& ExternalSources, AkPlayingID ReportedID)
{
    if (!Event)
    {
        QS_LOG(LogAkAudio, Warning, "PostEvent: no event");
        return AK_INVALID_PLAYING_ID;
    }
    std::lock_guard Guard(Lock);
    // A null component is a global post, but one that is dying or not registered is refused rather
    // than turned into one.
    if (Component && (!IsValid(Component) || Component->IsBeingDestroyed() || !IsRegistered(*Component)))
    {
        QS_LOG(LogAkAudio, Warning, "PostEvent: %s is posted on %s, which is not a registered game object", Event->GetName().c_str(), Component->GetName().c_str());
        return AK_INVALID_PLAYING_ID;
    }
    return PostLocked(Event, Component ? Component->GetAkGameObjectID() : AK_INVALID_GAME_OBJECT, Component, CallbackMask, std::move(Callback), Cookie,
                      ExternalSources, ReportedID);
}

AkPlayingID FAkAudioDevice::PostEventOnGameObject(const UAkAudioEvent* Event, AkGameObjectID Object, uint32 CallbackMask, FAkCallback Callback,
                                                  void* Cookie, const std::vector<AkExternalSourceInfo>& ExternalSources, AkPlayingID ReportedID)
{
    if (!Event)
    {
        QS_LOG(LogAkAudio, Warning, "PostEvent: no event");
        return AK_INVALID_PLAYING_ID;
    }
    std::lock_guard Guard(Lock);
    if (Object != AK_INVALID_GAME_OBJECT && !IsRegistered(Object))
    {
        QS_LOG(LogAkAudio, Warning, "PostEvent: %s is posted on game object %llu, which is not registered", Event->GetName().c_str(),
               static_cast<unsigned long long>(Object));
        return AK_INVALID_PLAYING_ID;
    }
    // The component is found from the record so that GetEventsPostedOn also finds posts made by
    // id; an id with no component behind it posts with null.
    const auto Record = GameObjects.find(Object);
    UAkComponent* Component = Record != GameObjects.end() ? Record->second.Component.Get() : nullptr;
    return PostLocked(Event, Object, Component, CallbackMask, std::move(Callback), Cookie, ExternalSources, ReportedID);
}

// Writes the post down in Posts, where it stays until ResetForTests, and its running part in
// Playing, which is erased when the sound ends. Needs Lock held and a non-null event.
AkPlayingID FAkAudioDevice::PostLocked(const UAkAudioEvent* Event, AkGameObjectID Object, UAkComponent* Component, uint32 CallbackMask,
                                       FAkCallback Callback, void* Cookie, const std::vector<AkExternalSourceInfo>& ExternalSources,
                                       AkPlayingID ReportedID)
{
    if (bPostsFail)
    {
        return AK_INVALID_PLAYING_ID;
    }
    const AkPlayingID PlayingID = NextPlayingID++;
    FPost& Post = Posts.emplace_back();
    Post.PlayingID = PlayingID;
    Post.Event = Event;
    Post.Component = Component;
    Post.GameObject = Object;
    Post.CallbackMask = CallbackMask;
    Post.Cookie = Cookie;
    Post.ExternalSources = ExternalSources;
    FPlaying& Entry = Playing[PlayingID];
    // Stays right because posts are appended and not removed one by one; ResetForTests clears
    // Posts and Playing together.
    Entry.PostIndex = Posts.size() - 1;
    Entry.EventID = Event->GetShortID();
    Entry.GameObject = Object;
    // The end on the device's clock: a 2.5 s event posted at 10000 ends at 12500. -1 marks an
    // event without an end, and the >= 0 tests elsewhere rely on it.
    Entry.EndsAtMs = Event->IsInfinite ? -1 : GetSoundEngineTimeStamp() + int64(std::llround(double(Event->MaximumDuration) * 1000.0));
    // Stored before the AK_Duration callback is queued below, because QueueCallbackLocked looks it
    // up here.
    PostCallbacks[PlayingID] = std::move(Callback);
    LogCallLocked(EAkCall::PostEvent, Object, Entry.EventID, PlayingID);
    if (bLogSink)
    {
        QS_LOG(LogAkAudio, Display, "Sound: %s posted on %s (id %u)", Event->GetName().c_str(), ObjectNameLocked(Object).c_str(),
               ReportedID != AK_INVALID_PLAYING_ID ? ReportedID : PlayingID);
    }
    if (CallbackMask & AK_Duration)
    {
        QueueCallbackLocked(AK_Duration, PlayingID, Entry, Event->IsInfinite ? -1.0f : Event->MaximumDuration * 1000.0f);
    }
    return PlayingID;
}

const FAkAudioDevice::FPost* FAkAudioDevice::FindPost(AkPlayingID PlayingID) const
{
    std::lock_guard Guard(Lock);
    const auto It = std::find_if(Posts.begin(), Posts.end(), [PlayingID](const FPost& Post) { return Post.PlayingID == PlayingID; });
    return It != Posts.end() ? &*It : nullptr;
}

std::vector<const UAkAudioEvent*> FAkAudioDevice::GetEventsPostedOn(const UAkComponent* Component) const
{
    std::lock_guard Guard(Lock);
    std::vector<const UAkAudioEvent*> Events;
    for (const FPost& Post : Posts)
    {
        // Finished posts count too. The null test keeps a null component from matching the global
        // posts, which hold null as well.
        if (Component && Post.Component == Component)
        {
            Events.push_back(Post.Event);
        }
    }
    return Events;
}

bool FAkAudioDevice::IsPlaying(AkPlayingID PlayingID) const
{
    std::lock_guard Guard(Lock);
    return Playing.count(PlayingID) != 0;
}

int32 FAkAudioDevice::GetNumPlaying() const
{
    std::lock_guard Guard(Lock);
    return int32(Playing.size());
}

// Queues a callback if the post's mask asks for this type and a callback is still stored. Needs
// Lock held and then takes QueueLock; taking the two the other way round elsewhere could deadlock.
void FAkAudioDevice::QueueCallbackLocked(AkCallbackType Type, AkPlayingID PlayingID, const FPlaying& Entry, float DurationMs)
{
    const FPost& Post = Posts[Entry.PostIndex];
    const auto Found = PostCallbacks.find(PlayingID);
    if (!(Post.CallbackMask & Type) || Found == PostCallbacks.end() || !Found->second)
    {
        return;
    }
    // The callback is copied, so the pending one still works after EndPlayingLocked erases the
    // stored one.
    FPending Pending{Type, AkDurationCallbackInfo(), Found->second};
    Pending.Info.pCookie = Post.Cookie;
    Pending.Info.playingID = PlayingID;
    Pending.Info.eventID = Entry.EventID;
    Pending.Info.gameObjID = Entry.GameObject;
    Pending.Info.fDuration = DurationMs;
    Pending.Info.fEstimatedDuration = DurationMs;
    std::lock_guard QueueGuard(QueueLock);
    Queue.push_back(std::move(Pending));
}

void FAkAudioDevice::RunCallbackThread()
{
    std::unique_lock Guard(QueueLock);
    for (;;)
    {
        QueueWake.wait(Guard, [this] { return bStopThread || !Handed.empty(); });
        if (bStopThread)
        {
            return;
        }
        // Delivering is empty here, so the swap leaves Handed empty for the next pump. The lock is
        // let go for the calls, as a callback may post or stop sounds, which can queue more.
        std::swap(Handed, Delivering);
        Guard.unlock();
        for (FPending& Pending : Delivering)
        {
            Pending.Callback(Pending.Type, &Pending.Info);
        }
        const uint64 Count = Delivering.size();
        // Dropped before counting them done, so that what a callback held goes before a waiter goes on.
        Delivering.clear();
        Guard.lock();
        DeliveredCount += Count;
        QueueDone.notify_all();
    }
}

// Hands over all that is queued and waits until it has been called. Must not be called with Lock
// held: a callback that uses the device needs Lock, and the wait would never end.
void FAkAudioDevice::PumpCallbacks()
{
    // A callback that pumps would wait for its own batch to finish, so on this thread the call
    // returns at once.
    if (std::this_thread::get_id() == CallbackThreadID)
    {
        return;
    }
    std::unique_lock Guard(QueueLock);
    // An empty queue is not enough to leave, since a batch handed over by another caller may still
    // be running.
    if (Queue.empty() && DeliveredCount >= HandedCount)
    {
        return;
    }
    if (!CallbackThread.joinable())
    {
        // Made on first need: a process that never asks for a callback runs no thread of the device.
        CallbackThread = std::thread([this] { RunCallbackThread(); });
        CallbackThreadID = CallbackThread.get_id();
    }
    for (FPending& Pending : Queue)
    {
        Handed.push_back(std::move(Pending));
    }
    // Moved-from entries still count in Queue.size(). With 5 handed over so far and 3 queued, the
    // target is 8, reached when the thread has added this batch to DeliveredCount.
    HandedCount += Queue.size();
    Queue.clear();
    QueueWake.notify_one();
    const uint64 Target = HandedCount;
    QueueDone.wait(Guard, [this, Target] { return DeliveredCount >= Target || bStopThread; });
}

void FAkAudioDevice::EndPlayingLocked(AkPlayingID PlayingID)
{
    const auto It = Playing.find(PlayingID);
    if (It == Playing.end())
    {
        return;
    }
    // Copied because the erase frees the entry that QueueCallbackLocked still reads. The callback
    // is erased last, or there would be none to queue.
    const FPlaying Entry = It->second;
    Playing.erase(It);
    QueueCallbackLocked(AK_EndOfEvent, PlayingID, Entry, 0.0f);
    PostCallbacks.erase(PlayingID);
}

void FAkAudioDevice::StopPlayingID(AkPlayingID PlayingID, AkTimeMs TransitionMs, AkCurveInterpolation Curve)
{
    ExecuteActionOnPlayingID(AkActionOnEventType::Stop, PlayingID, TransitionMs, Curve);
}

void FAkAudioDevice::ExecuteActionOnPlayingID(AkActionOnEventType Action, AkPlayingID PlayingID, AkTimeMs TransitionMs, AkCurveInterpolation)
{
    std::lock_guard Guard(Lock);
    LogCallLocked(EAkCall::ExecuteActionOnPlayingID, AK_INVALID_GAME_OBJECT, uint32(Action), PlayingID, float(TransitionMs));
    ActLocked(Action, PlayingID, TransitionMs);
}

// Applies one action to one sound and needs Lock held. TransitionMs is noted with the post but has
// no effect on timing: a stop ends the sound at once.
void FAkAudioDevice::ActLocked(AkActionOnEventType Action, AkPlayingID PlayingID, AkTimeMs TransitionMs)
{
    const auto It = Playing.find(PlayingID);
    if (It == Playing.end())
    {
        return;
    }
    FPlaying& Entry = It->second;
    Posts[Entry.PostIndex].Actions.emplace_back(Action, TransitionMs);
    const int64 Now = GetSoundEngineTimeStamp();
    switch (Action)
    {
    case AkActionOnEventType::Stop:
        // Entry is a dangling reference after this, as its record has been erased.
        EndPlayingLocked(PlayingID);
        break;
    case AkActionOnEventType::Pause:
        // While paused, EndsAtMs holds the time left instead of the end time. A sound due at 5000
        // and paused at 2000 holds 3000; resumed at 9000 it is due at 12000. The bPaused tests
        // keep a repeated pause or resume from shifting it twice.
        if (!Entry.bPaused && Entry.EndsAtMs >= 0)
        {
            // Keep what is left to play.
            Entry.EndsAtMs -= Now;
        }
        Entry.bPaused = true;
        break;
    case AkActionOnEventType::Resume:
        if (Entry.bPaused && Entry.EndsAtMs >= 0)
        {
            Entry.EndsAtMs += Now;
        }
        Entry.bPaused = false;
        break;
    }
}

AKRESULT FAkAudioDevice::ExecuteActionOnEvent(AkUniqueID EventID, AkActionOnEventType Action, AkGameObjectID Object, AkTimeMs TransitionMs,
                                              AkCurveInterpolation, AkPlayingID PlayingID)
{
    std::lock_guard Guard(Lock);
    // The action goes in the upper 32 bits of the second id and the playing id in the lower; a
    // playing id of 0 matches any.
    LogCallLocked(EAkCall::ExecuteActionOnEvent, Object, EventID, (uint64(uint32(Action)) << 32) | PlayingID, float(TransitionMs));
    std::vector<AkPlayingID> Matching;
    for (const auto& [ID, Entry] : Playing)
    {
        if (Entry.EventID == EventID && (Object == AK_INVALID_GAME_OBJECT || Entry.GameObject == Object) && (PlayingID == 0 || PlayingID == ID))
        {
            // Collected first, since a stop erases from Playing and would upset the loop over it.
            // No match is still a success.
            Matching.push_back(ID);
        }
    }
    for (const AkPlayingID ID : Matching)
    {
        ActLocked(Action, ID, TransitionMs);
    }
    return AK_Success;
}

bool FAkAudioDevice::SeekMsLocked(AkPlayingID PlayingID, AkTimeMs Position)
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
        // A 10 s event sought to 4000 has 6000 left: at clock 20000 it ends at 26000, or holds
        // 6000 while paused. Seeking past the end leaves 0, so a sound that is not paused ends at
        // the next clock advance.
        const int64 Left = std::max<int64>(0, int64(std::llround(double(Post.Event->MaximumDuration) * 1000.0)) - Position);
        It->second.EndsAtMs = It->second.bPaused ? Left : GetSoundEngineTimeStamp() + Left;
    }
    return true;
}

bool FAkAudioDevice::SeekOnEventMs(AkPlayingID PlayingID, AkTimeMs Position)
{
    std::lock_guard Guard(Lock);
    return SeekMsLocked(PlayingID, Position);
}

bool FAkAudioDevice::SeekOnEvent(AkPlayingID PlayingID, float Proportion)
{
    std::lock_guard Guard(Lock);
    const auto It = Playing.find(PlayingID);
    // Written as a negated range test so that NaN is refused too. A proportion of 0.25 in an 8 s
    // event seeks to 2000 ms.
    if (It == Playing.end() || !(Proportion >= 0.0f && Proportion <= 1.0f))
    {
        return false;
    }
    const UAkAudioEvent* Event = Posts[It->second.PostIndex].Event;
    return SeekMsLocked(PlayingID, AkTimeMs(std::lround(double(Proportion) * double(Event ? Event->MaximumDuration : 0.0f) * 1000.0)));
}

AKRESULT FAkAudioDevice::SeekOnEvent(AkUniqueID EventID, AkGameObjectID Object, float Proportion, bool, AkPlayingID PlayingID)
{
    std::lock_guard Guard(Lock);
    LogCallLocked(EAkCall::SeekOnEvent, Object, EventID, PlayingID, Proportion);
    bool bAny = false;
    for (const auto& [ID, Entry] : Playing)
    {
        if (Entry.EventID == EventID && (Object == AK_INVALID_GAME_OBJECT || Entry.GameObject == Object) && (PlayingID == 0 || PlayingID == ID))
        {
            // The seek stands before the ||, or the first success would skip the rest. Seeking
            // erases nothing, so Playing can be walked directly.
            bAny = SeekOnEvent(ID, Proportion) || bAny;
        }
    }
    return bAny ? AK_Success : AK_Fail;
}

void FAkAudioDevice::StopAll()
{
    std::lock_guard Guard(Lock);
    std::vector<AkPlayingID> All;
    for (const auto& [ID, Entry] : Playing)
    {
        All.push_back(ID);
    }
    for (const AkPlayingID ID : All)
    {
        ActLocked(AkActionOnEventType::Stop, ID, 0);
    }
}

void FAkAudioDevice::CancelEventCallbackCookie(void* Cookie)
{
    // Null is what posts without a cookie hold, so cancelling it would silence the callbacks of
    // unrelated posts.
    if (!Cookie)
    {
        return;
    }
    {
        std::lock_guard Guard(Lock);
        for (const auto& [ID, Entry] : Playing)
        {
            if (Posts[Entry.PostIndex].Cookie == Cookie)
            {
                // The sound plays on; with its callback gone, nothing further is queued for it.
                PostCallbacks.erase(ID);
            }
        }
    }
    // Lock has been released by now, as the running callback may need it to finish.
    std::unique_lock QueueGuard(QueueLock);
    const auto OfCookie = [Cookie](const FPending& Entry) { return Entry.Info.pCookie == Cookie; };
    std::erase_if(Queue, OfCookie);
    // What is dropped here is never delivered, so it leaves HandedCount too; otherwise the next
    // pump would wait for a count that cannot be reached.
    HandedCount -= std::erase_if(Handed, OfCookie);
    // What the thread calls right now may be the cookie's: it is over when this returns.
    if (std::this_thread::get_id() != CallbackThreadID)
    {
        // What remains in Handed has not been started and need not be waited for. With 10 handed
        // over and 3 still in Handed, the wait ends at 7 delivered.
        const uint64 Target = HandedCount - Handed.size();
        QueueDone.wait(QueueGuard, [this, Target] { return DeliveredCount >= Target || bStopThread; });
    }
}

// --- states, switches, triggers, parameters ---

void FAkAudioDevice::SetState(FName Group, FName State)
{
    std::lock_guard Guard(Lock);
    const auto Held = States.find(Group);
    // Compared before the new value is stored. Setting the same state again still goes to the call
    // log but prints no second line.
    const bool bChanged = Held == States.end() || !(Held->second == State);
    States[Group] = State;
    LogCallLocked(EAkCall::SetState, AK_INVALID_GAME_OBJECT, GetIDFromString(Group.ToString()), GetIDFromString(State.ToString()));
    if (bLogSink && bChanged)
    {
        QS_LOG(LogAkAudio, Display, "Sound state: %s = %s", Group.ToString().c_str(), State.ToString().c_str());
    }
}

void FAkAudioDevice::SetState(const UAkStateValue* State)
{
    if (State)
    {
        SetState(State->GroupName, State->ValueName);
    }
}

FName FAkAudioDevice::GetState(FName Group) const
{
    std::lock_guard Guard(Lock);
    const auto It = States.find(Group);
    return It != States.end() ? It->second : FName();
}

AKRESULT FAkAudioDevice::SetSwitch(AkSwitchGroupID Group, AkSwitchStateID Value, AkGameObjectID Object)
{
    std::lock_guard Guard(Lock);
    // ObjectLocked makes a record on first use, so a switch can be set before registration, or on
    // the invalid id, which holds the value for every object.
    FGameObject& Record = ObjectLocked(Object);
    Record.Switches[Group] = Value;
    ++Record.SwitchCount;
    LogCallLocked(EAkCall::SetSwitch, Object, Group, Value);
    if (bLogSink)
    {
        QS_LOG(LogAkAudio, Display, "Sound switch: %s = %s on %s", GetNameOfID(Group).c_str(), GetNameOfID(Value).c_str(), ObjectNameLocked(Object).c_str());
    }
    return AK_Success;
}

AkSwitchStateID FAkAudioDevice::GetSwitch(AkSwitchGroupID Group, AkGameObjectID Object) const
{
    std::lock_guard Guard(Lock);
    // The object's own value wins over the one set for every object; the answer is 0 when neither
    // is set.
    for (const AkGameObjectID Scope : {Object, AK_INVALID_GAME_OBJECT})
    {
        const auto It = GameObjects.find(Scope);
        if (It != GameObjects.end())
        {
            if (const auto Value = It->second.Switches.find(Group); Value != It->second.Switches.end())
            {
                return Value->second;
            }
        }
    }
    return 0;
}

AKRESULT FAkAudioDevice::PostTrigger(AkTriggerID Trigger, AkGameObjectID Object)
{
    std::lock_guard Guard(Lock);
    FGameObject& Record = ObjectLocked(Object);
    Record.LastTrigger = Trigger;
    ++Record.TriggerCount;
    LogCallLocked(EAkCall::PostTrigger, Object, Trigger);
    return AK_Success;
}

AKRESULT FAkAudioDevice::SetRTPCValue(AkRtpcID Parameter, AkRtpcValue Value, AkGameObjectID Object, AkTimeMs InterpolationMs, AkCurveInterpolation, bool)
{
    if (!std::isfinite(Value))
    {
        QS_LOG(LogAkAudio, Warning, "SetRTPCValue: %s refuses a value that is not finite", GetNameOfID(Parameter).c_str());
        return AK_Fail;
    }
    std::lock_guard Guard(Lock);
    // One slot for each pair of parameter and object. The new value holds at once, as the
    // interpolation time is just noted beside it.
    FRtpc& Record = Rtpcs[{Parameter, Object}];
    Record.Value = Value;
    Record.InterpolationMs = InterpolationMs;
    ++Record.SetCount;
    LogCallLocked(EAkCall::SetRTPCValue, Object, Parameter, uint64(InterpolationMs), Value);
    return AK_Success;
}

void FAkAudioDevice::SetRTPCValue(FName Parameter, AkRtpcValue Value, AkTimeMs InterpolationMs, const UAkComponent* Component)
{
    SetRTPCValue(GetIDFromString(Parameter.ToString()), Value, ComponentObjectLocked(Component), InterpolationMs);
}

AkRtpcValue FAkAudioDevice::GetRTPCValue(AkRtpcID Parameter, AkGameObjectID Object, AkRtpcValue Default) const
{
    std::lock_guard Guard(Lock);
    // There is no fall-back to the global value, unlike GetSwitch: a parameter set just globally
    // gives Default when asked for on an object.
    const auto It = Rtpcs.find({Parameter, Object});
    return It != Rtpcs.end() ? It->second.Value : Default;
}

AkRtpcValue FAkAudioDevice::GetRTPCValue(FName Parameter, const UAkComponent* Component, AkRtpcValue Default) const
{
    return GetRTPCValue(GetIDFromString(Parameter.ToString()), ComponentObjectLocked(Component), Default);
}

AkTimeMs FAkAudioDevice::GetLastRTPCInterpolation(FName Parameter, const UAkComponent* Component) const
{
    std::lock_guard Guard(Lock);
    const auto It = Rtpcs.find({GetIDFromString(Parameter.ToString()), ComponentObjectLocked(Component)});
    return It != Rtpcs.end() ? It->second.InterpolationMs : 0;
}

int32 FAkAudioDevice::GetRTPCSetCount(AkRtpcID Parameter, AkGameObjectID Object) const
{
    std::lock_guard Guard(Lock);
    const auto It = Rtpcs.find({Parameter, Object});
    return It != Rtpcs.end() ? It->second.SetCount : 0;
}

// --- positions, attenuation, obstruction, sends, listeners ---

AKRESULT FAkAudioDevice::SetPosition(AkGameObjectID Object, const FTransform& Position)
{
    std::lock_guard Guard(Lock);
    FGameObject& Record = ObjectLocked(Object);
    Record.Position = Position;
    ++Record.PositionCount;
    LogCallLocked(EAkCall::SetPosition, Object);
    return AK_Success;
}

AKRESULT FAkAudioDevice::SetMultiplePositions(AkGameObjectID Object, const FTransform* Positions, uint32 NumPositions)
{
    std::lock_guard Guard(Lock);
    FGameObject& Record = ObjectLocked(Object);
    // A null pointer is read as an empty list whatever the count says, though the call log notes
    // the count as passed.
    Record.MultiplePositions.assign(Positions, Positions + (Positions ? NumPositions : 0));
    ++Record.MultiplePositionsCount;
    LogCallLocked(EAkCall::SetMultiplePositions, Object, NumPositions);
    return AK_Success;
}

AKRESULT FAkAudioDevice::SetScalingFactor(AkGameObjectID Object, float Factor)
{
    std::lock_guard Guard(Lock);
    FGameObject& Record = ObjectLocked(Object);
    Record.ScalingFactor = Factor;
    ++Record.ScalingFactorCount;
    LogCallLocked(EAkCall::SetScalingFactor, Object, 0, 0, Factor);
    return AK_Success;
}

AKRESULT FAkAudioDevice::SetGameObjectRadius(AkGameObjectID Object, float OuterRadius, float InnerRadius)
{
    std::lock_guard Guard(Lock);
    FGameObject& Record = ObjectLocked(Object);
    Record.OuterRadius = OuterRadius;
    Record.InnerRadius = InnerRadius;
    ++Record.RadiusCount;
    LogCallLocked(EAkCall::SetGameObjectRadius, Object, 0, 0, OuterRadius);
    return AK_Success;
}

AKRESULT FAkAudioDevice::SetObjectObstructionAndOcclusion(AkGameObjectID Object, AkGameObjectID Listener, float Obstruction, float Occlusion)
{
    std::lock_guard Guard(Lock);
    FGameObject& Record = ObjectLocked(Object);
    // One listener's values are held for each object, so a call for another listener replaces
    // them.
    Record.ObstructionListener = Listener;
    Record.Obstruction = Obstruction;
    Record.Occlusion = Occlusion;
    ++Record.ObstructionCount;
    LogCallLocked(EAkCall::SetObjectObstructionAndOcclusion, Object, 0, Listener, Obstruction);
    return AK_Success;
}

AKRESULT FAkAudioDevice::SetGameObjectAuxSendValues(AkGameObjectID Object, const AkAuxSendValue* Sends, uint32 NumSends)
{
    if (NumSends > 4 || (NumSends > 0 && !Sends))
    {
        return AK_Fail;
    }
    std::lock_guard Guard(Lock);
    FGameObject& Record = ObjectLocked(Object);
    // Entries past NumSends keep their old contents: after a call with three sends and then one
    // with a single send, entries 1 and 2 are leftovers, so readers must go by NumAuxSends.
    std::copy(Sends, Sends + NumSends, Record.AuxSends.begin());
    Record.NumAuxSends = NumSends;
    ++Record.AuxSendCount;
    LogCallLocked(EAkCall::SetGameObjectAuxSendValues, Object, NumSends);
    return AK_Success;
}

AKRESULT FAkAudioDevice::SetListeners(AkGameObjectID Emitter, const AkGameObjectID* Listeners, uint32 NumListeners)
{
    std::lock_guard Guard(Lock);
    FGameObject& Record = ObjectLocked(Emitter);
    Record.Listeners.assign(Listeners, Listeners + (Listeners ? NumListeners : 0));
    ++Record.ListenersCount;
    LogCallLocked(EAkCall::SetListeners, Emitter, NumListeners, NumListeners > 0 && Listeners ? Listeners[0] : 0);
    return AK_Success;
}

AKRESULT FAkAudioDevice::SetDefaultListeners(const AkGameObjectID* Listeners, uint32 NumListeners)
{
    std::lock_guard Guard(Lock);
    DefaultListenerIDs.assign(Listeners, Listeners + (Listeners ? NumListeners : 0));
    LogCallLocked(EAkCall::SetDefaultListeners, AK_INVALID_GAME_OBJECT, NumListeners);
    return AK_Success;
}

void FAkAudioDevice::SendDefaultListenersLocked()
{
    // The whole list is sent each time, since SetDefaultListeners replaces rather than adds;
    // listeners that have died are left out.
    std::vector<AkGameObjectID> IDs;
    for (const TWeakObjectPtr<UAkComponent>& Listener : DefaultListeners)
    {
        if (const UAkComponent* Live = Listener.Get())
        {
            IDs.push_back(Live->GetAkGameObjectID());
        }
    }
    SetDefaultListeners(IDs.data(), uint32(IDs.size()));
}

void FAkAudioDevice::AddDefaultListener(UAkComponent* Listener)
{
    if (!Listener)
    {
        return;
    }
    std::lock_guard Guard(Lock);
    if (std::find(DefaultListeners.begin(), DefaultListeners.end(), TWeakObjectPtr<UAkComponent>(Listener)) == DefaultListeners.end())
    {
        DefaultListeners.emplace_back(Listener);
        SendDefaultListenersLocked();
    }
}

void FAkAudioDevice::RemoveDefaultListener(UAkComponent* Listener)
{
    std::lock_guard Guard(Lock);
    // Dead listeners are swept out along with the one asked for, and the list is sent again if
    // anything went.
    if (std::erase_if(DefaultListeners, [Listener](const TWeakObjectPtr<UAkComponent>& Entry) { return !Entry.IsValid() || Entry.Get() == Listener; }) > 0)
    {
        SendDefaultListenersLocked();
    }
}

std::vector<UAkComponent*> FAkAudioDevice::GetDefaultListeners() const
{
    std::lock_guard Guard(Lock);
    std::vector<UAkComponent*> Live;
    for (const TWeakObjectPtr<UAkComponent>& Listener : DefaultListeners)
    {
        if (UAkComponent* Component = Listener.Get())
        {
            Live.push_back(Component);
        }
    }
    return Live;
}

// --- spatial audio ---

AKRESULT FAkAudioDevice::SetReflectionsOrder(uint32 Order, bool)
{
    std::lock_guard Guard(Lock);
    ReflectionsOrder = Order;
    LogCallLocked(EAkCall::SetReflectionsOrder, AK_INVALID_GAME_OBJECT, Order);
    return AK_Success;
}

AKRESULT FAkAudioDevice::SetGeometry(AkGeometrySetID Geometry, const AkGeometryParams& Params)
{
    std::lock_guard Guard(Lock);
    Geometries[Geometry] = Params;
    LogCallLocked(EAkCall::SetGeometry, AK_INVALID_GAME_OBJECT, uint32(Params.Triangles.size()), Geometry);
    return AK_Success;
}

AKRESULT FAkAudioDevice::SetGeometryInstance(AkGeometryInstanceID Instance, const AkGeometryInstanceParams& Params)
{
    std::lock_guard Guard(Lock);
    // The geometry set has to be there first; an instance of an unknown set is refused and not
    // logged.
    if (Geometries.count(Params.GeometrySetID) == 0)
    {
        return AK_Fail;
    }
    GeometryInstances[Instance] = Params;
    LogCallLocked(EAkCall::SetGeometryInstance, AK_INVALID_GAME_OBJECT, Params.bInUse ? 1u : 0u, Instance);
    return AK_Success;
}

AKRESULT FAkAudioDevice::RemoveGeometry(AkGeometrySetID Geometry)
{
    std::lock_guard Guard(Lock);
    LogCallLocked(EAkCall::RemoveGeometry, AK_INVALID_GAME_OBJECT, 0, Geometry);
    // Instances that refer to the set are left in place; they have to be removed on their own.
    return Geometries.erase(Geometry) > 0 ? AK_Success : AK_Fail;
}

AKRESULT FAkAudioDevice::RemoveGeometryInstance(AkGeometryInstanceID Instance)
{
    std::lock_guard Guard(Lock);
    LogCallLocked(EAkCall::RemoveGeometryInstance, AK_INVALID_GAME_OBJECT, 0, Instance);
    return GeometryInstances.erase(Instance) > 0 ? AK_Success : AK_Fail;
}

const AkGeometryParams* FAkAudioDevice::FindGeometry(AkGeometrySetID Geometry) const
{
    std::lock_guard Guard(Lock);
    const auto It = Geometries.find(Geometry);
    return It != Geometries.end() ? &It->second : nullptr;
}

const AkGeometryInstanceParams* FAkAudioDevice::FindGeometryInstance(AkGeometryInstanceID Instance) const
{
    std::lock_guard Guard(Lock);
    const auto It = GeometryInstances.find(Instance);
    return It != GeometryInstances.end() ? &It->second : nullptr;
}

void FAkAudioDevice::RegisterRoom(UAkRoomComponent& Room)
{
    std::lock_guard Guard(Lock);
    if (std::find(Rooms.begin(), Rooms.end(), TWeakObjectPtr<UAkRoomComponent>(&Room)) == Rooms.end())
    {
        Rooms.emplace_back(&Room);
    }
}

void FAkAudioDevice::UnregisterRoom(UAkRoomComponent& Room)
{
    std::lock_guard Guard(Lock);
    std::erase_if(Rooms, [&Room](const TWeakObjectPtr<UAkRoomComponent>& Entry) { return !Entry.IsValid() || Entry.Get() == &Room; });
}

UAkRoomComponent* FAkAudioDevice::FindRoomAt(const UWorld* World, const FVector& Location) const
{
    std::lock_guard Guard(Lock);
    UAkRoomComponent* Best = nullptr;
    for (const TWeakObjectPtr<UAkRoomComponent>& Entry : Rooms)
    {
        UAkRoomComponent* Room = Entry.Get();
        // The strict > lets the room registered first win a tie: of priorities 1, 5 and 5, all
        // holding the point, the second is found. The box test runs just for rooms that could
        // still win.
        if (Room && Room->GetWorld() == World && (!Best || Room->Priority > Best->Priority) && Room->ContainsPoint(Location))
        {
            Best = Room;
        }
    }
    return Best;
}

AKRESULT FAkAudioDevice::SetOutputDeviceEffect(AkOutputDeviceID Device, uint32 EffectIndex, AkUniqueID ShareSet)
{
    std::lock_guard Guard(Lock);
    // The call is logged and nothing else. Device 3 and effect index 2 pack to 3 * 256 + 2 = 770;
    // an index of 256 or more would run into the device's bits.
    LogCallLocked(EAkCall::SetOutputDeviceEffect, AK_INVALID_GAME_OBJECT, ShareSet, (Device << 8) | EffectIndex);
    return AK_Success;
}

// --- the clock and tests ---

void FAkAudioDevice::SetCallLogEnabled(bool bEnabled)
{
    std::lock_guard Guard(Lock);
    bCallLog = bEnabled;
    // Cleared on switching off as well, so the log has to be read before that.
    CallLog.clear();
}

void FAkAudioDevice::AdvanceClock(float Seconds)
{
    // Turns away zero, negative and NaN steps, so the clock does not run backwards.
    if (!(Seconds > 0.0f))
    {
        return;
    }
    std::lock_guard Guard(Lock);
    // The fraction is carried over so that short frames lose no time: two steps of 16.6 ms add 16
    // and then 17, leaving 0.2.
    ClockRemainder += double(Seconds) * 1000.0;
    const double Whole = std::floor(ClockRemainder);
    ClockRemainder -= Whole;
    const int64 Now = ClockMs.fetch_add(int64(Whole), std::memory_order_relaxed) + int64(Whole);
    // Looked over in place: a steady clock with nothing ending allocates nothing.
    for (auto It = Playing.begin(); It != Playing.end();)
    {
        // Taken first, because EndPlayingLocked erases the current entry.
        const auto Next = std::next(It);
        if (!It->second.bPaused && It->second.EndsAtMs >= 0 && It->second.EndsAtMs <= Now)
        {
            EndPlayingLocked(It->first);
        }
        It = Next;
    }
}

void FAkAudioDevice::Tick(float DeltaTime)
{
    if (!bClockDrivenByTest)
    {
        AdvanceClock(DeltaTime);
    }
    // Pumped after AdvanceClock has released Lock, so callbacks for sounds that ended in this step
    // go out in the same tick.
    PumpCallbacks();
}

void FAkAudioDevice::ResetForTests()
{
    GAkDeviceAbsent = false;
    {
        std::lock_guard QueueGuard(QueueLock);
        Queue.clear();
        HandedCount -= Handed.size();
        Handed.clear();
    }
    // The queue was just emptied, so this is here to wait for a batch already being called, and it
    // has to come before Lock is taken.
    PumpCallbacks();
    std::lock_guard Guard(Lock);
    // What is registered stays registered (the engine's objects live on); what it was told is forgotten.
    for (auto It = GameObjects.begin(); It != GameObjects.end();)
    {
        if (!It->second.bRegistered)
        {
            It = GameObjects.erase(It);
            continue;
        }
        // Counters and values start over from a fresh record; name, component and registration
        // carry over.
        FGameObject Fresh;
        Fresh.Name = std::move(It->second.Name);
        Fresh.bRegistered = true;
        Fresh.RegisterCount = 1;
        Fresh.Component = It->second.Component;
        It->second = std::move(Fresh);
        ++It;
    }
    // The clock, the next playing id, the rooms and the default listeners are not reset here, so
    // playing ids from before the reset are not handed out again.
    Posts.clear();
    Playing.clear();
    PostCallbacks.clear();
    States.clear();
    Rtpcs.clear();
    Geometries.clear();
    GeometryInstances.clear();
    ReflectionsOrder = 0;
    CallLog.clear();
    bCallLog = false;
    bPostsFail = false;
    bUseReverbVolumes = true;
    bClockDrivenByTest = false;
}
