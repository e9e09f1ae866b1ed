/*
 * Runs callbacks once a given span of game time or real time has passed, and saves the deadlines
 * still pending. Both systems turn a duration into an absolute deadline on their own clock, store
 * it under a 64-bit key and fire the store with the current time as that clock moves on. Game time
 * follows the day time clock's change event, while real time adds up tick deltas as long as the
 * quest system is running and the world is not paused. Saves hold keys and deadlines, not the
 * callback functions.
 */
#include "TimeSystem/GameTimeSystemImpl.h"
#include "TimeSystem/RealTimeSystemImpl.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "QuestSystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>
#include <limits>

QS_IMPLEMENT_ABSTRACT_CLASS(UGameTimeSystemInterface, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(URealTimeSystemInterface, "VantrelSystem")
QS_IMPLEMENT_CLASS(UGameTimeSystemImpl, "VantrelSystem", [](auto& C) { C.template Interface<ISaveGameInterface>(); })
QS_IMPLEMENT_CLASS(URealTimeSystemImpl, "VantrelSystem", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
// The two clocks store their deadlines in different types, so the caller supplies the code that
// writes one. The reader given to LoadEntries must take in exactly the bytes written here.
template <typename TTime, typename FWriteDeadline>
void SaveEntries(SaveArchiveBase& Ar, const std::vector<typename TElapsedTimeCallbacks<TTime>::FEntry>& Entries, FWriteDeadline&& WriteDeadline)
{
    // The count is 16 bits wide, so entries past the first 65535 are not saved.
    uint16 Count = uint16(std::min<size_t>(Entries.size(), std::numeric_limits<uint16>::max()));
    Ar << Count;
    for (uint16 I = 0; I < Count; ++I)
    {
        uint64 Key = Entries[I].Key;
        Ar << Key;
        WriteDeadline(Entries[I].Deadline);
    }
}

// Null when the count does not fit in what is left of the record.
template <typename TTime, typename FReadDeadline>
bool LoadEntries(SaveArchiveBase& Ar, std::vector<typename TElapsedTimeCallbacks<TTime>::FEntry>& Out, FReadDeadline&& ReadDeadline)
{
    uint16 Count = 0;
    Ar << Count;
    // An entry takes 16 bytes on either clock: 8 for the key and 8 for the deadline, padding
    // included. Testing this before the resize keeps a damaged count from claiming memory.
    if (!Ar.IsCountPlausible(Count, 16))
    {
        return false;
    }
    Out.resize(Count);
    for (auto& Entry : Out)
    {
        Ar << Entry.Key;
        Entry.Deadline = ReadDeadline();
    }
    return !Ar.IsError();
}
} // namespace

// --- game time ---

UTimeSystemInterface* UGameTimeSystemImpl::GetClock() const
{
    UGameInstance* GameInstance = GetGameInstance();
    return GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
}

void UGameTimeSystemImpl::OnBeginPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
    UTimeSystemInterface* Clock = GetClock();
    // Binds when the clock is new or no valid handle is held, so a second begin play without an
    // end between them does not subscribe twice.
    if (Clock && !(BoundClock.Get() == Clock && DayTimeChangedHandle.IsValid()))
    {
        BoundClock = Clock;
        DayTimeChangedHandle = Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateUObject(this, &UGameTimeSystemImpl::HandleDayTimeChanged));
    }
}

void UGameTimeSystemImpl::OnEndPlay()
{
    // Uses the clock that was bound and not GetClock, because the handle belongs to that one.
    if (UTimeSystemInterface* Clock = BoundClock.Get())
    {
        Clock->RemoveOnDayTimeChanged(DayTimeChangedHandle);
    }
    BoundClock.Reset();
    DayTimeChangedHandle.Reset();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    Callbacks.Empty();
}

int64 UGameTimeSystemImpl::GetRemainingTime(uint64 Key) const
{
    const auto* Entry = Callbacks.FindFirst(Key);
    const UTimeSystemInterface* Clock = GetClock();
    // An unknown key gives 0, and a deadline already passed gives a negative number: deadline 500
    // at time 620 is -120. A missing clock counts as time 0, just as it does when a callback is
    // registered.
    return Entry ? Entry->Deadline - (Clock ? Clock->GetCurrentTime() : 0) : 0;
}

void UGameTimeSystemImpl::RegisterElapsedTimeCallback(uint64 Key, int64 Duration, FElapsedTimeCallback Callback)
{
    const UTimeSystemInterface* Clock = GetClock();
    Callbacks.Register(Key, (Clock ? Clock->GetCurrentTime() : 0) + Duration, std::move(Callback));
}

void UGameTimeSystemImpl::HandleDayTimeChanged(int64, int64)
{
    if (const UTimeSystemInterface* Clock = GetClock())
    {
        // The event's two values are ignored; the clock is asked for its current time, the same
        // source the deadlines were counted from.
        Callbacks.Fire(Clock->GetCurrentTime());
    }
}

bool UGameTimeSystemImpl::Save(SaveArchiveBase& Ar)
{
    SaveEntries<int64>(Ar, Callbacks.GetEntries(), [&Ar](int64 Deadline) { Ar << Deadline; });
    return !Ar.IsError();
}

bool UGameTimeSystemImpl::Load(SaveArchiveBase& Ar)
{
    std::vector<TElapsedTimeCallbacks<int64>::FEntry> Loaded;
    if (!LoadEntries<int64>(Ar, Loaded, [&Ar] {
            int64 Deadline = 0;
            Ar << Deadline;
            return Deadline;
        }))
    {
        return false;
    }
    // Replaced once the whole list has been read, so a damaged save leaves the pending entries as
    // they were.
    Callbacks.ReplaceEntries(std::move(Loaded));
    return true;
}

// --- real time ---

void URealTimeSystemImpl::Initialize(FSubsystemCollectionBase&)
{
    // The core ticker is not tied to a world, which is why Tick has to look for a paused world
    // itself.
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &URealTimeSystemImpl::Tick));
}

void URealTimeSystemImpl::Deinitialize()
{
    FTSTicker::RemoveTicker(TickerHandle);
    TickerHandle.Reset();
}

void URealTimeSystemImpl::OnBeginPlay()
{
    // Time counts from begin play, until a load puts the saved time in its place.
    ElapsedTime = 0.0f;
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
}

void URealTimeSystemImpl::OnEndPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
}

float URealTimeSystemImpl::GetRemainingTime(uint64 Key) const
{
    const auto* Entry = Callbacks.FindFirst(Key);
    // Deadlines share a scale with ElapsedTime: 5 seconds registered at 12 make a deadline of 17,
    // with 2 left at 15.
    return Entry ? Entry->Deadline - ElapsedTime : 0.0f;
}

void URealTimeSystemImpl::RegisterElapsedTimeCallback(uint64 Key, float Duration, FElapsedTimeCallback Callback)
{
    Callbacks.Register(Key, ElapsedTime + Duration, std::move(Callback));
}

bool URealTimeSystemImpl::Tick(float DeltaTime)
{
    const UWorld* World = GetWorld();
    const UGameInstance* GameInstance = GetGameInstance();
    const UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    if ((World && World->IsPaused()) || !Quests || !Quests->IsRunning())
    {
        // Returning true keeps the ticker registered. False would end the ticking for good, so a
        // pause must return true as well.
        return true;
    }
    ElapsedTime += DeltaTime;
    Callbacks.Fire(ElapsedTime);
    return true;
}

bool URealTimeSystemImpl::Save(SaveArchiveBase& Ar)
{
    // The load refuses an elapsed time that is not a number; so does the save.
    if (!std::isfinite(ElapsedTime))
    {
        Ar.SetError("URealTimeSystemImpl: elapsed time is not a number");
        return false;
    }
    Ar << ElapsedTime;
    SaveEntries<float>(Ar, Callbacks.GetEntries(), [&Ar](float Deadline) {
        // Brings the 4-byte deadline up to 8 bytes, the entry size that the count test in
        // LoadEntries relies on.
        uint32 Padding = 0;
        Ar << Deadline << Padding;
    });
    return !Ar.IsError();
}

bool URealTimeSystemImpl::Load(SaveArchiveBase& Ar)
{
    float Elapsed = 0.0f;
    Ar << Elapsed;
    // A clock that is NaN or infinite would stay so, since adding tick deltas cannot bring it
    // back.
    if (!std::isfinite(Elapsed))
    {
        Ar.SetError("URealTimeSystemImpl: elapsed time is not a number");
        return false;
    }
    std::vector<TElapsedTimeCallbacks<float>::FEntry> Loaded;
    if (!LoadEntries<float>(Ar, Loaded, [&Ar] {
            float Deadline = 0.0f;
            uint32 Padding = 0;
            Ar << Deadline << Padding;
            return Deadline;
        }))
    {
        return false;
    }
    // The clock and the deadlines change together, because the saved deadlines were counted on the
    // saved clock; a failure above changes neither.
    ElapsedTime = Elapsed;
    Callbacks.ReplaceEntries(std::move(Loaded));
    return true;
}
