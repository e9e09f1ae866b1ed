// The kept navigation tiles' reader, run by the save reader's fuzz entry over the same bytes: once as a file of
// kept tiles (its settings key and checksum made right, so that the tiles behind them are read), once as one
// tile's data; every tile the reader accepts is added to a mesh of its own and queried as the game queries it.
#include "Navigation/RecastKeptTiles.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>

namespace
{
void QueryKeptNavTile(const std::vector<uint8>& Data)
{
    dtMeshHeader Header;
    std::memcpy(&Header, Data.data(), sizeof(Header));
    dtNavMeshParams Params{};
    std::memcpy(Params.orig, Header.bmin, sizeof(Params.orig));
    Params.tileWidth = Params.tileHeight = 1600.0f;
    Params.maxTiles = 1;
    Params.maxPolys = 1 << 10;
    dtNavMesh* Mesh = dtAllocNavMesh();
    dtNavMeshQuery* Query = dtAllocNavMeshQuery();
    auto* Copy = static_cast<unsigned char*>(dtAlloc(Data.size(), DT_ALLOC_PERM));
    std::memcpy(Copy, Data.data(), Data.size());
    const bool bAdded = Mesh && dtStatusSucceed(Mesh->init(&Params)) && dtStatusSucceed(Mesh->addTile(Copy, int(Data.size()), DT_TILE_FREE_DATA, 0, nullptr));
    if (!bAdded)
    {
        dtFree(Copy);
    }
    if (bAdded && Query && dtStatusSucceed(Query->init(Mesh, 64)))
    {
        dtQueryFilter Filter;
        float Centre[3], Extent[3] = {1000.0f, 1000.0f, 1000.0f}, Nearest[3];
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            Centre[Axis] = 0.5f * (Header.bmin[Axis] + Header.bmax[Axis]);
        }
        dtPolyRef Poly = 0;
        Query->findNearestPoly(Centre, Extent, &Filter, &Poly, Nearest);
        if (Poly)
        {
            float Segments[64 * 6];
            dtPolyRef Refs[64];
            int Count = 0;
            Query->getPolyWallSegments(Poly, &Filter, Segments, Refs, &Count, 64);
            dtPolyRef Path[16];
            int PathCount = 0;
            Query->findPath(Poly, Poly, Nearest, Centre, &Filter, Path, &PathCount, 16);
        }
    }
    dtFreeNavMeshQuery(Query);
    dtFreeNavMesh(Mesh);
}
} // namespace

extern "C" void QSFuzzNavigationKeptTiles(const std::vector<uint8>& Bytes)
{
    constexpr uint64 Key = 0x6B657074ull;
    std::vector<uint8> File = Bytes;
    if (File.size() >= 28)
    {
        std::memcpy(File.data() + 8, &Key, 8);
        const uint64 Sum = HashRecastKeptBytes(File.data(), File.size() - 8);
        std::memcpy(File.data() + File.size() - 8, &Sum, 8);
    }
    FRecastKeptTiles Kept;
    FString Error;
    if (ReadRecastKeptTiles(File, Key, Kept, Error))
    {
        for (const FRecastKeptTile& Tile : Kept.Tiles)
        {
            // A tile without data is one with nothing walkable: there is nothing to add.
            if (!Tile.Data.empty())
            {
                QueryKeptNavTile(Tile.Data);
            }
        }
    }
    if (Bytes.size() >= sizeof(dtMeshHeader))
    {
        dtMeshHeader Header;
        std::memcpy(&Header, Bytes.data(), sizeof(Header));
        if (ValidateRecastTileData(Bytes.data(), Bytes.size(), Header.x, Header.y, Error))
        {
            QueryKeptNavTile(Bytes);
        }
    }
}
