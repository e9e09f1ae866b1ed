#pragma once
// The road network of the bundled demo map, laid out on its floor: twelve way points, two-lane roads, crossings of
// three and four roads, joints and dead ends. Content/Maps/Demo.json holds its bake (tools/bake-demo-roads.sh
// writes it again); a test checks the checked-in record against a fresh bake.
#include "OstraRoadsGraphBuilder.h"

namespace OstraRoadsDemoTown
{
FOstraRoadsGraphBuilder MakeBuilder();
}
