#pragma once
// Rides on the actor of a focus ability's sequence and keeps the sequence's camera in front of whatever stands
// between it and the player's head.
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

class UFocusAbilitiesSubsystem;

class USequenceCameraUpdaterComponent : public UActorComponent
{
    QS_CLASS(USequenceCameraUpdaterComponent, UActorComponent)
public:
    USequenceCameraUpdaterComponent();
    void BeginPlay() override;
    void EndPlay(EEndPlayReason EndPlayReason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

    UFocusAbilitiesSubsystem* FocusAbilitiesSubsystem = nullptr;
};
