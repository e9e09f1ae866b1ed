/*
 * Test doubles that replace spatial lookups with containers a test fills directly. A test puts
 * elements into a layer's vectors and files the layer in the subsystem's map under a name; code
 * under test then reaches it through GetLayer and queries it.
 */
#pragma once
// The spatial index with one layer of elements that the test places.
#include "OstraSpatialSubsystem.h"
#include "ServiceDoubles.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <vector>

class UTestSpatialLayer : public UOstraSpatialLayer
{
    QS_CLASS(UTestSpatialLayer, UOstraSpatialLayer)
public:
    void QuerySphere(const FVector& Centre, float Radius, const std::function<void(AActor*)>& OnElement) const override;
    struct FElement
    {
        FVector Location;
        // Weak, so listing an actor here does not keep it alive.
        TWeakObjectPtr<AActor> Actor;
    };
    std::vector<FElement> Elements;
    // Element objects (stubs) that FindFirstObject offers in order when within range.
    UObject* FindFirstObject(const FVector& Centre, float Radius, const std::function<bool(UObject*)>& Accept) const override;
    struct FObjectElement
    {
        FVector Location;
        TWeakObjectPtr<UObject> Object;
    };
    std::vector<FObjectElement> Objects;
};

class UTestSpatialSubsystem : public UOstraSpatialSubsystem
{
    QS_CLASS(UTestSpatialSubsystem, UOstraSpatialSubsystem)
    QS_SERVICE_DOUBLE()
public:
    UOstraSpatialLayer* GetLayer(FName LayerName) const override
    {
        const auto Found = Layers.find(LayerName);
        // An unknown name gives null; find is used so that a lookup adds no entry.
        return Found != Layers.end() ? Found->second : nullptr;
    }
    std::map<FName, UOstraSpatialLayer*> Layers;
};
