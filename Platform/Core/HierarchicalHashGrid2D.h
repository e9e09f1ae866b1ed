#pragma once
// A hierarchical 2D hash grid of items placed by their box in X and Y.
//
// Level 0 has cells of CellSize; each level above has cells LevelRatio times larger. An item sits in the cell of the
// lowest level whose cell is at least as wide as its box (ceil(diameter x 1/size) <= 1), at the cell holding its
// centre; an item wider than the top level's cells goes to the spill list, which every query returns. A query of
// a box visits, at each level, the cells in [floor(min x 1/size - 0.5), floor(max x 1/size + 0.5)] (an item reaches
// at most half a cell beyond its own) and yields every item stored there once, then the spill list.
//
// Layout: only the top level is hashed. A cell of a level above 0 reaches its LevelRatio x LevelRatio children
// directly and counts the items below it, so a query descends only where items are; the level-0 items under one
// level-1 cell sit together in one array ordered by level-0 cell, so that a row of level-0 cells in range is one
// run. Cells, once made, stay until Reset, so a cell handle stays valid as long as its item is in that cell.
//
// Queries allocate nothing (the caller owns the buffer they append to, or visits items in place). Not locked:
// one thread at a time.
#include "Core/Box.h"
#include "Core/CoreTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

template <int32 NumLevels, int32 LevelRatio, typename ItemType>
class THierarchicalHashGrid2D
{
    static_assert(NumLevels >= 2, "the grid has a top level above level 0");
    static_assert(LevelRatio >= 2, "each level is larger than the one below");
    static constexpr int64 LevelScale(int32 Level) { return Level == 0 ? 1 : LevelRatio * LevelScale(Level - 1); }
    static_assert(LevelScale(NumLevels - 1) <= (int64(1) << 20), "the top level's cells stay far apart from int32's ends");
    static constexpr int32 TopLevel = NumLevels - 1;
    static constexpr int32 NumChildren = LevelRatio * LevelRatio;

public:
    // The cell an item sits in; Level -1 is the spill list.
    struct FCellLocation
    {
        int32 X = 0;
        int32 Y = 0;
        int32 Level = -1;
        bool operator==(const FCellLocation&) const = default;
    };
    // Where an item was put: with its location, reaches the item again without hashing (FindInCell).
    using FCellHandle = const void*;

    explicit THierarchicalHashGrid2D(float InCellSize = 100.0f) { Initialize(InCellSize); }
    THierarchicalHashGrid2D(const THierarchicalHashGrid2D&) = delete;
    THierarchicalHashGrid2D& operator=(const THierarchicalHashGrid2D&) = delete;

    // Empties the grid and sets the level-0 cell size (level i: size x ratio^i, in single precision).
    void Initialize(float InCellSize)
    {
        Reset();
        float Size = InCellSize;
        for (int32 Level = 0; Level < NumLevels; ++Level)
        {
            CellSizes[Level] = Size;
            InvCellSizes[Level] = 1.0f / Size;
            Size *= float(LevelRatio);
        }
    }

    // Forgets every item and cell; the cell sizes stay.
    void Reset()
    {
        TopNodes.clear();
        ChildBlocks.clear();
        TopSlots.clear();
        TopMask = 0;
        NumTop = 0;
        Spill.clear();
        LevelCounts.fill(0);
    }

    float GetCellSize(int32 Level) const { return CellSizes[Level]; }
    float GetInvCellSize(int32 Level) const { return InvCellSizes[Level]; }
    // Items stored at a level; Level -1 counts the spill list.
    int32 GetLevelItemCount(int32 Level) const { return Level < 0 ? int32(Spill.size()) : LevelCounts[Level]; }
    int32 GetNumItems() const
    {
        int32 Count = int32(Spill.size());
        for (int32 Level = 0; Level < NumLevels; ++Level)
        {
            Count += LevelCounts[Level];
        }
        return Count;
    }
    // How many top-level cells were looked up by hash since the grid was made (a diagnostic).
    uint64 GetNumHashLookups() const { return NumHashLookups; }

    FCellLocation CalculateCellLocation(const FBox& Box) const
    {
        const double Diameter = std::max(Box.Max.X - Box.Min.X, Box.Max.Y - Box.Min.Y);
        const double CenterX = (Box.Min.X + Box.Max.X) * 0.5;
        const double CenterY = (Box.Min.Y + Box.Max.Y) * 0.5;
        for (int32 Level = 0; Level < NumLevels; ++Level)
        {
            const double Inv = double(InvCellSizes[Level]);
            if (std::ceil(Diameter * Inv) <= 1.0)
            {
                return FCellLocation{ToCell(std::floor(CenterX * Inv), Level), ToCell(std::floor(CenterY * Inv), Level), Level};
            }
        }
        return FCellLocation();
    }

    FCellHandle Add(const ItemType& Item, const FCellLocation& Location)
    {
        if (Location.Level < 0 || Location.Level >= NumLevels)
        {
            Spill.push_back(Item);
            return &Spill;
        }
        ++LevelCounts[Location.Level];
        FNode* Node = FindOrAddTop(Ancestor(Location.X, Location.Level, TopLevel), Ancestor(Location.Y, Location.Level, TopLevel));
        const int32 Lowest = std::max(Location.Level, 1);
        for (int32 Level = TopLevel; Level > Lowest; --Level)
        {
            ++Node->NumBelow;
            if (!Node->Children)
            {
                Node->Children = ChildBlocks.emplace_back().data();
            }
            Node = &Node->Children[ChildIndex(Location, Level - 1)];
        }
        if (Location.Level > 0)
        {
            Node->Items.push_back(Item);
            return Node;
        }
        ++Node->NumBelow;
        const int32 Cell = ChildIndex(Location, 0);
        Node->Level0Items.insert(Node->Level0Items.begin() + Node->Level0Start[Cell + 1], Item);
        for (int32 Next = Cell + 1; Next <= NumChildren; ++Next)
        {
            ++Node->Level0Start[Next];
        }
        return Node;
    }

    // Removes the item (the first equal one) from the location; false when it is not there.
    bool Remove(const ItemType& Item, const FCellLocation& Location)
    {
        if (Location.Level < 0 || Location.Level >= NumLevels)
        {
            return EraseSwap(Spill, Item);
        }
        std::array<FNode*, NumLevels> Path{};
        FNode* Node = FindNode(Location, Path);
        if (!Node)
        {
            return false;
        }
        if (Location.Level > 0)
        {
            if (!EraseSwap(Node->Items, Item))
            {
                return false;
            }
        }
        else
        {
            const int32 Cell = ChildIndex(Location, 0);
            const auto First = Node->Level0Items.begin() + Node->Level0Start[Cell];
            const auto Last = Node->Level0Items.begin() + Node->Level0Start[Cell + 1];
            const auto Found = std::find(First, Last, Item);
            if (Found == Last)
            {
                return false;
            }
            Node->Level0Items.erase(Found);
            for (int32 Next = Cell + 1; Next <= NumChildren; ++Next)
            {
                --Node->Level0Start[Next];
            }
            --Node->NumBelow;
        }
        for (int32 Level = TopLevel; Level > std::max(Location.Level, 1); --Level)
        {
            --Path[Level]->NumBelow;
        }
        --LevelCounts[Location.Level];
        return true;
    }

    // The stored item at the location that Matches accepts, reached through the handle Add gave for it; null
    // when none there matches.
    template <typename FPredicate>
    ItemType* FindInCell(FCellHandle Handle, const FCellLocation& Location, FPredicate&& Matches)
    {
        if (!Handle)
        {
            return nullptr;
        }
        if (Location.Level < 0 || Location.Level >= NumLevels)
        {
            return FindIn(Spill.begin(), Spill.end(), Matches);
        }
        FNode* Node = static_cast<FNode*>(const_cast<void*>(Handle));
        if (Location.Level > 0)
        {
            return FindIn(Node->Items.begin(), Node->Items.end(), Matches);
        }
        const int32 Cell = ChildIndex(Location, 0);
        return FindIn(Node->Level0Items.begin() + Node->Level0Start[Cell], Node->Level0Items.begin() + Node->Level0Start[Cell + 1], Matches);
    }

    // Visits each item of the cells in the box's range, levels from the top down, then the spill list.
    template <typename FVisitor>
    void ForEachInBox(const FBox& Box, FVisitor&& Visit) const
    {
        FRanges Ranges = MakeRanges(Box);
        const int64 TopCells = Ranges.Count(TopLevel);
        if (TopCells > int64(NumTop))
        {
            // A box wider than the populated world: walk the cells there are instead of the cells it spans.
            for (const FTopSlot& Slot : TopSlots)
            {
                const int32 X = int32(Slot.Key >> 32);
                const int32 Y = int32(uint32(Slot.Key));
                if (Slot.Node && Ranges.Contains(TopLevel, X, Y))
                {
                    VisitNode(*Slot.Node, TopLevel, X, Y, Ranges, Visit);
                }
            }
        }
        else
        {
            // A query waits on memory, not on arithmetic: the top cells of the box are found first, then their
            // children and the level-0 runs below are asked for all at once, and only then read.
            constexpr int32 MaxStaged = 64;
            std::array<FStagedCell, MaxStaged> Staged;
            int32 NumStaged = 0;
            for (int32 Y = Ranges.MinY[TopLevel]; Y <= Ranges.MaxY[TopLevel]; ++Y)
            {
                for (int32 X = Ranges.MinX[TopLevel]; X <= Ranges.MaxX[TopLevel]; ++X)
                {
                    if (const FNode* Node = FindTop(X, Y))
                    {
                        if (NumStaged < MaxStaged)
                        {
                            PrefetchNode(*Node);
                            Staged[size_t(NumStaged++)] = FStagedCell{Node, X, Y};
                        }
                        else
                        {
                            VisitNode(*Node, TopLevel, X, Y, Ranges, Visit);
                        }
                    }
                }
            }
            if constexpr (TopLevel == 2)
            {
                for (int32 Index = 0; Index < NumStaged; ++Index)
                {
                    ForEachChildInRange(*Staged[size_t(Index)].Node, TopLevel, Staged[size_t(Index)].X, Staged[size_t(Index)].Y, Ranges,
                                        [](const FNode& Child, int32, int32) { PrefetchNode(Child); });
                }
                for (int32 Index = 0; Index < NumStaged; ++Index)
                {
                    ForEachChildInRange(*Staged[size_t(Index)].Node, TopLevel, Staged[size_t(Index)].X, Staged[size_t(Index)].Y, Ranges,
                                        [](const FNode& Child, int32, int32) { PrefetchLevel0(Child); });
                }
            }
            for (int32 Index = 0; Index < NumStaged; ++Index)
            {
                const FStagedCell& Cell = Staged[size_t(Index)];
                VisitNode(*Cell.Node, TopLevel, Cell.X, Cell.Y, Ranges, Visit);
            }
        }
        for (const ItemType& Item : Spill)
        {
            Visit(Item);
        }
    }

    // Appends the items of ForEachInBox to Out.
    void QueryBox(const FBox& Box, std::vector<ItemType>& Out) const
    {
        ForEachInBox(Box, [&Out](const ItemType& Item) { Out.push_back(Item); });
    }

    // For a box of a few cells: each level that holds items, each cell of the box's range there looked up on its
    // own, then the spill list. A box wider than the populated world goes the hierarchical way.
    template <typename FVisitor>
    void ForEachInSmallBox(const FBox& Box, FVisitor&& Visit) const
    {
        const FRanges Ranges = MakeRanges(Box);
        for (int32 Level = 0; Level < NumLevels; ++Level)
        {
            if (LevelCounts[Level] > 0 && Ranges.Count(Level) > int64(LevelCounts[Level]) * NumChildren)
            {
                ForEachInBox(Box, Visit);
                return;
            }
        }
        for (int32 Level = TopLevel; Level >= 0; --Level)
        {
            if (LevelCounts[Level] == 0)
            {
                continue;
            }
            for (int32 Y = Ranges.MinY[Level]; Y <= Ranges.MaxY[Level]; ++Y)
            {
                for (int32 X = Ranges.MinX[Level]; X <= Ranges.MaxX[Level]; ++X)
                {
                    VisitCell(FCellLocation{X, Y, Level}, Visit);
                }
            }
        }
        for (const ItemType& Item : Spill)
        {
            Visit(Item);
        }
    }

    void QuerySmallBox(const FBox& Box, std::vector<ItemType>& Out) const
    {
        ForEachInSmallBox(Box, [&Out](const ItemType& Item) { Out.push_back(Item); });
    }

private:
    struct FNode
    {
        // The items of this cell's own level.
        std::vector<ItemType> Items;
        // Items stored under this cell at lower levels.
        int32 NumBelow = 0;
        // Above level 1: the block of its children, made with the first of them (null until then); the children
        // of one cell lie side by side.
        FNode* Children = nullptr;
        // At level 1: the level-0 items under it, grouped by level-0 cell (row by row); cell i holds
        // [Level0Start[i], Level0Start[i + 1]).
        std::vector<ItemType> Level0Items;
        std::array<int32, NumChildren + 1> Level0Start{};
    };

    struct FRanges
    {
        std::array<int32, NumLevels> MinX{}, MaxX{}, MinY{}, MaxY{};
        int64 Count(int32 Level) const
        {
            return (int64(MaxX[Level]) - MinX[Level] + 1) * (int64(MaxY[Level]) - MinY[Level] + 1);
        }
        bool Contains(int32 Level, int32 X, int32 Y) const { return X >= MinX[Level] && X <= MaxX[Level] && Y >= MinY[Level] && Y <= MaxY[Level]; }
    };

    // Cell coordinates stay well inside int32, so that parents, children and ranges never overflow; the limit of
    // each level is the parent of the limit below, so that a clamped item and a clamped query still meet.
    static int32 ToCell(double Value, int32 Level)
    {
        const double Limit = double((int64(1) << 30) / LevelScale(Level));
        return std::isnan(Value) ? 0 : int32(std::clamp(Value, -Limit, Limit));
    }
    static int32 FloorDiv(int32 Value, int32 Divisor) { return Value >= 0 ? Value / Divisor : -((-Value - 1) / Divisor) - 1; }
    static int32 Ancestor(int32 Coordinate, int32 FromLevel, int32 ToLevel)
    {
        for (int32 Level = FromLevel; Level < ToLevel; ++Level)
        {
            Coordinate = FloorDiv(Coordinate, LevelRatio);
        }
        return Coordinate;
    }
    // The slot, in its parent at ChildLevel + 1, of the location's ancestor at ChildLevel.
    static int32 ChildIndex(const FCellLocation& Location, int32 ChildLevel)
    {
        const int32 X = Ancestor(Location.X, Location.Level, ChildLevel);
        const int32 Y = Ancestor(Location.Y, Location.Level, ChildLevel);
        return (Y - FloorDiv(Y, LevelRatio) * LevelRatio) * LevelRatio + (X - FloorDiv(X, LevelRatio) * LevelRatio);
    }

    FRanges MakeRanges(const FBox& Box) const
    {
        FRanges Ranges;
        for (int32 Level = 0; Level < NumLevels; ++Level)
        {
            const double Inv = double(InvCellSizes[Level]);
            Ranges.MinX[Level] = ToCell(std::floor(Box.Min.X * Inv - 0.5), Level);
            Ranges.MaxX[Level] = ToCell(std::floor(Box.Max.X * Inv + 0.5), Level);
            Ranges.MinY[Level] = ToCell(std::floor(Box.Min.Y * Inv - 0.5), Level);
            Ranges.MaxY[Level] = ToCell(std::floor(Box.Max.Y * Inv + 0.5), Level);
        }
        return Ranges;
    }

    template <typename FVisitor>
    void VisitNode(const FNode& Node, int32 Level, int32 X, int32 Y, const FRanges& Ranges, FVisitor& Visit) const
    {
        for (const ItemType& Item : Node.Items)
        {
            Visit(Item);
        }
        if (Node.NumBelow == 0)
        {
            return;
        }
        if (Level == 1)
        {
            int32 MinX, MaxX, MinY, MaxY;
            LocalRange(Level, X, Y, Ranges, MinX, MaxX, MinY, MaxY);
            for (int32 LocalY = MinY; LocalY <= MaxY; ++LocalY)
            {
                const int32 Row = LocalY * LevelRatio;
                for (int32 Index = Node.Level0Start[Row + MinX], End = Node.Level0Start[Row + MaxX + 1]; Index < End; ++Index)
                {
                    Visit(Node.Level0Items[size_t(Index)]);
                }
            }
            return;
        }
        ForEachChildInRange(Node, Level, X, Y, Ranges, [&](const FNode& ChildNode, int32 ChildX, int32 ChildY) {
            VisitNode(ChildNode, Level - 1, ChildX, ChildY, Ranges, Visit);
        });
    }

    // The children of the cell (X, Y) at Level that lie in the box's range one level down, as slots 0..ratio-1.
    static void LocalRange(int32 Level, int32 X, int32 Y, const FRanges& Ranges, int32& MinX, int32& MaxX, int32& MinY, int32& MaxY)
    {
        const int32 Child = Level - 1;
        const auto Local = [](int32 Bound, int32 Parent) { return int32(std::clamp<int64>(int64(Bound) - int64(Parent) * LevelRatio, -1, LevelRatio)); };
        MinX = std::max(Local(Ranges.MinX[Child], X), 0);
        MaxX = std::min(Local(Ranges.MaxX[Child], X), LevelRatio - 1);
        MinY = std::max(Local(Ranges.MinY[Child], Y), 0);
        MaxY = std::min(Local(Ranges.MaxY[Child], Y), LevelRatio - 1);
    }

    // Calls Fn(child, x, y) for each child of the cell (at Level >= 2) in the box's range that holds items.
    template <typename FFunction>
    static void ForEachChildInRange(const FNode& Node, int32 Level, int32 X, int32 Y, const FRanges& Ranges, FFunction&& Fn)
    {
        if (!Node.Children || Node.NumBelow == 0)
        {
            return;
        }
        int32 MinX, MaxX, MinY, MaxY;
        LocalRange(Level, X, Y, Ranges, MinX, MaxX, MinY, MaxY);
        for (int32 LocalY = MinY; LocalY <= MaxY; ++LocalY)
        {
            for (int32 LocalX = MinX; LocalX <= MaxX; ++LocalX)
            {
                const FNode& ChildNode = Node.Children[LocalY * LevelRatio + LocalX];
                if (ChildNode.NumBelow > 0 || !ChildNode.Items.empty())
                {
                    Fn(ChildNode, X * LevelRatio + LocalX, Y * LevelRatio + LocalY);
                }
            }
        }
    }

    static void PrefetchNode(const FNode& Node)
    {
        const char* First = reinterpret_cast<const char*>(&Node);
        for (size_t Offset = 0; Offset < sizeof(FNode); Offset += 64)
        {
            __builtin_prefetch(First + Offset);
        }
    }

    // Asks for the level-0 items of a level-1 cell (a few cache lines at most).
    static void PrefetchLevel0(const FNode& Node)
    {
        const char* First = reinterpret_cast<const char*>(Node.Level0Items.data());
        const size_t Bytes = std::min<size_t>(Node.Level0Items.size() * sizeof(ItemType), 8 * 64);
        for (size_t Offset = 0; Offset < Bytes; Offset += 64)
        {
            __builtin_prefetch(First + Offset);
        }
    }

    template <typename FVisitor>
    void VisitCell(const FCellLocation& Location, FVisitor& Visit) const
    {
        std::array<FNode*, NumLevels> Path{};
        const FNode* Node = const_cast<THierarchicalHashGrid2D*>(this)->FindNode(Location, Path);
        if (!Node)
        {
            return;
        }
        if (Location.Level > 0)
        {
            for (const ItemType& Item : Node->Items)
            {
                Visit(Item);
            }
            return;
        }
        const int32 Cell = ChildIndex(Location, 0);
        for (int32 Index = Node->Level0Start[Cell]; Index < Node->Level0Start[Cell + 1]; ++Index)
        {
            Visit(Node->Level0Items[size_t(Index)]);
        }
    }

    // The node that holds the location's items (for level 0, its level-1 parent), with the nodes above it in Path.
    FNode* FindNode(const FCellLocation& Location, std::array<FNode*, NumLevels>& Path)
    {
        FNode* Node = const_cast<FNode*>(FindTop(Ancestor(Location.X, Location.Level, TopLevel), Ancestor(Location.Y, Location.Level, TopLevel)));
        for (int32 Level = TopLevel; Node; --Level)
        {
            Path[Level] = Node;
            if (Level <= std::max(Location.Level, 1))
            {
                return Node;
            }
            Node = Node->Children ? &Node->Children[ChildIndex(Location, Level - 1)] : nullptr;
        }
        return nullptr;
    }

    static uint64 TopKey(int32 X, int32 Y) { return (uint64(uint32(X)) << 32) | uint32(Y); }
    size_t TopSlot(uint64 Key) const { return size_t((Key * 0x9E3779B97F4A7C15ull) >> 32) & TopMask; }

    const FNode* FindTop(int32 X, int32 Y) const
    {
        ++NumHashLookups;
        if (TopSlots.empty())
        {
            return nullptr;
        }
        const uint64 Key = TopKey(X, Y);
        for (size_t Slot = TopSlot(Key);; Slot = (Slot + 1) & TopMask)
        {
            const FTopSlot& Entry = TopSlots[Slot];
            if (!Entry.Node)
            {
                return nullptr;
            }
            if (Entry.Key == Key)
            {
                return Entry.Node;
            }
        }
    }

    FNode* FindOrAddTop(int32 X, int32 Y)
    {
        if (FNode* Found = const_cast<FNode*>(FindTop(X, Y)))
        {
            return Found;
        }
        if ((NumTop + 1) * 2 > TopSlots.size())
        {
            GrowTop();
        }
        FNode* Node = &TopNodes.emplace_back();
        InsertTop(TopKey(X, Y), Node);
        ++NumTop;
        return Node;
    }

    void InsertTop(uint64 Key, FNode* Node)
    {
        size_t Slot = TopSlot(Key);
        while (TopSlots[Slot].Node)
        {
            Slot = (Slot + 1) & TopMask;
        }
        TopSlots[Slot] = FTopSlot{Key, Node};
    }

    void GrowTop()
    {
        std::vector<FTopSlot> Old = std::move(TopSlots);
        const size_t Capacity = std::max<size_t>(64, Old.size() * 2);
        TopSlots.assign(Capacity, FTopSlot());
        TopMask = Capacity - 1;
        for (const FTopSlot& Slot : Old)
        {
            if (Slot.Node)
            {
                InsertTop(Slot.Key, Slot.Node);
            }
        }
    }

    template <typename FIterator, typename FPredicate>
    static ItemType* FindIn(FIterator First, FIterator Last, FPredicate& Matches)
    {
        for (; First != Last; ++First)
        {
            if (Matches(*First))
            {
                return &*First;
            }
        }
        return nullptr;
    }

    static bool EraseSwap(std::vector<ItemType>& Items, const ItemType& Item)
    {
        const auto Found = std::find(Items.begin(), Items.end(), Item);
        if (Found == Items.end())
        {
            return false;
        }
        *Found = std::move(Items.back());
        Items.pop_back();
        return true;
    }

    std::array<float, NumLevels> CellSizes{};
    std::array<float, NumLevels> InvCellSizes{};
    std::array<int32, NumLevels> LevelCounts{};
    struct FStagedCell
    {
        const FNode* Node;
        int32 X;
        int32 Y;
    };
    struct FTopSlot
    {
        uint64 Key = 0;
        FNode* Node = nullptr;
    };
    // Every cell made since the last reset, in deques, so that their addresses stay: the top level's, and the blocks
    // of children below them.
    std::deque<FNode> TopNodes;
    std::deque<std::array<FNode, NumChildren>> ChildBlocks;
    // The top level's cells by (X, Y): open addressing, linear probing, never more than half full.
    std::vector<FTopSlot> TopSlots;
    size_t TopMask = 0;
    size_t NumTop = 0;
    std::vector<ItemType> Spill;
    mutable uint64 NumHashLookups = 0;
};
