#pragma once
// The audio part every character carries. Declared with what the characters call; the sound logic waits
// until the audio exists.
#include "Framework/ActorComponent.h"

class UAudioCharacterCommonBaseComponent : public UActorComponent
{
    QS_CLASS(UAudioCharacterCommonBaseComponent, UActorComponent)
public:
    // How deep the character stands in water, 0..100 (clamped); kept for the character's sounds.
    virtual void SetWaterDepth(float Depth);
    float GetWaterDepth() const { return WaterDepth; }

private:
    float WaterDepth = 0.0f;
};
