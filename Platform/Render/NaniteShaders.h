#pragma once
// The Nanite rasteriser's shader permutations that the game's switches change: the software rasteriser's
// prevent-degenerate-triangles dimension ("r.Nanite.PreventDegenTriangles") and the hardware rasteriser's vertex
// shader skipped on consoles with mesh shaders ("ov.Nanite.SkipUnusedShadersOnConsoles").
#include "Core/CoreTypes.h"

struct FDataDrivenShaderPlatformInfo;

namespace NaniteShaders
{
// The software rasteriser (FMicropolyRasterizeCS, and FMicropolyRasterizeWG on the work-graph path): twelve boolean
// dimensions, dimension k adding 2^k to the permutation index.
inline constexpr int32 NumMicropolyRasterizeDimensions = 12;
inline constexpr uint32 NumMicropolyRasterizePermutations = 1u << NumMicropolyRasterizeDimensions;
inline constexpr int32 PreventDegenTrianglesDimension = 10;
inline constexpr const char* RasterizerSource = "/Engine/Private/Nanite/NaniteRasterizer.usf";

// The permutation index with the prevent-degenerate-triangles dimension set from the switch (on for any value above
// 0), the other dimensions as given. Every place that picks a software-rasteriser permutation goes through it: a
// raster pass's bins (the main shader and the alternative one), a single bin's shaders and the ahead-of-use
// enumeration. Reads the game-thread copy on the game thread and the render-thread copy elsewhere.
uint32 ChooseMicropolyRasterizePermutation(uint32 Permutation);

// The compilation filter of FHWRasterizeVS: EngineAnswer is what the engine's own tests decide. On a console
// (bIsPC false) with mesh shaders of tier 1 the switch keeps the permutation out; it never lets in what the engine
// refuses.
bool ShouldCompileHWRasterizeVS(const FDataDrivenShaderPlatformInfo& Platform, bool bEngineAnswer);
} // namespace NaniteShaders
