#pragma once
// The shader pipeline cache: nothing compiles here; the number of precompilations still to run is a
// value the platform keeps (and tests set).
#include "Core/CoreTypes.h"

namespace FShaderPipelineCache
{
uint32 NumPrecompilesRemaining();
void SetNumPrecompilesRemaining(uint32 Count);
} // namespace FShaderPipelineCache
