/*
 * Computes the LOD bias of a texture group and picks a virtual-texture pool, both steered by
 * console variables read at call time. ComputeLODBias builds on GetExtraLODBias, and
 * FindPoolConfig applies one matching rule to the transient list and then to either the console or
 * the ordinary list. Pool results are returned by value, so callers hold copies.
 */
#include "Core/ConsoleManager.h"
#include "Render/TextureGroups.h"
#include "Render/VirtualTexturePools.h"

#include <algorithm>

namespace
{
TAutoConsoleVariable<int32> CVarUITextureLODBias("r.UITextureLODBias", 0, "Extra LOD bias to apply to UI textures. (default=0)");
int32 GStreamableUITextureLODBias = 0;
// Tied to the int above, which GetExtraLODBias reads directly.
FAutoConsoleVariableRef CVarStreamableUITextureLODBias("ov.StreamableUITextureLODBias", GStreamableUITextureLODBias,
                                                       "Extra LOD bias to apply to streamable UI textures in runtime. Does not affect cooked content.",
                                                       uint32(EConsoleVariableFlags::Scalability));
TAutoConsoleVariable<bool> CVarVTUseConsolePools("ov.VT.UseConsolePools", false, "Use console specific pools.", uint32(EConsoleVariableFlags::RenderThreadSafe));

bool VirtualTexturePoolMatches(const FVirtualTextureSpacePoolConfig& Pool, const std::vector<uint8>& Formats, int32 TileSize)
{
    // Both tile limits are inclusive, and the format lists must agree in order as well as content:
    // {1, 2} does not match {2, 1}.
    return TileSize >= Pool.MinTileSize && (Pool.MaxTileSize == 0 || Pool.MaxTileSize >= TileSize) && Pool.Formats == Formats;
}
} // namespace

int32 TextureGroups::GetExtraLODBias(ETextureGroup Group)
{
    int32 Bias = 0;
    if (Group == ETextureGroup::TEXTUREGROUP_UI || Group == ETextureGroup::TEXTUREGROUP_Project09)
    {
        Bias += CVarUITextureLODBias.GetValueOnAnyThread();
    }
    if (Group == ETextureGroup::TEXTUREGROUP_Project09)
    {
        Bias += GStreamableUITextureLODBias;
    }
    return Bias;
}

int32 TextureGroups::ComputeLODBias(ETextureGroup Group, int32 OwnBias, int32 NumMips)
{
    // The inner max keeps the upper bound at 0 or more when NumMips is 0; std::clamp is undefined
    // if its upper bound lies below its lower one.
    return std::clamp(OwnBias + GetExtraLODBias(Group), 0, std::max(NumMips - 1, 0));
}

FVirtualTextureSpacePoolConfig FVirtualTexturePoolConfig::FindPoolConfig(const std::vector<uint8>& InFormats, int32 TileSize) const
{
    for (auto It = TransientPools.rbegin(); It != TransientPools.rend(); ++It)
    {
        if (VirtualTexturePoolMatches(*It, InFormats, TileSize))
        {
            return *It;
        }
    }
    const auto& List = CVarVTUseConsolePools.GetValueOnAnyThread() ? ConsolePools : Pools;
    const FVirtualTextureSpacePoolConfig* Fallback = nullptr;
    for (auto It = List.rbegin(); It != List.rend(); ++It)
    {
        if (VirtualTexturePoolMatches(*It, InFormats, TileSize))
        {
            return *It;
        }
        // Only the first candidate is kept, and the loop goes on, because a real match nearer the
        // front of the list still beats a fallback.
        if (!Fallback && It->Formats.empty() && It->SizeInMegabyte > 0)
        {
            Fallback = &*It;
        }
    }
    if (Fallback)
    {
        return *Fallback;
    }
    FVirtualTextureSpacePoolConfig Default;
    Default.SizeInMegabyte = DefaultSizeInMegabyte;
    return Default;
}
