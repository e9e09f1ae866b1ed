#pragma once
// The audio part every character carries. It plays nothing of its own: its parameters go to the owner's root audio
// component, with the objects the audio cache loaded; any missing piece sends nothing, silently.
#include "Framework/ActorComponent.h"

class UAudioCharacterCommonBaseComponent : public UActorComponent
{
    QS_CLASS(UAudioCharacterCommonBaseComponent, UActorComponent)
public:
    // Keeps the depth the character stands in, then sends it as the character base data's water-depth parameter
    // (0 is sent too: it is what tells the sound the character left the water). A depth that is not finite is
    // refused: nothing changes.
    virtual void SetCharacterWaterDepth(float Depth);
    float GetCharacterWaterDepth() const { return WaterDepth; }
    bool IsCharacterInWater() const { return GetCharacterWaterDepth() > 0.0f; }

private:
    float WaterDepth = 0.0f;
};
