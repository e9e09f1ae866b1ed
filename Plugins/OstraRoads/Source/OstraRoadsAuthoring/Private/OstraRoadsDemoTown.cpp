/*
 * Builds a small fixed road network and turns a finished graph's navigation chunks into JSON
 * property objects. The two steps are separate: the builder returned by the first has to be built
 * into graph data before the second can bake it.
 */
#include "OstraRoadsDemoTown.h"

#include "Object/BoxProperty.h"
#include "OstraRoadsGraph.h"
#include "OstraRoadsNavChunkBake.h"

#include <nlohmann/json.hpp>

FOstraRoadsGraphBuilder OstraRoadsDemoTown::MakeBuilder()
{
    FOstraRoadsGraphBuilder Builder;
    // Three rows of way points on the floor (its top at z = 9.85), and a dead end east of the middle row.
    const FVector Points[] = {
        FVector(-900, -700, 10), FVector(-300, -700, 10), FVector(300, -700, 10), FVector(900, -700, 10), // 0-3
        FVector(-900, 0, 10),    FVector(-300, 0, 10),    FVector(300, 0, 10),    FVector(900, 0, 10),    // 4-7
        FVector(-300, 700, 10),  FVector(300, 700, 10),   FVector(900, 700, 10),  FVector(1300, 0, 10),   // 8-11
    };
    for (const FVector& Point : Points)
        Builder.AddWayPoint(Point);
    // The numbers are the indices AddWayPoint hands out, so they depend on the order of Points; a
    // new point belongs at the end. Way points 1, 2, 5, 6, 7 and 9 join three or more roads and
    // get a crossing outline, while 0, 4 and 11 have a single road.
    const std::pair<uint32, uint32> Roads[] = {{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 7}, {7, 11}, {1, 5},
                                              {2, 6}, {5, 8}, {6, 9}, {3, 7}, {7, 10}, {8, 9}, {9, 10}};
    for (const auto& [A, B] : Roads)
        Builder.AddSegment(A, B);
    return Builder;
}

std::vector<FJson> OstraRoadsDemoTown::BakeChunkProperties(const FOstraRoadsGraphData& Data)
{
    std::vector<FOstraRoadsNavChunkBake> Chunks;
    OstraRoadsAuthoring::BakeNavDataChunks(Data, AOstraRoadsGraph::DefaultNavChunkSize, AOstraRoadsGraph::DefaultNavChunkOrigin, Chunks);
    std::vector<FJson> Out;
    for (const FOstraRoadsNavChunkBake& Chunk : Chunks)
    {
        FJson Properties = FJson::object();
        // Values go through the reflected property types, so the JSON has the form those types
        // write.
        PropertyTypeOf<std::vector<FOstraRoadsNavVolumeData>>().ExportJson(Properties["SerializedVolumes"], &Chunk.Volumes);
        PropertyTypeOf<FBox>().ExportJson(Properties["Bounds"], &Chunk.Bounds);
        Properties["SourceGraphId"] = 1;
        PropertyTypeOf<FIntPoint>().ExportJson(Properties["CellCoord"], &Chunk.CellCoord);
        Properties["BuildHash"] = Chunk.BuildHash;
        Properties["bHasBuildMetadata"] = true;
        // Must be the size passed to the bake above, since it records the grid that CellCoord
        // refers to.
        Properties["SourceChunkSize"] = AOstraRoadsGraph::DefaultNavChunkSize;
        Out.push_back(std::move(Properties));
    }
    return Out;
}
