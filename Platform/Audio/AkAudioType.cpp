#include "Audio/AkAudioType.h"
#include "Object/ClassRegistration.h"

#include <cctype>

QS_IMPLEMENT_CLASS(UAkAudioType, "AkAudio")
QS_IMPLEMENT_CLASS(UAkAudioEvent, "AkAudio", [](auto& C) {
    QS_PROPERTY(C, MaximumDuration);
    QS_PROPERTY(C, MinimumDuration);
    QS_PROPERTY(C, IsInfinite);
    QS_PROPERTY(C, ShortID);
})
QS_IMPLEMENT_CLASS(UAkRtpc, "AkAudio")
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

uint32 UAkAudioEvent::GetShortID() const
{
    if (ShortID != 0)
    {
        return ShortID;
    }
    // FNV-1a of the lower-case name, as the sound engine derives ids from names.
    uint32 Hash = 2166136261u;
    for (const char Ch : GetName())
    {
        Hash = (Hash ^ uint32(uint8(std::tolower(uint8(Ch))))) * 16777619u;
    }
    return Hash;
}
