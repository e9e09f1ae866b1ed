// The voxel grid's chunks and layers: where a chunk takes its place, which layers may be switched and how, what a
// chunk gives the navigation build, and the rebuild a switch asks for, on a Recast mesh at the end.
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/DataLayerManager.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/NavRelevantInterface.h"
#include "OstraNavigationGridSubsystem.h"
#include "OstraNavigationVoxelChunk.h"
#include "OstraNavigationVoxelExportComponent.h"
#include "OstraNavigationVoxelGrid.h"

#include <gtest/gtest.h>

namespace
{
// Ids tie a chunk's boxes to a registry entry. The names cannot do it, as SpawnChunk calls every
// layer "Layer".
const FGuid Switched(1, 0, 0, 1);
const FGuid Synced(2, 0, 0, 2);
const FGuid Inert(3, 0, 0, 3);
const FGuid Crossing(4, 0, 0, 4);

class NavigationVoxelGridTest : public FEngineTest
{
protected:
    // The base set-up has to run first because World() is used straight after it. A failed
    // assertion here keeps the test body from running, so the tests use Navigation without
    // checking it.
    void SetUp() override
    {
        FEngineTest::SetUp();
        Navigation = UNavigationSystemV1::GetCurrent(World());
        ASSERT_NE(Navigation, nullptr);
    }
    // A grid with a layer of each kind: switched by code (off at first), synced with a data layer, and one that can
    // never affect navigation.
    AOstraNavigationVoxelGrid* SpawnGrid(const UDataLayerAsset* Asset = nullptr)
    {
        // Its registry is set before it begins play, as content sets it.
        auto* Grid = World()->SpawnActorDeferred<AOstraNavigationVoxelGrid>(nullptr, FTransform());
        struct FLayer
        {
            const char* Name;
            FGuid Id;
            bool bInitiallyEnabled, bSynced, bCanAffect;
            UClass* Area;
        };
        for (const FLayer& Layer : {FLayer{"Switched", Switched, false, false, true, UNavArea_Obstacle::StaticClass()}, FLayer{"Synced", Synced, false, true, true, nullptr},
                                    FLayer{"Inert", Inert, true, false, false, nullptr}})
        {
            // The reference is good only until the next emplace_back, which may move the entries,
            // so it is not kept beyond one pass of the loop.
            FOstraNavigationLayerRegistryEntry& Entry = Grid->LayerRegistry.emplace_back();
            Entry.Name = FName(Layer.Name);
            Entry.Id = Layer.Id;
            Entry.bInitiallyEnabledInRuntime = Layer.bInitiallyEnabled;
            Entry.bSyncWithDataLayer = Layer.bSynced;
            Entry.DataLayerAsset = Layer.bSynced ? Asset : nullptr;
            Entry.bCanEverAffectNavigation = Layer.bCanAffect;
            // Null means no override, and the layer's boxes then take the chunk's default area.
            Entry.AreaClassOverride = Layer.Area;
        }
        Grid->FinishSpawning(FTransform());
        return Grid;
    }
    // A chunk with one box per layer, 100 across about the chunk's origin.
    AOstraNavigationVoxelChunk* SpawnChunk(const FVector& Location, const std::vector<FGuid>& Layers = {})
    {
        auto* Chunk = World()->SpawnActor<AOstraNavigationVoxelChunk>(nullptr, FTransform(FRotator(), Location));
        UOstraNavigationVoxelExportComponent* Export = Chunk->VoxelExportComponent;
        for (const FGuid& Layer : Layers)
        {
            // In the chunk's local space: for a chunk at (1000, 1000, 0) the box covers 950 to
            // 1050 on x and y.
            const FBox Box(FVector(-50, -50, 0), FVector(50, 50, 40));
            Export->LocalCachedBoxesByLayer.push_back({FName("Layer"), Layer, {Box}});
            // The combined bounds are a field of their own and must be grown along with the boxes.
            // A chunk without layers adds nothing to them.
            Export->LocalCachedCombinedBounds += Box;
        }
        return Chunk;
    }
    static FNavigationRelevantData DataOf(const AOstraNavigationVoxelChunk* Chunk)
    {
        FNavigationRelevantData Data;
        Chunk->VoxelExportComponent->GetNavigationData(Data);
        return Data;
    }
    // Not owned; fetched anew from the world for each test.
    UNavigationSystemV1* Navigation = nullptr;
};

TEST_F(NavigationVoxelGridTest, AChunkTakesTheSquareUnderItsLocationAndACopyThereTakesItselfAway)
{
    AOstraNavigationVoxelGrid* Grid = SpawnGrid();
    Loop.Tick();
    EXPECT_EQ(World()->GetSubsystem<UOstraNavigationGridSubsystem>()->RegisteredGrid.Get(), Grid);
    EXPECT_EQ(AOstraNavigationVoxelGrid::GetVoxelGrid(World()), Grid);
    // The cases fit squares 2584 wide with coordinates rounded down: 2583 is still in square 0,
    // 2584 starts square 1 and 5168 square 2. At -1 the result is -1, where rounding toward zero
    // would give 0.
    const std::pair<FVector, FIntPoint> Cases[] = {
        {FVector(-1, -1, 0), FIntPoint(-1, -1)}, {FVector(2584, 0, 0), FIntPoint(1, 0)}, {FVector(2583, 5168, 0), FIntPoint(0, 2)}};
    for (const auto& [Location, Coords] : Cases)
    {
        AOstraNavigationVoxelChunk* Chunk = SpawnChunk(Location);
        EXPECT_EQ(Chunk->Coords, Coords) << Location;
        EXPECT_EQ(Grid->ChunkMap[Coords].Get(), Chunk) << Location;
    }

    AOstraNavigationVoxelChunk* First = Grid->ChunkMap[FIntPoint(1, 0)].Get();
    // 3000 / 2584 rounds down to 1 and 100 / 2584 to 0, so this chunk lands in the square that
    // First already holds.
    AOstraNavigationVoxelChunk* Copy = SpawnChunk(FVector(3000, 100, 0));
    // The copy is going to be destroyed, so its end is watched through a weak pointer; the raw one
    // must not be used after that.
    TWeakObjectPtr<AOstraNavigationVoxelChunk> WeakCopy(Copy);
    // The copy is hidden and stops colliding at once, though its removal comes later.
    EXPECT_TRUE(Copy->IsHidden());
    EXPECT_FALSE(Copy->GetActorEnableCollision());
    EXPECT_EQ(Grid->ChunkMap[FIntPoint(1, 0)].Get(), First);
    // 0.2 s is short of the 0.25 s delay, and the further 0.1 s passes it.
    Loop.TickSeconds(0.2);
    EXPECT_TRUE(WeakCopy.IsValid());
    Loop.TickSeconds(0.1);
    EXPECT_FALSE(WeakCopy.IsValid()) << "gone after 0.25 s";
    EXPECT_EQ(Grid->ChunkMap[FIntPoint(1, 0)].Get(), First) << "the copy's end leaves the first in place";

    First->Destroy();
    Loop.Tick();
    // The chunk that holds the square does clear its entry when it goes, unlike the copy above.
    EXPECT_FALSE(Grid->ChunkMap.contains(FIntPoint(1, 0)));
}

TEST_F(NavigationVoxelGridTest, OnlyALayerThatCodeMaySwitchIsSwitchedAndOnlyChunksWithItsBoxesAreRebuilt)
{
    AOstraNavigationVoxelGrid* Grid = SpawnGrid();
    AOstraNavigationVoxelChunk* Chunk = SpawnChunk(FVector(1000, 1000, 0), {Switched});
    Loop.Tick();
    // Dirty areas are counted from here because spawning may have added some. No tick follows in
    // this test, so a rebuild cannot empty the list between the checks.
    const size_t Before = Navigation->GetDirtyAreas().size();
    struct FCase
    {
        const char* Name;
        FGuid Layer;
        bool bAccepted;
    };
    // Three separate grounds for refusal: a layer that follows a data layer, an id that is in no
    // entry, and an entry barred from affecting navigation.
    const FCase Cases[] = {{"synced", Synced, false}, {"unknown", FGuid(9, 9, 9, 9), false}, {"never affects navigation", Inert, false}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Grid->SetLayerEnabledAtRuntime(Case.Layer, true), Case.bAccepted) << Case.Name;
    }
    // A refused call must not leave an override behind, or the layer would count as switched
    // later.
    EXPECT_TRUE(Grid->RuntimeLayerStateOverrides.empty());
    // The type is put back right after the check, since the switches further down need a game
    // world.
    World()->WorldType = EWorldType::Editor;
    EXPECT_FALSE(Grid->SetLayerEnabledAtRuntime(Switched, true)) << "outside a game world";
    World()->WorldType = EWorldType::Game;
    EXPECT_EQ(Navigation->GetDirtyAreas().size(), Before);

    // A layer whose boxes no chunk holds marks nothing dirty.
    FOstraNavigationLayerRegistryEntry Empty;
    // Only the id is set, so the switch being accepted also shows that an entry's default flags
    // allow it.
    Empty.Id = FGuid(5, 5, 5, 5);
    Grid->LayerRegistry.push_back(Empty);
    EXPECT_TRUE(Grid->SetLayerEnabledAtRuntime(Empty.Id, true));
    EXPECT_EQ(Navigation->GetDirtyAreas().size(), Before);

    EXPECT_TRUE(Grid->SetLayerEnabledAtRuntime(Switched, true));
    ASSERT_EQ(Navigation->GetDirtyAreas().size(), Before + 1);
    // A copy, because the list grows with the next switch and the bounds are compared once more at
    // the end.
    const FNavigationDirtyArea Dirty = Navigation->GetDirtyAreas().back();
    EXPECT_EQ(Dirty.Bounds, FBox(FVector(950, 950, 0), FVector(1050, 1050, 40)));
    EXPECT_EQ(Dirty.Flags, ENavigationDirtyFlag::DynamicModifier);
    EXPECT_TRUE(Grid->GetEnabledLayerIds().contains(Switched));
    EXPECT_TRUE(Grid->SetLayerEnabledAtRuntime(Switched, true)) << "applied again though nothing changed";
    // Setting the same state again still adds a dirty area; there is no early return for an
    // unchanged value.
    EXPECT_EQ(Navigation->GetDirtyAreas().size(), Before + 2);
    EXPECT_EQ(Chunk->VoxelExportComponent->GetNavigationBounds(), Dirty.Bounds);
}

TEST_F(NavigationVoxelGridTest, AChunkGivesOneModifierPerBoxOfEachEnabledLayerInItsArea)
{
    AOstraNavigationVoxelGrid* Grid = SpawnGrid();
    AOstraNavigationVoxelChunk* Chunk = SpawnChunk(FVector(0, 500, 0), {Switched, Synced, Inert});
    Loop.Tick();
    EXPECT_TRUE(DataOf(Chunk).Modifiers.Areas.empty()) << "switched off, not synced yet, never";
    ASSERT_TRUE(Grid->SetLayerEnabledAtRuntime(Switched, true));
    FNavigationRelevantData Data = DataOf(Chunk);
    ASSERT_EQ(Data.Modifiers.Areas.size(), 1u);
    EXPECT_EQ(Data.Modifiers.Areas[0].GetAreaClass().Get(), UNavArea_Obstacle::StaticClass()) << "the layer's own area";
    // The local box moved by the chunk's location (0, 500, 0), so y runs from 450 to 550.
    EXPECT_EQ(Data.Modifiers.Areas[0].GetBounds(), FBox(FVector(-50, 450, 0), FVector(50, 550, 40)));
    // Written straight into the overrides because SetLayerEnabledAtRuntime refuses a synced layer.
    // The next DataOf call sees it without a tick.
    Grid->RuntimeLayerStateOverrides[Synced] = true;
    Data = DataOf(Chunk);
    // Modifiers follow the order of the chunk's layers, so Switched is at 0 and Synced at 1. Inert
    // adds none although it is initially enabled.
    ASSERT_EQ(Data.Modifiers.Areas.size(), 2u);
    EXPECT_EQ(Data.Modifiers.Areas[1].GetAreaClass().Get(), UNavArea_Null::StaticClass()) << "the chunk's default area";

    // This location shares square (0, 0) with the chunk above, which makes it a copy due for
    // removal after 0.25 s. The test never ticks again, so it can still be read.
    AOstraNavigationVoxelChunk* Bare = SpawnChunk(FVector(100, 200, 0));
    EXPECT_TRUE(DataOf(Bare).Modifiers.Areas.empty());
    // With no boxes the bounds fall back to 1 each way about the location (100, 200, 0).
    EXPECT_EQ(Bare->VoxelExportComponent->GetNavigationBounds(), FBox(FVector(99, 199, -1), FVector(101, 201, 1)));
}

TEST_F(NavigationVoxelGridTest, ASyncedLayerFollowsItsDataLayersActivation)
{
    auto* Asset = NewObject<UDataLayerAsset>(GetTransientPackage(), UDataLayerAsset::StaticClass(), FName("DL_Market"));
    UDataLayerManager* Layers = World()->GetSubsystem<UDataLayerManager>();
    ASSERT_NE(Layers, nullptr);
    // Loaded is not enough to enable the layer; it has to be Activated.
    Layers->AddDataLayerInstance(*Asset, EDataLayerRuntimeState::Loaded);
    AOstraNavigationVoxelGrid* Grid = SpawnGrid(Asset);
    SpawnChunk(FVector(0, 0, 0), {Synced});
    Loop.TickFrames(3);
    EXPECT_TRUE(Grid->AreDataLayerEventsBound());
    EXPECT_FALSE(Grid->GetEnabledLayerIds().contains(Synced)) << "loaded but not activated";
    // Refused even with a real asset behind it: the data layer alone decides this layer's state.
    EXPECT_FALSE(Grid->SetLayerEnabledAtRuntime(Synced, true));

    const size_t Before = Navigation->GetDirtyAreas().size();
    ASSERT_TRUE(Layers->SetDataLayerRuntimeState("DL_Market", EDataLayerRuntimeState::Activated));
    // No tick lies between the activation and this check, so the grid must react within the state
    // change itself.
    EXPECT_TRUE(Grid->GetEnabledLayerIds().contains(Synced));
    // One more, for the single chunk that holds boxes of this layer.
    EXPECT_EQ(Navigation->GetDirtyAreas().size(), Before + 1);
    ASSERT_TRUE(Layers->SetDataLayerRuntimeState("DL_Market", EDataLayerRuntimeState::Unloaded));
    EXPECT_FALSE(Grid->GetEnabledLayerIds().contains(Synced));

    // An activation before play is taken from the loaded asset.
    Layers->SetDataLayerRuntimeState("DL_Market", EDataLayerRuntimeState::Activated);
    AOstraNavigationVoxelGrid* Later = SpawnGrid(Asset);
    EXPECT_FALSE(Later->GetEnabledLayerIds().contains(Synced));
    // The new grid missed the activation event and does not know the state right after spawning;
    // it picks it up within these frames.
    Loop.TickFrames(3);
    EXPECT_TRUE(Later->GetEnabledLayerIds().contains(Synced));
    // Both grids must go before the delegate is checked, as each has bound to it.
    Grid->Destroy();
    Later->Destroy();
    Loop.Tick();
    EXPECT_FALSE(Layers->OnDataLayerInstanceRuntimeStateChanged.IsBound()) << "every grid unbinds at its end";
}

TEST_F(NavigationVoxelGridTest, ALayerSwitchedAtRunTimeIsHonouredByTheNextRebuildOfItsChunks)
{
    auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    Floor->SetBoxExtent(FVector(1000, 1000, 50));
    Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
    AOstraNavigationVoxelGrid* Grid = SpawnGrid();
    FOstraNavigationLayerRegistryEntry Wall;
    Wall.Id = Crossing;
    // Off at first, so that the build below gives the straight path to compare with.
    Wall.bInitiallyEnabledInRuntime = false;
    Grid->LayerRegistry.push_back(Wall);
    // A null-area box 200 by 600 across the straight line.
    AOstraNavigationVoxelChunk* Chunk = World()->SpawnActor<AOstraNavigationVoxelChunk>();
    // From z -20 to 40 the box spans the floor's top at z 0, so it covers the surface that is
    // walked on.
    const FBox Box(FVector(-100, -300, -20), FVector(100, 300, 40));
    Chunk->VoxelExportComponent->LocalCachedBoxesByLayer.push_back({FName("Crossing"), Crossing, {Box}});
    Chunk->VoxelExportComponent->LocalCachedCombinedBounds = Box;
    Loop.Tick();
    FPathFindingQuery Query;
    Query.StartLocation = FVector(-800, 0, 0);
    Query.EndLocation = FVector(800, 0, 0);
    // A failed search gives -1, which fails each of the three comparisons below rather than
    // passing as a short path.
    const auto PathLength = [&] {
        const FPathFindingResult Result = Navigation->FindPathSync(FNavAgentProperties(), Query);
        return Result.IsSuccessful() ? Result.Path->GetLength() : -1.0;
    };
    // The one full build in this test. After it a switch followed by a tick has to be enough to
    // update the mesh.
    Navigation->Build();
    const double Straight = PathLength();
    ASSERT_GT(Straight, 0.0);

    ASSERT_TRUE(Grid->SetLayerEnabledAtRuntime(Crossing, true));
    Loop.Tick();
    // Round the corners at (±100, 300) the way is at least 762 + 200 + 762 = 1724 against 1600,
    // well over the margin of 40.
    EXPECT_GT(PathLength(), Straight + 40.0) << "around the box";
    ASSERT_TRUE(Grid->SetLayerEnabledAtRuntime(Crossing, false));
    Loop.Tick();
    // Switching off must clear the area as well: a hole left in the mesh would keep the path over
    // 100 longer.
    EXPECT_NEAR(PathLength(), Straight, 1.0) << "straight again";
}
} // namespace
