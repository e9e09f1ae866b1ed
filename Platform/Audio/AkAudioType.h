#pragma once
// Sound-engine assets. Their sound data (the media and banks the sound engine needs to play them) is loaded on
// request and kept until unloaded; the stand-in records the requests.
#include "Object/Object.h"

class UAkAudioType : public UObject
{
    QS_CLASS(UAkAudioType, UObject)
public:
    // Asks for the asset's sound data; a second request while it is loaded changes nothing.
    virtual void LoadData();
    virtual void UnloadData();
    bool IsDataLoaded() const { return bDataLoaded; }
    // How many loads were requested (for tools and tests).
    int32 GetLoadRequestCount() const { return LoadRequestCount; }

private:
    bool bDataLoaded = false;
    int32 LoadRequestCount = 0;
};

// An event the sound engine plays (a footstep, a line of music, a voice line).
class UAkAudioEvent : public UAkAudioType
{
    QS_CLASS(UAkAudioEvent, UAkAudioType)
};

// A value of a sound-engine switch group (the surface under a footstep, the garment worn).
class UAkSwitchValue : public UAkAudioType
{
    QS_CLASS(UAkSwitchValue, UAkAudioType)
};
