/*
 * Places areas in world space at construction and answers whether a point lies in them seen from
 * above. Each shape constructor also builds axis-aligned bounds, which ContainsHorizontally uses
 * as a first filter. Later changes to the public shape fields do not update those bounds, so a
 * changed shape needs a new modifier.
 */
#include "Navigation/NavModifier.h"

#include <algorithm>
#include <cmath>

void AddToBox(FBox& Box, const FVector& Point)
{
    if (!Box.bIsValid)
    {
        Box = FBox(Point, Point);
        return;
    }
    Box.Min = FVector(std::min(Box.Min.X, Point.X), std::min(Box.Min.Y, Point.Y), std::min(Box.Min.Z, Point.Z));
    Box.Max = FVector(std::max(Box.Max.X, Point.X), std::max(Box.Max.Y, Point.Y), std::max(Box.Max.Z, Point.Z));
}

void AddToBox(FBox& Box, const FBox& Other)
{
    if (Other.bIsValid)
    {
        AddToBox(Box, Other.Min);
        AddToBox(Box, Other.Max);
    }
}

bool BoxesIntersect(const FBox& A, const FBox& B)
{
    // Comparisons are inclusive: boxes spanning 0 to 10 and 10 to 20 on an axis still meet there.
    // An invalid box meets nothing.
    return A.bIsValid && B.bIsValid && A.Min.X <= B.Max.X && B.Min.X <= A.Max.X && A.Min.Y <= B.Max.Y && B.Min.Y <= A.Max.Y &&
           A.Min.Z <= B.Max.Z && B.Min.Z <= A.Max.Z;
}

std::vector<FVector> ConvexHull2D(std::vector<FVector> Points)
{
    std::sort(Points.begin(), Points.end(), [](const FVector& A, const FVector& B) { return A.X < B.X || (A.X == B.X && A.Y < B.Y); });
    if (Points.size() < 3)
    {
        return {};
    }
    const auto Turn = [](const FVector& O, const FVector& A, const FVector& B) { return (A.X - O.X) * (B.Y - O.Y) - (A.Y - O.Y) * (B.X - O.X); };
    std::vector<FVector> Hull(Points.size() * 2);
    size_t Count = 0;
    for (const FVector& Point : Points)
    {
        // A turn of zero or less removes the middle point, which drops collinear points and
        // duplicates. For (0,0), (0,1), (1,0), (1,1) the third point gives -1 and removes (0,1)
        // from the lower chain.
        while (Count >= 2 && Turn(Hull[Count - 2], Hull[Count - 1], Point) <= 0.0)
        {
            --Count;
        }
        Hull[Count++] = Point;
    }
    // The way back adds the upper chain, and Lower keeps it from popping the finished lower one.
    // In that square Lower is 4, and (0,1) returns to the hull here.
    for (size_t Index = Points.size() - 1, Lower = Count + 1; Index-- > 0;)
    {
        while (Count >= Lower && Turn(Hull[Count - 2], Hull[Count - 1], Points[Index]) <= 0.0)
        {
            --Count;
        }
        Hull[Count++] = Points[Index];
    }
    // The first point was added again at the end and is dropped. Points on one line leave two and
    // so give no hull.
    Hull.resize(Count > 0 ? Count - 1 : 0);
    return Hull.size() >= 3 ? Hull : std::vector<FVector>();
}

FAreaNavModifier::FAreaNavModifier(const FBox& LocalBox, const FTransform& LocalToWorld, TSubclassOf<UNavArea> InAreaClass)
    : Shape(EShape::Box), AreaClass(InAreaClass)
{
    const FVector Centre = LocalBox.bIsValid ? LocalBox.GetCenter() : FVector();
    BoxExtent = LocalBox.bIsValid ? LocalBox.GetExtent() : FVector();
    BoxTransform = FTransform(LocalToWorld.GetRotation(), LocalToWorld.TransformPosition(Centre), LocalToWorld.GetScale3D());
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        // The bits of Corner pick the signs, 5 being +X, -Y, +Z; rotation can make any corner the
        // outermost.
        AddToBox(Bounds, BoxTransform.TransformPosition(FVector(Corner & 1 ? BoxExtent.X : -BoxExtent.X, Corner & 2 ? BoxExtent.Y : -BoxExtent.Y,
                                                                Corner & 4 ? BoxExtent.Z : -BoxExtent.Z)));
    }
}

FAreaNavModifier::FAreaNavModifier(const std::vector<FVector>& Points, const FTransform& LocalToWorld, TSubclassOf<UNavArea> InAreaClass)
    : Shape(EShape::Convex), AreaClass(InAreaClass)
{
    std::vector<FVector> World;
    World.reserve(Points.size());
    for (const FVector& Point : Points)
    {
        World.push_back(LocalToWorld.TransformPosition(Point));
        AddToBox(Bounds, World.back());
    }
    HullPoints = ConvexHull2D(std::move(World));
    if (HullPoints.empty())
    {
        // Without a hull the bounds must be invalid too: ContainsHorizontally would otherwise find
        // no edge to fail and return true.
        Bounds = FBox();
    }
}

FAreaNavModifier::FAreaNavModifier(float Radius, float Height, const FTransform& LocalToWorld, TSubclassOf<UNavArea> InAreaClass)
    : Shape(EShape::Cylinder), AreaClass(InAreaClass)
{
    const FVector Scale = LocalToWorld.GetScale3D();
    CylinderBase = LocalToWorld.GetLocation();
    // The larger horizontal scale keeps the cylinder round: radius 50 at scale (2, -3, 1) gives
    // 150. Rotation is ignored, and a negative Z scale still builds upwards.
    CylinderRadius = std::abs(double(Radius)) * std::max(std::abs(Scale.X), std::abs(Scale.Y));
    CylinderHeight = std::abs(double(Height) * Scale.Z);
    Bounds = FBox(CylinderBase - FVector(CylinderRadius, CylinderRadius, 0.0), CylinderBase + FVector(CylinderRadius, CylinderRadius, CylinderHeight));
}

bool FAreaNavModifier::ContainsHorizontally(double X, double Y) const
{
    if (!Bounds.bIsValid || X < Bounds.Min.X || X > Bounds.Max.X || Y < Bounds.Min.Y || Y > Bounds.Max.Y)
    {
        return false;
    }
    switch (Shape)
    {
    case EShape::Box:
    {
        // Seen from above, in the box's own frame; a tilted box counts by its footprint's slab.
        const FVector Local = BoxTransform.InverseTransformPosition(FVector(X, Y, BoxTransform.GetLocation().Z));
        // The inverse transform has taken the scale out, so the unscaled extent fits: at scale 2
        // and extent 100, a point 150 from the centre is 75 here.
        return std::abs(Local.X) <= BoxExtent.X && std::abs(Local.Y) <= BoxExtent.Y;
    }
    case EShape::Convex:
        for (size_t Index = 0, Previous = HullPoints.size() - 1; Index < HullPoints.size(); Previous = Index++)
        {
            const FVector& A = HullPoints[Previous];
            const FVector& B = HullPoints[Index];
            // The hull runs counter-clockwise, so a negative value puts the point outside this
            // edge; a point on the edge counts as inside.
            if ((B.X - A.X) * (Y - A.Y) - (B.Y - A.Y) * (X - A.X) < 0.0)
            {
                return false;
            }
        }
        return true;
    case EShape::Cylinder:
        return FMath::Square(X - CylinderBase.X) + FMath::Square(Y - CylinderBase.Y) <= CylinderRadius * CylinderRadius;
    }
    return false;
}

void FCompositeNavModifier::Add(const FCompositeNavModifier& Other)
{
    Areas.insert(Areas.end(), Other.Areas.begin(), Other.Areas.end());
    SimpleLinks.insert(SimpleLinks.end(), Other.SimpleLinks.begin(), Other.SimpleLinks.end());
    bIsPerInstanceModifier = bIsPerInstanceModifier || Other.bIsPerInstanceModifier;
}

FBox FCompositeNavModifier::GetBounds() const
{
    FBox Bounds;
    for (const FAreaNavModifier& Area : Areas)
    {
        AddToBox(Bounds, Area.GetBounds());
    }
    for (const FSimpleLinkNavModifier& Provider : SimpleLinks)
    {
        // Only the end points count; snap radius and projection heights add no margin.
        for (const FNavigationLink& Link : Provider.Links)
        {
            AddToBox(Bounds, Provider.LocalToWorld.TransformPosition(Link.Left));
            AddToBox(Bounds, Provider.LocalToWorld.TransformPosition(Link.Right));
        }
    }
    return Bounds;
}
