#pragma once
// A sound that follows a line in the level (a river, a road, a wall of wind). Begin play builds a tube from the
// actor's spline: its points in world space and a radius of the event's audible range. The spline subsystem tells the
// emitter when the player comes within the tube and when they leave it; what the sound then does is the level
// scripts' part. Game thread only.
#include "Core/Box.h"
#include "Framework/Actor.h"

#include <vector>

class UOVAudioComponent;
class UOstraAudioSplineSubsystem;

namespace OstraAudioSpline
{
// How far the tube reaches beyond the event's audible range.
inline constexpr float RadiusScale = 1.1f;
// Squared distance from the point to the closest point of the segment.
double SegmentDistanceSquared(const FVector& Point, const FVector& Start, const FVector& End);
// A segment between consecutive points lies within the radius of the point; fewer than two points make no segment.
// Stops at the first segment in range.
bool IsWithinTube(const std::vector<FVector>& Points, float Radius, const FVector& Point);
// Strictly inside the box on all three axes; an invalid box holds nothing.
bool IsStrictlyInside(const FBox& Box, const FVector& Point);
} // namespace OstraAudioSpline

class AOstraAudioSplineEmitter : public AActor
{
    QS_CLASS(AOstraAudioSplineEmitter, AActor)
public:
    // The tube's radius when the emitter has no event.
    float FallbackSplineTubeRadius = 0.0f;
    // Set at begin play.
    float SplineTubeRadius = 0.0f;
    // The spline's points in world space, in order.
    std::vector<FVector> SplineTubePoints;
    // Around the tube; invalid until built.
    FBox SplineBounds;

    UOVAudioComponent* GetEmitterComponent() const { return EmitterComponent; }
    bool GetIsSplineActive() const { return bSplineActive; }
    // Changes the distance test only: the box stays as begin play built it.
    void SetSplineTubeRadius(float Value) { SplineTubeRadius = Value; }

    // The level scripts start, stop or move the sound here; an emitter without a script is silent, so the native
    // answer to both is to do nothing.
    virtual void OnPlayerEnteredProximity() {}
    virtual void OnPlayerLeftProximity() {}

    // The subsystem's test of one frame: in range of the tube from inside the box raises entering once; out of range
    // from inside the box raises leaving once; outside the box nothing changes, so a jump far away keeps it active.
    void UpdateProximity(const FVector& PlayerLocation);

    void PostInitializeComponents() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    UOstraAudioSplineSubsystem* FindSplineSubsystem() const;

    UOVAudioComponent* EmitterComponent = nullptr;
    bool bSplineActive = false;
};
