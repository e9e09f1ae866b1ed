#pragma once
// Area modifiers: shapes whose walkable ground the build marks with an area (UNavArea_Null cuts it away), and the
// composite of modifiers and links an object gives the navigation. Shapes are kept in world space.
#include "Core/Box.h"
#include "Core/Math.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavLinkDefinition.h"
#include "Object/SubclassOf.h"

#include <vector>

struct FAreaNavModifier
{
    enum class EShape : uint8
    {
        // A box in its own frame: Extent about the frame's origin (the frame's scale applies).
        Box,
        // The upright prism over the 2D convex hull of points, as high as the points reach.
        Convex,
        // An upright cylinder standing on its base point.
        Cylinder,
    };

    FAreaNavModifier() = default;
    // The box (in the transform's local space) placed by the transform.
    FAreaNavModifier(const FBox& LocalBox, const FTransform& LocalToWorld, TSubclassOf<UNavArea> InAreaClass);
    // The prism over the points placed by the transform, from the lowest to the highest of them.
    FAreaNavModifier(const std::vector<FVector>& Points, const FTransform& LocalToWorld, TSubclassOf<UNavArea> InAreaClass);
    // A cylinder of the radius and height standing on the transform's location (its scale applies).
    FAreaNavModifier(float Radius, float Height, const FTransform& LocalToWorld, TSubclassOf<UNavArea> InAreaClass);

    EShape GetShape() const { return Shape; }
    const TSubclassOf<UNavArea>& GetAreaClass() const { return AreaClass; }
    void SetAreaClass(TSubclassOf<UNavArea> InAreaClass) { AreaClass = InAreaClass; }
    // Only ground of this area is marked ("replace only"); none marks every walkable area.
    void SetAreaClassToReplace(TSubclassOf<UNavArea> InAreaClass) { ReplaceAreaClass = InAreaClass; }
    const TSubclassOf<UNavArea>& GetAreaClassToReplace() const { return ReplaceAreaClass; }
    // The marked volume reaches down by the agent's height below the shape, as standing geometry blocks what lies
    // under it: a shape hovering above the floor marks the floor.
    void SetIncludeAgentHeight(bool bInclude) { bIncludeAgentHeight = bInclude; }
    bool ShouldIncludeAgentHeight() const { return bIncludeAgentHeight; }
    // World-space bounds of the shape (the agent height not included).
    const FBox& GetBounds() const { return Bounds; }

    // Whether the world point lies within the shape seen from above, and the shape's heights there.
    bool ContainsHorizontally(double X, double Y) const;
    double GetMinZ() const { return Bounds.Min.Z; }
    double GetMaxZ() const { return Bounds.Max.Z; }

    // Box: its frame and extent; Convex: the hull's points (Z unused); Cylinder: base point, radius, height.
    FTransform BoxTransform;
    FVector BoxExtent;
    std::vector<FVector> HullPoints;
    FVector CylinderBase;
    double CylinderRadius = 0.0;
    double CylinderHeight = 0.0;

private:
    EShape Shape = EShape::Box;
    FBox Bounds;
    TSubclassOf<UNavArea> AreaClass;
    TSubclassOf<UNavArea> ReplaceAreaClass;
    bool bIncludeAgentHeight = false;
};

// The links of one provider placed in the world (the provider's Left and Right are relative to LocalToWorld).
struct FSimpleLinkNavModifier
{
    std::vector<FNavigationLink> Links;
    FTransform LocalToWorld;
};

struct FCompositeNavModifier
{
    std::vector<FAreaNavModifier> Areas;
    std::vector<FSimpleLinkNavModifier> SimpleLinks;
    // The set was made once per instance of an instanced mesh (it repeats one shape at each instance).
    bool bIsPerInstanceModifier = false;

    void Add(const FAreaNavModifier& Area) { Areas.push_back(Area); }
    void Add(const FSimpleLinkNavModifier& Links) { SimpleLinks.push_back(Links); }
    void Add(const FCompositeNavModifier& Other);
    bool IsEmpty() const { return Areas.empty() && SimpleLinks.empty(); }
    // Keeps the room, for an owner that gathers again.
    void Reset()
    {
        Areas.clear();
        SimpleLinks.clear();
        bIsPerInstanceModifier = false;
    }
    // Of every area and every link end; invalid when empty.
    FBox GetBounds() const;
};

// The hull of the points seen from above, counter-clockwise, without collinear points (monotone chain).
std::vector<FVector> ConvexHull2D(std::vector<FVector> Points);
// A box grown to hold the point (a valid box from an invalid one).
void AddToBox(FBox& Box, const FVector& Point);
void AddToBox(FBox& Box, const FBox& Other);
bool BoxesIntersect(const FBox& A, const FBox& B);
