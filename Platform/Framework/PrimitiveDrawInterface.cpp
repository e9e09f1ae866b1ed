/*
 * Forwards every draw call to the debug-draw functions for the world given at construction, with
 * depth priority and thickness packed into a style. The free functions below keep no state and
 * reduce dashes and arrows to DrawLine calls, so whatever DrawLine does applies to them too.
 */
#include "Framework/PrimitiveDrawInterface.h"

#include "Framework/DebugDraw.h"

#include <algorithm>

void FPrimitiveDrawInterface::DrawLine(const FVector& Start, const FVector& End, const FColor& Color, uint8 DepthPriority, float Thickness) const
{
    FDebugDrawStyle Style;
    Style.Thickness = Thickness;
    Style.DepthPriority = DepthPriority;
    DrawDebugLine(World, Start, End, Color, Style);
}

void FPrimitiveDrawInterface::DrawPoint(const FVector& Location, const FColor& Color, float PointSize, uint8 DepthPriority) const
{
    FDebugDrawStyle Style;
    Style.DepthPriority = DepthPriority;
    DrawDebugPoint(World, Location, PointSize, Color, Style);
}

void DrawDashedLine(const FPrimitiveDrawInterface& PDI, const FVector& Start, const FVector& End, const FColor& Color, double DashSize, uint8 DepthPriority)
{
    const FVector Line = End - Start;
    const double Length = Line.Size();
    // A dash size of zero or less would keep the loop below from ever reaching Length, and a zero
    // Length would divide by zero. Both cases draw one plain line instead.
    if (DashSize <= 0.0 || Length <= 0.0)
    {
        PDI.DrawLine(Start, End, Color, DepthPriority);
        return;
    }
    const FVector Direction = Line * (1.0 / Length);
    // Each step covers a dash and a gap. With Length 25 and DashSize 10, the dashes run from 0 to
    // 10 and from 20 to 25.
    for (double From = 0.0; From < Length; From += 2.0 * DashSize)
    {
        PDI.DrawLine(Start + Direction * From, Start + Direction * std::min(From + DashSize, Length), Color, DepthPriority);
    }
}

void DrawArrowHead(const FPrimitiveDrawInterface& PDI, const FVector& Tip, const FVector& Direction, double Length, const FColor& Color, uint8 DepthPriority,
                   float Thickness)
{
    // The cross product with the up axis is zero when Direction is vertical, so the Y axis then
    // serves as the sideways direction.
    FVector Side = FVector(0, 0, 1).Cross(Direction).GetSafeNormal();
    if (Side.IsZero())
    {
        Side = FVector(0, 1, 0);
    }
    const FVector Back = Tip - Direction * Length;
    PDI.DrawLine(Tip, Back + Side * (0.5 * Length), Color, DepthPriority, Thickness);
    PDI.DrawLine(Tip, Back - Side * (0.5 * Length), Color, DepthPriority, Thickness);
}

void DrawDirectionalArrow(const FPrimitiveDrawInterface& PDI, const FVector& Origin, const FVector& Direction, double Length, const FColor& Color,
                          double ArrowSize, uint8 DepthPriority, float Thickness)
{
    const FVector Tip = Origin + Direction * Length;
    PDI.DrawLine(Origin, Tip, Color, DepthPriority, Thickness);
    DrawArrowHead(PDI, Tip, Direction, ArrowSize, Color, DepthPriority, Thickness);
}
