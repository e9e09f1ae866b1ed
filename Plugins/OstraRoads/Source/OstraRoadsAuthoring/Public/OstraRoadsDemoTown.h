#pragma once
// The road network of the bundled demo map, laid out on its floor: twelve way points, two-lane roads, crossings of
// three and four roads, joints and dead ends. Content/Maps/Demo.json holds its bake (tools/bake-demo-roads.sh
// writes it again) with the road navigation data chunks baked from it; a test checks the checked-in record and
// chunks against a fresh bake.
#include "Object/Property.h"
#include "OstraRoadsGraphBuilder.h"

#include <vector>

namespace OstraRoadsDemoTown
{
FOstraRoadsGraphBuilder MakeBuilder();
// The "Properties" of each navigation data chunk of the baked record, cut by the graph actor's default cells; the
// demo map's one graph is the roads service's first, identifier 1.
std::vector<FJson> BakeChunkProperties(const FOstraRoadsGraphData& Data);
} // namespace OstraRoadsDemoTown
