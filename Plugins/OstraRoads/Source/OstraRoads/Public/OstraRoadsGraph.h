#pragma once
// A level's road network: one placed actor owning the baked graph record, registered with the world's roads
// service from BeginPlay to EndPlay. PostLoad discards data of another layout or graph version, and data that
// breaks the record's invariants, so that the level plays as an empty network until the roads are rebuilt.
// Levels are content documents, not archives: the map document records the "RoadsGraph" layout version its
// record was written with (the bake writes it), and PostLoad reads it from the document being loaded.
#include "Framework/Actor.h"

class UOstraRoadsGraphRenderingComponent;
#include "OstraRoadsGraphData.h"

class AOstraRoadsGraph : public AActor
{
    QS_CLASS(AOstraRoadsGraph, AActor)
public:
    AOstraRoadsGraph();

    void PostLoad() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Debug drawing switches.
    bool bDrawNodes = true;
    bool bDrawSegments = true;
    bool bDrawLanes = true;
    bool bDrawCrossings = true;
    bool bDrawSegmentConvexes = false;
    bool bDrawQuadTree = false;
    float DrawQuadTreeOffset = 0.0f;

    // The baked graph; saved with the level and never changed while it plays.
    FOstraRoadsGraphData Data;
    // The root, its debug drawing.
    UOstraRoadsGraphRenderingComponent* GraphRenderingComponent = nullptr;

    float DrawOffset = 0.0f;
    int32 QuadTreeCapacity = 8;
    int32 QuadTreeMaxDepth = 12;
    // Where the road navigation data chunks go.
    FName RuntimeGridName = FName("NavMesh");
    // The cells of the road navigation data chunks: their size and the corner of cell (0, 0).
    static constexpr float DefaultNavChunkSize = 5168.0f;
    static constexpr FVector DefaultNavChunkOrigin = FVector(2584.0, 2584.0, 0.0);
    float NavChunkSize = DefaultNavChunkSize;
    FVector NavChunkOrigin = DefaultNavChunkOrigin;

    // Statistics of the last build.
    int32 TotalNodes = 0;
    int32 TotalSegments = 0;
    int32 QuadTreeTotalNodes = 0;
    int32 QuadTreeTotalSegments = 0;
    int64 QuadTreeTotalMemory = 0;
    int64 TotalMemory = 0;
};
