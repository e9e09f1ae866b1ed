#include "Framework/WorldPartitionStreaming.h"

#include <unordered_map>

namespace
{
std::unordered_map<FName, float>& Overrides()
{
    static std::unordered_map<FName, float> Map;
    return Map;
}
float GReducedRuntimeBiomeRange = 0.0f;
} // namespace

void FWorldPartitionStreaming::SetLoadingRangeOverride(FName Grid, float Range)
{
    if (Range < 0.0f)
    {
        ResetLoadingRangeOverride(Grid);
        return;
    }
    Overrides()[Grid] = Range;
}

void FWorldPartitionStreaming::ResetLoadingRangeOverride(FName Grid) { Overrides().erase(Grid); }

std::optional<float> FWorldPartitionStreaming::GetLoadingRangeOverride(FName Grid)
{
    const auto It = Overrides().find(Grid);
    return It == Overrides().end() ? std::nullopt : std::optional<float>(It->second);
}

void FWorldPartitionStreaming::ResetAllLoadingRangeOverrides() { Overrides().clear(); }

void FWorldPartitionStreaming::SetReducedRuntimeBiomeRange(float Range) { GReducedRuntimeBiomeRange = Range; }
float FWorldPartitionStreaming::GetReducedRuntimeBiomeRange() { return GReducedRuntimeBiomeRange; }
