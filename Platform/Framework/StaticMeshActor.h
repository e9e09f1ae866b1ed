#pragma once
// A placed piece of world geometry: one static mesh component as its root.
#include "Framework/Actor.h"

class UStaticMeshComponent;

class AStaticMeshActor : public AActor
{
    QS_CLASS(AStaticMeshActor, AActor)
public:
    AStaticMeshActor();
    UStaticMeshComponent* GetStaticMeshComponent() const { return StaticMeshComponent; }

    UStaticMeshComponent* StaticMeshComponent = nullptr;
};
