/*
 * Builds the values that describe a collision query: the shape to sweep, the actors and components
 * to skip, the object types to look for, and the filter that picks by channel, object type or
 * profile. The code here only fills in and searches these descriptions; it runs no query itself.
 * Ignore lists are held through weak pointers, and the add methods use the IsIgnored overloads to
 * keep them free of nulls and duplicates.
 */
#include "Framework/CollisionQueries.h"
#include "Framework/Actor.h"
#include "Framework/PrimitiveComponent.h"

#include <algorithm>

bool CollisionEnabledHasQuery(ECollisionEnabled Enabled)
{
    // A mode not listed here counts as having no queries, so a new mode that supports them has to
    // be added.
    return Enabled == ECollisionEnabled::QueryOnly || Enabled == ECollisionEnabled::QueryAndPhysics || Enabled == ECollisionEnabled::QueryAndProbe;
}

FCollisionShape FCollisionShape::MakeSphere(float InRadius)
{
    FCollisionShape S;
    S.Shape = EShape::Sphere;
    S.Radius = InRadius;
    return S;
}

FCollisionShape FCollisionShape::MakeBox(const FVector& InHalfExtent)
{
    FCollisionShape S;
    S.Shape = EShape::Box;
    S.HalfExtent = InHalfExtent;
    return S;
}

FCollisionShape FCollisionShape::MakeCapsule(float InRadius, float InHalfHeight)
{
    FCollisionShape S;
    S.Shape = EShape::Capsule;
    S.Radius = InRadius;
    S.HalfHeight = InHalfHeight;
    return S;
}

// A line has no size and comes back unchanged. Other shapes grow in every dimension, whichever
// ones they use: a capsule of radius 30 and half height 90 inflated by 2 becomes 32 and 92.
FCollisionShape FCollisionShape::Inflated(float Inflation) const
{
    FCollisionShape S = *this;
    if (!IsLine())
    {
        S.HalfExtent += FVector(Inflation);
        S.Radius += Inflation;
        S.HalfHeight += Inflation;
    }
    return S;
}

FCollisionQueryParams::FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex, const AActor* InIgnoreActor)
    : TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
{
    // Going through AddIgnoredActor lets callers pass null when there is nobody to ignore.
    AddIgnoredActor(InIgnoreActor);
}

void FCollisionQueryParams::AddIgnoredActor(const AActor* Actor)
{
    if (Actor && !IsIgnored(Actor))
    {
        IgnoredActors.Add(TWeakObjectPtr<AActor>(Actor));
    }
}

void FCollisionQueryParams::AddIgnoredActors(const std::vector<AActor*>& Actors)
{
    for (AActor* Actor : Actors)
    {
        AddIgnoredActor(Actor);
    }
}

void FCollisionQueryParams::AddIgnoredComponent(const UPrimitiveComponent* Component)
{
    if (Component && !IsIgnored(Component))
    {
        IgnoredComponents.Add(TWeakObjectPtr<UPrimitiveComponent>(Component));
    }
}

bool FCollisionQueryParams::IsIgnored(const AActor* Actor) const
{
    // A linear search, run again for each actor added, so the cost of building a list grows with
    // the square of its length.
    return Actor && std::find(IgnoredActors.begin(), IgnoredActors.end(), Actor) != IgnoredActors.end();
}

bool FCollisionQueryParams::IsIgnored(const UPrimitiveComponent* Component) const
{
    return Component && std::find(IgnoredComponents.begin(), IgnoredComponents.end(), Component) != IgnoredComponents.end();
}

FCollisionObjectQueryParams FCollisionObjectQueryParams::AllStaticObjects() { return FCollisionObjectQueryParams(ECollisionChannel::ECC_WorldStatic); }

FCollisionObjectQueryParams FCollisionObjectQueryParams::AllDynamicObjects()
{
    FCollisionObjectQueryParams Params(ECollisionChannel::ECC_WorldDynamic);
    Params.AddObjectTypesToQuery(ECollisionChannel::ECC_Pawn);
    Params.AddObjectTypesToQuery(ECollisionChannel::ECC_PhysicsBody);
    Params.AddObjectTypesToQuery(ECollisionChannel::ECC_Vehicle);
    Params.AddObjectTypesToQuery(ECollisionChannel::ECC_Destructible);
    return Params;
}

FCollisionObjectQueryParams FCollisionObjectQueryParams::AllObjects()
{
    FCollisionObjectQueryParams Params;
    // Sets every bit of the mask, so static, dynamic and game-defined object types are all
    // included.
    Params.ObjectTypesToQuery = ~0u;
    return Params;
}

FHitResult::FHitResult(const FVector& Start, const FVector& End) : TraceStart(Start), TraceEnd(End) {}

// Each of the three factories sets Kind and only the field that goes with it; the rest keep their
// defaults, so a reader has to check Kind first.
FCollisionFilter FCollisionFilter::ByChannel(ECollisionChannel Channel, const FCollisionResponseParams& Responses)
{
    FCollisionFilter Filter;
    Filter.Kind = EKind::Channel;
    Filter.Channel = Channel;
    Filter.ResponseParams = Responses;
    return Filter;
}

FCollisionFilter FCollisionFilter::ByObjectType(const FCollisionObjectQueryParams& ObjectTypes)
{
    FCollisionFilter Filter;
    Filter.Kind = EKind::ObjectType;
    Filter.ObjectTypes = ObjectTypes;
    return Filter;
}

FCollisionFilter FCollisionFilter::ByProfile(FName ProfileName)
{
    FCollisionFilter Filter;
    Filter.Kind = EKind::Profile;
    // Only the name is stored. It is not looked up here, so an unknown profile goes unnoticed at
    // this point.
    Filter.ProfileName = ProfileName;
    return Filter;
}
