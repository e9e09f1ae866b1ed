#include "Audio/AkAudioType.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAkAudioType, "AkAudio")
QS_IMPLEMENT_CLASS(UAkAudioEvent, "AkAudio")
QS_IMPLEMENT_CLASS(UAkSwitchValue, "AkAudio")

void UAkAudioType::LoadData()
{
    ++LoadRequestCount;
    bDataLoaded = true;
}

void UAkAudioType::UnloadData() { bDataLoaded = false; }
