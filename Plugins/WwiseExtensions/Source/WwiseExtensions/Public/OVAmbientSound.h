#pragma once
// A sound at a fixed place (a looping ambience or a one-shot): one audio component ("OVAmbientSound", the root) that
// plays the event set on it (its AkAudioEvent), started at begin play with AutoPost or by script. Hidden in game.
#include "Framework/Actor.h"

class UOVAudioComponent;

class AOVAmbientSound : public AActor
{
    QS_CLASS(AOVAmbientSound, AActor)
public:
    AOVAmbientSound();

    UOVAudioComponent* OVAudioComponent = nullptr;
    bool AutoPost = false;

    // Posts the component's event unless a sound of it plays already.
    void StartAmbientSound();
    // Stops what plays, at once; nothing when nothing plays.
    void StopAmbientSound();

    void BeginPlay() override;
    void PostInitializeComponents() override;
};
