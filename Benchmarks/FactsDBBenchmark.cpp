// The facts database's reads and writes under quest-fact tags against the map a programmer would write for
// case-insensitive named integers (the name lower-cased per call). Release build (the README's build/bench):
// build/bench/Benchmarks/FactsDBBenchmark prints the ratio last.
#include "BenchmarkRatio.h"
#include "FactsDB.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

// Replays one fixed stream of 4,096 reads, writes and existence tests against UFactsDB by gameplay
// tag and against an unordered_map keyed by lower-cased name. Setup() builds the tags, their names
// and the stream on first use, and both benchmarks share that copy, so a stream index means the
// same fact on both sides. Each benchmark loads all 10,000 facts before its timed loop, then runs
// the whole stream once per iteration. The observer gives some facts a listener, and main pairs
// the two timings for the ratio.
class UBenchFactObserver : public UObject
{
    QS_CLASS(UBenchFactObserver, UObject)
public:
    void OnFact(FGameplayTag) { ++Calls; }
    int64 Calls = 0;
};
QS_IMPLEMENT_CLASS(UBenchFactObserver, "FactsDBBenchmark")

namespace
{
constexpr int32 NumFacts = 10'000;
constexpr int32 NumOperations = 4'096;

enum class EOp : uint8
{
    Get,
    Set,
    Exists,
};

struct FBenchSetup
{
    std::vector<FGameplayTag> Tags;
    std::vector<std::string> Names;
    // Tag index and operation: 60 % reads, 25 % writes, 15 % existence tests.
    std::vector<std::pair<int32, EOp>> Stream;
};

const FBenchSetup& Setup()
{
    // A local static: the tags are registered once, on the first benchmark's call rather than
    // before main, and outside the timed loops.
    static const FBenchSetup Built = [] {
        FBenchSetup S;
        static const char* const Words[] = {"hands_on", "door", "met_priest", "bell", "found_key", "x", "ritual_started", "ab"};
        UGameplayTagsManager& Manager = UGameplayTagsManager::Get();
        for (int32 I = 0; I < NumFacts; ++I)
        {
            // "m.q.NNN.f.word", 12 to 30 characters.
            char Text[48];
            std::snprintf(Text, sizeof(Text), "m.q.%03d.f.%s%d", I % 1000, Words[I % 8], I / 1000);
            S.Names.emplace_back(Text);
            S.Tags.push_back(Manager.AddTag(Text, "", EGameplayTagSourceType::DefaultTagList, FName("FactsDBBenchmark")));
        }
        std::mt19937 Random(1234);
        std::uniform_int_distribution<int32> Pick(0, NumFacts - 1);
        std::uniform_int_distribution<int32> Percent(0, 99);
        for (int32 I = 0; I < NumOperations; ++I)
        {
            const int32 P = Percent(Random);
            // P runs from 0 to 99: 0-59 read, 60-84 write, 85-99 test existence.
            S.Stream.emplace_back(Pick(Random), P < 60 ? EOp::Get : P < 85 ? EOp::Set : EOp::Exists);
        }
        return S;
    }();
    return Built;
}

void BM_FactsDB(benchmark::State& State)
{
    const FBenchSetup& S = Setup();
    UFactsDB* Facts = NewObject<UFactsDB>();
    UBenchFactObserver* Observer = NewObject<UBenchFactObserver>();
    for (int32 I = 0; I < NumFacts; ++I)
    {
        Facts->FactSetInt(S.Tags[size_t(I)], I);
        // Facts 0, 100, 200 and so on are observed, 100 in all, so about one write in a hundred
        // hits an observed fact.
        if (I % 100 == 0)
        {
            Facts->AddFactObserver(S.Tags[size_t(I)], FFactObserverDelegate::Create(Observer, FName("OnFact"), &UBenchFactObserver::OnFact));
        }
    }
    for (auto _ : State)
    {
        int64 Sum = 0;
        for (const auto& [Index, Op] : S.Stream)
        {
            const FGameplayTag& Tag = S.Tags[size_t(Index)];
            switch (Op)
            {
            case EOp::Get: Sum += Facts->FactGetInt(Tag); break;
            // The running sum ties each write to the reads before it; the cast keeps its low 32
            // bits. The baseline has to write by the same rule, or the two sides stop doing equal
            // work.
            case EOp::Set: Facts->FactSetInt(Tag, int32(Sum)); break;
            case EOp::Exists: Sum += Facts->FactDoesExist(Tag) ? 1 : 0; break;
            }
        }
        benchmark::DoNotOptimize(Sum);
    }
    // The framework can call this function several times while it settles the iteration count.
    // Each call makes its own pair of objects, so the pair is given up here.
    Facts->MarkAsGarbage();
    Observer->MarkAsGarbage();
}

// Baseline: the tag's name text lower-cased per call, in a map of strings.
void BM_LowerCasedMapBaseline(benchmark::State& State)
{
    const FBenchSetup& S = Setup();
    std::unordered_map<std::string, int32> Facts;
    const auto Lower = [](const std::string& Name) {
        std::string Key = Name;
        // The generated names hold no capitals, so the text stays the same, but each call still
        // pays for the copy and the scan.
        std::transform(Key.begin(), Key.end(), Key.begin(), [](char C) { return char(C >= 'A' && C <= 'Z' ? C + 32 : C); });
        return Key;
    };
    for (int32 I = 0; I < NumFacts; ++I)
    {
        Facts[Lower(S.Names[size_t(I)])] = I;
    }
    for (auto _ : State)
    {
        int64 Sum = 0;
        for (const auto& [Index, Op] : S.Stream)
        {
            const std::string& Name = S.Names[size_t(Index)];
            switch (Op)
            {
            case EOp::Get:
            {
                const auto Found = Facts.find(Lower(Name));
                Sum += Found == Facts.end() ? 0 : Found->second;
                break;
            }
            case EOp::Set: Facts[Lower(Name)] = int32(Sum); break;
            case EOp::Exists: Sum += Facts.contains(Lower(Name)) ? 1 : 0; break;
            }
        }
        benchmark::DoNotOptimize(Sum);
    }
}

BENCHMARK(BM_FactsDB);
BENCHMARK(BM_LowerCasedMapBaseline);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"facts database vs lower-cased string map", "BM_FactsDB", "BM_LowerCasedMapBaseline", 1.1}});
}
