#pragma once
// The shader pipeline cache: nothing compiles here; the number of precompilations still to run is a
// value the platform keeps (and tests set).
#include "Core/CoreTypes.h"

namespace FShaderPipelineCache
{
uint32 NumPrecompilesRemaining();
void SetNumPrecompilesRemaining(uint32 Count);
// The game's usage mask: which of its usage groups (a bit each, the game decides them) the cache precompiles for.
// 0 until the game sets one.
uint64 GetGameUsageMask();
void SetGameUsageMask(uint64 Mask);
} // namespace FShaderPipelineCache
