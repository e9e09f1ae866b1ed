#pragma once
// The one emitter without a place: what is posted on it plays everywhere at once (the dialogues' start and end
// sounds among it). Made and owned by the Wwise-extensions subsystem. Its game object is always 2; its parameters,
// switches and triggers go to every game object; it is never virtual and never placed.
#include "Components/OVAudioComponent.h"

class UGlobalAudioComponent : public UOVAudioComponent
{
    QS_CLASS(UGlobalAudioComponent, UOVAudioComponent)
public:
    static constexpr uint64 GameObjectID = 2;
    uint64 GetAkGameObjectID() const override { return GameObjectID; }
};
