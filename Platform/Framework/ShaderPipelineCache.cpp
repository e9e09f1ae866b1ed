#include "Framework/ShaderPipelineCache.h"

#include <atomic>

namespace
{
std::atomic<uint32> GRemaining{0};
}

uint32 FShaderPipelineCache::NumPrecompilesRemaining() { return GRemaining.load(); }
void FShaderPipelineCache::SetNumPrecompilesRemaining(uint32 Count) { GRemaining.store(Count); }
