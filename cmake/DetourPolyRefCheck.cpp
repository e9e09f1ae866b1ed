// Configure-time check: a one-polygon mesh through the library, its polygon reference taken from the library
// and encoded by the header. Headers and a library that disagree on the width of dtPolyRef fail to link here or
// answer a different reference, instead of corrupting every query later.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <cstdio>
#include <cstring>

int main()
{
    // A 10 x 10 square on the grid (cell size 1), every edge a border.
    const unsigned short Vertices[] = {0, 0, 0, 0, 0, 10, 10, 0, 10, 10, 0, 0};
    unsigned short Polygons[2 * DT_VERTS_PER_POLYGON];
    std::memset(Polygons, 0xff, sizeof(Polygons));
    for (unsigned short Index = 0; Index < 4; ++Index)
    {
        Polygons[Index] = Index;
    }
    unsigned short Flags = 1;
    unsigned char Areas = 0;
    dtNavMeshCreateParams Params;
    std::memset(&Params, 0, sizeof(Params));
    Params.verts = Vertices;
    Params.vertCount = 4;
    Params.polys = Polygons;
    Params.polyFlags = &Flags;
    Params.polyAreas = &Areas;
    Params.polyCount = 1;
    Params.nvp = DT_VERTS_PER_POLYGON;
    Params.walkableHeight = 2.0f;
    Params.walkableRadius = 0.0f;
    Params.walkableClimb = 1.0f;
    Params.bmax[0] = 10.0f;
    Params.bmax[1] = 1.0f;
    Params.bmax[2] = 10.0f;
    Params.cs = 1.0f;
    Params.ch = 1.0f;
    Params.buildBvTree = true;
    unsigned char* Data = nullptr;
    int DataSize = 0;
    if (!dtCreateNavMeshData(&Params, &Data, &DataSize))
    {
        std::printf("the mesh data was refused");
        return 1;
    }
    dtNavMesh* Mesh = dtAllocNavMesh();
    dtNavMeshQuery* Query = dtAllocNavMeshQuery();
    if (!Mesh || !Query || dtStatusFailed(Mesh->init(Data, DataSize, DT_TILE_FREE_DATA)) || dtStatusFailed(Query->init(Mesh, 16)))
    {
        std::printf("the mesh or its query did not start");
        return 1;
    }
    const dtMeshTile* Tile = Mesh->getTileAt(0, 0, 0);
    const dtPolyRef FromLibrary = Tile ? Mesh->getPolyRefBase(Tile) : 0;
    const dtPolyRef FromHeader = Tile ? Mesh->encodePolyId(Tile->salt, 0, 0) : 0;
    struct
    {
        dtPolyRef Ref;
        unsigned char Guard[8];
    } Found;
    std::memset(&Found, 0xa5, sizeof(Found));
    const float Centre[] = {5.0f, 0.0f, 5.0f};
    const float Extent[] = {2.0f, 2.0f, 2.0f};
    float Nearest[3];
    dtQueryFilter Filter;
    const dtStatus Status = Query->findNearestPoly(Centre, Extent, &Filter, &Found.Ref, Nearest);
    bool bGuardKept = true;
    for (const unsigned char Byte : Found.Guard)
    {
        bGuardKept = bGuardKept && Byte == 0xa5;
    }
    const bool bRight = dtStatusSucceed(Status) && FromLibrary != 0 && FromLibrary == FromHeader && Found.Ref == FromLibrary && bGuardKept;
    if (!bRight)
    {
        std::printf("the library answered reference %llx, the header encodes %llx, the query found %llx", (unsigned long long)FromLibrary,
                    (unsigned long long)FromHeader, (unsigned long long)Found.Ref);
    }
    dtFreeNavMeshQuery(Query);
    dtFreeNavMesh(Mesh);
    return bRight ? 0 : 1;
}
