/*
 * Checks the grid subsystem from configuration to query result. The fixture builds a configuration
 * asset in memory and points the settings at it before the engine fixture starts, so the grids
 * come from the same rows-to-grids path that the game uses. The tests then place actors, add them
 * to a grid by hand and compare what the radius query and nested box queries report.
 */
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraGridBlueprintFunctionLibrary.h"
#include "OstraGridSettings.h"
#include "OstraGridSubsystem.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>

namespace
{
FGameplayTag GridTestTag(const char* Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("GridTests")); }

class GridSubsystem : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Two rows of one name: the later grid answers.
        auto* Package = NewObject<UPackage>(nullptr, nullptr, MakeUniqueObjectName(nullptr, UPackage::StaticClass(), FName("/Game/Tests/DA_TestGrids")));
        auto* Config = NewObject<UOstraGridsConfig>(Package, nullptr, FName("DA_TestGrids"));
        Config->Grids = {{GridTestTag("Test.Grid.Actors"), 500.0f}, {GridTestTag("Test.Grid.Actors"), 250.0f}};
        // The subsystem reads the setting once, in Initialize, so it has to be in place before the
        // base SetUp runs. It lives on the settings' default object, which outlasts a test;
        // TearDown resets it so that later tests don't inherit these grids.
        GetMutableDefault<UOstraGridSettings>()->Config = TSoftObjectPtr<UOstraGridsConfig>(Config);
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        GetMutableDefault<UOstraGridSettings>()->Config.Reset();
    }
    UOstraGridSubsystem* Grids() const { return World()->GetSubsystem<UOstraGridSubsystem>(); }
    AActor* Place(UClass* Class, const FVector& Location)
    {
        AActor* Actor = World()->SpawnActor<AActor>(Class, FTransform(FRotator(), Location));
        // An actor without a root has nothing to hold the spawn location, and the radius query
        // would take it to be at the origin. It gets a scene component, and the location is then
        // set again.
        if (!Actor->GetRootComponent())
        {
            Actor->AddComponentByClass(USceneComponent::StaticClass());
            Actor->SetActorLocation(Location);
        }
        return Actor;
    }
    void Add(FOstraGrid& Grid, AActor* Item, const FVector& Location) const
    {
        Grid.Grid.Add(Item, Grid.Grid.CalculateCellLocation(FBox(Location, Location)));
    }
};
} // namespace

TEST_F(GridSubsystem, TheRadiusQueryReportsActorsStrictlyInsideOfTheClassAskedInTheLaterGridOfAName)
{
    // Both rows made a grid although they share a name. Index 1 and the cell size of 250 show that
    // the name leads to the second row's grid.
    ASSERT_EQ(Grids()->GetGrids().size(), 2u);
    const std::shared_ptr<FOstraGrid> Grid = Grids()->FindGrid(FName("Test.Grid.Actors"));
    EXPECT_EQ(Grid, Grids()->GetGrids()[1]);
    EXPECT_EQ(Grid->GridIndex, 1);
    EXPECT_FLOAT_EQ(Grid->Grid.GetCellSize(0), 250.0f);

    AActor* Inside = Place(AActor::StaticClass(), FVector(100, 0, 0));
    AActor* AtRadius = Place(AActor::StaticClass(), FVector(300, 0, 0));
    // The height counts: 200 squared plus 50 squared is 42500, below 90000, so this pawn is
    // inside. The actor at 300 gives exactly 90000 and fails the strict comparison.
    AActor* PawnInside = Place(APawn::StaticClass(), FVector(0, 200, 50));
    AActor* Far = Place(AActor::StaticClass(), FVector(5000, 0, 0));
    for (AActor* Actor : {Inside, AtRadius, PawnInside, Far})
    {
        Add(*Grid, Actor, Actor->GetActorLocation());
    }
    // Starts with an actor that the query can't find, so the match below also proves that old
    // contents are cleared.
    std::vector<AActor*> Found = {Far};
    EXPECT_TRUE(UOstraGridBlueprintFunctionLibrary::GetActorsFromGridInRadius(World(), FName("Test.Grid.Actors"), FVector::ZeroVector(), 300.0f, nullptr, Found));
    EXPECT_THAT(Found, testing::UnorderedElementsAre(Inside, PawnInside)) << "exactly at the radius is not inside";
    EXPECT_TRUE(UOstraGridBlueprintFunctionLibrary::GetActorsFromGridInRadius(World(), FName("Test.Grid.Actors"), FVector::ZeroVector(), 300.0f,
                                                                             APawn::StaticClass(), Found));
    EXPECT_THAT(Found, testing::ElementsAre(PawnInside));

    // Through its converter, the grid reports the pawn an item stands for.
    Grid->Converters[FName("ToPawn")] = std::make_shared<FOstraGrid::FConverter>([&](AActor* Item) { return Item == Inside ? PawnInside : nullptr; });
    // The item of PawnInside itself now converts to null and drops out. The single result comes
    // from the item of Inside, measured at the pawn's location.
    EXPECT_TRUE(UOstraGridBlueprintFunctionLibrary::GetActorsFromGridInRadius(World(), FName("Test.Grid.Actors"), FVector::ZeroVector(), 300.0f, nullptr, Found));
    EXPECT_THAT(Found, testing::ElementsAre(PawnInside));

    EXPECT_FALSE(UOstraGridBlueprintFunctionLibrary::GetActorsFromGridInRadius(World(), FName("Test.Grid.Unknown"), FVector::ZeroVector(), 300.0f, nullptr, Found));
    EXPECT_THAT(Found, testing::IsEmpty());
    EXPECT_FALSE(UOstraGridBlueprintFunctionLibrary::GetActorsFromGridInRadius(nullptr, FName("Test.Grid.Actors"), FVector::ZeroVector(), 300.0f, nullptr, Found));
}

TEST_F(GridSubsystem, AQueryFromAGridCallbackLeavesTheOuterQueryItsOwnItems)
{
    const std::shared_ptr<FOstraGrid> Grid = Grids()->FindGrid(FName("Test.Grid.Actors"));
    std::vector<AActor*> Placed;
    for (int32 Index = 0; Index < 6; ++Index)
    {
        Placed.push_back(Place(AActor::StaticClass(), FVector(Index * 100.0, 0, 0)));
        Add(*Grid, Placed.back(), Placed.back()->GetActorLocation());
    }
    const FBox All(FVector(-50, -50, 0), FVector(550, 50, 0));
    std::vector<AActor*> Outer;
    int32 InnerTotal = 0;
    // Each callback starts a second query while the outer one is still looping. If both used one
    // list, the inner query would clear the items that the outer loop is walking.
    Grid->QueryBox(All, [&](AActor* Item) {
        Outer.push_back(Item);
        Grid->QueryBoxSmall(FBox(Item->GetActorLocation(), Item->GetActorLocation()), [&](AActor*) { ++InnerTotal; });
    });
    EXPECT_THAT(Outer, testing::UnorderedElementsAreArray(Placed));
    // A lower bound, since a box query returns whatever shares the cells it touches, without a
    // distance test. Each inner query finds at least its own actor, and with actors 100 apart in
    // cells of 250 some find neighbours too.
    EXPECT_GE(InnerTotal, 6);
    EXPECT_EQ(Grid->FindConverter(FName("ToPawn")), nullptr);
}
