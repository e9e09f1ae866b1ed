/*
 * Turns a set of built navigation tiles into a byte buffer and back, and makes the keys that tell
 * whether a stored tile still fits its inputs. The settings key seeds each tile key, so a change
 * of settings changes both. Writing ends the buffer with a checksum over all that comes before it;
 * reading checks magic, format, checksum and settings key in that order, then has each tile with
 * data validated before storing it. The hasher underlies the keys and the checksum alike, so the
 * order in which values are added is part of the file format.
 */
#include "Navigation/RecastKeptTiles.h"
#include "Core/StringUtils.h"
#include "Navigation/NavModifier.h"
#include "Navigation/NavigationOctree.h"
#include "Navigation/RecastTileBuilder.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>

namespace
{
// Seven characters, so that the format byte behind them fills the first eight bytes and the
// settings key starts at offset 8.
constexpr char KeptTilesMagic[7] = {'Q', 'S', 'N', 'A', 'V', 'T', 'L'};
// The reader refuses a file with another number here, so a change to the record layout or to the
// hashing needs a new one.
constexpr uint8 KeptTilesFormat = 1;
// Magic and format, settings key, tile count.
constexpr size_t KeptTilesHeaderSize = 8 + 8 + 4;
// Coordinates, key, data size.
constexpr size_t KeptTileRecordSize = 4 + 4 + 8 + 4;
// Polygons a tile of our meshes holds at most (their polygon bits).
constexpr int32 MaxKeptTilePolys = 1 << 10;
// A tile larger than this is no tile of ours.
constexpr uint32 MaxKeptTileBytes = 64u << 20;

// A 64-bit hash taken word by word; its values are kept in files, so it never changes.
class FKeptTilesHasher
{
public:
    explicit FKeptTilesHasher(uint64 Seed = 0x51A7E5EEDull) : State(Seed ^ 0x9E3779B97F4A7C15ull) {}
    void AddBytes(const void* Data, size_t Size)
    {
        const auto* Bytes = static_cast<const uint8*>(Data);
        size_t Index = 0;
        for (; Index + 8 <= Size; Index += 8)
        {
            uint64 Word;
            std::memcpy(&Word, Bytes + Index, 8);
            Mix(Word);
        }
        // The tail starts from the size, so empty input and eight zero bytes hash differently. For
        // 10 bytes, one word is mixed, then a tail holding 10 with the last two bytes shifted in
        // below it.
        uint64 Tail = Size;
        for (; Index < Size; ++Index)
        {
            Tail = Tail << 8 | Bytes[Index];
        }
        Mix(Tail);
    }
    template <typename T>
    void Add(const T& Value)
    {
        static_assert(std::is_arithmetic_v<T>);
        // Zeroed first because a narrower value fills just part of the word; the other bytes would
        // otherwise be indeterminate and the key would vary between runs.
        uint64 Word = 0;
        std::memcpy(&Word, &Value, sizeof(T));
        Mix(Word);
    }
    void Add(const FVector& V)
    {
        Add(V.X);
        Add(V.Y);
        Add(V.Z);
    }
    // Scrambles a copy, so State is untouched and more values may be added after a call.
    uint64 Get() const
    {
        uint64 H = State;
        H ^= H >> 33;
        H *= 0xFF51AFD7ED558CCDull;
        H ^= H >> 33;
        return H;
    }

private:
    // The multiplication carries low bits upwards and the shift brings high bits back down. Each
    // step depends on the state before it, so the same values in another order give another hash.
    void Mix(uint64 Word)
    {
        State = (State ^ Word) * 0x9E3779B97F4A7C15ull;
        State ^= State >> 29;
    }
    uint64 State;
};

// Appends the value's bytes in the machine's own byte order, without padding. The width written is
// that of T, hence the explicit uint32 casts at the calls that pass a container's size.
template <typename T>
void AppendKept(std::vector<uint8>& Out, T Value)
{
    const size_t At = Out.size();
    Out.resize(At + sizeof(T));
    std::memcpy(Out.data() + At, &Value, sizeof(T));
}
// Does no bounds check: the caller makes sure that sizeof(T) bytes remain. Copying instead of
// casting matters because fields may be misaligned; the first tile's key lies at 20 + 8 = 28, no
// multiple of 8.
template <typename T>
T ReadKept(const uint8* At)
{
    T Value;
    std::memcpy(&Value, At, sizeof(T));
    return Value;
}

bool IsFiniteRecastVertex(const float* V) { return std::isfinite(V[0]) && std::isfinite(V[1]) && std::isfinite(V[2]); }
} // namespace

// A tile at the right coordinates but with another key counts as absent, which is how changed
// inputs are noticed. The pointer leads into Tiles and must not be kept across changes to that
// list.
const FRecastKeptTile* FRecastKeptTiles::Find(int32 X, int32 Y, uint64 Key) const
{
    for (const FRecastKeptTile& Tile : Tiles)
    {
        if (Tile.X == X && Tile.Y == Y && Tile.Key == Key)
        {
            return &Tile;
        }
    }
    return nullptr;
}

// A setting that shapes the tiles has to be hashed here; otherwise files built before it changed
// would still be accepted.
uint64 HashRecastTileSettings(const FRecastTileSettings& Settings)
{
    FKeptTilesHasher Hasher;
    // Detour's own layout version: data of another Detour is another format.
    Hasher.Add(int32(DT_NAVMESH_VERSION));
    for (const float Value : {Settings.CellSize, Settings.CellHeight, Settings.AgentRadius, Settings.AgentHeight, Settings.AgentMaxStepHeight, Settings.AgentMaxSlope})
    {
        Hasher.Add(Value);
    }
    Hasher.Add(Settings.TileCells);
    Hasher.Add(Settings.MaxPolysPerTile);
    for (const uint16 Flags : Settings.AreaFlags)
    {
        Hasher.Add(Flags);
    }
    return Hasher.Get();
}

// Geometry, modifiers and links are hashed in list order, so the same inputs gathered in another
// order give another key. Triangles and Modifier are dereferenced unchecked and must be set.
uint64 HashRecastTileInputs(uint64 SettingsKey, int32 X, int32 Y, const FRecastTileInputs& Inputs)
{
    FKeptTilesHasher Hasher(SettingsKey);
    Hasher.Add(X);
    Hasher.Add(Y);
    // Each list's length goes in before its elements, so that values at the end of one list cannot
    // pass for the start of the next.
    Hasher.Add(uint64(Inputs.Geometry.size()));
    for (const FRecastTileInputs::FGeometry& Geometry : Inputs.Geometry)
    {
        Hasher.Add(Geometry.bFillUnderneath);
        Hasher.Add(uint64(Geometry.Triangles->Vertices.size()));
        Hasher.AddBytes(Geometry.Triangles->Vertices.data(), Geometry.Triangles->Vertices.size() * sizeof(FVector));
        // Needs no count of its own, since AddBytes mixes in the byte size.
        Hasher.AddBytes(Geometry.Triangles->Indices.data(), Geometry.Triangles->Indices.size() * sizeof(int32));
    }
    Hasher.Add(uint64(Inputs.Modifiers.size()));
    for (const FRecastModifierInput& Input : Inputs.Modifiers)
    {
        const FAreaNavModifier& Modifier = *Input.Modifier;
        Hasher.Add(Input.AreaId);
        Hasher.Add(Input.ReplaceAreaId);
        Hasher.Add(Input.bIncludeAgentHeight);
        // Box, cylinder and hull fields are all hashed whatever the shape is. A change in a field
        // the shape does not use therefore changes the key as well.
        Hasher.Add(uint8(Modifier.GetShape()));
        Hasher.Add(Modifier.GetBounds().Min);
        Hasher.Add(Modifier.GetBounds().Max);
        const FTransform& Frame = Modifier.BoxTransform;
        Hasher.Add(Frame.GetLocation());
        Hasher.Add(Frame.GetScale3D());
        // The rotation is hashed by component, so a quaternion and its negation, though the same
        // rotation, give different keys.
        for (const double Value : {Frame.GetRotation().X, Frame.GetRotation().Y, Frame.GetRotation().Z, Frame.GetRotation().W, Modifier.CylinderRadius, Modifier.CylinderHeight})
        {
            Hasher.Add(Value);
        }
        Hasher.Add(Modifier.BoxExtent);
        Hasher.Add(Modifier.CylinderBase);
        Hasher.Add(uint64(Modifier.HullPoints.size()));
        for (const FVector& Point : Modifier.HullPoints)
        {
            Hasher.Add(Point);
        }
    }
    Hasher.Add(uint64(Inputs.Links.size()));
    for (const FRecastLinkInput& Link : Inputs.Links)
    {
        Hasher.Add(Link.Start);
        Hasher.Add(Link.End);
        Hasher.Add(Link.Radius);
        Hasher.Add(Link.bBidirectional);
        Hasher.Add(Link.AreaId);
        Hasher.Add(Link.Flags);
        Hasher.Add(Link.UserId);
    }
    return Hasher.Get();
}

uint64 HashRecastKeptBytes(const uint8* Data, size_t Size)
{
    FKeptTilesHasher Hasher;
    Hasher.AddBytes(Data, Size);
    return Hasher.Get();
}

// Replaces what Out held. One tile with 100 bytes of data makes 20 (header) + 20 (record) + 100 +
// 8 (checksum) = 148 bytes.
void WriteRecastKeptTiles(const FRecastKeptTiles& Tiles, std::vector<uint8>& Out)
{
    // Assigned rather than cleared and inserted into: GCC 12 cannot see that an emptied vector has nothing to move
    // behind an insertion and warns of a write out of bounds.
    Out.assign(std::begin(KeptTilesMagic), std::end(KeptTilesMagic));
    Out.push_back(KeptTilesFormat);
    AppendKept(Out, Tiles.SettingsKey);
    AppendKept(Out, uint32(Tiles.Tiles.size()));
    for (const FRecastKeptTile& Tile : Tiles.Tiles)
    {
        AppendKept(Out, Tile.X);
        AppendKept(Out, Tile.Y);
        AppendKept(Out, Tile.Key);
        AppendKept(Out, uint32(Tile.Data.size()));
        Out.insert(Out.end(), Tile.Data.begin(), Tile.Data.end());
    }
    // The hash is an argument, so it is computed before AppendKept grows the buffer and covers
    // just the bytes written so far.
    AppendKept(Out, HashRecastKeptBytes(Out.data(), Out.size()));
}

// On failure Out may already hold the tiles read before the faulty one, so the caller must go by
// the return value.
bool ReadRecastKeptTiles(const std::vector<uint8>& Bytes, uint64 SettingsKey, FRecastKeptTiles& Out, FString& OutError)
{
    Out = FRecastKeptTiles();
    // At least 28 bytes, an empty set's header and checksum; this also keeps the subtraction for
    // End from wrapping.
    if (Bytes.size() < KeptTilesHeaderSize + 8 || std::memcmp(Bytes.data(), KeptTilesMagic, sizeof(KeptTilesMagic)) != 0)
    {
        OutError = "not a file of kept navigation tiles";
        return false;
    }
    if (Bytes[7] != KeptTilesFormat)
    {
        OutError = QS::Printf("format %d, not %d", int32(Bytes[7]), int32(KeptTilesFormat));
        return false;
    }
    const size_t End = Bytes.size() - 8;
    if (ReadKept<uint64>(Bytes.data() + End) != HashRecastKeptBytes(Bytes.data(), End))
    {
        OutError = "damaged (its checksum does not match)";
        return false;
    }
    // Compared after the checksum, so a difference here means other settings and not a damaged
    // key.
    if (ReadKept<uint64>(Bytes.data() + 8) != SettingsKey)
    {
        OutError = "built with other navigation settings";
        return false;
    }
    const uint32 Count = ReadKept<uint32>(Bytes.data() + 16);
    size_t At = KeptTilesHeaderSize;
    for (uint32 Index = 0; Index < Count; ++Index)
    {
        // At never passes End, so the subtraction cannot wrap. Count is not used to reserve
        // memory: an overlarge one simply fails at the first record that is not there.
        if (End - At < KeptTileRecordSize)
        {
            OutError = QS::Printf("tile %u of %u is cut short", Index, Count);
            return false;
        }
        FRecastKeptTile Tile;
        Tile.X = ReadKept<int32>(Bytes.data() + At);
        Tile.Y = ReadKept<int32>(Bytes.data() + At + 4);
        Tile.Key = ReadKept<uint64>(Bytes.data() + At + 8);
        const uint32 Size = ReadKept<uint32>(Bytes.data() + At + 16);
        // Header and record are 20 bytes each and valid tile data is a multiple of 4, so At stays
        // a multiple of 4, as the validation's alignment check needs.
        At += KeptTileRecordSize;
        if (Size > MaxKeptTileBytes || End - At < Size)
        {
            OutError = QS::Printf("tile %u of %u is cut short", Index, Count);
            return false;
        }
        // No data: a tile whose inputs hold nothing walkable.
        if (Size != 0 && !ValidateRecastTileData(Bytes.data() + At, Size, Tile.X, Tile.Y, OutError))
        {
            // The validation's message is formatted into a new string before the assignment
            // replaces it.
            OutError = QS::Printf("tile (%d, %d): %s", Tile.X, Tile.Y, OutError.c_str());
            return false;
        }
        Tile.Data.assign(Bytes.begin() + std::ptrdiff_t(At), Bytes.begin() + std::ptrdiff_t(At + Size));
        At += Size;
        Out.Tiles.push_back(std::move(Tile));
    }
    if (At != End)
    {
        OutError = "bytes beyond its last tile";
        return false;
    }
    // Set last, once the whole file has been accepted.
    Out.SettingsKey = SettingsKey;
    return true;
}

// Works from the outside in: header, counts, total size, then the arrays, as each stage relies on
// the one before to stay inside the buffer. The link array is only measured, since Detour fills it
// when the tile is added.
bool ValidateRecastTileData(const uint8* Data, size_t Size, int32 X, int32 Y, FString& OutError)
{
    const size_t HeaderSize = dtAlign4(sizeof(dtMeshHeader));
    // The arrays are later read in place through float and struct pointers, hence the alignment
    // condition.
    if (Size < HeaderSize || (reinterpret_cast<uintptr_t>(Data) % alignof(float)) != 0)
    {
        OutError = "shorter than a tile's header";
        return false;
    }
    dtMeshHeader Header;
    std::memcpy(&Header, Data, sizeof(Header));
    if (Header.magic != DT_NAVMESH_MAGIC || Header.version != DT_NAVMESH_VERSION)
    {
        OutError = "not Detour's tile data of this version";
        return false;
    }
    if (Header.x != X || Header.y != Y || Header.layer != 0)
    {
        OutError = QS::Printf("the data is of tile (%d, %d, layer %d)", Header.x, Header.y, Header.layer);
        return false;
    }
    // The cap keeps the size sums below from overflowing, and offMeshBase + offMeshConCount within
    // 32 bits.
    constexpr int32 MaxCount = 1 << 20;
    for (const int32 Count : {Header.polyCount, Header.vertCount, Header.maxLinkCount, Header.detailMeshCount, Header.detailVertCount, Header.detailTriCount,
                              Header.bvNodeCount, Header.offMeshConCount, Header.offMeshBase})
    {
        if (Count < 0 || Count > MaxCount)
        {
            OutError = "a count out of range";
            return false;
        }
    }
    if (!std::isfinite(Header.bvQuantFactor) || !std::isfinite(Header.walkableHeight) || !std::isfinite(Header.walkableRadius) ||
        !std::isfinite(Header.walkableClimb))
    {
        OutError = "a setting of the tile is not finite";
        return false;
    }
    // Ground polygons come first, each with a detail mesh, and off-mesh connections follow: 12
    // polygons with offMeshBase 10 need 2 connections and 10 detail meshes. A tile without
    // polygons is refused here; the reader takes empty data for that instead.
    if (Header.polyCount == 0 || Header.polyCount > MaxKeptTilePolys || Header.maxLinkCount < 1 || Header.offMeshBase + Header.offMeshConCount != Header.polyCount ||
        Header.detailMeshCount != Header.offMeshBase || !IsFiniteRecastVertex(Header.bmin) || !IsFiniteRecastVertex(Header.bmax))
    {
        OutError = "its counts do not fit together";
        return false;
    }
    // Detour's layout, in its order.
    const size_t VertsAt = HeaderSize;
    const size_t PolysAt = VertsAt + dtAlign4(sizeof(float) * 3 * size_t(Header.vertCount));
    const size_t LinksAt = PolysAt + dtAlign4(sizeof(dtPoly) * size_t(Header.polyCount));
    const size_t DetailMeshesAt = LinksAt + dtAlign4(sizeof(dtLink) * size_t(Header.maxLinkCount));
    const size_t DetailVertsAt = DetailMeshesAt + dtAlign4(sizeof(dtPolyDetail) * size_t(Header.detailMeshCount));
    const size_t DetailTrisAt = DetailVertsAt + dtAlign4(sizeof(float) * 3 * size_t(Header.detailVertCount));
    const size_t BVTreeAt = DetailTrisAt + dtAlign4(4 * size_t(Header.detailTriCount));
    const size_t OffMeshAt = BVTreeAt + dtAlign4(sizeof(dtBVNode) * size_t(Header.bvNodeCount));
    const size_t Total = OffMeshAt + dtAlign4(sizeof(dtOffMeshConnection) * size_t(Header.offMeshConCount));
    // An exact match is required, which also places every array computed above inside the buffer.
    if (Total != Size)
    {
        OutError = QS::Printf("%zu bytes where its counts make %zu", Size, Total);
        return false;
    }
    const auto* Verts = reinterpret_cast<const float*>(Data + VertsAt);
    for (int32 Index = 0; Index < Header.vertCount; ++Index)
    {
        if (!IsFiniteRecastVertex(&Verts[Index * 3]))
        {
            OutError = QS::Printf("vertex %d is not finite", Index);
            return false;
        }
    }
    const auto* DetailVerts = reinterpret_cast<const float*>(Data + DetailVertsAt);
    for (int32 Index = 0; Index < Header.detailVertCount; ++Index)
    {
        if (!IsFiniteRecastVertex(&DetailVerts[Index * 3]))
        {
            OutError = QS::Printf("detail vertex %d is not finite", Index);
            return false;
        }
    }
    const auto* Polys = reinterpret_cast<const dtPoly*>(Data + PolysAt);
    const auto* DetailMeshes = reinterpret_cast<const dtPolyDetail*>(Data + DetailMeshesAt);
    const uint8* DetailTris = Data + DetailTrisAt;
    for (int32 Index = 0; Index < Header.polyCount; ++Index)
    {
        const dtPoly& Poly = Polys[Index];
        const bool bOffMesh = Index >= Header.offMeshBase;
        if (Poly.getType() != (bOffMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND) || Poly.vertCount > DT_VERTS_PER_POLYGON ||
            Poly.vertCount < (bOffMesh ? 2 : 3))
        {
            OutError = QS::Printf("polygon %d is malformed", Index);
            return false;
        }
        for (int32 Vert = 0; Vert < Poly.vertCount; ++Vert)
        {
            const uint16 Nei = Poly.neis[Vert];
            // A neighbour is 0 for none, or an index plus one within the tile: with 12 polygons,
            // 12 names the last and 13 is refused. With DT_EXT_LINK set, the low byte is instead
            // the tile side, 0 to 7.
            if (Poly.verts[Vert] >= Header.vertCount || (!(Nei & DT_EXT_LINK) && Nei > Header.polyCount) || ((Nei & DT_EXT_LINK) && (Nei & 0xff) > 7))
            {
                OutError = QS::Printf("polygon %d names a vertex or neighbour outside the tile", Index);
                return false;
            }
        }
        // Off-mesh polygons have no detail mesh, so indexing DetailMeshes with them would run past
        // its end.
        if (bOffMesh)
        {
            continue;
        }
        const dtPolyDetail& Detail = DetailMeshes[Index];
        // Added in 64 bits, because a base near the 32-bit limit would wrap around and seem to
        // fit.
        if (int64(Detail.vertBase) + Detail.vertCount > Header.detailVertCount || int64(Detail.triBase) + Detail.triCount > Header.detailTriCount)
        {
            OutError = QS::Printf("polygon %d's detail lies outside the tile", Index);
            return false;
        }
        for (int32 Tri = 0; Tri < Detail.triCount; ++Tri)
        {
            const uint8* Corners = &DetailTris[(size_t(Detail.triBase) + size_t(Tri)) * 4];
            for (int32 Corner = 0; Corner < 3; ++Corner)
            {
                // Corners below the polygon's vertex count name its own vertices, the rest its
                // detail vertices. With 5 and 3 of them, 0 to 4 and 5 to 7 are valid and 8 is
                // refused.
                if (Corners[Corner] >= Poly.vertCount + Detail.vertCount)
                {
                    OutError = QS::Printf("polygon %d's detail triangle %d names a vertex outside it", Index, Tri);
                    return false;
                }
            }
        }
    }
    const auto* Nodes = reinterpret_cast<const dtBVNode*>(Data + BVTreeAt);
    // A skip may land exactly on bvNodeCount, which ends the walk: in a tree of 7 nodes, node 4
    // with -3 leads to 7 and passes, while -4 leads to 8 and fails.
    for (int32 Index = 0; Index < Header.bvNodeCount; ++Index)
    {
        // A leaf names a polygon; any other node the distance to the next node beyond its subtree.
        if (Nodes[Index].i >= Header.polyCount || (Nodes[Index].i < 0 && Index - int64(Nodes[Index].i) > Header.bvNodeCount))
        {
            OutError = QS::Printf("bounding-volume node %d points outside the tree", Index);
            return false;
        }
    }
    const auto* Connections = reinterpret_cast<const dtOffMeshConnection*>(Data + OffMeshAt);
    for (int32 Index = 0; Index < Header.offMeshConCount; ++Index)
    {
        // Connections must be in the same order as their polygons, the first belonging to polygon
        // offMeshBase. pos holds both end points, three floats each.
        if (Connections[Index].poly != Header.offMeshBase + Index || !IsFiniteRecastVertex(&Connections[Index].pos[0]) ||
            !IsFiniteRecastVertex(&Connections[Index].pos[3]) || !std::isfinite(Connections[Index].rad))
        {
            OutError = QS::Printf("link %d is malformed", Index);
            return false;
        }
    }
    return true;
}
