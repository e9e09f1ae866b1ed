/*
 * Gives the spatial index its elements and their bounds. The base computes the bounds from an
 * element's location and extent and, if the running subsystem holds the element, passes the change
 * on to the layers. Standalone elements take extent and tags from their definition, proxies ask
 * the object behind them at each call, and a query result keeps its own location with the
 * definition and actor pointers of what was found.
 */
#include "OstraSpatialElement.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElementDefinition.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"

QS_IMPLEMENT_STRUCT(FOstraSpatialLayerMembershipInfo, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, LayerIndex); })
QS_IMPLEMENT_STRUCT(FOstraSpatialLayerMembershipInfo_HierarchicalHashGrid2D, "OstraSpatialSystem", [](auto& S) {
    QS_PROPERTY(S, X);
    QS_PROPERTY(S, Y);
    QS_PROPERTY(S, Level);
})
QS_IMPLEMENT_STRUCT(FOstraSpatialElement, "OstraSpatialSystem")
QS_IMPLEMENT_STRUCT(FOstraSpatialElement_Standalone, "OstraSpatialSystem", [](auto& S) {
    QS_PROPERTY(S, Location);
    QS_PROPERTY(S, Definition);
})
QS_IMPLEMENT_STRUCT(FOstraSpatialElement_Standalone_WithUserData, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, UserData); })
QS_IMPLEMENT_STRUCT(FOstraSpatialElement_QueryResult, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, Actor); })
QS_IMPLEMENT_STRUCT(FOstraSpatialElement_Proxy, "OstraSpatialSystem")

const FInstancedStruct& FOstraSpatialElement::GetUserData() const
{
    // Static because a reference is returned: it has to outlive the call, and all elements without
    // user data share it.
    static const FInstancedStruct Empty;
    return Empty;
}

FBox FOstraSpatialElement::ComputeBounds() const
{
    const FVector Location = GetLocation();
    const FVector Extent = GetExtent();
    // The extent is half the size: a location of 100 and an extent of 50 on an axis give 50 to
    // 150.
    return FBox(Location - Extent, Location + Extent);
}

void FOstraSpatialElement::UpdateBounds()
{
    Bounds = ComputeBounds();
    UOstraSpatialSubsystem* Spatial = UOstraSpatialSubsystem::Instance.Get();
    // The new bounds are stored first, as the layers are handed the element itself. An element
    // that is not in the index only gets its bounds.
    if (Spatial && Spatial->HoldsElement(this))
    {
        Spatial->UpdateElementInLayers(*this);
    }
}

FVector FOstraSpatialElement_Standalone::GetExtent() const
{
    const FOstraSpatialElementShape* Shape = Definition ? Definition->GetShape() : nullptr;
    // Without a shape the extent comes from the bounds already stored, so recomputing them keeps
    // the size and centres it on the location.
    return Shape ? Shape->GetExtent() : Bounds.GetExtent();
}

const FGameplayTagContainer* FOstraSpatialElement_Standalone::GetTags() const { return Definition ? &Definition->Tags : nullptr; }

FString FOstraSpatialElement_Standalone::GetDebugName() const
{
    if (const AActor* Actor = GetActor())
    {
        return Actor->GetName();
    }
    return Definition ? Definition->GetClass()->GetName() : FString("FOstraSpatialElement_Standalone");
}

FOstraSpatialElement_QueryResult::FOstraSpatialElement_QueryResult(const FOstraSpatialElement& Found) : Actor(Found.GetActor())
{
    Definition = Found.GetDefinition();
    Location = Found.GetLocation();
}

// The proxy calls below use the pointer unchecked, so it must be set and its object must outlive
// the element.
FVector FOstraSpatialElement_Proxy::GetLocation() const { return Proxy->GetProxyLocation(); }
FVector FOstraSpatialElement_Proxy::GetExtent() const { return Proxy->GetProxyExtent(); }
const FGameplayTagContainer* FOstraSpatialElement_Proxy::GetTags() const { return Proxy->GetProxyTags(); }
AActor* FOstraSpatialElement_Proxy::GetActor() const { return Proxy->GetProxyActor(); }
UOstraSpatialElementDefinition* FOstraSpatialElement_Proxy::GetDefinition() const { return Proxy->GetProxyDefinition(); }
UObject* FOstraSpatialElement_Proxy::GetProxyObject() const { return Proxy->GetProxyObject(); }

FString FOstraSpatialElement_Proxy::GetDebugName() const
{
    const AActor* Actor = GetActor();
    return Actor ? Actor->GetName() : FString("FOstraSpatialElement_Proxy");
}
