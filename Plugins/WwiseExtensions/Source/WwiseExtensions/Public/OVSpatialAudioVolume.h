#pragma once
// A room level designers place: the spatial audio volume with the game's room ("OVAkRoom", with its enter and exit
// events and switches) in place of the plain one, no reflecting surfaces, walls that hold nothing back, and a late
// reverb bus set by hand.
#include "Audio/AkSpatialAudioVolume.h"

class UOVRoomComponent;

class AOVSpatialAudioVolume : public AAkSpatialAudioVolume
{
    QS_CLASS(AOVSpatialAudioVolume, AAkSpatialAudioVolume)
public:
    AOVSpatialAudioVolume();
    // Null after construction: the room is reached through Room.
    UOVRoomComponent* OVRoom = nullptr;
};
