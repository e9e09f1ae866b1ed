#include "Framework/CollisionQueries.h"
#include "Framework/Actor.h"

#include <algorithm>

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

void FCollisionQueryParams::AddIgnoredActor(const AActor* Actor)
{
    if (Actor && !IsIgnored(Actor))
    {
        IgnoredActors.emplace_back(Actor);
    }
}

void FCollisionQueryParams::AddIgnoredActors(const std::vector<AActor*>& Actors)
{
    for (AActor* Actor : Actors)
    {
        AddIgnoredActor(Actor);
    }
}

bool FCollisionQueryParams::IsIgnored(const AActor* Actor) const
{
    return Actor && std::any_of(IgnoredActors.begin(), IgnoredActors.end(), [Actor](const TWeakObjectPtr<AActor>& Ignored) { return Ignored == Actor; });
}
