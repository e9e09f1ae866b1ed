#pragma once
// The virtual-texture pool configuration and the lookup of a pool by format list and tile size; the console pools
// replace the ordinary ones while "ov.VT.UseConsolePools" is on.
#include "Core/CoreTypes.h"

#include <vector>

struct FVirtualTextureSpacePoolConfig
{
    // Pixel formats (engine values), matched as a whole list; an entry without formats (and with a size) is also the
    // fallback of its list.
    std::vector<uint8> Formats;
    int32 MinTileSize = 0;
    // 0 for no upper limit.
    int32 MaxTileSize = 0;
    int32 SizeInMegabyte = 0;
};

struct FVirtualTexturePoolConfig
{
    int32 DefaultSizeInMegabyte = 64;
    std::vector<FVirtualTextureSpacePoolConfig> Pools;
    std::vector<FVirtualTextureSpacePoolConfig> ConsolePools;
    std::vector<FVirtualTextureSpacePoolConfig> TransientPools;

    // The pool for the formats and tile size: a matching transient pool (last first); else a matching pool of the
    // ordinary or console list (last first); else the first entry of that list met without formats and with a size;
    // else a default entry of DefaultSizeInMegabyte.
    FVirtualTextureSpacePoolConfig FindPoolConfig(const std::vector<uint8>& InFormats, int32 TileSize) const;
};
