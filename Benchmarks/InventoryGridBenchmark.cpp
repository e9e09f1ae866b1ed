// A full refresh of the item grid over 200 and 2,000 items (a quarter of them stacks, five item types, two
// loadouts) in each sort mode, against a baseline that builds the same tile list (the same filter and order,
// padded to whole rows of six) as plain records in a std::vector sorted with std::sort. The grid reuses its list
// items and sorts once; a refresh that made an object per tile or sorted per change would cost several times more.
#include "BenchmarkRatio.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "UI/InventoryTileView.h"
#include "UI/TiledInventoryView.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/Actor.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/WidgetTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

// Times a full refresh of a tiled inventory view against a hand-written pass that rebuilds the
// same ordered list from plain records. GridOf starts one engine and builds one FGrid per item
// count on first request, so both benchmarks measure the same inventory. The FGrid constructor
// fills the inventory, refreshes the view once and copies what it lists into Sources, which the
// baseline then reads; a grid whose list has an unexpected length makes both benchmarks skip. The
// generated benchmark names tie each pair together in main.
class AInventoryGridBenchActor : public AActor
{
    QS_CLASS(AInventoryGridBenchActor, AActor)
public:
    AInventoryGridBenchActor()
    {
        Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
        Inventory->bUseFallbackInventory = true;
        Inventory->EquipmentSlots[EEquipmentSlotType::Weapon] = nullptr;
        Inventory->EquipmentSlots[EEquipmentSlotType::Chest] = nullptr;
    }
    UInventoryComponent* Inventory = nullptr;
};
QS_IMPLEMENT_CLASS(AInventoryGridBenchActor, "InventoryGridBenchmark")

namespace
{
// The asset manager finds the item records of the inventory tests' content.
constexpr const char* GridBenchItemScan =
    "[/Script/Engine.AssetManagerSettings]\n"
    "+PrimaryAssetTypesToScan=(PrimaryAssetType=\"QS_ItemAsset\",AssetBaseClass=\"/Script/VantrelInventory.ItemBaseDataAsset\","
    "bHasBlueprintClasses=False,Directories=((Path=\"/Game/Items\")))\n";

// The plain record the baseline sorts: the grid's sort key of an item, or a padding cell.
struct FGridRecord
{
    // Key.Name points at the Name string inside an FSourceRecord, so a record is valid only while
    // Sources stays unchanged.
    FInventoryGridSortKey Key;
    bool bPadding = false;
};

// What the baseline needs of one listed item, resolved once at setup so that the timed loop
// repeats neither the asset lookup nor the name conversion.
struct FSourceRecord
{
    const UItemBaseDataAsset* Item = nullptr;
    FItemHandle Handle = InvalidItemHandle;
    uint8 Level = 0;
    int32 Instance = 0;
    FString Name;
};

// The engine on the inventory tests' content, started once for the program.
struct FGridEngine
{
    // The scan rules and the content root are set before the rescan that uses them, and all of it
    // comes before the loop starts and loads the map.
    FGridEngine()
    {
        FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Platform/TestSupport/Project"));
        FConfigCache::Get().Reset();
        FConfigCache::Get().SetFileText("Game", GridBenchItemScan);
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelInventory/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        FString Error;
        if (!Loop.Init("", Error) || !Loop.LoadMap("/Game/Maps/Empty", Error))
        {
            std::fprintf(stderr, "the engine did not start: %s\n", Error.c_str());
            // World and Inventories stay null here; the FGrid constructor tests Inventories and
            // gives up before it touches World.
            return;
        }
        Loop.TickFrames(3);
        World = Loop.GetEngine()->GetGameWorld();
        Inventories = World->GetGameInstance()->GetSubsystem<UInventorySubsystem>();
        // Done once, before any grid adds items. Grids of different counts then share this one
        // persistent record, so its handle tables cover the items of all of them.
        Inventories->ResetPersistentData();
    }
    ~FGridEngine() { Loop.Exit(); }
    FEngineLoop Loop;
    UWorld* World = nullptr;
    UInventorySubsystem* Inventories = nullptr;
};

class FGrid
{
public:
    FGrid(FGridEngine& Engine, int32 Count) : Inventories(Engine.Inventories)
    {
        if (!Inventories)
        {
            return;
        }
        auto* Actor = Engine.World->SpawnActor<AInventoryGridBenchActor>(AInventoryGridBenchActor::StaticClass(), FTransform());
        Inventory = Actor->Inventory;
        // The component has to be ready before Fill adds items to it.
        if (!Inventory->IsReady())
        {
            Inventory->HandlePostGameReady();
        }
        Fill(Count);
        View = NewObject<UTiledInventoryView>(Inventory);
        View->WidgetTree = NewObject<UWidgetTree>(View);
        View->WidgetTree->RootWidget = View->WidgetTree->ConstructWidget<UInventoryTileView>(UInventoryTileView::StaticClass(), "InventoryTileView");
        View->Setup(Inventory);
        View->AddToViewport();
        // A filter holding None lets every type through except Currency, as the baseline's own
        // test below spells out.
        FItemFilterTypeRow All;
        All.FilteredItemTypes = {EItemType::None};
        View->SetItemFilter(All);
        // This refresh produces the list that Sources is copied from, so it must follow both Fill
        // and the filter.
        View->RefreshDisplayedItems();
        for (const UInventoryUIListItem* ListItem : View->GetInventoryItemList())
        {
            uint8 Level = 0;
            const UItemBaseDataAsset* Item = Inventories->GetAssetForItem(ListItem->ItemHandle, Level);
            Sources.push_back({Item, ListItem->ItemHandle, Level, ListItem->ItemInstanceIdx, Item->GetItemName().ToString()});
        }
        // The worn coat of the current loadout is withheld.
        bStarted = int32(Sources.size()) == Count - 1;
        if (!bStarted)
        {
            std::fprintf(stderr, "the grid lists %zu items of %d\n", Sources.size(), Count);
        }
    }

    // A quarter stacks (three each), the rest single copies of weapons, garments, valuables and junk; each entry its
    // own level, so its own handle. A sword and a garment are worn, each in one loadout.
    void Fill(int32 Count)
    {
        // Index % 4 == 0 picks a stack, and Index / 4 alternates the two stack items: 0 is a
        // potion, 4 a scrap, 8 a potion again, one level higher. Index - Index / 4 is the running
        // number of the other entries: index 5 gives 4, which is TestJunk at level 0.
        const char* Stacks[] = {"TestPotion", "TestScrap"};
        const char* Singles[] = {"TestSword", "TestBlade", "TestCoat", "TestRing", "TestJunk", "TestShirt", "TestGloves", "TestBand", "TestChest"};
        for (int32 Index = 0; Index < Count; ++Index)
        {
            const bool bStack = Index % 4 == 0;
            const char* Id = bStack ? Stacks[(Index / 4) % 2] : Singles[(Index - Index / 4) % 9];
            // Levels must fit in a uint8. With 2,000 items the highest are 249 for stacks and 166
            // for singles; from index 2048 on a stack level would reach 256, wrap to 0 and repeat
            // a handle already in use.
            const int32 Level = bStack ? Index / 8 : (Index - Index / 4) / 9;
            const FItemHandle Handle = Inventories->GetItemHandle(Inventories->GetItemDataById(FName(Id)), uint8(Level));
            Inventory->AddItems({{Handle, bStack ? 3 : 1}}, true);
        }
        const FItemHandle Sword = Inventories->GetItemHandle(Inventories->GetItemDataById(FName("TestSword")), 0);
        // The same item and level that index 2 added.
        const FItemHandle Coat = Inventories->GetItemHandle(Inventories->GetItemDataById(FName("TestCoat")), 0);
        Inventory->TryEquipItem(Coat, false, false);
        Inventory->SetActiveLoadout(1);
        Inventory->TryEquipItem(Sword, false, false);
        // Makes the coat's loadout the current one again, which the expected list length in the
        // constructor depends on.
        Inventory->SetActiveLoadout(0);
    }

    UInventorySubsystem* Inventories = nullptr;
    UInventoryComponent* Inventory = nullptr;
    UTiledInventoryView* View = nullptr;
    std::vector<FSourceRecord> Sources;
    // True only when the view listed exactly one item fewer than was added, such as 199 of 200.
    // Both benchmarks check it before they use View or Sources.
    bool bStarted = false;
};

FGrid& GridOf(int32 Count)
{
    // Constructed before Grids and therefore destroyed after it, so the engine loop exits only
    // once the grids are gone.
    static FGridEngine Engine;
    static std::map<int32, std::unique_ptr<FGrid>> Grids;
    // Indexing inserts a null pointer for a count not seen before; the reference lets the code
    // below fill that same entry.
    std::unique_ptr<FGrid>& Grid = Grids[Count];
    if (!Grid)
    {
        Grid = std::make_unique<FGrid>(Engine, Count);
    }
    return *Grid;
}

void BM_GridRefresh(benchmark::State& State)
{
    FGrid& Grid = GridOf(int32(State.range(0)));
    if (!Grid.bStarted)
    {
        State.SkipWithError("the grid did not start");
        return;
    }
    // The view is shared by the runs of all sort modes, so each run sets its own mode, outside the
    // timed loop.
    Grid.View->SetSortingMode(EItemSortMode(State.range(1)));
    for (auto _ : State)
    {
        Grid.View->RefreshDisplayedItems();
        benchmark::DoNotOptimize(Grid.View->GetDisplayedItemList().data());
    }
    // Counts the items added, one more than the view lists. The baseline uses the same figure, so
    // the two rates compare directly.
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_PlainRecordsBaseline(benchmark::State& State)
{
    FGrid& Grid = GridOf(int32(State.range(0)));
    if (!Grid.bStarted)
    {
        State.SkipWithError("the grid did not start");
        return;
    }
    const EItemSortMode Mode = EItemSortMode(State.range(1));
    const FItemFilterTypeRow& Filter = Grid.View->GetItemFilter();
    const UInventoryComponent* Inventory = Grid.Inventory;
    const FInventoryPersistentData& Data = Grid.Inventories->GetPersistentData();
    // These three vectors live outside the loop and keep their capacity, so later iterations
    // refill memory that is already allocated.
    std::vector<FGridRecord> Records;
    std::vector<int32> Ranks;
    std::vector<int32> Quantities;
    const FInventoryStorageState& Storage = *Inventory->GetStorage();
    for (auto _ : State)
    {
        Records.clear();
        // Handles serve as indexes into both tables, so these are sized by the whole shared handle
        // table, not by this grid's items. A rank of -1 marks a handle that was never acquired.
        Ranks.assign(Data.ItemHandleEntries.size(), -1);
        Quantities.assign(Data.ItemHandleEntries.size(), 0);
        // Inverts the acquisition list from position to handle: handles 5, 2 in that order give
        // Ranks[5] = 0 and Ranks[2] = 1.
        for (size_t Rank = 0; Rank < Data.AcquiredItemHandles.size(); ++Rank)
            Ranks[size_t(Data.AcquiredItemHandles[Rank])] = int32(Rank);
        // Adds up the quantities, since one handle may fill several stacks.
        for (size_t Stack = 0; Stack < Storage.ItemHandles.size(); ++Stack)
            Quantities[size_t(Storage.ItemHandles[Stack])] += Storage.ItemQuantities[Stack];
        for (const FSourceRecord& Source : Grid.Sources)
        {
            const UItemBaseDataAsset& Item = *Source.Item;
            // Currency is dropped even under a filter that holds None.
            if (Item.ItemType == EItemType::Currency || !(Filter.FilteredItemTypes.contains(Item.ItemType) || Filter.FilteredItemTypes.contains(EItemType::None)))
                continue;
            FGridRecord Record;
            FInventoryGridSortKey& Key = Record.Key;
            Key.Name = &Source.Name;
            Key.Handle = Source.Handle;
            Key.Instance = Source.Instance;
            Key.Acquired = Ranks[size_t(Source.Handle)];
            // Value and weight rank by the total held, so a stackable item counts its whole
            // quantity and any other item counts as one.
            const double Stack = Item.CheckItemProperty(EItemProperty::IsStackable) ? double(Quantities[size_t(Source.Handle)]) : 1.0;
            switch (Mode)
            {
            case EItemSortMode::New:
                Key.Primary = UTiledInventoryView::GetNewSortCategory(Item.ItemType);
                // Negated so that later acquisitions get smaller keys: rank 7 gives -7, rank 0
                // gives 0, and a handle never acquired gives 1, behind them all.
                Key.Secondary = -double(Key.Acquired);
                break;
            case EItemSortMode::Name:
                // Not negated, unlike the other keys, so a lower level gives a smaller key.
                // Primary keeps its default in this mode.
                Key.Secondary = Source.Level;
                break;
            case EItemSortMode::Value:
                Key.Primary = -double(Item.GetSellCost(Inventory, Source.Level)) * Stack;
                break;
            case EItemSortMode::Weight:
                // Negated so that heavier totals get smaller keys: three pieces of weight 2 give
                // -6, below a single piece of weight 5 at -5.
                Key.Primary = -double(Item.ItemWeight) * Stack;
                break;
            case EItemSortMode::Rarity:
                Key.Primary = -double(Item.ItemRarity);
                break;
            }
            Records.push_back(Record);
        }
        // Uses the view's own comparison, so both sides order by the same rule and differ only in
        // how they store and move the entries.
        std::sort(Records.begin(), Records.end(),
                  [Mode](const FGridRecord& A, const FGridRecord& B) { return UTiledInventoryView::SortsBefore(Mode, A.Key, B.Key); });
        const size_t Real = Records.size();
        // Fills up to at least 36 cells, six rows of six, and beyond that to a whole row: 20
        // records get 16 more, 199 leave a remainder of 1 and get 5 more, 204 get none.
        const size_t Padding = Real < 36 ? 36 - Real : (Real % 6 ? 6 - Real % 6 : 0);
        FGridRecord Empty;
        Empty.bPadding = true;
        // Appended after the sort, so a padding cell, whose key was never filled in, does not
        // reach the comparison.
        Records.insert(Records.end(), Padding, Empty);
        benchmark::DoNotOptimize(Records.data());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

// Modes 0 to 4 are cast straight to EItemSortMode, and main labels them New, Name, Value, Weight
// and Rarity in that order. Reordering the enum would make those labels wrong.
void GridArguments(benchmark::internal::Benchmark* Benchmark)
{
    for (int64 Count : {200, 2000})
        for (int64 Mode = 0; Mode < 5; ++Mode)
            Benchmark->Args({Count, Mode});
}

BENCHMARK(BM_GridRefresh)->Apply(GridArguments);
BENCHMARK(BM_PlainRecordsBaseline)->Apply(GridArguments);
} // namespace

// The quoted names must match the registered function plus its count and mode, as in
// BM_GridRefresh/2000/3. The row at 200 items carries no limit; the others allow 1.5 times the
// baseline's time.
int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"grid refresh at 200, New: grid vs plain records", "BM_GridRefresh/200/0", "BM_PlainRecordsBaseline/200/0"},
                                       {"grid refresh at 2,000, New (at most 1.5)", "BM_GridRefresh/2000/0", "BM_PlainRecordsBaseline/2000/0", 1.5},
                                       {"grid refresh at 2,000, Name (at most 1.5)", "BM_GridRefresh/2000/1", "BM_PlainRecordsBaseline/2000/1", 1.5},
                                       {"grid refresh at 2,000, Value (at most 1.5)", "BM_GridRefresh/2000/2", "BM_PlainRecordsBaseline/2000/2", 1.5},
                                       {"grid refresh at 2,000, Weight (at most 1.5)", "BM_GridRefresh/2000/3", "BM_PlainRecordsBaseline/2000/3", 1.5},
                                       {"grid refresh at 2,000, Rarity (at most 1.5)", "BM_GridRefresh/2000/4", "BM_PlainRecordsBaseline/2000/4", 1.5}});
}
