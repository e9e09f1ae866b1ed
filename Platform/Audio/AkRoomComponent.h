#pragma once
// Spatial-audio rooms: a room component marks the space of its volume as a room of the sound engine, with the
// late reverb heard there; a portal joins two rooms and lets sound through as far as it is open.
#include "Framework/SceneComponent.h"

class UAkAudioEvent;
class UAkAuxBus;
enum class AkCurveInterpolation : uint8;

// The reverb of a space: the auxiliary bus that emitters in it send to.
class UAkLateReverbComponent : public USceneComponent
{
    QS_CLASS(UAkLateReverbComponent, USceneComponent)
public:
    UAkAuxBus* AuxBus = nullptr;
    // Whether the bus is chosen from the space's size and surfaces (else it is set by hand).
    bool AutoAssignAuxBus = true;
};

class UAkRoomComponent : public USceneComponent
{
    QS_CLASS(UAkRoomComponent, USceneComponent)
public:
    // How much the room's walls hold back sound from outside (0 to 1).
    float WallOcclusion = 1.0f;
    // Where rooms overlap, the one of highest priority holds a location.
    float Priority = 0.0f;

    // The late reverb of the room: its owner's late-reverb component, or none.
    UAkLateReverbComponent* GetReverbComponent() const;
    // The short id of the reverb's bus; 0 without reverb or bus (the same as outside every room).
    uint32 GetReverbAuxBusID() const;
    // Whether the location lies in the room's space: the box of the component it is attached to (its volume's
    // shape), in that box's own axes. False without a box.
    bool ContainsPoint(const FVector& Location) const;

    // The room's own sound (its room tone), played on the room's own game object, placed where the room is.
    UAkAudioEvent* AkAudioEvent = nullptr;
    // Starts the room's sound; one already playing is kept (its id answered). 0 without an event or a sound engine,
    // or when the sound engine refuses it.
    uint32 StartRoomSound();
    // Stops the room's sound over the fade along the curve; nothing while it does not play.
    void StopRoomSound(int32 FadeMs, AkCurveInterpolation Curve);
    bool IsRoomSoundPlaying() const;
    uint32 GetRoomSoundPlayingID() const { return RoomSoundPlayingID; }

    void OnRegister() override;
    void OnUnregister() override;

private:
    uint32 RoomSoundPlayingID = 0;
};

// A gap between two rooms (a door, a window) that lets sound through as far as it is open.
class UAkPortalComponent : public USceneComponent
{
    QS_CLASS(UAkPortalComponent, USceneComponent)
public:
    // 0 lets everything through, 1 nothing.
    void SetPortalOcclusion(float Occlusion) { PortalOcclusion = Occlusion; }
    float GetPortalOcclusion() const { return PortalOcclusion; }

private:
    float PortalOcclusion = 0.0f;
};

// The faces of a volume that reflect sound (none here: the stand-in computes no reflections).
class UAkSurfaceReflectorSetComponent : public USceneComponent
{
    QS_CLASS(UAkSurfaceReflectorSetComponent, USceneComponent)
};
