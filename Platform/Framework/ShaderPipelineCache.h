#pragma once
// The shader pipeline cache: nothing compiles here; the number of precompilations still to run, the pipeline-state
// compiles in flight and the batch mode are values the platform keeps (and tests set or read).
#include "Core/CoreTypes.h"

// How hard the cache precompiles: Fast spends the frame on it (while a loading screen covers the game), Background
// trickles it beside play.
enum class EShaderPipelineBatchMode : uint8
{
    Background,
    Fast,
};

namespace FShaderPipelineCache
{
uint32 NumPrecompilesRemaining();
void SetNumPrecompilesRemaining(uint32 Count);
// Pipeline-state compiles started and not yet finished.
uint32 NumPrecompilesInFlight();
void SetNumPrecompilesInFlight(uint32 Count);
// Background until someone switches it.
EShaderPipelineBatchMode GetBatchMode();
void SetBatchMode(EShaderPipelineBatchMode Mode);
// The game's usage mask: which of its usage groups (a bit each, the game decides them) the cache precompiles for.
// 0 until the game sets one.
uint64 GetGameUsageMask();
void SetGameUsageMask(uint64 Mask);
} // namespace FShaderPipelineCache
