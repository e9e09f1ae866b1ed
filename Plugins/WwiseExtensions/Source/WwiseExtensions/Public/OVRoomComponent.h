#pragma once
// The room of the game's spatial audio volumes: what the listener hears on entering and leaving it, and the switches
// an emitter takes there. On a change of room the old room's exit events (posted on the listener's component only)
// and exit switches come first, then the new room's enter events (listener only) and enter switches.
#include "Audio/AkRoomComponent.h"

#include <vector>

class UAkAudioEvent;
class UAkSwitchValue;

class UOVRoomComponent : public UAkRoomComponent
{
    QS_CLASS(UOVRoomComponent, UAkRoomComponent)
public:
    std::vector<UAkAudioEvent*> OnEnterEvents;
    std::vector<UAkAudioEvent*> OnExitEvents;
    std::vector<UAkSwitchValue*> OnEnterSwitches;
    std::vector<UAkSwitchValue*> OnExitSwitches;
};
