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
    // The sound engine's id of the asset: the document's ShortID, else the hash of its name (GetIDFromString).
    uint32 GetShortID() const;
    uint32 ShortID = 0;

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
    // How far from the listener it can be heard (cm); 0 or less: everywhere.
    float MaxAttenuationRadius = 0.0f;
};

// One value of a switch group (a surface, a weapon kind); setting it on an emitter selects that variant of every
// sound of the group the emitter plays.
class UAkSwitchValue : public UAkAudioType
{
    QS_CLASS(UAkSwitchValue, UAkAudioType)
public:
    FName GroupName;
    FName ValueName;
    // The sound engine's ids of the group and of the value (hashes of their names).
    uint32 GetGroupShortID() const;
    uint32 GetValueShortID() const;
};

// One state of a state group (the world's music mood, the player's health band): set globally.
class UAkStateValue : public UAkAudioType
{
    QS_CLASS(UAkStateValue, UAkAudioType)
public:
    FName GroupName;
    FName ValueName;
};

// A trigger: a one-off cue posted on an emitter that the music playing there answers (a stinger).
class UAkTrigger : public UAkAudioType
{
    QS_CLASS(UAkTrigger, UAkAudioType)
};

// An auxiliary bus: where an emitter's sends go (a room's or a space's reverb).
class UAkAuxBus : public UAkAudioType
{
    QS_CLASS(UAkAuxBus, UAkAudioType)
};

// A shared set of effect settings that an output device can be given (a master effect).
class UAkEffectShareSet : public UAkAudioType
{
    QS_CLASS(UAkEffectShareSet, UAkAudioType)
};

// A game parameter of the sound engine (a fear intensity, a speed): its asset's name is the parameter's.
class UAkRtpc : public UAkAudioType
{
    QS_CLASS(UAkRtpc, UAkAudioType)
public:
    FName GetParameterName() const { return FName(GetName()); }
};
