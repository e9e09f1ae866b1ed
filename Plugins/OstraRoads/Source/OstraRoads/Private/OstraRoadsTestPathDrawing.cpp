/*
 * Turns a navigation path into coloured points and stretches for display. FromPath copies what it
 * needs, so the drawing does not depend on the path afterwards; the scene proxy owns such a
 * drawing and replays it through Draw. Points, stretch colours and point colours are parallel
 * lists, with one stretch fewer than there are points.
 */
#include "OstraRoadsTestPathDrawing.h"

#include "Framework/PrimitiveDrawInterface.h"
#include "OstraRoadsNavigationPath.h"

#include <algorithm>

namespace
{
constexpr uint8 RoadFlags = EOstraRoadsPointFlags::WayPoint | EOstraRoadsPointFlags::OnRoad | EOstraRoadsPointFlags::InLanes;
constexpr uint8 MeshFlag = EOstraRoadsPointFlags::NavMesh;
} // namespace

// A stretch gets the road or the nav mesh colour only when both ends are of that kind and neither
// end is also of the other. A road point followed by a mesh point is mixed, and so is a stretch
// whose ends carry no flags at all.
FColor FOstraRoadsTestPathDrawing::StretchColor(uint8 FromFlags, uint8 ToFlags)
{
    const bool bBothRoad = (FromFlags & RoadFlags) && (ToFlags & RoadFlags);
    const bool bBothMesh = (FromFlags & MeshFlag) && (ToFlags & MeshFlag);
    const bool bAnyMesh = (FromFlags | ToFlags) & MeshFlag;
    const bool bAnyRoad = (FromFlags | ToFlags) & RoadFlags;
    if (bBothRoad && !bAnyMesh)
        return RoadColor;
    if (bBothMesh && !bAnyRoad)
        return NavMeshColor;
    return MixedColor;
}

FOstraRoadsTestPathDrawing FOstraRoadsTestPathDrawing::FromPath(const FNavigationPath* Path)
{
    FOstraRoadsTestPathDrawing Drawing;
    if (!Path)
        return Drawing;
    const auto* Road = Path->CastPath<FOstraRoadsNavigationPath>();
    // Point flags are used only if there is one info per path point; otherwise the indexing below
    // would not line up, and the plain colour is used.
    const bool bRoadFlags = Road && Road->RoadPointInfos.size() == Path->PathPoints.size();
    for (size_t Index = 0; Index < Path->PathPoints.size(); ++Index)
    {
        Drawing.Points.push_back(Path->PathPoints[Index].Location + FVector(0, 0, RaiseBy));
        if (Index > 0)
            Drawing.StretchColors.push_back(bRoadFlags ? StretchColor(Road->RoadPointInfos[Index - 1].PointFlags, Road->RoadPointInfos[Index].PointFlags) : PlainColor);
    }
    for (size_t Index = 0; Index < Drawing.Points.size(); ++Index)
    {
        // A point takes the colour of the stretch leading to it, and the first that of the stretch
        // leaving it: stretches c0, c1 give points c0, c0, c1. A lone point has no stretch and
        // falls back to the road or plain colour.
        const size_t Stretch = Index > 0 ? Index - 1 : 0;
        Drawing.PointColors.push_back(Stretch < Drawing.StretchColors.size() ? Drawing.StretchColors[Stretch] : (bRoadFlags ? RoadColor : PlainColor));
    }
    return Drawing;
}

FBox FOstraRoadsTestPathDrawing::GetBounds() const
{
    FBox Bounds;
    for (const FVector& Point : Points)
        Bounds += Point;
    // With no points the box stays invalid and is returned so, without padding.
    if (Bounds.bIsValid)
        Bounds = FBox(Bounds.Min - FVector(40, 40, 40), Bounds.Max + FVector(40, 40, 40));
    return Bounds;
}

void FOstraRoadsTestPathDrawing::Draw(FPrimitiveDrawInterface& PDI) const
{
    for (size_t Index = 0; Index < Points.size(); ++Index)
    {
        // Colour lists shorter than the points are allowed here; what is missing is drawn in the
        // road colour.
        const FColor PointColor = Index < PointColors.size() ? PointColors[Index] : RoadColor;
        PDI.DrawPoint(Points[Index], PointColor, Thickness, 0);
        if (Index == 0)
            continue;
        const FVector& From = Points[Index - 1];
        const FVector& To = Points[Index];
        const FColor Color = Index - 1 < StretchColors.size() ? StretchColors[Index - 1] : RoadColor;
        PDI.DrawLine(From, To, Color, 0, Thickness);
        const double Length = FVector::Dist(From, To);
        // Coinciding points have no direction, and dividing by their distance would fail. The head
        // is held to half the stretch so that it cannot cover a short one.
        if (Length > 1e-4)
            DrawArrowHead(PDI, To, (To - From) * (1.0 / Length), std::min(0.5 * Length, MaxArrowHead), Color, 0, Thickness);
    }
}

FOstraRoadsTestPathSceneProxy::FOstraRoadsTestPathSceneProxy(const UPrimitiveComponent& Component, FOstraRoadsTestPathDrawing InDrawing)
    : FPrimitiveSceneProxy(Component, FName("Navigation")), Drawing(std::move(InDrawing))
{
}

void FOstraRoadsTestPathSceneProxy::DrawDynamicElements(const FSceneView&, FPrimitiveDrawInterface& PDI) const { Drawing.Draw(PDI); }

FPrimitiveViewRelevance FOstraRoadsTestPathSceneProxy::GetViewRelevance(const FSceneView& View) const
{
    FPrimitiveViewRelevance Relevance = FPrimitiveSceneProxy::GetViewRelevance(View);
    // Visibility can only narrow what the base class decided, and hiding the drawing keeps its
    // points.
    Relevance.bDrawRelevance = Relevance.bDrawRelevance && Drawing.bVisible;
    return Relevance;
}
