/*
 * Gathers triangles into one world-space mesh and keeps the register of navigation elements. The
 * element list owns the elements in registration order, while a map from object to element serves
 * lookups without owning anything, so adding, removing and resetting must change both. An element
 * starts pending and is left out of box queries until its pending mark is cleared. Box queries
 * walk the whole list rather than a spatial tree.
 */
#include "Navigation/NavigationOctree.h"

#include <algorithm>

void FNavMeshTriangles::Append(const FVector* InVertices, int32 NumVertices, const int32* InIndices, int32 NumIndices, const FTransform& LocalToWorld)
{
    if (!InVertices || !InIndices || NumVertices <= 0 || NumIndices < 3)
    {
        return;
    }
    // Indices are relative to the mesh passed in, so they are shifted past the vertices already
    // held: after a mesh of 4 vertices, index 2 becomes 6.
    const int32 First = int32(Vertices.size());
    for (int32 Index = 0; Index < NumVertices; ++Index)
    {
        Vertices.push_back(LocalToWorld.TransformPosition(InVertices[Index]));
    }
    const FVector Scale = LocalToWorld.GetScale3D();
    // A mirroring scale turns the winding over: turn it back.
    const bool bMirrored = Scale.X * Scale.Y * Scale.Z < 0.0;
    for (int32 Index = 0; Index + 2 < NumIndices; Index += 3)
    {
        const int32 A = InIndices[Index], B = InIndices[Index + 1], C = InIndices[Index + 2];
        // Checked before the shift, since a bad index could otherwise land on another mesh's
        // vertex. Only the triangle concerned is dropped.
        if (A < 0 || B < 0 || C < 0 || A >= NumVertices || B >= NumVertices || C >= NumVertices)
        {
            continue;
        }
        // With scale (-1, 1, 1) the product is -1 and corners 0, 1, 2 go in as 0, 2, 1. Two
        // negative axes cancel out and keep the order.
        Indices.insert(Indices.end(), {First + A, First + (bMirrored ? C : B), First + (bMirrored ? B : C)});
    }
}

FBox FNavMeshTriangles::GetBounds() const
{
    FBox Bounds;
    // Goes through the indices, so a vertex that no kept triangle uses does not widen the box.
    for (const int32 Index : Indices)
    {
        AddToBox(Bounds, Vertices[size_t(Index)]);
    }
    return Bounds;
}

FNavigationElement& FNavigationOctree::FindOrAdd(UObject& Object)
{
    if (FNavigationElement* Found = Find(&Object))
    {
        return *Found;
    }
    auto Element = std::make_unique<FNavigationElement>();
    Element->Object = &Object;
    Element->Key = &Object;
    Element->Order = NextOrder++;
    // The reference outlives growth of the list because each element has its own allocation; it
    // ends with Remove or Reset.
    FNavigationElement& Added = *Element;
    ByObject.emplace(&Object, Element.get());
    Elements.push_back(std::move(Element));
    return Added;
}

FNavigationElement* FNavigationOctree::Find(const UObject* Object)
{
    const auto Found = ByObject.find(Object);
    return Found == ByObject.end() ? nullptr : Found->second;
}

FBox FNavigationOctree::Remove(const UObject* Object)
{
    const auto Found = ByObject.find(Object);
    if (Found == ByObject.end())
    {
        return FBox();
    }
    // Bounds and pointer are taken first: erasing the map entry invalidates Found, and erasing
    // from the list destroys the element.
    const FBox Bounds = Found->second->Bounds;
    const FNavigationElement* Element = Found->second;
    ByObject.erase(Found);
    std::erase_if(Elements, [Element](const std::unique_ptr<FNavigationElement>& Each) { return Each.get() == Element; });
    return Bounds;
}

void FNavigationOctree::Reset()
{
    // NextOrder is not set back, so elements added later still get higher orders than any before.
    Elements.clear();
    ByObject.clear();
}

void FNavigationOctree::FindElementsInBox(const FBox& Box, std::vector<const FNavigationElement*>& OutElements) const
{
    for (const auto& Element : Elements)
    {
        // A pending element still carries the bounds of its previous gathering, or none yet.
        // Matches are added to whatever OutElements already holds.
        if (!Element->bPendingUpdate && BoxesIntersect(Element->Bounds, Box))
        {
            OutElements.push_back(Element.get());
        }
    }
}
