/*
 * Stores four independent process-wide values behind plain getters and setters; no call here
 * starts a compile or waits for one.
 */
#include "Framework/ShaderPipelineCache.h"

#include <atomic>

namespace
{
// Each value is atomic by itself, so threads may read and write it freely, but reading two in a
// row gives no common snapshot of both.
std::atomic<uint32> GRemaining{0};
std::atomic<uint64> GGameUsageMask{0};
std::atomic<uint32> GInFlight{0};
std::atomic<EShaderPipelineBatchMode> GBatchMode{EShaderPipelineBatchMode::Background};
} // namespace

uint32 FShaderPipelineCache::NumPrecompilesRemaining() { return GRemaining.load(); }
void FShaderPipelineCache::SetNumPrecompilesRemaining(uint32 Count) { GRemaining.store(Count); }
uint64 FShaderPipelineCache::GetGameUsageMask() { return GGameUsageMask.load(); }
void FShaderPipelineCache::SetGameUsageMask(uint64 Mask) { GGameUsageMask.store(Mask); }
uint32 FShaderPipelineCache::NumPrecompilesInFlight() { return GInFlight.load(); }
void FShaderPipelineCache::SetNumPrecompilesInFlight(uint32 Count) { GInFlight.store(Count); }
EShaderPipelineBatchMode FShaderPipelineCache::GetBatchMode() { return GBatchMode.load(); }
void FShaderPipelineCache::SetBatchMode(EShaderPipelineBatchMode Mode) { GBatchMode.store(Mode); }
