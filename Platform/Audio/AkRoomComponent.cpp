#include "Audio/AkRoomComponent.h"
#include "Audio/AkAudioType.h"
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
    const auto* Box = Cast<UBoxComponent>(GetAttachParent());
    if (!Box)
    {
        return false;
    }
    const FVector Local = Box->GetComponentTransform().InverseTransformPosition(Location);
    const FVector& Extent = Box->BoxExtent;
    return std::abs(Local.X) <= Extent.X && std::abs(Local.Y) <= Extent.Y && std::abs(Local.Z) <= Extent.Z;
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
    }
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

AAkSpatialAudioVolume::AAkSpatialAudioVolume() : AAkSpatialAudioVolume(FWithoutRoom())
{
    SurfaceReflectorSet = CreateDefaultSubobject<UAkSurfaceReflectorSetComponent>(FName("SurfaceReflector"));
    SurfaceReflectorSet->SetupAttachment(BrushComponent);
    Room = CreateDefaultSubobject<UAkRoomComponent>(FName("AkRoom"));
    Room->SetupAttachment(BrushComponent);
}
