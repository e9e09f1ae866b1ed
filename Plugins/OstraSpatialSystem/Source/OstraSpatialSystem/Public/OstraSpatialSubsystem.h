#pragma once
// The spatial index: named layers of elements (each standing for an actor) that answer area queries. Declared with what
// the focus abilities ask of it; the index itself waits until the spatial index exists.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Object/Object.h"

#include <functional>

class AActor;

class UOstraSpatialLayer : public UObject
{
    QS_CLASS(UOstraSpatialLayer, UObject)
public:
    // Calls OnElement with the actor of every element within Radius of Centre (null for an element whose actor is
    // gone).
    virtual void QuerySphere(const FVector& Centre, float Radius, const std::function<void(AActor* ElementActor)>& OnElement) const = 0;
    // The first element object within Radius of Centre that Accept takes (the population's stubs in its stub layer);
    // null when none is taken. This base holds no element objects.
    virtual UObject* FindFirstObject(const FVector& Centre, float Radius, const std::function<bool(UObject* Element)>& Accept) const { return nullptr; }
};

class UOstraSpatialSubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraSpatialSubsystem, UWorldSubsystem)
public:
    // The layer of that name; null when there is none.
    virtual UOstraSpatialLayer* GetLayer(FName LayerName) const = 0;
};
