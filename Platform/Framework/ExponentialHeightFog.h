#pragma once
// A placed exponential height fog: an actor whose root is the fog component (maps set its settings through
// "Components": {"HeightFogComponent": {...}}).
#include "Framework/Actor.h"

class UExponentialHeightFogComponent;

class AExponentialHeightFog : public AActor
{
    QS_CLASS(AExponentialHeightFog, AActor)
public:
    AExponentialHeightFog();
    UExponentialHeightFogComponent* GetComponent() const { return Component; }

private:
    UExponentialHeightFogComponent* Component = nullptr;
};
