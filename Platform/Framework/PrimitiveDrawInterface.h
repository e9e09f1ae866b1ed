#pragma once
// What a scene proxy draws with: lines and points with colour, thickness and depth priority, recorded into the
// world's line batcher (Framework/DebugDraw.h) for this frame. Dashed lines and arrows are drawn from lines.
#include "Core/Color.h"
#include "Core/Math.h"

class UWorld;

class FPrimitiveDrawInterface
{
public:
    explicit FPrimitiveDrawInterface(const UWorld* InWorld) : World(InWorld) {}

    void DrawLine(const FVector& Start, const FVector& End, const FColor& Color, uint8 DepthPriority, float Thickness = 0.0f) const;
    void DrawPoint(const FVector& Location, const FColor& Color, float PointSize, uint8 DepthPriority) const;

private:
    const UWorld* World;
};

// Dashes of DashSize with gaps of DashSize from Start towards End (the last dash cut at End).
void DrawDashedLine(const FPrimitiveDrawInterface& PDI, const FVector& Start, const FVector& End, const FColor& Color, double DashSize, uint8 DepthPriority);
// Two lines from Tip back along Direction (unit) by Length, spread sideways by half of it.
void DrawArrowHead(const FPrimitiveDrawInterface& PDI, const FVector& Tip, const FVector& Direction, double Length, const FColor& Color, uint8 DepthPriority,
                   float Thickness = 0.0f);
// A shaft from Origin along Direction (unit) of Length, with a head of ArrowSize at its tip.
void DrawDirectionalArrow(const FPrimitiveDrawInterface& PDI, const FVector& Origin, const FVector& Direction, double Length, const FColor& Color,
                          double ArrowSize, uint8 DepthPriority, float Thickness = 0.0f);
