#pragma once
// The indexed layer, for layers with many elements (the actor stubs): elements are placed by their box in X and Y
// on a three-level hash grid of CellSize, 4 x and 16 x CellSize; height enters only the distance rule. Each grid
// entry keeps a copy of the element's box beside its pointer, refreshed on every update, so a query reads no element
// record until one is found.
//
// A query collects what it finds before the first callback runs, into storage of its own depth, so that a callback
// may query the layer again (the bypassing scan does) and may add or move elements (not seen by the running
// query). Removing one of the layer's elements while a query of it runs is a fatal error: the remaining results
// would be freed records.
#include "Core/HierarchicalHashGrid2D.h"
#include "OstraSpatialLayer.h"

#include <deque>

class UOstraSpatialLayer_HierarchicalHashGrid2D : public UOstraSpatialLayer
{
    QS_CLASS(UOstraSpatialLayer_HierarchicalHashGrid2D, UOstraSpatialLayer)
public:
    // An element and the copy of its box the grid keeps; equal by element.
    struct FEntry
    {
        double MinX = 0.0, MinY = 0.0, MinZ = 0.0, MaxX = 0.0, MaxY = 0.0, MaxZ = 0.0;
        FOstraSpatialElement* Element = nullptr;
        bool operator==(const FEntry& Other) const { return Element == Other.Element; }
    };
    using FGrid = THierarchicalHashGrid2D<3, 4, FEntry>;

    UOstraSpatialLayer_HierarchicalHashGrid2D();
    ~UOstraSpatialLayer_HierarchicalHashGrid2D() override;

    void QueryToResults(const FOstraSpatialQueryRequest& Request, UOstraSpatialQueryResultsContainer& Container) const override;
    void QueryElements(const FOstraSpatialQueryRequest& Request, std::vector<FOstraSpatialElement*>& Out) const override;
    void ForEachElement(const FOstraSpatialQueryRequest& Request, FElementCallback Callback) const override;
    void ForEachActor(const FOstraSpatialQueryRequest& Request, FActorCallback Callback) const override;
    void InitializeLayer() override;
    void ResetLayer() override;
    void AddElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership) override;
    void RemoveElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership) override;
    void UpdateElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership) override;
    std::unique_ptr<FOstraSpatialLayerMembershipInfo> CreateMembershipInfo() const override;
    // "HHashGrid2D - [CellSize x NumLevels x LevelRatio]".
    FString GetDebugName() const override;

    const FGrid& GetGrid() const { return Grid; }

    // The edge of a level-0 cell in centimetres.
    float CellSize = 250.0f;
    // Shown in the debug name only: the grid always has 3 levels of ratio 4.
    int32 NumLevels = 3;
    int32 LevelRatio = 4;

private:
    // Calls Found with each element of the request that passes the distance rule, in grid order, after all of
    // them are collected; stops when Found answers false.
    template <typename FFound>
    void RunQuery(const FOstraSpatialQueryRequest& Request, FFound&& Found) const;

    FGrid Grid;
    // One list of found elements per depth of queries running at once; a deque, so a deeper query's new list
    // leaves the outer ones where they are.
    mutable std::deque<std::vector<FOstraSpatialElement*>> FoundStack;
    mutable int32 QueryDepth = 0;
};
