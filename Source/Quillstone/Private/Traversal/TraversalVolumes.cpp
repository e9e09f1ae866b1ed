/*
 * Implements the volumes that steer traversal. Helper volumes turn an aim hit into a shadowstep
 * target according to the kind of surface they stand for. Player volumes follow one player
 * character at a time through overlap events and call an enter and a leave hook with that player's
 * ability system. The non-traversal and mod volumes use these hooks to add gameplay tags and to
 * take them away again, so each enter needs its matching leave, and ending play forces one if the
 * player is still inside.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Framework/BoxComponent.h"
#include "Framework/SplineComponent.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"
#include "Traversal/NonTraversalVolume.h"
#include "Traversal/TraversalHelperVolume.h"
#include "Traversal/TraversalModVolume.h"
#include "Traversal/TraversalPlayerVolume.h"
#include "VantrelAbilityTags.h"

#include <algorithm>
#include <limits>

QS_IMPLEMENT_STRUCT(FTraversalHelperEdge, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, A);
    QS_PROPERTY(S, B);
})
QS_IMPLEMENT_CLASS(ATraversalHelperVolume, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, PlatformTopOutlineEdges);
    QS_PROPERTY(C, PlatformCenter);
})
QS_IMPLEMENT_CLASS(ATraversalModVolume, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bForceLedgeLookingDown);
    QS_PROPERTY(C, bDisableLedgeLookingDown);
    QS_PROPERTY(C, bFallingForcesClawRide);
    QS_PROPERTY(C, bForceEndClawRide);
})
QS_IMPLEMENT_CLASS(ATraversalPlayerVolume, "Quillstone")
QS_IMPLEMENT_CLASS(ANonTraversalVolume, "Quillstone")

namespace
{
using QuillstoneShared::WorldUp;

// The traversal volumes' box: queries only, met as an overlap by the traversal channel (18) and by pawns.
UBoxComponent* MakeVolumeBox(AVolume& Volume)
{
    auto* Box = Volume.CreateDefaultSubobject<UBoxComponent>(FName("Box"));
    Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Box->SetCollisionObjectType(ECollisionChannel::ECC_WorldDynamic);
    // The blanket ignore must come first, since it would wipe out the two overlap responses set
    // after it.
    Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Ignore);
    Box->SetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel5, ECollisionResponse::ECR_Overlap);
    Box->SetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn, ECollisionResponse::ECR_Overlap);
    Volume.SetRootComponent(Box);
    return Box;
}
} // namespace

ATraversalHelperVolume::ATraversalHelperVolume() : Box(MakeVolumeBox(*this)) {}
ATraversalPlayerVolume::ATraversalPlayerVolume() : Box(MakeVolumeBox(*this)) {}

// Starts from the raw hit and lets each surface type change just what differs. OutTarget is
// written even when the result is false, so callers have to check the return value. Hit, edges and
// centre are compared directly and must share world space.
bool ATraversalHelperVolume::GetShadowstepTarget(float CapsuleRadius, const FVector& TraceStart, const FVector& HitLocation, const FVector& HitNormal,
                                                 FTraversalHelperShadowstepTarget& OutTarget) const
{
    const double R = CapsuleRadius;
    const FVector Aim = (HitLocation - TraceStart).GetSafeNormal();
    OutTarget = {HitLocation, HitNormal, HitLocation, HitNormal};
    switch (Type)
    {
    // The foot point is moved out of the wall by one capsule radius.
    case ETraversalHelperType::Wall: OutTarget.FootPoint = HitLocation + HitNormal * R; return true;
    case ETraversalHelperType::Ceiling:
        OutTarget.UpNormal = OutTarget.Direction = FVector(0, 0, -1);
        OutTarget.FootPoint = HitLocation - WorldUp * R;
        return true;
    case ETraversalHelperType::Roof:
        OutTarget.UpNormal = OutTarget.Direction = WorldUp;
        // When aiming upward at a roof, the hit is on its near side, so the point is carried over
        // the edge: with a radius of 40 it moves 80 units along the aim and 25 up.
        if (Aim.Z > 0.2)
        {
            OutTarget.Point = HitLocation + Aim * (2.0 * R) + WorldUp * 25.0;
        }
        return true;
    case ETraversalHelperType::Platform: break;
    default: return false;
    }
    OutTarget.UpNormal = OutTarget.Direction = WorldUp;
    // Aiming down onto the platform means its top was hit, so the hit point serves as it is.
    // Flatter or upward aims go on to look for an edge to climb over.
    if (Aim.Z < -0.1)
    {
        return true;
    }
    // A spline takes precedence over the outline edges, and its closest point is used without the
    // inward shift below.
    if (const auto* Spline = FindComponentByClass<USplineComponent>())
    {
        OutTarget.Point = Spline->GetLocationAtSplineInputKey(Spline->FindInputKeyClosestToWorldLocation(HitLocation));
        return FVector::Dist(HitLocation, OutTarget.Point) < 125.0;
    }
    double BestDistanceSq = std::numeric_limits<double>::max();
    const FTraversalHelperEdge* BestEdge = nullptr;
    FVector Nearest;
    for (const FTraversalHelperEdge& Edge : PlatformTopOutlineEdges)
    {
        const FVector AB = Edge.B - Edge.A;
        const double LengthSq = AB.SizeSquared();
        // Projects the hit onto the edge and clamps it to the ends: on an edge from (0,0,0) to
        // (100,0,0), a hit at (150,30,0) gives 1.5, clamped to 1, hence the end point B. A
        // zero-length edge yields A instead of dividing by zero.
        const double T = LengthSq > 0.0 ? std::clamp((HitLocation - Edge.A).Dot(AB) / LengthSq, 0.0, 1.0) : 0.0;
        const FVector Point = Edge.A + AB * T;
        const double DistanceSq = FVector::DistSquared(Point, HitLocation);
        if (DistanceSq < BestDistanceSq)
        {
            BestDistanceSq = DistanceSq;
            BestEdge = &Edge;
            Nearest = Point;
        }
    }
    // Fails when there are no edges or the nearest one is more than 125 units away; squared
    // distances avoid a root per edge.
    if (!BestEdge || BestDistanceSq > 125.0 * 125.0)
    {
        return false;
    }
    // The edge is flattened so that the shift stays horizontal even on a sloping outline.
    const FVector Along = FVector(BestEdge->B.X - BestEdge->A.X, BestEdge->B.Y - BestEdge->A.Y, 0.0).GetSafeNormal();
    FVector Across(-Along.Y, Along.X, 0.0);
    // Of the two perpendiculars, the one pointing away from the trace start is wanted, since it
    // leads over the edge and onto the platform.
    if (Across.Dot(TraceStart - Nearest) > 0.0)
    {
        Across = -Across;
    }
    const FVector Candidate = Nearest + Across * 75.0;
    OutTarget.Point = Candidate;
    // The shift must bring the point closer to the centre in plan. With the centre at 0, an edge
    // point at 200 moves to 125 and passes, while one at 30 moves to -45, overshoots a narrow
    // platform and fails.
    return FVector::DistSquared2D(Candidate, PlatformCenter) < FVector::DistSquared2D(Nearest, PlatformCenter);
}

void ATraversalPlayerVolume::BeginPlay()
{
    AVolume::BeginPlay();
    BeginHandle = Box->OnComponentBeginOverlap.AddScopedUObject(this, &ATraversalPlayerVolume::OnBeginOverlap);
    EndHandle = Box->OnComponentEndOverlap.AddScopedUObject(this, &ATraversalPlayerVolume::OnEndOverlap);
}

void ATraversalPlayerVolume::EndPlay(EEndPlayReason Reason)
{
    // The overlap handlers are released before Leave, so no late event can enter the player again
    // during teardown.
    BeginHandle.Reset();
    EndHandle.Reset();
    Leave();
    AVolume::EndPlay(Reason);
}

void ATraversalPlayerVolume::OnBeginOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
    // While one player is inside, further begin events are ignored, which keeps the enter hook
    // from running twice.
    if (!Cast<AQuillstonePlayerCharacter>(Other) || Player.Get())
    {
        return;
    }
    Player = Other;
    if (UAbilitySystemComponent* Abilities = Other->FindComponentByClass<UAbilitySystemComponent>())
    {
        OnPlayerEntered(*Abilities);
    }
}

void ATraversalPlayerVolume::OnEndOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32)
{
    if (Other && Other == Player.Get())
    {
        Leave();
    }
}

void ATraversalPlayerVolume::Leave()
{
    // The player is forgotten before the hook runs, so a nested or repeated call finds nobody and
    // does not remove the tags a second time.
    AActor* Left = Player.Get();
    Player.Reset();
    if (UAbilitySystemComponent* Abilities = Left ? Left->FindComponentByClass<UAbilitySystemComponent>() : nullptr)
    {
        OnPlayerLeft(*Abilities);
    }
}

void ANonTraversalVolume::OnPlayerEntered(UAbilitySystemComponent& Abilities)
{
    // The blocking tag is set before the cancel, so it is already in place when the running
    // anti-gravity abilities end.
    Abilities.AddLooseGameplayTag(TAG_Traversal_Blocked);
    FGameplayTagContainer AntiGrav;
    AntiGrav.AddTag(TAG_Abilities_AntiGrav);
    Abilities.CancelAbilities(&AntiGrav);
}

void ANonTraversalVolume::OnPlayerLeft(UAbilitySystemComponent& Abilities) { Abilities.RemoveLooseGameplayTag(TAG_Traversal_Blocked); }

void ATraversalModVolume::OnPlayerEntered(UAbilitySystemComponent& Abilities)
{
    // Pairs each designer flag with its tag; a new flag needs just another row here.
    const std::pair<bool, FGameplayTag> Flags[] = {{bForceLedgeLookingDown, TAG_Traversal_ForceLLD},
                                                   {bDisableLedgeLookingDown, TAG_Traversal_BlockedLLD},
                                                   {bFallingForcesClawRide, TAG_Traversal_ClawRide_ForceWhenFalling},
                                                   {bForceEndClawRide, TAG_Traversal_ClawRide_ForceEnd}};
    for (const auto& [bSet, Tag] : Flags)
    {
        if (bSet)
        {
            Abilities.AddLooseGameplayTag(Tag);
            // Remembers what was really added, so leaving removes exactly those tags even if a
            // flag has changed in the meantime.
            AddedTags.AddTag(Tag);
        }
    }
}

void ATraversalModVolume::OnPlayerLeft(UAbilitySystemComponent& Abilities)
{
    for (const FGameplayTag& Tag : AddedTags)
    {
        Abilities.RemoveLooseGameplayTag(Tag);
    }
    // Emptied so that the next visit starts its own record.
    AddedTags = FGameplayTagContainer();
}
