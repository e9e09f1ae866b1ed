#pragma once
// The navigation data of every level NPCs walk on: the road navigation mesh, whose every instance (never the class
// default object) also recognises the crowd's path queries: a pooled crowd query owner's query gets the crowd's road
// options on behalf of "CrowdPath", after the roads' own queriers; any other querier keeps the default filter.
// Its asynchronous queries and their abort are the road mesh's.
#include "OstraRoadsNavMesh.h"

class AVantrelNavMesh : public AOstraRoadsNavMesh
{
    QS_CLASS(AVantrelNavMesh, AOstraRoadsNavMesh)
public:
    AVantrelNavMesh();
};
