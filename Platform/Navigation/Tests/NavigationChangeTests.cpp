// What shapes the tiled mesh beyond plain geometry, and how it changes at run time: the areas and filters of a
// navigation data, tiles and what they cover, dynamic obstacles, area modifiers (box, convex and cylinder, "replace
// only", the agent height, the null area), modifier components and their relevance switch, links and smart links,
// the fill-collision flag and generation extensions, each change rebuilding only the tiles under it.
#include "AllocationCounter.h"
#include "Core/Tasks.h"
#include "Framework/AssetUserData.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Navigation/NavGenerationExtension.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Navigation/NavLinkComponent.h"
#include "Navigation/NavLinkProxy.h"
#include "Navigation/NavModifierComponent.h"
#include "NavigationTestScene.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// A game's area: cheap to cross, dear to enter, with a flag of its own.
class UTestRoadArea : public UNavArea
{
    QS_CLASS(UTestRoadArea, UNavArea)
public:
    UTestRoadArea()
    {
        // Half the cost over distance but 100 to enter: 1000 units of road cost 100 + 500 = 600
        // against 1000 on plain ground, and a road pays off only beyond 200 units, where 100 + 0.5
        // x 200 equals 200.
        DefaultCost = 0.5f;
        FixedAreaEnteringCost = 100.0f;
        // Two bits, 3 in all, so a filter that excludes bit 2 turns roads away while ground with
        // bit 1 alone still passes.
        AreaFlags = 1 | 2;
    }
};
QS_IMPLEMENT_CLASS(UTestRoadArea, "NavigationTests")

// Keeps off roads and makes plain ground dearer.
class UTestAvoidRoadsFilter : public UNavigationQueryFilter
{
    QS_CLASS(UTestAvoidRoadsFilter, UNavigationQueryFilter)
public:
    UTestAvoidRoadsFilter()
    {
        // An exclusion needs no costs, so the road's cost overrides stay off.
        FNavigationFilterArea Road;
        Road.AreaClass = UTestRoadArea::StaticClass();
        Road.bIsExcluded = true;
        FNavigationFilterArea Ground;
        Ground.AreaClass = UNavArea_Default::StaticClass();
        // Each cost has a switch of its own beside it; both are on because this filter replaces
        // both defaults of plain ground.
        Ground.bOverrideTravelCost = true;
        Ground.TravelCostOverride = 2.0f;
        Ground.bOverrideEnteringCost = true;
        Ground.EnteringCostOverride = 5.0f;
        Areas = {Road, Ground};
        // Shares no bit with the road's flags (3 & 4 is 0), so roads are closed by the area
        // exclusion above and not by this.
        ExcludeFlags = 4;
    }
};
QS_IMPLEMENT_CLASS(UTestAvoidRoadsFilter, "NavigationTests")

// Made for each querier: a querier's filter makes plain ground cost 3.
class UTestPerQuerierFilter : public UNavigationQueryFilter
{
    QS_CLASS(UTestPerQuerierFilter, UNavigationQueryFilter)
public:
    // With this set, a lookup with a querier builds a new filter each time instead of sharing one,
    // which the areas test checks by comparing pointers.
    UTestPerQuerierFilter() { bInstantiateForQuerier = true; }
    void InitializeFilter(const ANavigationData& NavData, const UObject* Querier, FNavigationQueryFilter& Filter) const override
    {
        // The base class goes first, so that the cost set below is the last word on plain ground.
        UNavigationQueryFilter::InitializeFilter(NavData, Querier, Filter);
        // Without a querier the cost stays at 1, which lets a test tell from the cost alone
        // whether the querier reached this method.
        Filter.SetAreaCost(uint8(NavData.GetAreaID(UNavArea_Default::StaticClass())), Querier ? 3.0f : 1.0f);
    }
};
QS_IMPLEMENT_CLASS(UTestPerQuerierFilter, "NavigationTests")

// Gives whatever modifier a test hands it, placed in the world as the test gives it.
class UTestModifierComponent : public UNavRelevantComponent
{
    QS_CLASS(UTestModifierComponent, UNavRelevantComponent)
public:
    // A plain field: after changing it a test has to call RefreshNavigationModifiers, or the
    // navigation keeps the old modifiers.
    std::vector<FAreaNavModifier> Areas;
    bool bFill = false;
    void GetNavigationData(FNavigationRelevantData& Data) const override
    {
        for (const FAreaNavModifier& Area : Areas)
        {
            Data.Modifiers.Add(Area);
        }
        // Applies to the geometry in the same data. This component exports none, so the flag on
        // its own must change nothing.
        Data.bFillCollisionUnderneathForNavmesh = bFill;
    }
    // Taken from the data the component hands out, so the bounds follow Areas without a second
    // value to keep in step.
    FBox GetNavigationBounds() const override { return GetNavigationDataBounds(*this); }
};
QS_IMPLEMENT_CLASS(UTestModifierComponent, "NavigationTests")

// A static mesh's generation extension: it may force a hole and export a square of walkable ground above the
// component.
class UTestNavExtension : public UAssetUserData, public IOstraNavMeshGenerationExtensionInterface
{
    QS_CLASS(UTestNavExtension, UAssetUserData)
public:
    bool bHole = false;
    bool bPlatform = false;
    bool IsNavMeshHoleForced() const override { return bHole; }
    bool ExportGenerationData(const UStaticMeshComponent* Component, FNavGenerationExportContext& Context) const override
    {
        // False means that nothing was added. The context may come without a geometry export, so
        // that is checked before it is used.
        if (!bPlatform || !Context.GeomExport)
        {
            return false;
        }
        // Corners are local to the component and its transform places them in the world. The two
        // triangles 0-1-2 and 0-2-3 share a diagonal and are wound the same way, so both face up.
        const FVector Corners[] = {FVector(-150, -150, 500), FVector(150, -150, 500), FVector(150, 150, 500), FVector(-150, 150, 500)};
        const int32 Indices[] = {0, 1, 2, 0, 2, 3};
        Context.GeomExport->ExportCustomMesh(Corners, 4, Indices, 6, Component->GetComponentTransform());
        return true;
    }
};
QS_IMPLEMENT_CLASS(UTestNavExtension, "NavigationTests", [](auto& C) { C.template Interface<IOstraNavMeshGenerationExtensionInterface>(); })

// An actor that hands out its own extension.
class ATestExtensionOwner : public AActor, public IOstraNavMeshGenerationExtensionOwnerInterface
{
    QS_CLASS(ATestExtensionOwner, AActor)
public:
    UObject* Extension = nullptr;
    // Null is a valid answer: the lookup then goes on to the component's user data and its mesh's.
    UObject* GetNavGenerationExtension() const override { return Extension; }
};
QS_IMPLEMENT_CLASS(ATestExtensionOwner, "NavigationTests", [](auto& C) { C.template Interface<IOstraNavMeshGenerationExtensionOwnerInterface>(); })

namespace
{
class NavAreasTest : public FNavigationTest
{
};

TEST_F(NavAreasTest, EveryRegisteredAreaHasAnIdAndTheDefaultFilterTakesTheirDefaults)
{
    // No floor and no Build here: area ids and filters belong to the navigation data itself and do
    // not need tiles.
    const ANavigationData* Nav = System->GetDefaultNavDataInstance();
    ASSERT_NE(Nav, nullptr);
    // The null area and plain ground take the two ends of the id range 0..63; other areas lie
    // between them.
    EXPECT_EQ(Nav->GetAreaID(UNavArea_Null::StaticClass()), 0);
    EXPECT_EQ(Nav->GetAreaID(UNavArea_Default::StaticClass()), 63);
    EXPECT_EQ(Nav->GetAreaID(nullptr), 63) << "no class is plain ground";
    // A class that is no area gets -1, unlike a null class, which counts as plain ground.
    EXPECT_EQ(Nav->GetAreaID(UObject::StaticClass()), -1);
    const int32 Obstacle = Nav->GetAreaID(UNavArea_Obstacle::StaticClass());
    const int32 Road = Nav->GetAreaID(UTestRoadArea::StaticClass());
    EXPECT_THAT(Obstacle, testing::AllOf(testing::Gt(0), testing::Lt(63)));
    EXPECT_THAT(Road, testing::AllOf(testing::Gt(0), testing::Lt(63), testing::Ne(Obstacle))) << "a game's area is among the supported ones";
    // Checked in both directions, so two classes that shared an id would show up here.
    for (const FSupportedAreaData& Area : Nav->GetSupportedAreas())
    {
        EXPECT_EQ(Nav->GetAreaClass(Area.AreaID), Area.AreaClass) << Area.AreaClass->GetName();
        EXPECT_EQ(Nav->GetAreaID(Area.AreaClass), Area.AreaID) << Area.AreaClass->GetName();
    }
    EXPECT_EQ(Nav->GetAreaFlags(Road), 3);
    EXPECT_EQ(Nav->GetAreaFlags(0), 0) << "the null area gives no flags";

    const FNavigationQueryFilter& Default = *Nav->GetDefaultQueryFilter();
    // One entry for each of the 64 area ids, so the arrays are indexed directly by id.
    float Travel[64], Entering[64];
    Default.GetAllAreaCosts(Travel, Entering);
    EXPECT_EQ(Travel[Obstacle], 1000000.0f);
    EXPECT_EQ(Travel[Road], 0.5f);
    EXPECT_EQ(Entering[Road], 100.0f);
    EXPECT_EQ(Travel[63], 1.0f);
    EXPECT_EQ(Entering[63], 0.0f);
    EXPECT_TRUE(Default.IsAreaExcluded(0));
    EXPECT_FALSE(Default.IsAreaExcluded(uint8(Obstacle))) << "expensive, not forbidden";
    EXPECT_EQ(Default.GetIncludeFlags(), 0xffff);
    EXPECT_EQ(Default.GetExcludeFlags(), 0);

    // A copy is the caller's own.
    const std::shared_ptr<FNavigationQueryFilter> Copy = Default.GetCopy();
    Copy->SetAreaCost(uint8(Road), 9.0f);
    // Excluding bit 2 rejects flags 3, since 3 & 2 is not 0, and passes flags 1. The default
    // filter's road cost must still read 0.5 after the copy was changed.
    Copy->SetExcludeFlags(2);
    EXPECT_EQ(Default.GetAreaCost(uint8(Road)), 0.5f);
    EXPECT_FALSE(Copy->PassesFlags(3));
    EXPECT_TRUE(Copy->PassesFlags(1));

    // A filter class overrides the areas it names, once per navigation data.
    const std::shared_ptr<const FNavigationQueryFilter> Avoid = Nav->GetQueryFilter(UTestAvoidRoadsFilter::StaticClass());
    // Equal pointers, not just equal contents: a second lookup of the class gives the same filter
    // object.
    EXPECT_EQ(Avoid, Nav->GetQueryFilter(UTestAvoidRoadsFilter::StaticClass()));
    EXPECT_EQ(Nav->GetQueryFilter(nullptr), Nav->GetDefaultQueryFilter());
    EXPECT_TRUE(Avoid->IsAreaExcluded(uint8(Road)));
    EXPECT_EQ(Avoid->GetAreaCost(63), 2.0f);
    EXPECT_EQ(Avoid->GetFixedAreaEnteringCost(63), 5.0f);
    EXPECT_EQ(Avoid->GetAreaCost(uint8(Obstacle)), 1000000.0f) << "the rest as the default";
    EXPECT_EQ(Avoid->GetExcludeFlags(), 4);
    // One made for each querier.
    const UObject* Querier = Nav;
    const auto Mine = UNavigationQueryFilter::GetQueryFilter(*Nav, Querier, UTestPerQuerierFilter::StaticClass());
    // Mine is still held during the comparison, so the second filter cannot land at the same
    // address by chance.
    EXPECT_NE(Mine, UNavigationQueryFilter::GetQueryFilter(*Nav, Querier, UTestPerQuerierFilter::StaticClass()));
    EXPECT_EQ(Mine->GetAreaCost(63), 3.0f);
    EXPECT_EQ(UNavigationQueryFilter::GetQueryFilter(*Nav, nullptr, UTestPerQuerierFilter::StaticClass())->GetAreaCost(63), 1.0f);
}

// A floor of 4000 x 600 across the three tiles of 1600 about the origin's row.
class NavTilesTest : public FNavigationTest
{
protected:
    void SetUp() override
    {
        FNavigationTest::SetUp();
        // Centre and half sizes: the floor spans X -2000..2000 and Y -300..300. Tile 0 reaches
        // from -800 to 800, with tile -1 before it and tile 1 after it, so the floor touches three
        // tiles in one row.
        AddFloor(FVector(), 2000, 300);
    }
    // A trigger (no wall) of 200 x 200 about the point, with a modifier component of the area.
    UNavModifierComponent* AddModifiedTrigger(const FVector& Centre, TSubclassOf<UNavArea> Area)
    {
        AActor* Owner = World()->SpawnActor<AActor>();
        // Half a height of 50 above the point, so the trigger stands on the ground, from Z 0 to
        // 100 when the point is at 0.
        UBoxComponent* Trigger = AddBox(Centre + FVector(0, 0, 50), FVector(100, 100, 50), Owner);
        // Overlapping pawns instead of blocking them keeps the box from cutting a hole as a wall
        // would; only the modifier beside it changes the mesh.
        Trigger->SetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn, ECollisionResponse::ECR_Overlap);
        auto* Modifier = Cast<UNavModifierComponent>(Owner->AddComponentByClass(UNavModifierComponent::StaticClass()));
        Modifier->SetAreaClass(Area);
        return Modifier;
    }
};

TEST_F(NavTilesTest, TheMeshIsCutIntoTilesAndCoversABoxOnlyWhereTilesAreBuilt)
{
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    std::vector<FNavMeshTileInfo> Tiles;
    Nav->GetTileInfos(Tiles);
    ASSERT_EQ(Tiles.size(), 3u);
    for (int32 Index = 0; Index < 3; ++Index)
    {
        // The tiles come sorted by their coordinates: index 0, 1 and 2 are X -1, 0 and 1.
        EXPECT_EQ(Tiles[size_t(Index)].Coord, (FIntPoint{Index - 1, 0})) << Index;
        EXPECT_GE(Tiles[size_t(Index)].NumPolys, 1) << Index;
    }
    EXPECT_EQ(Nav->GetNavMeshTilesCount(), 3);
    // A ray along the whole floor crosses the seams.
    FNavMeshRaycastResult Ray;
    // The seams lie at X -800 and 800, so the ray passes through all three tiles and its corridor
    // has at least one polygon in each.
    ASSERT_TRUE(Nav->NavMeshRaycast(FVector(-1800, 0, 90), FVector(1800, 0, 90), Ray));
    EXPECT_FALSE(Ray.bHit);
    ASSERT_GE(Ray.CorridorPolysCount, 3);
    // In order: from the start's polygon to the end's, each polygon a neighbour of the one before.
    EXPECT_EQ(Ray.GetCorridorPoly(0), Nav->FindNearestPoly(FVector(-1800, 0, 90), Nav->GetDefaultQueryExtent()));
    EXPECT_EQ(Ray.GetCorridorPoly(Ray.CorridorPolysCount - 1), Nav->FindNearestPoly(FVector(1800, 0, 90), Nav->GetDefaultQueryExtent()));
    for (int32 Index = 1; Index < Ray.CorridorPolysCount; ++Index)
    {
        // The neighbours must include those across a tile's seam, or the chain would break where
        // the corridor changes tiles.
        std::vector<NavNodeRef> Neighbors;
        ASSERT_TRUE(Nav->GetPolyNeighbors(Ray.GetCorridorPoly(Index - 1), Neighbors));
        EXPECT_NE(std::find(Neighbors.begin(), Neighbors.end(), Ray.GetCorridorPoly(Index)), Neighbors.end()) << Index;
    }

    struct FCase
    {
        const char* Name;
        FBox Box;
        bool bCovered;
    };
    // Coverage asks for built tiles, not for ground. Y 400..700 is off the floor, which ends at
    // 300, but inside the tile, which ends at 800. X 2500 lies past tile 1, which ends at 2400,
    // and Y 900 is in the next row, where nothing was built.
    const FCase Cases[] = {
        {"within the floor", FBox(FVector(-1500, -200, -10), FVector(1500, 200, 10)), true},
        {"within the tiles, beyond the floor's side", FBox(FVector(0, 400, 0), FVector(100, 700, 10)), true},
        {"reaching past the last tile", FBox(FVector(2000, 0, 0), FVector(2500, 100, 10)), false},
        {"beside the row of tiles", FBox(FVector(0, 900, 0), FVector(100, 1000, 10)), false},
        {"an empty box", FBox(), false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Nav->CoversBox(Case.Box), Case.bCovered) << Case.Name;
    }
    const FBox Bounds = Nav->GetBounds();
    // The limits leave 100 inside the floor's ends at -2000 and 2000, since walkable ground may
    // stop short of an edge.
    EXPECT_LE(Bounds.Min.X, -1900.0);
    EXPECT_GE(Bounds.Max.X, 1900.0);
}

TEST_F(NavTilesTest, ADynamicObstacleMarksItsAreaFromTheNextTickAndLosesItOnceItIsOff)
{
    ASSERT_NE(Build(), nullptr);
    UBoxComponent* Obstacle = AddBox(FVector(1600, 0, 50), FVector(60, 60, 50));
    Obstacle->bDynamicObstacle = true;
    // The flag is a plain field, so the navigation learns of the change only through this call.
    // The switch further down is a setter and needs none.
    FNavigationSystem::UpdateComponentData(*Obstacle);
    EXPECT_EQ(AreaAt(FVector(1600, 0, 0)), AreaID<UNavArea_Default>()) << "not before the navigation tick";
    Frame();
    EXPECT_EQ(AreaAt(FVector(1600, 0, 0)), AreaID<UNavArea_Obstacle>());
    EXPECT_EQ(AreaAt(FVector(1800, 0, 0)), AreaID<UNavArea_Default>());
    // The obstacle covers X 1540..1660, well inside tile 1 with its 800..2400, so no other tile
    // may be rebuilt.
    EXPECT_THAT(NavMesh()->GetLastRebuiltTiles(), testing::ElementsAre(FIntPoint{1, 0}));
    FNavMeshRaycastResult Ray;
    // The ray runs straight through the marked square. A box that still counted as a wall would
    // stop it.
    ASSERT_TRUE(NavMesh()->NavMeshRaycast(FVector(1300, 0, 90), FVector(1900, 0, 90), Ray));
    EXPECT_FALSE(Ray.bHit) << "an obstacle is no wall";

    Obstacle->SetCanEverAffectNavigation(false);
    Frame();
    EXPECT_EQ(AreaAt(FVector(1600, 0, 0)), AreaID<UNavArea_Default>());
    // On again, with an area of its own.
    Obstacle->AreaClass = UTestRoadArea::StaticClass();
    Obstacle->SetCanEverAffectNavigation(true);
    Frame();
    EXPECT_EQ(AreaAt(FVector(1600, 0, 0)), AreaID<UTestRoadArea>());
}

// A modifier over the border of two tiles (built beside each other, the waiting thread taking part) switched off and on
// again and again, with a path across them: once the first switches have grown what the navigation keeps, a switch
// and its rebuild allocate nothing on the game thread, and each still marks the ground. In the first two switches
// the workers are held, so the game thread builds both tiles itself: whichever it takes later, its lists have grown.
TEST_F(NavTilesTest, SwitchingAModifierAgainAndAgainAllocatesNothingOnTheGameThreadFromTheThirdTime)
{
    // The trigger covers X 700..900 and so straddles the seam at 800: each switch makes both tiles
    // stale.
    UNavModifierComponent* Modifier = AddModifiedTrigger(FVector(800, 0, 0), UTestRoadArea::StaticClass());
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    FPathFindingQuery Query;
    Query.NavData = Nav;
    Query.StartLocation = FVector(-1500, 0, 0);
    Query.EndLocation = FVector(1900, 0, 0);
    // Held through the loop, so the switches have a live path to put out of date; that work must
    // be free of allocations too.
    const std::shared_ptr<FNavigationPath> Across = System->FindPathSync(FNavAgentProperties(), Query).Path;
    ASSERT_TRUE(Across && Across->IsUpToDate());
    constexpr int32 Switches = 6;
    // Collected in the loop and judged after it, as the first two counts are allowed to be above
    // 0.
    uint64 Allocations[Switches] = {};
    for (int32 Switch = 0; Switch < Switches; ++Switch)
    {
        SCOPED_TRACE(Switch);
        // The modifier starts on, so even switches turn it off and odd ones on, and each of the
        // six is a real change.
        const bool bOn = Switch % 2 == 1;
        std::atomic<int32> Held{0};
        std::atomic<bool> bRelease{false};
        std::vector<FTaskHandle> Holders;
        if (Switch < 2)
        {
            for (int32 Worker = 0; Worker < FTasks::NumWorkers(); ++Worker)
            {
                // One holder for each worker, spinning until released, so no worker is free to
                // take a tile from the game thread.
                Holders.push_back(FTasks::Launch([&] {
                    ++Held;
                    while (!bRelease.load())
                    {
                        std::this_thread::yield();
                    }
                }));
            }
            // Goes on only when all holders are running; a worker still free could otherwise pick
            // up one of the tiles.
            while (Held.load() < FTasks::NumWorkers())
            {
                std::this_thread::yield();
            }
        }
        uint64 Counted = 0;
        {
            // The scope covers the switch and the navigation tick alone. It calls Tick directly
            // instead of Frame, so other work of a frame is not counted, and it ends before the
            // checks below, which may allocate.
            const QSAllocationCounter::FScope Scope;
            Modifier->SetNavigationRelevancy(bOn);
            System->Tick(0.1f);
            // Only this thread's allocations count; what workers allocate for their own tiles is
            // left out.
            Counted = Scope.ThisThread();
        }
        // The holders refer to Held and bRelease in this round's scope, so they are released and
        // waited for before the round ends.
        bRelease = true;
        for (const FTaskHandle& Holder : Holders)
        {
            Holder.Wait();
        }
        Allocations[Switch] = Counted;
        EXPECT_THAT(Nav->GetLastRebuiltTiles(), testing::ElementsAre(FIntPoint{0, 0}, FIntPoint{1, 0}));
        // 50 to either side of the seam at 800, so each of the two tiles is asked about its own
        // half of the trigger.
        EXPECT_EQ(AreaAt(FVector(750, 0, 0)), bOn ? AreaID<UTestRoadArea>() : AreaID<UNavArea_Default>());
        EXPECT_EQ(AreaAt(FVector(850, 0, 0)), bOn ? AreaID<UTestRoadArea>() : AreaID<UNavArea_Default>());
    }
    EXPECT_FALSE(Across->IsUpToDate());
    for (int32 Switch = 2; Switch < Switches; ++Switch)
    {
        EXPECT_EQ(Allocations[Switch], 0u) << "switch " << Switch;
    }
}

TEST_F(NavTilesTest, AnObstacleShapeMarksItsAreaWhateverItsCollision)
{
    ASSERT_NE(Build(), nullptr);
    struct FCase
    {
        const char* Name;
        std::function<void(UBoxComponent&)> Change;
    };
    // Neither box can block a pawn, so neither would leave a trace as geometry; the area has to
    // come from the obstacle flag alone.
    const FCase Cases[] = {
        {"a trigger", [](UBoxComponent& Box) { Box.SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Overlap); }},
        {"a box without collision", [](UBoxComponent& Box) { Box.SetCollisionEnabled(ECollisionEnabled::NoCollision); }},
    };
    for (const FCase& Case : Cases)
    {
        UBoxComponent* Obstacle = AddBox(FVector(1600, 0, 50), FVector(60, 60, 50));
        // The collision changes before the flag and the update call, so the navigation reads both
        // in one go.
        Case.Change(*Obstacle);
        Obstacle->bDynamicObstacle = true;
        FNavigationSystem::UpdateComponentData(*Obstacle);
        Frame();
        EXPECT_EQ(AreaAt(FVector(1600, 0, 0)), AreaID<UNavArea_Obstacle>()) << Case.Name;
        // Each case cleans up after itself. The check that follows confirms it, so a mark left
        // over from the first case cannot make the second one pass.
        Obstacle->GetOwner()->Destroy();
        Frame();
        EXPECT_EQ(AreaAt(FVector(1600, 0, 0)), AreaID<UNavArea_Default>()) << Case.Name;
    }
}

// A 1200 x 1200 floor, a dynamic obstacle on it at X -300 and a component of modifiers a case gives.
class NavModifierTest : public FNavigationTest
{
protected:
    void SetUp() override
    {
        FNavigationTest::SetUp();
        AddFloor(FVector(), 600, 600);
        UBoxComponent* Obstacle = AddBox(FVector(-300, 0, 50), FVector(60, 60, 50));
        // Set before Build, so the first mesh already has the obstacle and no update call is
        // needed.
        Obstacle->bDynamicObstacle = true;
        AActor* Owner = World()->SpawnActor<AActor>();
        Modifiers = Cast<UTestModifierComponent>(Owner->AddComponentByClass(UTestModifierComponent::StaticClass()));
        ASSERT_NE(Build(), nullptr);
    }
    UTestModifierComponent* Modifiers = nullptr;
};

TEST_F(NavModifierTest, AModifiersShapeAndSwitchesDecideWhatItMarks)
{
    const TSubclassOf<UNavArea> Road = UTestRoadArea::StaticClass();
    // The transform is the identity, so the corners are world coordinates.
    const auto Box = [&](const FVector& Min, const FVector& Max) { return FAreaNavModifier(FBox(Min, Max), FTransform(), Road); };
    // Takes and returns its modifier by value, so a case can wrap the box of another case without
    // changing it.
    const auto ReplacingDefault = [&](FAreaNavModifier Area) {
        Area.SetAreaClassToReplace(UNavArea_Default::StaticClass());
        return Area;
    };
    // The box it is used with spans Z 100..150 and so misses the floor at 0. The option reaches
    // down from the box by the agent's height, which is enough to touch the floor 100 below.
    const auto WithAgentHeight = [](FAreaNavModifier Area) {
        Area.SetIncludeAgentHeight(true);
        return Area;
    };
    // Looked up from the mesh once, since ids are given out by the navigation data and are not
    // fixed for the obstacle or the road.
    const int32 Default = AreaID<UNavArea_Default>(), Obstacle = AreaID<UNavArea_Obstacle>(), Marked = AreaID<UTestRoadArea>();
    struct FCase
    {
        const char* Name;
        FAreaNavModifier Modifier;
        // (point on the floor, the area expected there; -1 for no polygon)
        std::vector<std::pair<FVector, int32>> Expected;
    };
    // The cylinder stands at X 200 with radius 150: (320, 0) is 120 away and marked, while (330,
    // 130) is about 184 away and not, although it lies within the bounding square of X 50..350 and
    // Y -150..150. The prism's fourth point lies inside the triangle of the others and adds
    // nothing; at Y 120 its left side is at X 188, so (120, 120) is outside.
    const FCase Cases[] = {
        {"a box marks every walkable area under it",
         Box(FVector(-400, -100, -10), FVector(400, 100, 10)),
         {{FVector(-300, 0, 0), Marked}, {FVector(200, 0, 0), Marked}, {FVector(500, 0, 0), Default}, {FVector(200, 300, 0), Default}}},
        {"one that replaces only the default area leaves the obstacle's",
         ReplacingDefault(Box(FVector(-400, -100, -10), FVector(400, 100, 10))),
         {{FVector(-300, 0, 0), Obstacle}, {FVector(200, 0, 0), Marked}}},
        {"a cylinder marks only under it, not its bounds' corners",
         FAreaNavModifier(150.0f, 50.0f, FTransform(FVector(200, 0, -10)), Road),
         {{FVector(200, 0, 0), Marked}, {FVector(320, 0, 0), Marked}, {FVector(330, 130, 0), Default}, {FVector(380, 0, 0), Default}}},
        {"a box hovering above the floor marks nothing", Box(FVector(100, -100, 100), FVector(300, 100, 150)), {{FVector(200, 0, 0), Default}}},
        {"with the agent's height it marks the floor under it",
         WithAgentHeight(Box(FVector(100, -100, 100), FVector(300, 100, 150))),
         {{FVector(200, 0, 0), Marked}, {FVector(400, 0, 0), Default}}},
        {"a convex prism marks its hull",
         FAreaNavModifier(std::vector<FVector>{FVector(100, -100, -10), FVector(300, -100, -10), FVector(200, 150, 10), FVector(200, 0, 0)}, FTransform(), Road),
         {{FVector(200, 0, 0), Marked}, {FVector(120, 120, 0), Default}}},
        {"the null area cuts the ground away",
         FAreaNavModifier(FBox(FVector(100, -100, -10), FVector(300, 100, 10)), FTransform(), UNavArea_Null::StaticClass()),
         {{FVector(200, 0, 0), -1}, {FVector(400, 0, 0), Default}}},
    };
    for (const FCase& Case : Cases)
    {
        // Replaces the whole list, so a case starts without the marks of the one before it.
        Modifiers->Areas = {Case.Modifier};
        Modifiers->RefreshNavigationModifiers();
        Frame();
        for (const auto& [Point, Area] : Case.Expected)
        {
            EXPECT_EQ(AreaAt(Point), Area) << Case.Name << " at " << Point.X << ", " << Point.Y;
        }
    }
}

TEST_F(NavModifierTest, GeometryThatFillsUnderneathLeavesNoGroundBelowIt)
{
    // A table top 2 m up: room enough to walk under it, until it fills what is under it.
    UBoxComponent* Table = AddBox(FVector(200, 0, 210), FVector(100, 100, 10));
    Frame();
    EXPECT_EQ(AreaAt(FVector(200, 0, 0)), AreaID<UNavArea_Default>());
    // A plain field again: the update call after it is what makes the navigation export the table
    // anew.
    Table->bFillCollisionUnderneathForNavmesh = true;
    FNavigationSystem::UpdateComponentData(*Table);
    Frame();
    EXPECT_EQ(AreaAt(FVector(200, 0, 0)), -1);
    EXPECT_EQ(AreaAt(FVector(200, 0, 220)), AreaID<UNavArea_Default>()) << "its top stays walkable";
    // The table covers X 100..300, so ground at 450 shows that the filling stays under its own
    // outline.
    EXPECT_EQ(AreaAt(FVector(450, 0, 0)), AreaID<UNavArea_Default>());
    // The same flag given through navigation-relevant data fills under the object's own geometry.
    Table->bFillCollisionUnderneathForNavmesh = false;
    // Both changes fall into one frame: the table gives up its flag and the component raises its
    // own, so whatever is filled afterwards could come only from the component.
    FNavigationSystem::UpdateComponentData(*Table);
    Modifiers->bFill = true;
    Modifiers->RefreshNavigationModifiers();
    Frame();
    EXPECT_EQ(AreaAt(FVector(200, 0, 0)), AreaID<UNavArea_Default>()) << "the modifier component has no geometry to fill under";
}

TEST_F(NavTilesTest, SwitchingAModifierComponentsRelevanceRebuildsOnlyTheTilesUnderIt)
{
    // In the middle of the tile at +X.
    UNavModifierComponent* Modifier = AddModifiedTrigger(FVector(1600, 0, 0), UTestRoadArea::StaticClass());
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    EXPECT_EQ(AreaAt(FVector(1600, 0, 0)), AreaID<UTestRoadArea>());
    // One reference from a tile the switch must not touch and one from the tile it must rebuild,
    // both taken before the change. The narrow extent of 5 keeps the search to the polygon at the
    // point itself.
    const NavNodeRef Untouched = Nav->FindNearestPoly(FVector(-1600, 0, 0), FVector(5, 5, 100));
    const NavNodeRef Rebuilt = Nav->FindNearestPoly(FVector(1600, 0, 0), FVector(5, 5, 100));
    ASSERT_NE(Untouched, INVALID_NAVNODEREF);
    ASSERT_NE(Rebuilt, INVALID_NAVNODEREF);

    Modifier->SetNavigationRelevancy(false);
    EXPECT_EQ(AreaAt(FVector(1600, 0, 0)), AreaID<UTestRoadArea>()) << "until the navigation tick";
    Frame();
    EXPECT_THAT(Nav->GetLastRebuiltTiles(), testing::ElementsAre(FIntPoint{1, 0}));
    EXPECT_EQ(AreaAt(FVector(1600, 0, 0)), AreaID<UNavArea_Default>());
    // The untouched tile's polygons keep their references; the rebuilt tile's old ones are gone.
    FNavPolyVertices Vertices;
    EXPECT_TRUE(Nav->GetPolyVerts(Untouched, Vertices));
    EXPECT_EQ(Nav->FindNearestPoly(FVector(-1600, 0, 0), FVector(5, 5, 100)), Untouched);
    // A reference carries its tile's generation, which changes with a rebuild, so an old one is
    // refused and does not lead to whatever polygon now has the same place. Code that keeps
    // references across frames has to expect this answer.
    EXPECT_FALSE(Nav->GetPolyVerts(Rebuilt, Vertices));
    uint8 Area = 0;
    EXPECT_FALSE(Nav->GetPolyAreaID(Rebuilt, Area));
    // A frame without changes rebuilds nothing.
    Frame();
    EXPECT_EQ(Nav->FindNearestPoly(FVector(1600, 0, 0), FVector(5, 5, 100)), Nav->FindNearestPoly(FVector(1600, 0, 0), FVector(5, 5, 100)));
    // Back on, which shows that switching off did not lose the modifier's area.
    Modifier->SetNavigationRelevancy(true);
    Frame();
    EXPECT_EQ(AreaAt(FVector(1600, 0, 0)), AreaID<UTestRoadArea>());
}

// Two floors of the tile at +X with a gap of 200 between them, X 1000..1500 and 1700..2200.
class NavLinkTest : public FNavigationTest
{
protected:
    void SetUp() override
    {
        FNavigationTest::SetUp();
        AddFloor(FVector(1250, 0, 0), 250, 300);
        AddFloor(FVector(1950, 0, 0), 250, 300);
        // Ground in tile -1, far from the links, so the mesh has a tile that a link's update must
        // leave alone.
        AddFloor(FVector(-1600, 0, 0), 400, 300);
    }
    std::vector<FNavMeshLinkInfo> Links() const
    {
        // Read afresh after each rebuild, as the links found earlier belong to the tile that was
        // replaced.
        std::vector<FNavMeshLinkInfo> Out;
        NavMesh()->GetOffMeshLinks(Out);
        return Out;
    }
};

TEST_F(NavLinkTest, ALinkBecomesAnOffMeshConnectionWithItsAreaAndIdAndItsUpdateRebuildsItsTiles)
{
    AActor* Owner = World()->SpawnActor<AActor>();
    auto* LinkComponent = Cast<UNavLinkComponent>(Owner->AddComponentByClass(UNavLinkComponent::StaticClass()));
    // The component stands in the middle of the gap, so ends at -150 and 150 come to X 1450 and
    // 1750, each 50 inside the edge of its floor.
    LinkComponent->SetWorldTransform(FTransform(FVector(1600, 0, 0)));
    FNavigationLink Link;
    Link.Left = FVector(-150, 0, 100);
    Link.Right = FVector(150, 0, 0);
    // The left end hangs 100 above the floor and the height of 150 is enough to bring it down; the
    // right end is already at floor height.
    Link.LeftProjectHeight = 150.0f;
    Link.AreaClass = UTestRoadArea::StaticClass();
    Link.UserId = 7;
    LinkComponent->Links = {Link};
    ASSERT_NE(Build(), nullptr);
    std::vector<FNavMeshLinkInfo> Found = Links();
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_TRUE(Found[0].bBidirectional);
    EXPECT_EQ(Found[0].AreaID, AreaID<UTestRoadArea>());
    // The area's own flags, 1 | 2, carried over to the link.
    EXPECT_EQ(Found[0].Flags, 3);
    EXPECT_EQ(Found[0].UserId, 7u);
    EXPECT_NEAR(Found[0].Start.X, 1450.0, 0.01);
    EXPECT_NEAR(Found[0].Start.Z, 0.0, 0.01) << "the left end lowered onto the floor";
    EXPECT_NEAR(Found[0].End.X, 1750.0, 0.01);
    uint8 Area = 0;
    // The connection is a polygon of its own in the mesh, so its reference answers an area query
    // just as ground does.
    ASSERT_TRUE(NavMesh()->GetPolyAreaID(Found[0].Ref, Area));
    EXPECT_EQ(Area, AreaID<UTestRoadArea>());

    // One way, from its right end, moved aside: its tile alone is rebuilt.
    LinkComponent->Links[0].Direction = ENavLinkDirection::RightToLeft;
    LinkComponent->Links[0].Right = FVector(150, 100, 0);
    System->UpdateComponentData(LinkComponent);
    // A changed component waits in this list until the navigation tick handles it; the frame below
    // has to leave it empty.
    EXPECT_THAT(System->ChangedComponents, testing::ElementsAre(TWeakObjectPtr<UObject>(LinkComponent)));
    Frame();
    EXPECT_TRUE(System->ChangedComponents.empty());
    EXPECT_THAT(NavMesh()->GetLastRebuiltTiles(), testing::ElementsAre(FIntPoint{1, 0}));
    Found = Links();
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_FALSE(Found[0].bBidirectional);
    EXPECT_NEAR(Found[0].Start.X, 1750.0, 0.01);
    EXPECT_NEAR(Found[0].Start.Y, 100.0, 0.01);
    // Unregistered, it goes with its tile.
    LinkComponent->DestroyComponent();
    Frame();
    EXPECT_TRUE(Links().empty());
}

TEST_F(NavLinkTest, ALinksEndsAreLoweredByTheirProjectionHeightsTheFallDownLengthOrInTheirPlaceTheSnapHeight)
{
    // Both ends 100 above the floors on either side of the gap.
    AActor* Owner = World()->SpawnActor<AActor>();
    auto* LinkComponent = Cast<UNavLinkComponent>(Owner->AddComponentByClass(UNavLinkComponent::StaticClass()));
    LinkComponent->SetWorldTransform(FTransform(FVector(1600, 0, 0)));
    ASSERT_NE(Build(), nullptr);
    struct FCase
    {
        const char* Name;
        std::function<void(FNavigationLink&)> Set;
        double StartZ, EndZ;
    };
    // Both ends hang 100 above their floors, so a height works from 100 up: 150 and 120 reach, 50
    // leaves the end where it was. The fall-down length lowers only the right end. In the last
    // case the snap height replaces the projection heights, so even their 150 does not help.
    const FCase Cases[] = {
        {"as they stand", [](FNavigationLink&) {}, 100.0, 100.0},
        {"each by its projection height, when it reaches",
         [](FNavigationLink& Link) {
             Link.LeftProjectHeight = 150.0f;
             Link.RightProjectHeight = 50.0f;
         },
         0.0, 100.0},
        {"the right end by the fall-down length", [](FNavigationLink& Link) { Link.MaxFallDownLength = 150.0f; }, 100.0, 0.0},
        {"both by the snap height",
         [](FNavigationLink& Link) {
             Link.bUseSnapHeight = true;
             Link.SnapHeight = 120.0f;
         },
         0.0, 0.0},
        {"a snap height too short, in place of the projection heights",
         [](FNavigationLink& Link) {
             Link.bUseSnapHeight = true;
             Link.SnapHeight = 50.0f;
             Link.LeftProjectHeight = Link.RightProjectHeight = 150.0f;
         },
         100.0, 100.0},
    };
    for (const FCase& Case : Cases)
    {
        FNavigationLink Link;
        Link.Left = FVector(-150, 0, 100);
        Link.Right = FVector(150, 0, 100);
        Case.Set(Link);
        // The component had no links at Build; each case installs a single one in place of the
        // last.
        LinkComponent->Links = {Link};
        System->UpdateComponentData(LinkComponent);
        Frame();
        const FNavLinkPlacement* Placed = nullptr;
        // Reads the placed ends from the octree rather than from the mesh, so a case does not
        // depend on whether the link connects to ground. The pointer is used before the next
        // frame, which may replace the element.
        System->GetNavOctree().ForEach([&](const FNavigationElement& Element) {
            if (Element.Key == LinkComponent && !Element.Links.empty())
            {
                Placed = &Element.Links.front();
            }
        });
        ASSERT_NE(Placed, nullptr) << Case.Name;
        EXPECT_NEAR(Placed->Start.Z, Case.StartZ, 0.01) << Case.Name;
        EXPECT_NEAR(Placed->End.Z, Case.EndZ, 0.01) << Case.Name;
    }
}

TEST_F(NavLinkTest, ASmartLinkOfALinkProxyTakesPartWhileRelevantAndClosesWhenDisabled)
{
    ASSERT_NE(Build(), nullptr);
    // Deferred, so that the links and the relevance are set before FinishSpawning lets the proxy
    // enter the world and the first frame already sees them.
    auto* Proxy = World()->SpawnActorDeferred<ANavLinkProxy>(ANavLinkProxy::StaticClass(), FTransform(FVector(1600, 0, 0)));
    Proxy->bSmartLinkIsRelevant = true;
    // The point link runs along Y -100 and the smart link along Y 100, so the sign of a start's Y
    // tells them apart in the checks below.
    Proxy->PointLinks[0].Left = FVector(-150, -100, 0);
    Proxy->PointLinks[0].Right = FVector(150, -100, 0);
    Proxy->SmartLinkComp->LinkRelativeStart = FVector(-150, 100, 0);
    Proxy->SmartLinkComp->LinkRelativeEnd = FVector(150, 100, 0);
    Proxy->FinishSpawning(FTransform(FVector(1600, 0, 0)));
    Frame();
    std::vector<FNavMeshLinkInfo> Found = Links();
    ASSERT_EQ(Found.size(), 2u);
    const auto Smart = [](const std::vector<FNavMeshLinkInfo>& All) {
        return std::count_if(All.begin(), All.end(), [](const FNavMeshLinkInfo& Link) { return Link.Start.Y > 0.0; });
    };
    EXPECT_EQ(Smart(Found), 1);
    const uint32 Id = Proxy->SmartLinkComp->GetLinkId();
    EXPECT_NE(Id, 0u);
    // The mesh's link carries the smart link's id, by which the link in the mesh can be traced
    // back to its component.
    EXPECT_TRUE(std::any_of(Found.begin(), Found.end(), [Id](const FNavMeshLinkInfo& Link) { return Link.UserId == Id; }));

    Proxy->SetSmartLinkEnabled(false);
    Frame();
    EXPECT_EQ(Smart(Links()), 0) << "closed by the null area";
    // The point link of the same proxy stays: the switch concerns the smart link alone.
    EXPECT_EQ(Links().size(), 1u);
    Proxy->SetSmartLinkEnabled(true);
    // Enabled and moved before the same frame, so one rebuild has to bring both changes. These are
    // setters, so no update call is needed.
    Proxy->SmartLinkComp->SetLinkData(FVector(-150, 200, 0), FVector(150, 200, 0), ENavLinkDirection::LeftToRight);
    Frame();
    Found = Links();
    ASSERT_EQ(Smart(Found), 1);
    for (const FNavMeshLinkInfo& Link : Found)
    {
        // Skips the point link, which is not the one that was moved.
        if (Link.Start.Y > 0.0)
        {
            EXPECT_NEAR(Link.Start.Y, 200.0, 0.01);
            EXPECT_FALSE(Link.bBidirectional);
        }
    }
}

// A wall across a floor made of a static mesh with a box, on the X = 0 line.
class NavExtensionTest : public FNavigationTest
{
protected:
    void SetUp() override
    {
        FNavigationTest::SetUp();
        AddFloor(FVector(), 600, 600);
        Mesh = NewObject<UStaticMesh>(World());
        FKBoxElem Wall;
        // Full sizes, not halves: the wall spans Y -500..500 and Z 0..300. The floor reaches to Y
        // 600, so there may be a way round the ends, and the tests ask for a ray through the
        // middle instead of a path.
        Wall.X = 20;
        Wall.Y = 1000;
        Wall.Z = 300;
        Wall.Center = FVector(0, 0, 150);
        Mesh->AggGeom.BoxElems.push_back(Wall);
        // Both switches start off, so a test turns on just what it needs.
        Extension = NewObject<UTestNavExtension>(World());
    }
    UStaticMeshComponent* AddWall(AActor* Owner = nullptr)
    {
        // Without an owner the wall gets an actor of its own; the lookup tests pass one that hands
        // out an extension.
        AActor* Actor = Owner ? Owner : World()->SpawnActor<AActor>();
        auto* Component = Cast<UStaticMeshComponent>(Actor->AddComponentByClass(UStaticMeshComponent::StaticClass()));
        Component->SetStaticMesh(Mesh);
        return Component;
    }
    bool WallStands()
    {
        FNavMeshRaycastResult Ray;
        // True only if the ray ran and was stopped. It goes along Y 0 from X -300 to 300, straight
        // at the wall.
        return NavMesh()->NavMeshRaycast(FVector(-300, 0, 90), FVector(300, 0, 90), Ray) && Ray.bHit;
    }
    UStaticMesh* Mesh = nullptr;
    UTestNavExtension* Extension = nullptr;
};

TEST_F(NavExtensionTest, AnExtensionThatForcesAHoleTakesTheComponentsGeometryAwayAndOneThatExportsAMeshAddsIt)
{
    UStaticMeshComponent* Wall = AddWall();
    ASSERT_NE(Build(), nullptr);
    EXPECT_TRUE(WallStands());
    Wall->AssetUserData = {Extension};
    Extension->bHole = true;
    // User data and the extension's fields are plain values, so the component must be reported
    // again after they change.
    FNavigationSystem::UpdateComponentData(*Wall);
    Frame();
    EXPECT_FALSE(WallStands()) << "no geometry of its own";
    // Without a hole, what it exports joins the component's own geometry: a square of ground 5 m up.
    Extension->bHole = false;
    // The wall returns together with the platform: an exported mesh is added to the component's
    // geometry and does not replace it.
    Extension->bPlatform = true;
    FNavigationSystem::UpdateComponentData(*Wall);
    Frame();
    EXPECT_TRUE(WallStands());
    FVector Nearest;
    // Searches Z 480..540 only, so the floor at 0 cannot be taken for the platform.
    const NavNodeRef Platform = NavMesh()->FindNearestPoly(FVector(0, 0, 510), FVector(10, 10, 30), nullptr, &Nearest);
    ASSERT_NE(Platform, INVALID_NAVNODEREF);
    // The tolerance allows for the height steps in which the mesh is built.
    EXPECT_NEAR(Nearest.Z, 500.0, 11.0);
}

TEST_F(NavExtensionTest, AComponentsExtensionIsItsOwnersThenItsOwnUserDataThenItsMeshes)
{
    auto* Owner = World()->SpawnActor<ATestExtensionOwner>();
    UStaticMeshComponent* Wall = AddWall(Owner);
    auto* OwnData = NewObject<UTestNavExtension>(World());
    auto* MeshData = NewObject<UTestNavExtension>(World());
    // Put first in both lists below, so the lookup has to pass over user data that is no extension
    // instead of stopping at the first entry.
    auto* Unrelated = NewObject<UAssetUserData>(World());
    EXPECT_EQ(FindNavGenerationExtension(Wall), nullptr);
    // Sources are added from the weakest to the strongest: the mesh's, the component's, then the
    // owner's. Each new one has to win while the earlier ones are still in place.
    Mesh->AssetUserData = {Unrelated, MeshData};
    EXPECT_EQ(FindNavGenerationExtension(Wall), MeshData);
    Wall->AssetUserData = {Unrelated, OwnData};
    EXPECT_EQ(FindNavGenerationExtension(Wall), OwnData);
    Owner->Extension = Extension;
    EXPECT_EQ(FindNavGenerationExtension(Wall), Extension);
    // The owner's answer follows its extension's current setting, so changing the field is enough
    // and nothing has to be refreshed.
    EXPECT_FALSE(Owner->IsNavGenerationExtensionHoleForced());
    Extension->bHole = true;
    EXPECT_TRUE(Owner->IsNavGenerationExtensionHoleForced());
    // Only static-mesh components take part, even where the owner has an extension.
    UBoxComponent* Box = AddBox(FVector(), FVector(10), Owner);
    // Given an extension of its own as well, so the null answer comes from the kind of component
    // and not from a lack of candidates.
    Box->AssetUserData = {OwnData};
    EXPECT_EQ(FindNavGenerationExtension(Box), nullptr);
    // A skeletal mesh component is a mesh component too, but not a static one, so it is refused
    // like the box.
    auto* Skin = Cast<USkeletalMeshComponent>(Owner->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    ASSERT_NE(Skin, nullptr);
    Skin->AssetUserData = {OwnData};
    EXPECT_EQ(FindNavGenerationExtension(Skin), nullptr);
    EXPECT_FALSE(IsNavGenerationExtensionHoleForced(Skin));
    EXPECT_EQ(FindNavGenerationExtension(nullptr), nullptr);
    // An owner that answers none leaves the search to the user data.
    Owner->Extension = nullptr;
    EXPECT_EQ(FindNavGenerationExtension(Wall), OwnData);
}

TEST_F(NavExtensionTest, AComponentsExtensionAnswersAndExportsThroughItAndWithoutOneAnswersFalse)
{
    struct FCountingExport : FNavigableGeometryExport
    {
        int32 Meshes = 0;
        // Counts calls only, since the test asks whether the export got through, not what was in
        // it.
        void ExportCustomMesh(const FVector*, int32, const int32*, int32, const FTransform&) override { ++Meshes; }
        void AddNavModifiers(const FCompositeNavModifier&) override {}
    } Export;
    auto* Owner = World()->SpawnActor<ATestExtensionOwner>();
    UStaticMeshComponent* Wall = AddWall(Owner);
    FNavGenerationExportContext Context;
    Context.GeomExport = &Export;
    // Neither the owner nor the wall nor its mesh has an extension yet, so both helpers answer
    // false without one to ask.
    EXPECT_FALSE(IsNavGenerationExtensionHoleForced(Wall));
    EXPECT_FALSE(ExportNavGenerationExtensionData(Wall, Context));
    Owner->Extension = Extension;
    Extension->bHole = true;
    // Hole and platform are on together: forcing a hole does not keep the extension from exporting
    // its own mesh.
    Extension->bPlatform = true;
    EXPECT_TRUE(IsNavGenerationExtensionHoleForced(Wall));
    EXPECT_TRUE(ExportNavGenerationExtensionData(Wall, Context));
    EXPECT_EQ(Export.Meshes, 1);
    UBoxComponent* Box = AddBox(FVector(), FVector(10), Owner);
    EXPECT_FALSE(IsNavGenerationExtensionHoleForced(Box));
    EXPECT_FALSE(ExportNavGenerationExtensionData(Box, Context));
    // Still 1: for the box the helper returned before it reached the extension.
    EXPECT_EQ(Export.Meshes, 1);
}

TEST_F(NavTilesTest, WorkersQuerySeeEachTileBeforeOrAfterItsRebuildNeverHalfOfIt)
{
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    UBoxComponent* Obstacle = AddBox(FVector(1600, 0, 50), FVector(60, 60, 50));
    Obstacle->bDynamicObstacle = true;
    const int32 Default = AreaID<UNavArea_Default>(), Marked = AreaID<UNavArea_Obstacle>();
    // Workers only count, and the test thread judges the total once they are done.
    std::atomic<int32> Wrong{0};
    std::atomic<bool> bStop{false};
    std::vector<FTaskHandle> Tasks;
    for (int32 Worker = 0; Worker < 3; ++Worker)
    {
        // The locals are captured by reference and the worker's number by value, as the loop
        // variable changes while the tasks run. The locals have to outlive the tasks, which the
        // waits at the end see to.
        Tasks.push_back(FTasks::Launch([&, Worker] {
            while (!bStop)
            {
                // Y 0, 10 and 20 all lie inside the obstacle's square of 60 to each side, so the
                // three workers should see the same area.
                const FVector Point(1600, Worker * 10.0, 0);
                // The polygon and its area from one mesh: without the scope a worker held back long enough sees the
                // tile rebuilt between the two calls (more than once on a loaded machine).
                ARecastNavMesh::FReadScope Scope(*Nav);
                const NavNodeRef Poly = Nav->FindNearestPoly(Point, FVector(5, 5, 100));
                uint8 Area = 0;
                // Three ways to see half a tile: no polygon at the point, a reference that no
                // longer resolves, or an area that is neither of the two the switching gives.
                if (Poly == INVALID_NAVNODEREF || !Nav->GetPolyAreaID(Poly, Area) || (Area != Default && Area != Marked))
                {
                    ++Wrong;
                }
                FNavMeshRaycastResult Ray;
                // The obstacle is no wall in either state, so a ray over all three tiles has to
                // get through. A failure or a hit would mean that a tile was missing.
                if (!Nav->NavMeshRaycast(FVector(-1800, 0, 90), FVector(1800, 0, 90), Ray) || Ray.bHit)
                {
                    ++Wrong;
                }
            }
        }));
    }
    for (int32 Round = 0; Round < 6; ++Round)
    {
        // Even rounds switch the obstacle off and odd ones on; the last round is 5, so it ends on,
        // as the final check expects.
        Obstacle->SetCanEverAffectNavigation(Round % 2 == 1);
        Frame();
    }
    // Comes before the waits, because the workers loop until they see it and would otherwise never
    // finish.
    bStop = true;
    for (const FTaskHandle& Task : Tasks)
    {
        Task.Wait();
    }
    EXPECT_EQ(Wrong.load(), 0);
    EXPECT_EQ(AreaAt(FVector(1600, 0, 0)), Marked);
}
} // namespace
