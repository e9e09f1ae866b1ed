/*
 * Answers range queries by walking plain vectors in insertion order; an element exactly Radius
 * away still counts as inside.
 */
#include "SpatialDoubles.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestSpatialLayer, "QSTestDoubles")
QS_IMPLEMENT_CLASS(UTestSpatialSubsystem, "QSTestDoubles")

void UTestSpatialLayer::QuerySphere(const FVector& Centre, float Radius, const std::function<void(AActor*)>& OnElement) const
{
    for (const FElement& Element : Elements)
    {
        if (FVector::Dist(Element.Location, Centre) <= Radius)
        {
            // A weak pointer whose actor is gone hands null to the callback.
            OnElement(Element.Actor.Get());
        }
    }
}

UObject* UTestSpatialLayer::FindFirstObject(const FVector& Centre, float Radius, const std::function<bool(UObject*)>& Accept) const
{
    for (const FObjectElement& Element : Objects)
    {
        UObject* Object = Element.Object.Get();
        // Dead objects never reach Accept, and list order decides, not nearness.
        if (Object && FVector::Dist(Element.Location, Centre) <= Radius && Accept(Object))
        {
            return Object;
        }
    }
    return nullptr;
}
