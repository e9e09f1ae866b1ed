#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

QS_IMPLEMENT_CLASS(UAkAudioType, "AkAudio", [](auto& C) { QS_PROPERTY(C, ShortID); })
QS_IMPLEMENT_CLASS(UAkAudioEvent, "AkAudio", [](auto& C) {
    QS_PROPERTY(C, MaximumDuration);
    QS_PROPERTY(C, MinimumDuration);
    QS_PROPERTY(C, IsInfinite);
    QS_PROPERTY(C, MaxAttenuationRadius);
})
QS_IMPLEMENT_CLASS(UAkRtpc, "AkAudio")
QS_IMPLEMENT_CLASS(UAkTrigger, "AkAudio")
QS_IMPLEMENT_CLASS(UAkAuxBus, "AkAudio")
QS_IMPLEMENT_CLASS(UAkEffectShareSet, "AkAudio")
QS_IMPLEMENT_CLASS(UAkStateValue, "AkAudio", [](auto& C) {
    QS_PROPERTY(C, GroupName);
    QS_PROPERTY(C, ValueName);
})
QS_IMPLEMENT_CLASS(UAkSwitchValue, "AkAudio", [](auto& C) {
    QS_PROPERTY(C, GroupName);
    QS_PROPERTY(C, ValueName);
})

void UAkAudioType::LoadData()
{
    ++LoadRequestCount;
    bDataLoaded = true;
}

void UAkAudioType::UnloadData() { bDataLoaded = false; }

uint32 UAkAudioType::GetShortID() const { return ShortID != 0 ? ShortID : FAkAudioDevice::GetIDFromString(GetName()); }

uint32 UAkSwitchValue::GetGroupShortID() const { return FAkAudioDevice::GetIDFromString(GroupName.ToString()); }

uint32 UAkSwitchValue::GetValueShortID() const { return FAkAudioDevice::GetIDFromString(ValueName.ToString()); }

namespace
{
// The events whose data are loaded, by id.
struct FLoadedAkEvents
{
    std::mutex Lock;
    std::unordered_map<uint32, std::vector<TWeakObjectPtr<UAkAudioEvent>>> ByID;
};
FLoadedAkEvents& LoadedAkEvents()
{
    static FLoadedAkEvents Loaded;
    return Loaded;
}
} // namespace

void UAkAudioEvent::LoadData()
{
    const bool bWasLoaded = IsDataLoaded();
    Super::LoadData();
    if (!bWasLoaded)
    {
        FLoadedAkEvents& Loaded = LoadedAkEvents();
        std::lock_guard Guard(Loaded.Lock);
        Loaded.ByID[GetShortID()].emplace_back(this);
    }
}

void UAkAudioEvent::UnloadData()
{
    if (IsDataLoaded())
    {
        FLoadedAkEvents& Loaded = LoadedAkEvents();
        std::lock_guard Guard(Loaded.Lock);
        std::erase_if(Loaded.ByID[GetShortID()], [this](const TWeakObjectPtr<UAkAudioEvent>& Event) { return !Event.IsValid() || Event.Get() == this; });
    }
    Super::UnloadData();
}

UAkAudioEvent* UAkAudioEvent::FindLoadedEvent(uint32 EventID)
{
    FLoadedAkEvents& Loaded = LoadedAkEvents();
    std::lock_guard Guard(Loaded.Lock);
    const auto Found = Loaded.ByID.find(EventID);
    if (Found == Loaded.ByID.end())
    {
        return nullptr;
    }
    for (const TWeakObjectPtr<UAkAudioEvent>& Event : Found->second)
    {
        if (UAkAudioEvent* Live = Event.Get(); Live && Live->IsDataLoaded())
        {
            return Live;
        }
    }
    return nullptr;
}
