/*
 * Builds the fixture for the spatial index's tests: it makes proxies in the test world and puts
 * them in the index under tags created from plain names. AddProxy does the proxy creation, tag
 * registration and insertion in one call.
 */
#include "SpatialTestTypes.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

QS_IMPLEMENT_CLASS(USpatialTestProxy, "OstraSpatialSystemTests", [](auto& C) { C.template Interface<IOstraSpatialElementProxyInterface>(); })

FGameplayTag SpatialTestTag(const char* Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("SpatialTests")); }

FGameplayTagContainer SpatialTestTags(std::initializer_list<const char*> Names)
{
    FGameplayTagContainer Tags;
    for (const char* Name : Names)
    {
        Tags.AddTagFast(SpatialTestTag(Name));
    }
    return Tags;
}

void FSpatialWorldTest::SetUp()
{
    // The rows must exist before the base set-up runs, and TearDown frees them only after the base
    // tear-down.
    Layers = std::make_unique<FSpatialTestLayers>(LayerRows());
    FEngineTest::SetUp();
}

void FSpatialWorldTest::TearDown()
{
    FEngineTest::TearDown();
    Layers.reset();
}

USpatialTestProxy* FSpatialWorldTest::MakeProxy(const FVector& Location, const FVector& Extent, AActor* Actor)
{
    // The world is the outer; the actor is held weakly, so the proxy does not keep it alive.
    auto* Proxy = NewObject<USpatialTestProxy>(World());
    Proxy->Location = Location;
    Proxy->Extent = Extent;
    Proxy->Actor = Actor;
    return Proxy;
}

FOstraSpatialElement* FSpatialWorldTest::AddProxy(std::initializer_list<const char*> LayerNames, const FVector& Location, const FVector& Extent, AActor* Actor)
{
    FGameplayTagContainer Tags;
    for (const char* Name : LayerNames)
    {
        Tags.AddTagFast(SpatialTestTag(Name));
    }
    return Spatial()->AddProxyElement(MakeProxy(Location, Extent, Actor), Tags);
}
