#pragma once
// The road outlines of one cell of a road graph's chunk grid, stamped into the navigation mesh as road ground: each
// convex outline of three or more vertices becomes a modifier of UOstraNavArea_Road that replaces only plain ground
// (an obstacle's area under a road stays). The authoring build bakes the chunks; their outlines never change at run
// time, so the modifiers are built once per chunk, on the first gathering.
#include "Core/Box.h"
#include "Framework/Actor.h"
#include "Navigation/NavRelevantInterface.h"

#include <vector>

// One convex road outline (world space) of a chunk.
struct FOstraRoadsNavVolumeData
{
    QS_STRUCT(FOstraRoadsNavVolumeData)
    std::vector<FVector> Vertices;
    // The outline is a crossing's rather than a segment's (the modifier is the same).
    bool bIsCrossing = false;
};

class AOstraRoadsNavDataChunk : public AActor, public INavRelevantInterface
{
    QS_CLASS(AOstraRoadsNavDataChunk, AActor)
public:
    AOstraRoadsNavDataChunk();

    // The road outlines (segments and crossings) in the cell.
    std::vector<FOstraRoadsNavVolumeData> SerializedVolumes;
    // Bounds of the outlines: where the chunk acts on the navigation.
    FBox Bounds;
    // The graph the chunk was built from (its identifier in the roads service).
    uint32 SourceGraphId = 0;
    // The chunk's cell in the grid (with bHasBuildMetadata).
    FIntPoint CellCoord;
    // Hash of the build inputs.
    uint32 BuildHash = 0;
    // The build fields above are filled.
    bool bHasBuildMetadata = false;
    // Cell size the chunk was built with; 0 when unknown.
    float SourceChunkSize = 0.0f;

    void GetNavigationData(FNavigationRelevantData& Data) const override;
    FBox GetNavigationBounds() const override { return Bounds; }
    // Looks the source graph up through the roads service when the build left no chunk size; nothing else.
    void DrawDebug() const;

    // How far above and below its outline a road's ground is marked, in centimetres.
    static constexpr double SurfaceTolerance = 50.0;

    // The road modifiers of the outlines, built on the first gathering.
    const FCompositeNavModifier& GetRoadModifiers() const { return RoadModifiers; }

private:
    // Builds the road modifiers from the outlines once.
    void GatherRoadAreaModifiers() const;

    mutable FCompositeNavModifier RoadModifiers;
    mutable bool bModifiersOutOfDate = true;
};
