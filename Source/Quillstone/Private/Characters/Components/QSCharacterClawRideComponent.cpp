#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Traversal/TraversalConsoleVariables.h"
#include "Traversal/TraversalModVolume.h"
#include "VantrelAbilityTags.h"

QS_IMPLEMENT_CLASS(UQSCharacterClawRideComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, GroundDetectionDistance);
    QS_PROPERTY(C, MaxWallCavityDepth);
    QS_PROPERTY(C, bAntiGravPossible);
    QS_PROPERTY(C, bShouldRide);
})

using namespace OstraGeom;

namespace
{
const FVector WorldUp(0, 0, 1);

const UQSCharacterAntiGravComponent& AntiGravOf(const FClawRideProbeCapture& Capture)
{
    return Capture.AntiGrav ? *Capture.AntiGrav : *GetDefault<UQSCharacterAntiGravComponent>();
}
} // namespace

void UQSCharacterClawRideComponent::PrepareProbeStep()
{
    std::lock_guard Guard(Lock);
    FClawRideProbeCapture Capture;
    const auto* Owner = GetOwner<ACharacter>();
    const UCapsuleComponent* CapsuleComponent = Owner ? Owner->GetCapsuleComponent() : nullptr;
    if (Owner)
    {
        Capture.World = Owner->GetWorld();
        if (const UCharacterMovementComponent* Movement = Owner->GetCharacterMovement())
        {
            Capture.WalkableFloorZ = Movement->GetWalkableFloorZ();
        }
        if (const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Owner, true))
        {
            Capture.bForceEndTag = Abilities->GetTagCount(TAG_Traversal_ClawRide_ForceEnd) > 0;
        }
        Capture.AntiGrav = FindAntiGravComponent(Owner);
    }
    if (CapsuleComponent)
    {
        Capture.Query = FOstraGeomQuerySetup::FromCapsule(CapsuleComponent);
        Capture.Capsule = FCollisionShape::MakeCapsule(CapsuleComponent->GetScaledCapsuleRadius(), CapsuleComponent->GetScaledCapsuleHalfHeight());
        Capture.CapsuleCenter = CapsuleComponent->GetComponentLocation();
        Capture.CapsuleUp = CapsuleComponent->GetUpVector();
        std::vector<AActor*> Overlapping;
        CapsuleComponent->GetOverlappingActors(Overlapping, ATraversalModVolume::StaticClass());
        for (AActor* Actor : Overlapping)
        {
            Capture.OverlappingActors.emplace_back(Actor);
        }
    }
    const UQSCharacterAntiGravComponent& AntiGrav = AntiGravOf(Capture);
    Capture.AntiGravMaxSlopeHeight = AntiGrav.AntiGravMaxSlopeHeight;
    Capture.FloorRadius = AntiGrav.FloorRadius;
    Capture.LedgeProbeRadius = AntiGrav.LedgeProbeRadius;
    ProbeCapture = std::move(Capture);
}

void UQSCharacterClawRideComponent::RunProbeStep()
{
    std::lock_guard Guard(Lock);
    Geom.Reset(ProbeCapture.World, ProbeCapture.WalkableFloorZ);
    Geom.Configure(ProbeCapture.Query);
    const FCollisionShape Capsule = ProbeCapture.Capsule;
    ProbeRide(Capsule);
    bAntiGravPossible = TestAntiGravPossible(Capsule);
    if (ProbeCapture.bForceEndTag && IsInsideForceEndVolume())
    {
        ExitClawRideGracefully();
    }
    PublishedRideState = State;
}

void UQSCharacterClawRideComponent::ProbeRide(const FCollisionShape& Capsule)
{
    if (TestLanding(Geom, Capsule, RidePoint, WallNormal, SlideDirection))
    {
        State = EQuillstoneClawRideState::Landing;
        return;
    }
    const double M = Half(Capsule);
    WallPoint = RidePoint - SlideDirection * M;
    Geom.Trace(WallPoint + WallNormal * (2.0 * M), WallPoint - WallNormal * (double(MaxWallCavityDepth) + 1.0), FCollisionShape::MakeSphere(Capsule.Radius));
    const int32 Sweep = Geom.Num() - 1;
    State = EQuillstoneClawRideState::Exiting;
    const float SlopeHeight = ProbeCapture.AntiGravMaxSlopeHeight;
    const auto IsWall = [this](const FVector& Normal) { return ClassifySurface(Normal, Geom.WalkableFloorZ) == EQuillstoneAntiGravSurfaceType::Wall; };
    const bool bWall = (Geom.FindSurfaceNormalSimple(Capsule, Sweep, WallPoint, WallNormal, SlopeHeight) && IsWall(WallNormal)) ||
                       (Geom.FindSurfaceNormal(Capsule, Sweep, WallPoint, WallNormal) && IsWall(WallNormal));
    if (!bWall)
    {
        return;
    }
    WallHit = Geom.GetRecord(Sweep);
    const FVector Down(0, 0, -1);
    SlideDirection = UnitOrZero(Down - WallNormal * Down.Dot(WallNormal));
    RidePoint = WallPoint + SlideDirection * M;
    State = EQuillstoneClawRideState::Ready;
}

bool UQSCharacterClawRideComponent::TestLanding(FOstraGeomProcessor& InGeom, const FCollisionShape& Capsule, const FVector& Location, const FVector& Normal,
                                                const FVector& Direction)
{
    if (bGroundTestDone && !bShouldRide)
    {
        return false;
    }
    bGroundTestDone = true;
    const double R = Capsule.Radius;
    const FVector Start = Location + Normal * R;
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);
    InGeom.Trace(Start, Start + Direction * (double(Half(Capsule)) + double(GroundDetectionDistance) + 1.0), Sphere);
    const int32 Sweep = InGeom.Num() - 1;
    const FOstraGeomRecordView Hit = InGeom.GetRecord(Sweep);
    if (!Hit.bBlockingHit)
    {
        return false;
    }
    if (Hit.bStartPenetrating)
    {
        InGeom.Trace(Hit.Location + FVector(0, 0, 2.0 * R), Hit.Location, Sphere);
        return true;
    }
    if (!InGeom.IsWalkableHit(Sweep))
    {
        return false;
    }
    if (!TraversalCVars::ClawRideFloorTest())
    {
        return true;
    }
    return InGeom.TestStandingRoom(Capsule, Hit.Location, WorldUp, ProbeCapture.AntiGravMaxSlopeHeight, 0);
}

bool UQSCharacterClawRideComponent::TestAntiGravPossible(const FCollisionShape& Capsule)
{
    const double M = Half(Capsule);
    const float SlopeHeight = ProbeCapture.AntiGravMaxSlopeHeight;
    Geom.Trace(RidePoint + WallNormal * (2.0 * M), RidePoint - WallNormal * (double(SlopeHeight) + 1.0), FCollisionShape::MakeSphere(Capsule.Radius));
    const int32 Sweep = Geom.Num() - 1;
    FVector Point = WallPoint;
    FVector Normal = WallNormal;
    EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Ground;
    const UQSCharacterAntiGravComponent& AntiGrav = AntiGravOf(ProbeCapture);
    if (!AntiGrav.FindAntiGravSurface(Geom, Capsule, Sweep, Point, Normal, Type) || Type != EQuillstoneAntiGravSurfaceType::Wall)
    {
        return false;
    }
    std::vector<int32> Blocked;
    const FOstraGeomFloorTestParams Landing{ProbeCapture.FloorRadius, ProbeCapture.LedgeProbeRadius, SlopeHeight, {true, false}};
    return AntiGrav.TestAntiGravLanding(Geom, Capsule, Point, Normal, Sweep, Landing, WorldUp, Blocked) == 0 ||
           Geom.TestStandingRoom(Capsule, Point, Normal, SlopeHeight, 1);
}

bool UQSCharacterClawRideComponent::IsInsideForceEndVolume() const
{
    const FVector Center = ProbeCapture.CapsuleCenter;
    const FVector Reach = ProbeCapture.CapsuleUp * double(ProbeCapture.Capsule.HalfHeight);
    for (const TWeakObjectPtr<AActor>& Weak : ProbeCapture.OverlappingActors)
    {
        const auto* Volume = Cast<ATraversalModVolume>(Weak.Get());
        if (Volume && Volume->bForceEndClawRide)
        {
            return Volume->EncompassesPoint(Center + Reach) && Volume->EncompassesPoint(Center) && Volume->EncompassesPoint(Center - Reach);
        }
    }
    return false;
}

void UQSCharacterClawRideComponent::ExitClawRideGracefully()
{
    if (State != EQuillstoneClawRideState::Undefined && !IsInRideTransition())
    {
        State = EQuillstoneClawRideState::Exiting;
    }
}

bool UQSCharacterClawRideComponent::IsInRideTransition() const
{
    switch (State)
    {
    case EQuillstoneClawRideState::ToAntiGravTransition:
    case EQuillstoneClawRideState::LandTransition:
    case EQuillstoneClawRideState::ClimbTransition:
    case EQuillstoneClawRideState::JumpAwayTransition: return true;
    default: return false;
    }
}
