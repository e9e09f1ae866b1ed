#pragma once
// What the spatial index's tests share: a proxy object the test places, a world whose index has the rows the test
// gives, and tags made on demand.
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Object/WeakObjectPtr.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"
#include "SpatialTestLayers.h"
#include "Tags/GameplayTagContainer.h"

#include <memory>
#include <utility>
#include <vector>

class USpatialTestProxy : public UObject, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(USpatialTestProxy, UObject)
public:
    FVector GetProxyLocation() const override { return Location; }
    FVector GetProxyExtent() const override { return Extent; }
    UObject* GetProxyObject() const override { return const_cast<USpatialTestProxy*>(this); }
    const FGameplayTagContainer* GetProxyTags() const override { return bHasTags ? &Tags : nullptr; }
    AActor* GetProxyActor() const override { return Actor.Get(); }

    FVector Location;
    FVector Extent = FVector(1.0);
    bool bHasTags = false;
    FGameplayTagContainer Tags;
    TWeakObjectPtr<AActor> Actor;
};

// A tag of any name (added to the tag table when it is new).
FGameplayTag SpatialTestTag(const char* Name);
FGameplayTagContainer SpatialTestTags(std::initializer_list<const char*> Names);

class FSpatialWorldTest : public FEngineTest
{
protected:
    // The configuration's rows; the game's four layers unless a test says otherwise.
    virtual std::vector<std::pair<const char*, UOstraSpatialLayer*>> LayerRows() const { return FSpatialTestLayers::GameRows(); }
    void SetUp() override;
    void TearDown() override;

    UOstraSpatialSubsystem* Spatial() const { return World()->GetSubsystem<UOstraSpatialSubsystem>(); }
    USpatialTestProxy* MakeProxy(const FVector& Location, const FVector& Extent = FVector(1.0), AActor* Actor = nullptr);
    // A proxy element of a new proxy in the named layers.
    FOstraSpatialElement* AddProxy(std::initializer_list<const char*> Layers, const FVector& Location, const FVector& Extent = FVector(1.0),
                                   AActor* Actor = nullptr);

    std::unique_ptr<FSpatialTestLayers> Layers;
};
