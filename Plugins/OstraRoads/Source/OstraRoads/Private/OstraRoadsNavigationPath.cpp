/*
 * Clears the base path's search state and the road points together.
 */
#include "OstraRoadsNavigationPath.h"

const FNavPathType FOstraRoadsNavigationPath::Type(&FNavMeshPath::Type);

void FOstraRoadsNavigationPath::ResetForSearch()
{
    FNavMeshPath::ResetForSearch();
    RoadPointInfos.clear();
}
