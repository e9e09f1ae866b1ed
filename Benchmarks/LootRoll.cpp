// The loot roll: GenerateItemLoot on a generated table chain (a parent and a child, 20 sets of 10 groups of 25
// entries, rarity pools, full histories), per roll; and the weighted pick with history damping and pity over 1,000
// candidates against std::discrete_distribution built and sampled over the same weights for each pick.
#include "BenchmarkRatio.h"
#include "InventorySubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Loot/LootPick.h"
#include "Loot/LootRarityPoolsDataAsset.h"
#include "Loot/LootTableDataAsset.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Object/Object.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Times single picks and whole loot rolls on generated data. FPickFixture builds the same seeded
// candidates for the two pick benchmarks, so these differ in how they pick and not in what they
// pick from, and main compares their times. BM_GenerateItemLoot makes its own items, rarity pools
// and tables, hands the pools to the subsystem before its loop, then rolls the child table once
// per iteration; it has no baseline to be compared with.
constexpr int32 CandidateCount = 1000;

struct FPickFixture
{
    FPickFixture()
    {
        for (int32 Index = 0; Index < 16; ++Index)
        {
            auto* Item = NewObject<UItemWeaponDataAsset>();
            Item->ItemID = FName(QS::Printf("Bench_%d", Index));
            Items.push_back(Item);
        }
        // The fixed seed gives both pick benchmarks identical weights and slots; std::mt19937
        // yields the same sequence for a seed on any platform.
        std::mt19937 Random(3);
        for (int32 Index = 0; Index < CandidateCount; ++Index)
        {
            FLootCandidate Candidate;
            // Sixteen items are spread over the candidates, so each stands behind 62 or 63 of
            // them: candidate 35 gets Items[3], which is also in the history.
            Candidate.Item = Items[size_t(Index) % Items.size()];
            Candidate.Weight = 0.5f + float(Random() % 100) / 10.0f;
            Candidate.SlotMask = 1u << (Random() % 18);
            // Eleven candidates qualify: 0, 97, 194 and so on up to 970.
            Candidate.bPity = Index % 97 == 0;
            Candidates.push_back(Candidate);
        }
        HistoryItems = {Items[0], Items[1], Items[2], Items[3]};
        HistoryMasks = {1u << 6, 1u << 2};
    }
    FLootHistoryView History() const { return {HistoryItems, HistoryMasks, 0.3f, 0.9f}; }
    std::vector<UItemBaseDataAsset*> Items;
    std::vector<FLootCandidate> Candidates;
    std::vector<const UItemBaseDataAsset*> HistoryItems;
    std::vector<uint32> HistoryMasks;
};

void BM_LootPick(benchmark::State& State)
{
    FPickFixture Fixture;
    const FLootHistoryView History = Fixture.History();
    // Made once, before the loop, so successive picks draw on along one stream instead of
    // repeating the first draw.
    FRandomStream Stream(11);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(LootPick::PickCandidate(Fixture.Candidates, History, Stream));
    }
}

void BM_DiscreteDistributionPick(benchmark::State& State)
{
    FPickFixture Fixture;
    const FLootHistoryView History = Fixture.History();
    std::vector<float> Weights(Fixture.Candidates.size());
    std::mt19937 Engine(11);
    for (auto _ : State)
    {
        // The same damped weights, then a distribution built and sampled for the pick, and again for the pity pick.
        LootPick::DampedWeights(Fixture.Candidates, History, Weights);
        std::discrete_distribution<int32> Default(Weights.begin(), Weights.end());
        benchmark::DoNotOptimize(Default(Engine));
        // Candidates without pity keep their place with a weight of zero, so an index drawn here
        // still names the same candidate as in Weights.
        std::vector<float> Pity(Weights.size());
        for (size_t Index = 0; Index < Weights.size(); ++Index)
            Pity[Index] = Fixture.Candidates[Index].bPity ? Weights[Index] : 0.0f;
        std::discrete_distribution<int32> PityPick(Pity.begin(), Pity.end());
        benchmark::DoNotOptimize(PityPick(Engine));
    }
}

void BM_GenerateItemLoot(benchmark::State& State)
{
    auto* Inventories = NewObject<UInventorySubsystem>();
    std::vector<UItemWeaponDataAsset*> Items;
    for (int32 Index = 0; Index < 250; ++Index)
    {
        auto* Item = NewObject<UItemWeaponDataAsset>();
        Item->ItemID = FName(QS::Printf("Loot_%d", Index));
        // Rarities cycle through 2 to 7, the range the setting below gives probabilities for: item
        // 0 gets 2, item 5 gets 7, item 6 gets 2 again.
        Item->ItemRarity = EItemRarityType(2 + Index % 6);
        Items.push_back(Item);
    }
    const FGameplayTag Pool;
    auto* Pools = NewObject<ULootRarityPoolsDataAsset>();
    FLootRaritySetting Setting;
    Setting.MaxPlayerLevel = 100;
    for (int32 Rarity = 2; Rarity <= 7; ++Rarity)
        Setting.RarityProbabilities[EItemRarityType(Rarity)] = 1.0f / float(Rarity);
    // Stored under the same tag that the groups carry in RarityPool. The setting is copied in, so
    // its probabilities must be filled before this line.
    Pools->Pools[Pool].RegionRarityPools[FGameplayTag()].RaritySettings.push_back(Setting);
    Inventories->SetLootRarityPools(Pools);
    const auto MakeTable = [&](ULootTableDataAsset* Parent) {
        auto* Table = NewObject<ULootTableDataAsset>();
        Table->InheritLootTable = Parent;
        FLootTableLevelSetConfig LevelSet;
        LevelSet.CurrencySpawnChance = 0.5f;
        for (int32 Set = 0; Set < 20; ++Set)
        {
            FLootTableSetConfig Config;
            Config.MinItems = 1;
            Config.MaxItems = 2;
            for (int32 Group = 0; Group < 10; ++Group)
            {
                FLootTableItemGroup Items25;
                Items25.RarityPool = Pool;
                for (int32 Entry = 0; Entry < 25; ++Entry)
                {
                    FLootTableItemConfig Item;
                    // Group 3, entry 4 takes item 79; the ten groups of a set thus cover the 250
                    // items once each.
                    Item.Item = Items[size_t(Group * 25 + Entry)];
                    Items25.LootTableItems.push_back(Item);
                }
                Config.LootTableGroups.push_back(Items25);
            }
            LevelSet.LootTableSets.push_back(Config);
        }
        Table->LootTableLevelSets.push_back(LevelSet);
        return Table;
    };
    // The inner call runs first and makes the parent, which inherits from nothing; each of the two
    // tables holds 5,000 entries.
    ULootTableDataAsset* Child = MakeTable(MakeTable(nullptr));
    std::map<FName, bool> Options;
    uint32 Storage = 1;
    for (auto _ : State)
    {
        std::map<FItemHandle, int32> Output;
        FLootGenerationData Data;
        Data.LootTable = Child;
        Data.Output = &Output;
        Data.Options = &Options;
        // The id moves on with each roll, so consecutive rolls do not share a storage.
        Data.StorageId = Storage++;
        Inventories->GenerateItemLoot(Data);
        benchmark::DoNotOptimize(Output.size());
    }
}

BENCHMARK(BM_LootPick);
BENCHMARK(BM_DiscreteDistributionPick);
BENCHMARK(BM_GenerateItemLoot)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    // The strings must match the names BENCHMARK registers, which are the function names; renaming
    // a function means changing its string too.
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"weighted pick with history and pity vs std::discrete_distribution (at least as fast)", "BM_LootPick",
                                        "BM_DiscreteDistributionPick", 1.0}});
}
