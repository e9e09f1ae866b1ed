/*
 * Registers the sound asset classes with their reflected properties, and implements the load state
 * and id lookups they share. Ids are computed on request, not cached.
 */
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Object/ClassRegistration.h"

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
    // Requests are counted but not balanced against unloads: two loads followed by one unload
    // leave the count at 2 and the data unloaded.
    ++LoadRequestCount;
    bDataLoaded = true;
}

void UAkAudioType::UnloadData() { bDataLoaded = false; }

// A ShortID of 0 means unset, so the id then follows the asset's name and changes if it is
// renamed.
uint32 UAkAudioType::GetShortID() const { return ShortID != 0 ? ShortID : FAkAudioDevice::GetIDFromString(GetName()); }

uint32 UAkSwitchValue::GetGroupShortID() const { return FAkAudioDevice::GetIDFromString(GroupName.ToString()); }

uint32 UAkSwitchValue::GetValueShortID() const { return FAkAudioDevice::GetIDFromString(ValueName.ToString()); }
