/*
 * Keeps process-wide streaming settings and per-world streaming records in function-local statics,
 * which the FWorldPartitionStreaming functions read and write without locking. Console-variable
 * callbacks parse range strings and feed them through the same setter game code uses, so one
 * change counter covers both. Source lists, collection requests and test holds are keyed by world
 * pointer and erased when that world begins tearing down.
 */
#include "Framework/WorldPartitionStreaming.h"
#include "Core/ConsoleManager.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Object/WeakObjectPtr.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
struct FLoadingRangeTables
{
    // Defaults only decides what a reset returns to; lookups read Active, so a default takes
    // effect because it is written to both.
    std::unordered_map<FName, int32> Defaults;
    std::unordered_map<FName, int32> Active;
    uint32 ChangeCounter = 0;
};
FLoadingRangeTables& LoadingRanges()
{
    // Built on first use, so a caller running during static initialisation still finds constructed
    // tables.
    static FLoadingRangeTables Tables;
    return Tables;
}

// Calls Apply(name, range) for each "Name=Range" entry in order; empty entries are dropped, and the range converts as
// C does (leading blanks and a sign, digits up to the first other character, 0 without digits).
template <typename F>
void ForEachLoadingRangeEntry(std::string_view Text, F&& Apply)
{
    while (!Text.empty())
    {
        const size_t End = Text.find(';');
        const std::string_view Entry = Text.substr(0, End);
        // The npos case needs its own branch: npos + 1 wraps to 0, and the loop would parse the
        // same text forever. A trailing semicolon leaves an empty view, which ends the loop.
        Text = End == std::string_view::npos ? std::string_view() : Text.substr(End + 1);
        if (Entry.empty())
        {
            continue;
        }
        const size_t Equals = Entry.find('=');
        // Copied to a string because atoi needs a terminating null, which a view doesn't promise.
        // "MainGrid=2000;;City" yields MainGrid with 2000, skips the empty entry, then yields City
        // with 0.
        const std::string Range(Equals == std::string_view::npos ? std::string_view() : Entry.substr(Equals + 1));
        Apply(FName(Entry.substr(0, Equals)), static_cast<int32>(std::atoi(Range.c_str())));
    }
}

void OnLoadingRangeDefaultsChanged(IConsoleVariable* Variable)
{
    FWorldPartitionStreaming::ApplyLoadingRangeDefaults(Variable->GetString());
}
void OnLoadingRangeOverridesChanged(IConsoleVariable* Variable)
{
    FWorldPartitionStreaming::ApplyLoadingRangeOverrides(Variable->GetString());
}

TAutoConsoleVariable<FString> CVarPlatformLoadingRangeDefaults("ov.WorldPartition.PlatformLoadingRangeDefaults", "",
                                                               "WorldPartition LoadingRange, syntax: \"MainGrid=2000;City=1000;...\"");
TAutoConsoleVariable<FString> CVarPlatformLoadingRangeOverrides("ov.WorldPartition.PlatformLoadingRangeOverrides", "",
                                                                "Override WorldPartition LoadingRange, syntax: \"MainGrid=2000;City=1000;...\"");
// The handles are never read; defining them performs the registration at start-up. They must stay
// below the two variables, since objects in one source file are initialised in order of
// definition.
[[maybe_unused]] const FDelegateHandle GLoadingRangeDefaultsChanged = CVarPlatformLoadingRangeDefaults->OnChanged().AddStatic(&OnLoadingRangeDefaultsChanged);
[[maybe_unused]] const FDelegateHandle GLoadingRangeOverridesChanged = CVarPlatformLoadingRangeOverrides->OnChanged().AddStatic(&OnLoadingRangeOverridesChanged);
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
std::set<const UWorld*>& HeldStreamingWorlds()
{
    static std::set<const UWorld*> Held;
    return Held;
}
// Erasing by address also keeps a later world allocated at the same address from inheriting these
// records.
[[maybe_unused]] const FDelegateHandle GStreamingSourcesTearDown = FWorldDelegates::OnWorldBeginTearDown().AddLambda([](UWorld* World) {
    StreamingSourceProviders().erase(World);
    FullCollectionRequests().erase(World);
    HeldStreamingWorlds().erase(World);
});
} // namespace

void FWorldPartitionStreaming::SetLoadingRangeOverride(FName Partition, int32 Range)
{
    FLoadingRangeTables& Tables = LoadingRanges();
    const auto [It, bAdded] = Tables.Active.try_emplace(Partition, Range);
    // On an empty table, setting 2000 moves the counter, 2000 again doesn't, and 1000 does. A new
    // entry of 0 is stored without moving it.
    if (bAdded ? Range != 0 : It->second != Range)
    {
        ++Tables.ChangeCounter;
    }
    It->second = Range;
}

void FWorldPartitionStreaming::ResetLoadingRangeOverride(FName Partition)
{
    FLoadingRangeTables& Tables = LoadingRanges();
    // A configured default goes back through the setter, so the counter moves only if the value
    // differs. Without one the entry is removed, and GetLoadingRange falls back to the partition's
    // own range.
    if (const auto Default = Tables.Defaults.find(Partition); Default != Tables.Defaults.end())
    {
        SetLoadingRangeOverride(Partition, Default->second);
    }
    else if (Tables.Active.erase(Partition) != 0)
    {
        ++Tables.ChangeCounter;
    }
}

std::optional<int32> FWorldPartitionStreaming::GetLoadingRangeOverride(FName Partition)
{
    const auto& Active = LoadingRanges().Active;
    const auto It = Active.find(Partition);
    return It == Active.end() ? std::nullopt : std::optional<int32>(It->second);
}

int32 FWorldPartitionStreaming::GetLoadingRange(const FRuntimePartitionStreamingData& Partition)
{
    return GetLoadingRangeOverride(Partition.Name).value_or(Partition.LoadingRange);
}

std::vector<std::pair<FName, int32>> FWorldPartitionStreaming::ListLoadingRanges()
{
    const auto& Active = LoadingRanges().Active;
    std::vector<std::pair<FName, int32>> List(Active.begin(), Active.end());
    // The hash table has no stable order, so names are compared as text.
    std::sort(List.begin(), List.end(), [](const auto& A, const auto& B) { return A.first.ToString() < B.first.ToString(); });
    return List;
}

uint32 FWorldPartitionStreaming::GetLoadingRangeChangeCounter() { return LoadingRanges().ChangeCounter; }

void FWorldPartitionStreaming::ApplyLoadingRangeDefaults(std::string_view Text)
{
    // Entries merge into the tables: a partition the new text leaves out keeps its earlier values.
    ForEachLoadingRangeEntry(Text, [](FName Partition, int32 Range) {
        auto& Defaults = LoadingRanges().Defaults;
        if (Range >= 0)
        {
            Defaults[Partition] = Range;
        }
        else
        {
            // "City=-1" removes the default yet still makes -1 the active range below; a later
            // reset then finds no default and erases that too.
            Defaults.erase(Partition);
        }
        SetLoadingRangeOverride(Partition, Range);
    });
}

void FWorldPartitionStreaming::ApplyLoadingRangeOverrides(std::string_view Text)
{
    // Defaults stays untouched, so a reset can undo an override.
    ForEachLoadingRangeEntry(Text, [](FName Partition, int32 Range) { SetLoadingRangeOverride(Partition, Range); });
}

void FWorldPartitionStreaming::ResetAllLoadingRangeOverrides()
{
    LoadingRanges().Defaults.clear();
    LoadingRanges().Active.clear();
}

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
        // Entries of destroyed components are swept out in the same pass, whichever source is
        // being removed.
        std::erase_if(It->second, [Source](const auto& Entry) { return !Entry.IsValid() || Entry.Get() == Source; });
    }
}

bool FWorldPartitionStreaming::IsStreamingSourceProviderRegistered(const UWorld* World, const UWorldPartitionStreamingSourceComponent* Source)
{
    const auto It = StreamingSourceProviders().find(World);
    // Validity is tested before the pointers are compared, so a dead entry never matches.
    return Source && It != StreamingSourceProviders().end() &&
           std::any_of(It->second.begin(), It->second.end(), [Source](const auto& Entry) { return Entry.IsValid() && Entry.Get() == Source; });
}

void FWorldPartitionStreaming::RequestFullGarbageCollectionAfterNextStreamingFlush(UWorld* World)
{
    if (World)
    {
        // A set, so repeated requests before the flush count as one and a single consume clears
        // them.
        FullCollectionRequests().insert(World);
    }
}

bool FWorldPartitionStreaming::IsFullGarbageCollectionRequested(const UWorld* World) { return FullCollectionRequests().count(World) != 0; }

void FWorldPartitionStreaming::ConsumeFullGarbageCollectionRequest(UWorld* World) { FullCollectionRequests().erase(World); }

bool FWorldPartitionStreaming::IsStreamingCompleted(const UWorld* World)
{
    return World && World->IsStreamingCompleted() && !HeldStreamingWorlds().contains(World);
}

// Holds aren't counted: after two holds, one release lets the world complete again.
void FWorldPartitionStreaming::HoldStreamingForTesting(const UWorld* World, bool bHold)
{
    if (bHold)
    {
        HeldStreamingWorlds().insert(World);
    }
    else
    {
        HeldStreamingWorlds().erase(World);
    }
}
