#pragma once
// A placed box that is a spatial-audio room: its shape is a box, "BrushComponent", that collides with nothing; the
// room, its late reverb and its reflecting surfaces hang from it.
#include "Framework/Volume.h"

class UAkLateReverbComponent;
class UAkRoomComponent;
class UAkStateValue;
class UAkSurfaceReflectorSetComponent;
class UBoxComponent;

class AAkSpatialAudioVolume : public AVolume
{
    QS_CLASS(AAkSpatialAudioVolume, AVolume)
public:
    AAkSpatialAudioVolume();

    UBoxComponent* BrushComponent = nullptr;
    UAkSurfaceReflectorSetComponent* SurfaceReflectorSet = nullptr;
    UAkLateReverbComponent* LateReverb = nullptr;
    UAkRoomComponent* Room = nullptr;
    // Whether the volume is the inside of a building (for what tells inside from outside).
    bool IsInteriorVolume = false;
    // The state set while the listener is inside, if any.
    UAkStateValue* InsideState = nullptr;

protected:
    // For a volume that brings a room (and reflectors) of its own: the shape and the late reverb only.
    struct FWithoutRoom
    {
    };
    explicit AAkSpatialAudioVolume(FWithoutRoom);
};
