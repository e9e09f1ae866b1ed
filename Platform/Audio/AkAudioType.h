#pragma once
// Sound-engine assets. Their sound data (the media and banks the sound engine needs to play them) is loaded on
// request and kept until unloaded; the stand-in records the requests.
#include "Core/Name.h"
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
public:
    // Seconds it plays for (the longest of its variants); an infinite event never ends by itself.
    float MaximumDuration = 0.0f;
    float MinimumDuration = 0.0f;
    bool IsInfinite = false;
    // The sound engine's id of the event (a hash of its name unless the document gives one).
    uint32 GetShortID() const;
    uint32 ShortID = 0;
};

// One value of a switch group (a surface, a weapon kind); setting it on an emitter selects that variant of every
// sound of the group the emitter plays.
class UAkSwitchValue : public UAkAudioType
{
    QS_CLASS(UAkSwitchValue, UAkAudioType)
public:
    FName GroupName;
    FName ValueName;
};

// One state of a state group (the world's music mood, the player's health band): set globally.
class UAkStateValue : public UAkAudioType
{
    QS_CLASS(UAkStateValue, UAkAudioType)
public:
    FName GroupName;
    FName ValueName;
};

// A game parameter of the sound engine (a fear intensity, a speed): its asset's name is the parameter's.
class UAkRtpc : public UAkAudioType
{
    QS_CLASS(UAkRtpc, UAkAudioType)
public:
    FName GetParameterName() const { return FName(GetName()); }
};
