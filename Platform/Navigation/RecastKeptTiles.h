#pragma once
// Tiles kept between runs (internal to the navigation area): the Detour data of the tiles a map's build made, in
// one file under the saved directory, each keyed by a hash of everything its build read (the mesh's settings, the
// geometry, modifiers, obstacles and links around it), so that a load takes a kept tile whose key matches instead of
// rasterising it again. Pure: any thread.
//
// The file: "QSNAVTL" and a format byte, the settings key, the tile count, then per tile its coordinates, key and
// data (none for a tile whose inputs hold nothing walkable), and a checksum of all before it. A file of other settings, a damaged or short file, or a tile whose data
// does not hold together as Detour lays a tile out is refused whole with the reason: it is rebuilt, never trusted.
#include "Core/CoreTypes.h"

#include <vector>

struct FRecastTileSettings;
struct FRecastTileInputs;

struct FRecastKeptTile
{
    int32 X = 0;
    int32 Y = 0;
    uint64 Key = 0;
    std::vector<uint8> Data;
};

struct FRecastKeptTiles
{
    uint64 SettingsKey = 0;
    std::vector<FRecastKeptTile> Tiles;
    // The tile at the coordinates with the key; null when there is none.
    const FRecastKeptTile* Find(int32 X, int32 Y, uint64 Key) const;
};

// The key of the settings every tile of a mesh shares.
uint64 HashRecastTileSettings(const FRecastTileSettings& Settings);
// The key of one tile's build: the settings key, its coordinates and its inputs in the order they are built.
uint64 HashRecastTileInputs(uint64 SettingsKey, int32 X, int32 Y, const FRecastTileInputs& Inputs);

void WriteRecastKeptTiles(const FRecastKeptTiles& Tiles, std::vector<uint8>& Out);
// False with the reason for a file that is not whole, of another format or of other settings than SettingsKey.
bool ReadRecastKeptTiles(const std::vector<uint8>& Bytes, uint64 SettingsKey, FRecastKeptTiles& Out, FString& OutError);
// Whether the bytes hold together as Detour's data of tile (X, Y): its header, its sizes and every index within
// them, so that Detour may take it as its own build's.
bool ValidateRecastTileData(const uint8* Data, size_t Size, int32 X, int32 Y, FString& OutError);
// The checksum the file ends with, over the bytes before it (for tools that mend a file on purpose).
uint64 HashRecastKeptBytes(const uint8* Data, size_t Size);
