#include "Framework/WorldPartitionStreaming.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Object/WeakObjectPtr.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace
{
std::unordered_map<FName, float>& Overrides()
{
    static std::unordered_map<FName, float> Map;
    return Map;
}
float GReducedRuntimeBiomeRange = 0.0f;

std::map<const UWorld*, std::vector<TWeakObjectPtr<UWorldPartitionStreamingSourceComponent>>>& StreamingSourceProviders()
{
    static std::map<const UWorld*, std::vector<TWeakObjectPtr<UWorldPartitionStreamingSourceComponent>>> Map;
    return Map;
}
std::set<const UWorld*>& FullCollectionRequests()
{
    static std::set<const UWorld*> Requests;
    return Requests;
}
[[maybe_unused]] const FDelegateHandle GStreamingSourcesTearDown = FWorldDelegates::OnWorldBeginTearDown().AddLambda([](UWorld* World) {
    StreamingSourceProviders().erase(World);
    FullCollectionRequests().erase(World);
});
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

void FWorldPartitionStreaming::RegisterStreamingSourceProvider(UWorld* World, UWorldPartitionStreamingSourceComponent* Source)
{
    if (World && Source && !IsStreamingSourceProviderRegistered(World, Source))
    {
        StreamingSourceProviders()[World].push_back(Source);
    }
}

void FWorldPartitionStreaming::UnregisterStreamingSourceProvider(UWorld* World, UWorldPartitionStreamingSourceComponent* Source)
{
    const auto It = StreamingSourceProviders().find(World);
    if (It != StreamingSourceProviders().end())
    {
        std::erase_if(It->second, [Source](const auto& Entry) { return !Entry.IsValid() || Entry.Get() == Source; });
    }
}

bool FWorldPartitionStreaming::IsStreamingSourceProviderRegistered(const UWorld* World, const UWorldPartitionStreamingSourceComponent* Source)
{
    const auto It = StreamingSourceProviders().find(World);
    return Source && It != StreamingSourceProviders().end() &&
           std::any_of(It->second.begin(), It->second.end(), [Source](const auto& Entry) { return Entry.IsValid() && Entry.Get() == Source; });
}

void FWorldPartitionStreaming::RequestFullGarbageCollectionAfterNextStreamingFlush(UWorld* World)
{
    if (World)
    {
        FullCollectionRequests().insert(World);
    }
}

bool FWorldPartitionStreaming::IsFullGarbageCollectionRequested(const UWorld* World) { return FullCollectionRequests().count(World) != 0; }

void FWorldPartitionStreaming::ConsumeFullGarbageCollectionRequest(UWorld* World) { FullCollectionRequests().erase(World); }
