// Bakes the demo map's road network and prints the road graph actor's "Properties" (the record and the build's
// statistics) as JSON on the first line, then the "Properties" of each of its navigation data chunks a line, for
// tools/bake-demo-roads.sh to put into Content/Maps/Demo.json.
#include "Object/BoxProperty.h"
#include "Object/Property.h"
#include "OstraRoadsDemoTown.h"
#include "OstraRoadsGraph.h"
#include "OstraRoadsNavChunkBake.h"

#include <cstdio>
#include <nlohmann/json.hpp>

int main()
{
    FOstraRoadsGraphData Data;
    FOstraRoadsGraphStatistics Stats;
    FString Error;
    if (!OstraRoadsDemoTown::MakeBuilder().Build(Data, Error, &Stats))
    {
        std::fprintf(stderr, "RoadsBake: %s\n", Error.c_str());
        return 1;
    }
    FJson Record;
    PropertyTypeOf<FOstraRoadsGraphData>().ExportJson(Record, &Data);
    FJson Properties = FJson::object();
    Properties["Data"] = Record;
    Properties["TotalNodes"] = Stats.TotalNodes;
    Properties["TotalSegments"] = Stats.TotalSegments;
    Properties["QuadTreeTotalNodes"] = Stats.QuadTreeTotalNodes;
    Properties["QuadTreeTotalSegments"] = Stats.QuadTreeTotalSegments;
    std::printf("%s\n", Properties.dump().c_str());
    for (const FJson& Chunk : OstraRoadsDemoTown::BakeChunkProperties(Data))
        std::printf("%s\n", Chunk.dump().c_str());
    return 0;
}
