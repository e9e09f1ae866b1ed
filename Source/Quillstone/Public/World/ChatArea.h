#pragma once
// A box in which idle NPCs may be brought together for a short conversation. The spatial index finds it through
// its element, which reads the box's place and size and names the area's owner as the element's actor.
#include "Framework/Actor.h"
#include "OstraSpatialElementProxyInterface.h"

class UBoxComponent;

class AChatArea : public AActor, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(AChatArea, AActor)
public:
    AChatArea();

    UBoxComponent* AreaComponent = nullptr;

    FVector GetProxyLocation() const override;
    FVector GetProxyExtent() const override;
    UObject* GetProxyObject() const override { return const_cast<AChatArea*>(this); }
    // The actor that owns the area; none when nothing does.
    AActor* GetProxyActor() const override { return GetOwner(); }
};
