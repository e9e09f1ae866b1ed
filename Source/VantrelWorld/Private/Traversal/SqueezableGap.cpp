/*
 * Fits a squeezable gap to the spline on its actor. The constructor makes one box for each end,
 * and OnConstruction moves them to the first and last spline points. It then sets the navigation
 * link between those points and passes it to the navigation system.
 */
#include "Traversal/SqueezableGap.h"
#include "Doors/DoorNavigation.h"
#include "Framework/BoxComponent.h"
#include "Framework/CollisionProfile.h"
#include "Framework/NavigationSystem.h"
#include "Framework/SplineComponent.h"
#include "Navigation/NavLinkComponent.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(ASqueezableGap, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, StartComponent);
    QS_PROPERTY(C, EndComponent);
})

namespace
{
const FName ShadowstepOnlyProfile("BlockOnlyShadowstep");

UBoxComponent* MakeGapEnd(ASqueezableGap& Gap, FName Name, USceneComponent* Root)
{
    auto* Box = Gap.CreateDefaultSubobject<UBoxComponent>(Name);
    Box->SetupAttachment(Root);
    Box->SetMobility(EComponentMobility::Static);
    // Half sizes, so each box measures 84 by 168 by 276.
    Box->SetBoxExtent(FVector(42.0, 84.0, 138.0));
    if (UCollisionProfile::Get()->FindProfile(ShadowstepOnlyProfile))
    {
        Box->SetCollisionProfileName(ShadowstepOnlyProfile);
    }
    else
    {
        // What the profile gives, where the configuration has none: only the shadowstep's aim search meets it.
        Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Ignore);
        Box->SetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel14, ECollisionResponse::ECR_Block);
    }
    return Box;
}

// The end box at a spline point: its place, turned to the path's yaw there.
void PlaceGapEnd(UBoxComponent& Box, const USplineComponent& Spline, int32 Point)
{
    const FVector Direction = Spline.GetDirectionAtSplineInputKey(float(Point));
    // Only the horizontal direction counts, so a sloping path never tilts the box. A direction of
    // (0, 1, 0) gives a yaw of 90 degrees and (1, 1, 0) gives 45.
    const double Yaw = std::atan2(Direction.Y, Direction.X) * 180.0 / 3.14159265358979323846;
    Box.SetWorldLocation(Spline.GetLocationAtSplineInputKey(float(Point)));
    Box.SetWorldRotation(FRotator(0.0, Yaw, 0.0), false);
}
} // namespace

ASqueezableGap::ASqueezableGap()
{
    auto* Root = CreateDefaultSubobject<USceneComponent>("RootComp");
    SetRootComponent(Root);
    StartComponent = MakeGapEnd(*this, "StartCollisionComp", Root);
    EndComponent = MakeGapEnd(*this, "EndCollisionComp", Root);
}

void ASqueezableGap::OnConstruction(const FTransform& Transform)
{
    Super::OnConstruction(Transform);
    const auto* Spline = FindComponentByClass<USplineComponent>();
    // Zero also stands for a missing spline, so the checks on NumPoints below guard every use of
    // the pointer.
    const int32 NumPoints = Spline ? int32(Spline->Points.size()) : 0;
    if (NumPoints >= 1)
    {
        PlaceGapEnd(*StartComponent, *Spline, 0);
        // With a single point both boxes land on the same spot.
        PlaceGapEnd(*EndComponent, *Spline, NumPoints - 1);
    }
    auto* Link = FindComponentByClass<UNavLinkComponent>();
    if (!Link)
    {
        return;
    }
    // Links[0] must exist before it is written. An existing entry is reused, so running
    // construction again does not pile up links.
    if (Link->Links.empty())
    {
        Link->Links.emplace_back();
    }
    if (NumPoints >= 2)
    {
        VantrelDoors::SetWalkThroughLink(Link->Links[0], Spline->Points.front(), Spline->Points.back());
    }
    FNavigationSystem::UpdateComponentData(*Link);
}
