/*
 * Registers the room, volume and reverb preset types with their properties, and builds a spatial
 * audio volume around the plugin's own room component, whose events and switches fire when it is
 * entered or left.
 */
#include "Audio/AkAudioType.h"
#include "Audio/AkRoomComponent.h"
#include "AutoReverbMaterialPreset.h"
#include "Framework/BoxComponent.h"
#include "Framework/PhysicalMaterial.h"
#include "OVRoomComponent.h"
#include "OVSpatialAudioVolume.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOVRoomComponent, "WwiseExtensions", [](auto& C) {
    QS_PROPERTY(C, OnEnterEvents);
    QS_PROPERTY(C, OnExitEvents);
    QS_PROPERTY(C, OnEnterSwitches);
    QS_PROPERTY(C, OnExitSwitches);
})
QS_IMPLEMENT_CLASS(AOVSpatialAudioVolume, "WwiseExtensions", [](auto& C) { QS_PROPERTY(C, OVRoom); })
QS_IMPLEMENT_STRUCT(FLateReverbEntry, "WwiseExtensions", [](auto& S) {
    QS_PROPERTY(S, MaxDistance);
    QS_PROPERTY(S, IndoorReverbBus);
    QS_PROPERTY(S, OutdoorReverbBus);
})
QS_IMPLEMENT_STRUCT(FAutoReverbMapping, "WwiseExtensions", [](auto& S) {
    QS_PROPERTY(S, PhysicalMaterial);
    QS_PROPERTY(S, AutoReverbPreset);
})
QS_IMPLEMENT_CLASS(UAutoReverbMaterialPreset, "WwiseExtensions", [](auto& C) { QS_PROPERTY(C, LateReverbs); })

AOVSpatialAudioVolume::AOVSpatialAudioVolume() : AAkSpatialAudioVolume(FWithoutRoom())
{
    // The base class was told to make no room, so this one takes that place and Room points to it.
    auto* OwnRoom = CreateDefaultSubobject<UOVRoomComponent>(FName("OVAkRoom"));
    OwnRoom->SetupAttachment(BrushComponent);
    // The walls add no occlusion of their own; the voice manager works occlusion out from the room
    // buses.
    OwnRoom->WallOcclusion = 0.0f;
    Room = OwnRoom;
    // The reverb bus is not picked automatically.
    LateReverb->AutoAssignAuxBus = false;
}
