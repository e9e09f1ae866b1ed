#pragma once
// The audio component that every game character carries: the parameters its sounds share, such as the depth of
// the water it stands in. The kinds of characters derive their own.
#include "Framework/ActorComponent.h"

class UAudioCharacterCommonBaseComponent : public UActorComponent
{
    QS_CLASS(UAudioCharacterCommonBaseComponent, UActorComponent)
public:
    // How deep the water is that the character stands in (0 to 100 cm, as the water reports it).
    virtual void SetCharacterWaterDepth(float Depth) { WaterDepth = Depth; }
    virtual float GetCharacterWaterDepth() const { return WaterDepth; }
    virtual bool IsCharacterInWater() const { return WaterDepth > 0.0f; }

protected:
    float WaterDepth = 0.0f;
};
