#include "Core/HierarchicalHashGrid2D.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using FTestGrid = THierarchicalHashGrid2D<3, 4, int32>;
using FTestCell = FTestGrid::FCellLocation;

struct FPlacedItem
{
    int32 Item;
    FTestCell Cell;
    FTestGrid::FCellHandle Handle = nullptr;
    double X = 0.0;
    double Y = 0.0;
    double Width = 0.0;
};

// What a query of the box must yield, straight from the rule: every item whose cell lies, at its level, in
// [floor(min x 1/size - 0.5), floor(max x 1/size + 0.5)] on both axes, and every spilled item.
std::vector<int32> ExpectedInBox(const FTestGrid& Grid, const std::vector<FPlacedItem>& Items, const FBox& Box)
{
    std::vector<int32> Expected;
    for (const FPlacedItem& Placed : Items)
    {
        if (Placed.Cell.Level < 0)
        {
            Expected.push_back(Placed.Item);
            continue;
        }
        const double Inv = double(Grid.GetInvCellSize(Placed.Cell.Level));
        const bool bInX = Placed.Cell.X >= std::floor(Box.Min.X * Inv - 0.5) && Placed.Cell.X <= std::floor(Box.Max.X * Inv + 0.5);
        const bool bInY = Placed.Cell.Y >= std::floor(Box.Min.Y * Inv - 0.5) && Placed.Cell.Y <= std::floor(Box.Max.Y * Inv + 0.5);
        if (bInX && bInY)
        {
            Expected.push_back(Placed.Item);
        }
    }
    return Expected;
}

FBox SquareAround(double X, double Y, double Half) { return FBox(FVector(X - Half, Y - Half, 0.0), FVector(X + Half, Y + Half, 0.0)); }
} // namespace

TEST(HierarchicalHashGrid2D, BothQueriesYieldEachItemOfTheCellsInRangeOnceAfterAddsRemovalsAndMoves)
{
    // Items of every level and a few spilled, and small items alone (then only level 0's range reaches the top
    // level's cells).
    for (const bool bAllLevels : {true, false})
    {
        SCOPED_TRACE(bAllLevels ? "every level" : "level 0 alone");
        FTestGrid Grid(250.0f);
        std::mt19937 Random(61);
        std::uniform_real_distribution<double> Place(-12000.0, 12000.0);
        std::uniform_real_distribution<double> Size(0.0, 5000.0);
        std::vector<FPlacedItem> Items;
        for (int32 Item = 0; Item < 600; ++Item)
        {
            const double Width = bAllLevels && Item % 5 == 0 ? Size(Random) : 30.0;
            const double X = Place(Random);
            const double Y = Place(Random);
            const FTestCell Cell = Grid.CalculateCellLocation(SquareAround(X, Y, Width * 0.5));
            Items.push_back({Item, Cell, Grid.Add(Item, Cell), X, Y, Width});
        }
        for (int32 Removed = 0; Removed < 150; ++Removed)
        {
            const size_t Index = size_t(Random() % Items.size());
            ASSERT_TRUE(Grid.Remove(Items[Index].Item, Items[Index].Cell));
            Items.erase(Items.begin() + ptrdiff_t(Index));
        }
        // Mostly steps into the cells around (in the same row, across rows, under another top-level cell), some
        // far, and among all levels some changes of size.
        std::uniform_real_distribution<double> Step(-600.0, 600.0);
        for (int32 Moved = 0; Moved < 400; ++Moved)
        {
            FPlacedItem& Placed = Items[size_t(Random() % Items.size())];
            Placed.X = Moved % 10 == 0 ? Place(Random) : Placed.X + Step(Random);
            Placed.Y = Moved % 10 == 0 ? Place(Random) : Placed.Y + Step(Random);
            Placed.Width = bAllLevels && Moved % 7 == 0 ? Size(Random) : Placed.Width;
            const FTestCell To = Grid.CalculateCellLocation(SquareAround(Placed.X, Placed.Y, Placed.Width * 0.5));
            Placed.Handle = Grid.Move(Placed.Item, Placed.Handle, Placed.Cell, To);
            Placed.Cell = To;
        }
        for (int32 Level = -1; Level < 3; ++Level)
        {
            EXPECT_EQ(Grid.GetLevelItemCount(Level), std::count_if(Items.begin(), Items.end(), [Level](const FPlacedItem& P) { return P.Cell.Level == Level; }));
        }
        EXPECT_EQ(Grid.GetNumItems(), int32(Items.size()));

        std::vector<int32> Found;
        for (int32 Query = 0; Query < 200; ++Query)
        {
            SCOPED_TRACE(Query);
            const double Half = Query % 4 == 0 ? 4700.0 : Query % 4 == 1 ? 135.0 : Query % 4 == 2 ? 300.0 : 2000.0;
            const FBox Box = SquareAround(Place(Random), Place(Random), Half);
            const std::vector<int32> Expected = ExpectedInBox(Grid, Items, Box);
            Found.clear();
            Grid.QueryBox(Box, Found);
            EXPECT_THAT(Found, testing::UnorderedElementsAreArray(Expected));
            Found.clear();
            Grid.QuerySmallBox(Box, Found);
            EXPECT_THAT(Found, testing::UnorderedElementsAreArray(Expected));
        }
    }
}

TEST(HierarchicalHashGrid2D, AHandleReachesItsItemWithoutHashingAndARemovalOfWhatIsNotThereChangesNothing)
{
    FTestGrid Grid(250.0f);
    const FTestCell Cell = Grid.CalculateCellLocation(SquareAround(-300.0, 120.0, 10.0));
    EXPECT_EQ(Cell, (FTestCell{-2, 0, 0}));
    const FTestCell Wide = Grid.CalculateCellLocation(SquareAround(-300.0, 120.0, 300.0));
    EXPECT_EQ(Wide, (FTestCell{-1, 0, 1}));
    const FTestGrid::FCellHandle Handle = Grid.Add(7, Cell);
    Grid.Add(8, Cell);
    const FTestGrid::FCellHandle WideHandle = Grid.Add(9, Wide);
    const uint64 Lookups = Grid.GetNumHashLookups();

    int32* Found = Grid.FindInCell(Handle, Cell, [](int32 Item) { return Item == 8; });
    ASSERT_NE(Found, nullptr);
    EXPECT_EQ(*Found, 8);
    EXPECT_NE(Grid.FindInCell(WideHandle, Wide, [](int32 Item) { return Item == 9; }), nullptr);
    EXPECT_EQ(Grid.FindInCell(Handle, Cell, [](int32 Item) { return Item == 9; }), nullptr);
    EXPECT_EQ(Grid.GetNumHashLookups(), Lookups);

    EXPECT_FALSE(Grid.Remove(9, Cell));
    EXPECT_FALSE(Grid.Remove(7, FTestCell{40, 40, 0}));
    EXPECT_EQ(Grid.GetNumItems(), 3);
    EXPECT_TRUE(Grid.Remove(7, Cell));
    EXPECT_FALSE(Grid.Remove(7, Cell));
    EXPECT_EQ(Grid.GetLevelItemCount(0), 1);
    EXPECT_EQ(Grid.GetLevelItemCount(1), 1);

    Grid.Initialize(100.0f);
    EXPECT_EQ(Grid.GetNumItems(), 0);
    EXPECT_FLOAT_EQ(Grid.GetCellSize(2), 1600.0f);
}

TEST(HierarchicalHashGrid2D, AMoveUnderOneTopLevelCellStoresTheNewItemWithoutHashing)
{
    // Equal by id, so that a move can carry a new payload.
    struct FTagged
    {
        int32 Id = 0;
        int32 Payload = 0;
        bool operator==(const FTagged& Other) const { return Id == Other.Id; }
    };
    THierarchicalHashGrid2D<3, 4, FTagged> Grid(250.0f);
    using FCell = THierarchicalHashGrid2D<3, 4, FTagged>::FCellLocation;
    // Neighbours on each side, so that the items between the two cells shift.
    for (int32 Id = 1; Id <= 6; ++Id)
    {
        Grid.Add(FTagged{Id, 0}, FCell{Id % 3, Id / 3, 0});
    }
    const FCell From{1, 1, 0};
    auto Handle = Grid.Add(FTagged{10, 0}, From);
    const auto PayloadAt = [&Grid](const FCell& Cell) {
        std::vector<FTagged> Found;
        Grid.QueryBox(FBox(FVector(Cell.X * 250.0 + 125.0, Cell.Y * 250.0 + 125.0, 0.0), FVector(Cell.X * 250.0 + 125.0, Cell.Y * 250.0 + 125.0, 0.0)), Found);
        const auto Item = std::find(Found.begin(), Found.end(), FTagged{10, 0});
        return Item == Found.end() ? -1 : Item->Payload;
    };
    // Forward and back in a row, across rows, to a cell in range of no query of the old one.
    const FCell Steps[] = {{2, 1, 0}, {0, 1, 0}, {0, 2, 0}, {2, 0, 0}, {15, 15, 0}, {1, 1, 0}};
    int32 Payload = 0;
    FCell At = From;
    for (const FCell& To : Steps)
    {
        SCOPED_TRACE(testing::Message() << "to " << To.X << ", " << To.Y);
        const uint64 Lookups = Grid.GetNumHashLookups();
        Handle = Grid.Move(FTagged{10, ++Payload}, Handle, At, To);
        EXPECT_EQ(Grid.GetNumHashLookups(), Lookups);
        At = To;
        EXPECT_EQ(PayloadAt(To), Payload);
        ASSERT_NE(Grid.FindInCell(Handle, To, [](const FTagged& Item) { return Item.Id == 10; }), nullptr);
    }
    EXPECT_EQ(Grid.GetNumItems(), 7);
    // Another top-level cell: a removal and an addition.
    const uint64 Lookups = Grid.GetNumHashLookups();
    Handle = Grid.Move(FTagged{10, 99}, Handle, At, FCell{16, 1, 0});
    EXPECT_GT(Grid.GetNumHashLookups(), Lookups);
    EXPECT_EQ(PayloadAt(FCell{16, 1, 0}), 99);
    EXPECT_EQ(PayloadAt(FCell{1, 1, 0}), -1);
    EXPECT_EQ(Grid.GetNumItems(), 7);
}

TEST(HierarchicalHashGrid2D, BoxesBeyondThePopulatedWorldOrTheCellRangeStillFindWhatLiesInThem)
{
    FTestGrid Grid(250.0f);
    const FTestCell Near = Grid.CalculateCellLocation(SquareAround(10.0, 10.0, 1.0));
    // Placed at the largest coordinates there are (a placement that means "nowhere").
    const double Far = std::numeric_limits<double>::max();
    const FTestCell Nowhere = Grid.CalculateCellLocation(FBox(FVector(Far, Far, 0.0), FVector(Far, Far, 0.0)));
    Grid.Add(1, Near);
    Grid.Add(2, Nowhere);
    std::vector<int32> Found;
    // Far wider than the populated cells: the cells there are are walked, not the cells the box spans.
    Grid.QueryBox(FBox(FVector(-1e8, -1e8, 0.0), FVector(1e8, 1e8, 0.0)), Found);
    EXPECT_THAT(Found, testing::UnorderedElementsAre(1));
    Found.clear();
    // Beyond the cell range, a box reaches the cells at its edge, where the farthest items are (still a superset).
    Grid.QueryBox(FBox(FVector(1e12, 1e12, 0.0), FVector(2e12, 2e12, 0.0)), Found);
    EXPECT_THAT(Found, testing::UnorderedElementsAre(2));
    Found.clear();
    Grid.QueryBox(FBox(FVector(-Far, -Far, 0.0), FVector(Far, Far, 0.0)), Found);
    EXPECT_THAT(Found, testing::UnorderedElementsAre(1, 2));
    Found.clear();
    Grid.QuerySmallBox(SquareAround(Far, Far, 1.0), Found);
    EXPECT_THAT(Found, testing::ElementsAre(2));
}
