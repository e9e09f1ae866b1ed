#pragma once
// Texture groups and the extra LOD bias the UI groups get at run time ("r.UITextureLODBias", and
// "ov.StreamableUITextureLODBias" for the streamable UI textures). The bias drops top mips when textures stream;
// cooked mips are unchanged.
#include "Core/CoreTypes.h"

enum class ETextureGroup : uint8
{
    TEXTUREGROUP_World = 0,
    TEXTUREGROUP_UI = 16,
    // The streamable UI textures.
    TEXTUREGROUP_Project09 = 42,
};

namespace TextureGroups
{
// The extra bias of a group after the texture's own bias is taken into account; the texture's own, the LOD
// settings' and the streamer's computations all add it before they clamp to the texture's mips.
int32 GetExtraLODBias(ETextureGroup Group);
// A texture's LOD bias: its own plus its group's extra bias, clamped to 0 .. NumMips - 1.
int32 ComputeLODBias(ETextureGroup Group, int32 OwnBias, int32 NumMips);
} // namespace TextureGroups
