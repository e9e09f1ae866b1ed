/*
 * Ties rooms to the sound engine: a room answers whether a point lies in its box and which reverb
 * bus applies there, and plays its own tone. A room enters the device's list in OnRegister and
 * leaves it in OnUnregister, which also ends its tone and drops its game object.
 * RoomSoundPlayingID links start, stop and query, and is checked against the device before it is
 * believed. AAkSpatialAudioVolume puts box, reverb, reflector set and room together so that the
 * room finds the box as its attach parent and the reverb through its owner.
 */
#include "Audio/AkRoomComponent.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Audio/AkSoundEngine.h"
#include "Audio/AkSpatialAudioVolume.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UAkLateReverbComponent, "AkAudio", [](auto& C) {
    QS_PROPERTY(C, AuxBus);
    QS_PROPERTY(C, AutoAssignAuxBus);
})
QS_IMPLEMENT_CLASS(UAkRoomComponent, "AkAudio", [](auto& C) {
    QS_PROPERTY(C, WallOcclusion);
    QS_PROPERTY(C, Priority);
    QS_PROPERTY(C, AkAudioEvent);
})
QS_IMPLEMENT_CLASS(UAkPortalComponent, "AkAudio")
QS_IMPLEMENT_CLASS(UAkSurfaceReflectorSetComponent, "AkAudio")
QS_IMPLEMENT_CLASS(AAkSpatialAudioVolume, "AkAudio", [](auto& C) {
    QS_PROPERTY(C, BrushComponent);
    QS_PROPERTY(C, SurfaceReflectorSet);
    QS_PROPERTY(C, LateReverb);
    QS_PROPERTY(C, Room);
    QS_PROPERTY(C, IsInteriorVolume);
    QS_PROPERTY(C, InsideState);
})

UAkLateReverbComponent* UAkRoomComponent::GetReverbComponent() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->FindComponentByClass<UAkLateReverbComponent>() : nullptr;
}

uint32 UAkRoomComponent::GetReverbAuxBusID() const
{
    const UAkLateReverbComponent* Reverb = GetReverbComponent();
    return Reverb && Reverb->AuxBus ? Reverb->AuxBus->GetShortID() : 0;
}

bool UAkRoomComponent::ContainsPoint(const FVector& Location) const
{
    // The box is the attach parent, so a room attached to another kind of component contains no
    // point at all.
    const auto* Box = Cast<UBoxComponent>(GetAttachParent());
    if (!Box)
    {
        return false;
    }
    const FVector Local = Box->GetComponentTransform().InverseTransformPosition(Location);
    const FVector& Extent = Box->BoxExtent;
    // The faces count as inside. With an extent of (100, 50, 200), the local point (90, -50, 0) is
    // in, while (90, -51, 0) is out.
    return std::abs(Local.X) <= Extent.X && std::abs(Local.Y) <= Extent.Y && std::abs(Local.Z) <= Extent.Z;
}

uint32 UAkRoomComponent::StartRoomSound()
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device || !AkAudioEvent)
    {
        return 0;
    }
    if (IsRoomSoundPlaying())
    {
        return RoomSoundPlayingID;
    }
    // The room is a game object of its own, so that its tone stays put while the listener walks through it.
    const AkGameObjectID Object = UAkComponent::GameObjectIDOf(*this);
    if (!Device->IsRegistered(Object))
    {
        const AActor* Owner = GetOwner();
        Device->RegisterGameObj(Object, std::string(Owner ? Owner->GetName() + "." + GetName() : GetName()));
    }
    // Set on every fresh start, since the game object may be left from an earlier start at another
    // place.
    Device->SetPosition(Object, GetComponentTransform());
    RoomSoundPlayingID = Device->PostEventOnGameObject(AkAudioEvent, Object);
    return RoomSoundPlayingID;
}

void UAkRoomComponent::StopRoomSound(int32 FadeMs, AkCurveInterpolation Curve)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (Device && IsRoomSoundPlaying())
    {
        Device->StopPlayingID(RoomSoundPlayingID, FadeMs, Curve);
    }
    // Forgotten at once, whatever the fade, so a StartRoomSound right after this posts the event
    // anew.
    RoomSoundPlayingID = 0;
}

bool UAkRoomComponent::IsRoomSoundPlaying() const
{
    const FAkAudioDevice* Device = FAkAudioDevice::Get();
    // The id stays set when the event ends by itself, so the device has to be asked too.
    return RoomSoundPlayingID != 0 && Device && Device->IsPlaying(RoomSoundPlayingID);
}

void UAkRoomComponent::OnRegister()
{
    Super::OnRegister();
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->RegisterRoom(*this);
    }
}

void UAkRoomComponent::OnUnregister()
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->UnregisterRoom(*this);
        const AkGameObjectID Object = UAkComponent::GameObjectIDOf(*this);
        if (Device->IsRegistered(Object))
        {
            // Stopped first, because unregistering a game object does not end what plays on it.
            Device->StopAll(Object);
            Device->UnregisterGameObj(Object);
        }
    }
    RoomSoundPlayingID = 0;
    Super::OnUnregister();
}

AAkSpatialAudioVolume::AAkSpatialAudioVolume(FWithoutRoom)
    : BrushComponent(CreateDefaultSubobject<UBoxComponent>(FName("BrushComponent"))),
      LateReverb(CreateDefaultSubobject<UAkLateReverbComponent>(FName("LateReverb")))
{
    // Heard, never touched: the room's box takes part in no trace or overlap.
    BrushComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SetRootComponent(BrushComponent);
    LateReverb->SetupAttachment(BrushComponent);
}

// Delegates for the box and the reverb, then adds the reflector set and the room; the tag
// constructor alone leaves those two uncreated.
AAkSpatialAudioVolume::AAkSpatialAudioVolume() : AAkSpatialAudioVolume(FWithoutRoom())
{
    SurfaceReflectorSet = CreateDefaultSubobject<UAkSurfaceReflectorSetComponent>(FName("SurfaceReflector"));
    SurfaceReflectorSet->SetupAttachment(BrushComponent);
    Room = CreateDefaultSubobject<UAkRoomComponent>(FName("AkRoom"));
    Room->SetupAttachment(BrushComponent);
}
