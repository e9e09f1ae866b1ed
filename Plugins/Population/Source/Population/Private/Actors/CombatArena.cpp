/*
 * Models the arena as a flat disc around its centre, with height ignored by both the containment
 * test and the closest-point search. The actor is registered with the population as a community
 * object from BeginPlay to EndPlay.
 */
#include "Actors/CombatArena.h"

#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(ACombatArena, "Population", [](auto& C) {
    QS_PROPERTY(C, RootSceneComponent);
    QS_PROPERTY(C, Radius);
})

ACombatArena::ACombatArena()
{
    RootSceneComponent = CreateDefaultSubobject<USceneComponent>(FName("RootSceneComponent"));
    SetRootComponent(RootSceneComponent);
}

void ACombatArena::BeginPlay()
{
    // The base class supplies PopulationSystem, so it runs first here and last in EndPlay.
    Super::BeginPlay();
    if (PopulationSystem)
    {
        PopulationSystem->RegisterCommunityObject(this);
    }
}

void ACombatArena::EndPlay(EEndPlayReason Reason)
{
    if (PopulationSystem)
    {
        PopulationSystem->UnregisterCommunityObject(this);
    }
    Super::EndPlay(Reason);
}

bool ACombatArena::IsLocationInside(const FVector& Location) const
{
    const FVector Center = GetCenter();
    const double DX = Location.X - Center.X;
    const double DY = Location.Y - Center.Y;
    // A negative radius counts as 0; squared unclamped, -100 would act as 100.
    return DX * DX + DY * DY <= double(std::max(Radius, 0.0f)) * double(std::max(Radius, 0.0f));
}

bool ACombatArena::IsActorInside(const AActor* Actor) const { return Actor && IsLocationInside(Actor->GetActorLocation()); }

FVector ACombatArena::GetClosestPointInside(const FVector& Location) const
{
    if (IsLocationInside(Location))
    {
        return Location;
    }
    const FVector Center = GetCenter();
    const double DX = Location.X - Center.X;
    const double DY = Location.Y - Center.Y;
    // The distance is not 0 here, since the centre passes the inside test. Radius 300 and offset
    // (300, 400) give 300 / 500 = 0.6, hence (180, 240).
    const double Scale = double(std::max(Radius, 0.0f)) / std::sqrt(DX * DX + DY * DY);
    return FVector(Center.X + DX * Scale, Center.Y + DY * Scale, Location.Z);
}
