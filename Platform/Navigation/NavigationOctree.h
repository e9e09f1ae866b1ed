#pragma once
// The navigation system's register of what shapes the navigation: one element per registered actor or component
// that may affect it, with what it gave at its last gathering (geometry, obstacles, modifiers, links) and the
// bounds that covers. Game thread; the tile builds on workers read gathered elements while the game thread waits.
#include "Core/Box.h"
#include "Navigation/NavModifier.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class UClass;
class UObject;

// Triangles in world space; each faces the side from which its corners (A, B, C) turn counter-clockwise, so that
// (B - A) x (C - A) points out of the surface. Only triangles that face up no steeper than the agent's slope are
// walked on; the others still block.
struct FNavMeshTriangles
{
    std::vector<FVector> Vertices;
    std::vector<int32> Indices;

    bool IsEmpty() const { return Indices.size() < 3; }
    // Keeps the room.
    void Reset()
    {
        Vertices.clear();
        Indices.clear();
    }
    void Append(const FVector* InVertices, int32 NumVertices, const int32* InIndices, int32 NumIndices, const FTransform& LocalToWorld);
    FBox GetBounds() const;
};

// A link placed in the world, its ends lowered onto the geometry as it asks: from its start to its end (both
// ways when bBidirectional).
struct FNavLinkPlacement
{
    FVector Start;
    FVector End;
    float Radius = 30.0f;
    bool bBidirectional = true;
    // None is UNavArea_Default.
    const UClass* AreaClass = nullptr;
    uint32 UserId = 0;
};

struct FNavigationElement
{
    TWeakObjectPtr<UObject> Object;
    // The object it was registered for (its key, also once the object is gone).
    const UObject* Key = nullptr;
    // Registration order: modifiers of several elements mark the ground in this order.
    uint64 Order = 0;
    // Gathered again at the next navigation tick (its old and its new bounds then become dirty).
    bool bPendingUpdate = true;

    // --- what it gave at its last gathering ---
    FNavMeshTriangles Geometry;
    // Nothing walkable is built under Geometry.
    bool bFillCollisionUnderneath = false;
    // Dynamic obstacles: marked before every other modifier.
    std::vector<FAreaNavModifier> Obstacles;
    // Area modifiers (links are in Links).
    FCompositeNavModifier Modifiers;
    std::vector<FNavLinkPlacement> Links;
    // Of all the above; invalid when it gave nothing.
    FBox Bounds;
};

class FNavigationOctree
{
public:
    FNavigationOctree() = default;
    FNavigationOctree(const FNavigationOctree&) = delete;
    FNavigationOctree& operator=(const FNavigationOctree&) = delete;

    // The object's element, made (pending its first gathering) when it has none.
    FNavigationElement& FindOrAdd(UObject& Object);
    FNavigationElement* Find(const UObject* Object);
    // Drops the element; answers its bounds (invalid when it had none).
    FBox Remove(const UObject* Object);
    void Reset();
    int32 Num() const { return int32(Elements.size()); }

    // Every element, in registration order, visited in place (the navigation tick asks every frame).
    template <typename FVisitor>
    void ForEach(FVisitor&& Visit)
    {
        for (const auto& Element : Elements)
        {
            Visit(*Element);
        }
    }
    template <typename FVisitor>
    void ForEach(FVisitor&& Visit) const
    {
        for (const auto& Element : Elements)
        {
            Visit(static_cast<const FNavigationElement&>(*Element));
        }
    }
    // The gathered elements whose bounds meet the box, in registration order.
    void FindElementsInBox(const FBox& Box, std::vector<const FNavigationElement*>& OutElements) const;

private:
    std::vector<std::unique_ptr<FNavigationElement>> Elements;
    std::unordered_map<const UObject*, FNavigationElement*> ByObject;
    uint64 NextOrder = 1;
};
