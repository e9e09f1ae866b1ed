#include "Framework/ShaderPipelineCache.h"

#include <atomic>

namespace
{
std::atomic<uint32> GRemaining{0};
std::atomic<uint64> GGameUsageMask{0};
} // namespace

uint32 FShaderPipelineCache::NumPrecompilesRemaining() { return GRemaining.load(); }
void FShaderPipelineCache::SetNumPrecompilesRemaining(uint32 Count) { GRemaining.store(Count); }
uint64 FShaderPipelineCache::GetGameUsageMask() { return GGameUsageMask.load(); }
void FShaderPipelineCache::SetGameUsageMask(uint64 Mask) { GGameUsageMask.store(Mask); }
