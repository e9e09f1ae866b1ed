/*
 * Updates the focus abilities subsystem's sequence camera once per tick, through a pointer held
 * from BeginPlay to EndPlay.
 */
#include "SequenceCameraUpdaterComponent.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USequenceCameraUpdaterComponent, "VantrelFocus", [](auto& C) { QS_PROPERTY(C, FocusAbilitiesSubsystem, EPropertyFlags::Transient); })

USequenceCameraUpdaterComponent::USequenceCameraUpdaterComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Ticking after physics lets the camera follow where things ended up this frame and not where
    // they were before the simulation.
    PrimaryComponentTick.TickGroup = ETickingGroup::TG_PostPhysics;
}

void USequenceCameraUpdaterComponent::BeginPlay()
{
    Super::BeginPlay();
    UWorld* World = GetWorld();
    FocusAbilitiesSubsystem = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
}

void USequenceCameraUpdaterComponent::EndPlay(EEndPlayReason EndPlayReason)
{
    FocusAbilitiesSubsystem = nullptr;
    Super::EndPlay(EndPlayReason);
}

void USequenceCameraUpdaterComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    Super::TickComponent(DeltaTime, TickType);
    // Null before BeginPlay, after EndPlay and in a world without the subsystem.
    if (FocusAbilitiesSubsystem)
    {
        FocusAbilitiesSubsystem->UpdateSequenceCamera();
    }
}
