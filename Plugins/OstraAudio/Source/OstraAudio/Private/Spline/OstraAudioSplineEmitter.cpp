/*
 * Tracks whether the player's pawn is near a spline and raises an emitter's proximity events when
 * that changes. At begin play an emitter works out a radius, samples its spline into world points
 * with a box around them, and registers with the world's spline subsystem. The subsystem's tick
 * passes the pawn's location to the registered emitters, which test the box first and the segments
 * after. The subsystem holds emitters weakly, and its ticking flag decides how an entry may be
 * removed.
 */
#include "OstraAudioSplineEmitter.h"
#include "Audio/AkAudioType.h"
#include "Components/OVAudioComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SplineComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Subsystem/OstraAudioSplineSubsystem.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(AOstraAudioSplineEmitter, "OstraAudio", [](auto& C) {
    QS_PROPERTY(C, FallbackSplineTubeRadius);
    QS_PROPERTY(C, SplineTubeRadius);
})
QS_IMPLEMENT_CLASS(UOstraAudioSplineSubsystem, "OstraAudio")

namespace OstraAudioSpline
{
double SegmentDistanceSquared(const FVector& Point, const FVector& Start, const FVector& End)
{
    // Projects the point onto the segment and clamps to its ends. For a segment from (0,0,0) to
    // (10,0,0), point (4,3,0) gives 40/100 = 0.4 and a squared distance of 9; point (13,4,0) gives
    // 1.3, clamped to 1, and 9 + 16 = 25. A segment of zero length would divide by zero, so it
    // counts as its start point.
    const FVector Segment = End - Start;
    const double LengthSquared = Segment.SizeSquared();
    const double Along = LengthSquared > 0.0 ? std::clamp((Point - Start).Dot(Segment) / LengthSquared, 0.0, 1.0) : 0.0;
    return (Point - (Start + Segment * Along)).SizeSquared();
}

bool IsWithinTube(const std::vector<FVector>& Points, float Radius, const FVector& Point)
{
    const double RadiusSquared = double(Radius) * double(Radius);
    // Starts at 1 because a step joins a point to the one before it; a spline with fewer than two
    // points has no segment and gives false.
    for (size_t Index = 1; Index < Points.size(); ++Index)
    {
        if (SegmentDistanceSquared(Point, Points[Index - 1], Points[Index]) <= RadiusSquared)
        {
            return true;
        }
    }
    return false;
}

bool IsStrictlyInside(const FBox& Box, const FVector& Point)
{
    return Box.bIsValid && Point.X > Box.Min.X && Point.X < Box.Max.X && Point.Y > Box.Min.Y && Point.Y < Box.Max.Y && Point.Z > Box.Min.Z &&
           Point.Z < Box.Max.Z;
}
} // namespace OstraAudioSpline

UOstraAudioSplineSubsystem* AOstraAudioSplineEmitter::FindSplineSubsystem() const
{
    UWorld* World = GetWorld();
    return World ? World->GetSubsystem<UOstraAudioSplineSubsystem>() : nullptr;
}

void AOstraAudioSplineEmitter::PostInitializeComponents()
{
    AActor::PostInitializeComponents();
    EmitterComponent = FindComponentByClass<UOVAudioComponent>();
}

void AOstraAudioSplineEmitter::BeginPlay()
{
    AActor::BeginPlay();
    bSplineActive = false;
    SplineTubeRadius = FallbackSplineTubeRadius;
    // Relies on the component found in PostInitializeComponents. The fallback radius stands when
    // there is no component or it has no event.
    if (EmitterComponent && EmitterComponent->AkAudioEvent)
    {
        SplineTubeRadius = EmitterComponent->AkAudioEvent->MaxAttenuationRadius * EmitterComponent->AttenuationScalingFactor * OstraAudioSpline::RadiusScale;
    }
    if (const auto* Spline = FindComponentByClass<USplineComponent>())
    {
        SplineTubePoints.clear();
        const int32 NumPoints = Spline->GetNumberOfSplinePoints();
        SplineTubePoints.reserve(size_t(std::max(NumPoints, 0)));
        for (int32 Index = 0; Index < NumPoints; ++Index)
        {
            // Points are sampled once, in world space, and joined by straight lines in the test,
            // so a curve between two points is not followed.
            SplineTubePoints.push_back(Spline->GetLocationAtSplinePoint(Index, ESplineCoordinateSpace::World));
        }
        if (!SplineTubePoints.empty() && SplineTubeRadius > 0.0f)
        {
            FBox Bounds;
            for (const FVector& Point : SplineTubePoints)
            {
                Bounds += Point;
            }
            // Growing by the radius makes the box enclose the whole tube: points from X 0 to 200
            // with radius 50 give -50 to 250.
            const FVector Grow(SplineTubeRadius, SplineTubeRadius, SplineTubeRadius);
            SplineBounds = FBox(Bounds.Min - Grow, Bounds.Max + Grow);
        }
    }
    if (UOstraAudioSplineSubsystem* Subsystem = FindSplineSubsystem())
    {
        // Comes last, so the subsystem never ticks an emitter whose tube is still being built.
        Subsystem->RegisterEmitter(this);
    }
}

void AOstraAudioSplineEmitter::EndPlay(EEndPlayReason Reason)
{
    if (UOstraAudioSplineSubsystem* Subsystem = FindSplineSubsystem())
    {
        Subsystem->UnregisterEmitter(this);
    }
    AActor::EndPlay(Reason);
}

void AOstraAudioSplineEmitter::UpdateProximity(const FVector& PlayerLocation)
{
    if (!OstraAudioSpline::IsStrictlyInside(SplineBounds, PlayerLocation))
    {
        return;
    }
    const bool bInRange = OstraAudioSpline::IsWithinTube(SplineTubePoints, SplineTubeRadius, PlayerLocation);
    if (bInRange != bSplineActive)
    {
        // Stored before the event is raised, so a handler that reads the flag sees the new state.
        bSplineActive = bInRange;
        bInRange ? OnPlayerEnteredProximity() : OnPlayerLeftProximity();
    }
}

void UOstraAudioSplineSubsystem::RegisterEmitter(AOstraAudioSplineEmitter* Emitter)
{
    // A second registration is ignored, which keeps an emitter from being updated twice in a tick.
    if (Emitter && std::find(Emitters.begin(), Emitters.end(), Emitter) == Emitters.end())
    {
        Emitters.emplace_back(Emitter);
    }
}

void UOstraAudioSplineSubsystem::UnregisterEmitter(AOstraAudioSplineEmitter* Emitter)
{
    const auto Found = std::find(Emitters.begin(), Emitters.end(), Emitter);
    if (Found == Emitters.end())
    {
        return;
    }
    // A script that ends an emitter from inside its event must not move the entries under the tick's walk.
    if (bTicking)
    {
        *Found = nullptr;
    }
    else
    {
        Emitters.erase(Found);
    }
}

void UOstraAudioSplineSubsystem::Tick(float)
{
    // Sweeps out destroyed emitters and the entries nulled during an earlier walk. It must run
    // before the walk, since it moves entries.
    std::erase_if(Emitters, [](const TWeakObjectPtr<AOstraAudioSplineEmitter>& Emitter) { return !Emitter.IsValid(); });
    UWorld* World = GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    if (!Pawn)
    {
        return;
    }
    const USceneComponent* Root = Pawn->GetRootComponent();
    const FVector PlayerLocation = Root ? Root->GetComponentLocation() : FVector();
    bTicking = true;
    // Walks by index and reads the size each time because an event may register another emitter
    // and make the vector reallocate. An emitter added that way is visited in this same walk.
    for (size_t Index = 0; Index < Emitters.size(); ++Index)
    {
        if (AOstraAudioSplineEmitter* Emitter = Emitters[Index].Get())
        {
            Emitter->UpdateProximity(PlayerLocation);
        }
    }
    bTicking = false;
}
