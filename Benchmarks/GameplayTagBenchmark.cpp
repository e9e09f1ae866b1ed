// Hierarchical tag tests against a container, the test characters and abilities make every frame:
// the tag tree's interned parent lists against the straightforward text form (dotted-prefix checks of
// string copies). Release build (the README's build/bench): build/bench/Benchmarks/GameplayTagBenchmark prints
// the ratio last.
#include "BenchmarkRatio.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelGameplayTags.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// A character's owned tags: a dozen states and inputs.
std::vector<FGameplayTag> OwnedTags()
{
    std::vector<FGameplayTag> Tags;
    for (const FNativeGameplayTag* Native : FNativeGameplayTag::GetRegisteredNativeTags())
    {
        if (Native->GetTagNameText().substr(0, 16) == "Character.State." && Tags.size() < 12)
        {
            Tags.push_back(Native->GetTag());
        }
    }
    return Tags;
}

// The queries: parents and leaves, some present and some not.
std::vector<FGameplayTag> QueryTags()
{
    std::vector<FGameplayTag> Tags;
    for (const char* Name : {"Character", "Character.State", "Combat", "Player.Input.Sprint", "Character.State.Stun", "Abilities"})
    {
        Tags.push_back(FGameplayTag::RequestGameplayTag(FName(Name), false));
    }
    return Tags;
}

// Baseline: tags as their text, a match being equality or a dotted prefix.
bool TextMatches(const std::vector<std::string>& Owned, const std::string& Query)
{
    for (const std::string& Tag : Owned)
    {
        if (Tag == Query || (Tag.size() > Query.size() && Tag.compare(0, Query.size(), Query) == 0 && Tag[Query.size()] == '.'))
        {
            return true;
        }
    }
    return false;
}

void BM_TagTree(benchmark::State& State)
{
    FGameplayTagContainer Container;
    for (const FGameplayTag& Tag : OwnedTags())
    {
        Container.AddTag(Tag);
    }
    const std::vector<FGameplayTag> Queries = QueryTags();
    for (auto _ : State)
    {
        int32 Hits = 0;
        for (const FGameplayTag& Query : Queries)
        {
            Hits += Container.HasTag(Query) ? 1 : 0;
        }
        benchmark::DoNotOptimize(Hits);
    }
}

void BM_TextPrefixBaseline(benchmark::State& State)
{
    std::vector<std::string> Owned;
    for (const FGameplayTag& Tag : OwnedTags())
    {
        Owned.push_back(Tag.ToString());
    }
    std::vector<std::string> Queries;
    for (const FGameplayTag& Tag : QueryTags())
    {
        Queries.push_back(Tag.ToString());
    }
    for (auto _ : State)
    {
        int32 Hits = 0;
        for (const std::string& Query : Queries)
        {
            Hits += TextMatches(Owned, Query) ? 1 : 0;
        }
        benchmark::DoNotOptimize(Hits);
    }
}

BENCHMARK(BM_TagTree);
BENCHMARK(BM_TextPrefixBaseline);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"tag tree vs text prefix baseline", "BM_TagTree", "BM_TextPrefixBaseline"}});
}
