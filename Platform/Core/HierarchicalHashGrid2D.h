#pragma once
// A hierarchical 2D hash grid of items placed by their box in X and Y.
//
// Level 0 has cells of CellSize; each level above has cells LevelRatio times larger. An item sits in the cell of the
// lowest level whose cell is at least as wide as its box (ceil(diameter x 1/size) <= 1), at the cell holding its
// centre; an item wider than the top level's cells goes to the spill list, which every query returns. A query of
// a box visits, at each level, the cells in [floor(min x 1/size - 0.5), floor(max x 1/size + 0.5)] (an item reaches
// at most half a cell beyond its own) and yields every item stored there once, then the spill list.
//
// Layout: only the top level is hashed. A top-level cell keeps, for each level, the items of that level under it in
// one array grouped by cell, row by row, with where each cell's run starts and a bit per cell that holds items: a
// row of cells in range is one run, whole rows in range are one run, and rows with nothing in range are skipped
// without reading more. Top-level cells, once made, stay until Reset, so a cell handle stays valid as long as its
// item stays under that top-level cell.
//
// Queries allocate nothing (the caller owns the buffer they append to, or visits items in place). Not locked:
// one thread at a time.
#include "Core/Box.h"
#include "Core/CoreTypes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <int32 NumLevels, int32 LevelRatio, typename ItemType>
class THierarchicalHashGrid2D
{
    static_assert(NumLevels >= 2, "the grid has a top level above level 0");
    static_assert(LevelRatio >= 2, "each level is larger than the one below");
    static constexpr int64 LevelScale(int32 Level) { return Level == 0 ? 1 : LevelRatio * LevelScale(Level - 1); }
    static_assert(LevelScale(NumLevels - 1) <= 64, "a row of level-0 cells under a top-level cell fits one 64-bit mask");
    static constexpr int32 TopLevel = NumLevels - 1;
    // Cells of a level along one side of a top-level cell.
    static constexpr int32 Side(int32 Level) { return int32(LevelScale(TopLevel - Level)); }
    using FRowBits = std::conditional_t<(Side(0) <= 16), uint16, std::conditional_t<(Side(0) <= 32), uint32, uint64>>;

public:
    // The cell an item sits in; Level -1 is the spill list.
    struct FCellLocation
    {
        int32 X = 0;
        int32 Y = 0;
        int32 Level = -1;
        bool operator==(const FCellLocation&) const = default;
    };
    // Where an item was put: with its location, reaches the item again without hashing (FindInCell, Move).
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
        TopCells.clear();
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
        if (!IsGridLevel(Location.Level))
        {
            Spill.push_back(Item);
            return &Spill;
        }
        const auto [TopX, TopY] = TopOf(Location);
        FTopCell& Top = FindOrAddTop(TopX, TopY);
        FLevelCells& Cells = Top.Levels[size_t(Location.Level)];
        const int32 NumCells = Side(Location.Level) * Side(Location.Level);
        if (!Cells.Start)
        {
            Cells.Start = std::make_unique<int32[]>(size_t(NumCells + 1));
        }
        const FLocalCell Local = LocalCell(Location);
        Cells.Items.insert(Cells.Items.begin() + Cells.Start[size_t(Local.Index + 1)], Item);
        for (int32 Next = Local.Index + 1; Next <= NumCells; ++Next)
        {
            ++Cells.Start[size_t(Next)];
        }
        Cells.Rows[size_t(Local.Y)] |= FRowBits(FRowBits(1) << Local.X);
        ++LevelCounts[Location.Level];
        return &Top;
    }

    // Removes the item (the first equal one) from the location; false when it is not there.
    bool Remove(const ItemType& Item, const FCellLocation& Location)
    {
        if (!IsGridLevel(Location.Level))
        {
            return EraseSwap(Spill, Item);
        }
        const auto [TopX, TopY] = TopOf(Location);
        FTopCell* Top = const_cast<FTopCell*>(FindTop(TopX, TopY));
        if (!Top)
        {
            return false;
        }
        FLevelCells& Cells = Top->Levels[size_t(Location.Level)];
        if (!Cells.Start)
        {
            return false;
        }
        const FLocalCell Local = LocalCell(Location);
        const auto First = Cells.Items.begin() + Cells.Start[size_t(Local.Index)];
        const auto Last = Cells.Items.begin() + Cells.Start[size_t(Local.Index + 1)];
        const auto Found = std::find(First, Last, Item);
        if (Found == Last)
        {
            return false;
        }
        if (Last - First == 1)
        {
            Cells.Rows[size_t(Local.Y)] &= FRowBits(~(FRowBits(1) << Local.X));
        }
        Cells.Items.erase(Found);
        const int32 NumCells = Side(Location.Level) * Side(Location.Level);
        for (int32 Next = Local.Index + 1; Next <= NumCells; ++Next)
        {
            --Cells.Start[size_t(Next)];
        }
        --LevelCounts[Location.Level];
        return true;
    }

    // Moves the item (the first equal one) from one location to another and stores Item in its place; gives the new
    // handle. Within one top-level cell and level it goes through the handle Add gave, without hashing, and shifts
    // only the items between the two cells; otherwise it is Remove and Add.
    FCellHandle Move(const ItemType& Item, FCellHandle Handle, const FCellLocation& From, const FCellLocation& To)
    {
        if (Handle && IsGridLevel(From.Level) && From.Level == To.Level && TopOf(From) == TopOf(To))
        {
            FLevelCells& Cells = static_cast<FTopCell*>(const_cast<void*>(Handle))->Levels[size_t(From.Level)];
            const FLocalCell Old = LocalCell(From);
            const FLocalCell New = LocalCell(To);
            const auto First = Cells.Items.begin() + Cells.Start[size_t(Old.Index)];
            const auto Last = Cells.Items.begin() + Cells.Start[size_t(Old.Index + 1)];
            const auto Found = std::find(First, Last, Item);
            if (Found != Last)
            {
                *Found = Item;
                if (Last - First == 1)
                {
                    Cells.Rows[size_t(Old.Y)] &= FRowBits(~(FRowBits(1) << Old.X));
                }
                Cells.Rows[size_t(New.Y)] |= FRowBits(FRowBits(1) << New.X);
                // The cells between the two give up or take one place, so the item lands at the near end of its
                // new cell.
                if (Old.Index < New.Index)
                {
                    std::rotate(Found, Found + 1, Cells.Items.begin() + Cells.Start[size_t(New.Index)]);
                    for (int32 Cell = Old.Index + 1; Cell <= New.Index; ++Cell)
                    {
                        --Cells.Start[size_t(Cell)];
                    }
                }
                else if (New.Index < Old.Index)
                {
                    std::rotate(Cells.Items.begin() + Cells.Start[size_t(New.Index + 1)], Found, Found + 1);
                    for (int32 Cell = New.Index + 1; Cell <= Old.Index; ++Cell)
                    {
                        ++Cells.Start[size_t(Cell)];
                    }
                }
                return Handle;
            }
        }
        Remove(Item, From);
        return Add(Item, To);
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
        if (!IsGridLevel(Location.Level))
        {
            return FindIn(Spill.begin(), Spill.end(), Matches);
        }
        FLevelCells& Cells = static_cast<FTopCell*>(const_cast<void*>(Handle))->Levels[size_t(Location.Level)];
        if (!Cells.Start)
        {
            return nullptr;
        }
        const int32 Cell = LocalCell(Location).Index;
        return FindIn(Cells.Items.begin() + Cells.Start[size_t(Cell)], Cells.Items.begin() + Cells.Start[size_t(Cell + 1)], Matches);
    }

    // Visits each item of the cells in the box's range, levels from the top down under each top-level cell, then the
    // spill list.
    template <typename FVisitor>
    void ForEachInBox(const FBox& Box, FVisitor&& Visit) const
    {
        ForEachRunInBox(Box, [&Visit](const ItemType* First, const ItemType* Last) { VisitEach(First, Last, Visit); });
    }

    // The items of ForEachInBox in their order, as runs of adjacent items: Visit(first, end) for each, so that a
    // caller's loop over a run keeps its state in registers.
    template <typename FRunVisitor>
    void ForEachRunInBox(const FBox& Box, FRunVisitor&& Visit) const
    {
        const FRanges Ranges = MakeRanges(Box);
        int32 MinX, MaxX, MinY, MaxY;
        if (TopRange(Ranges, MinX, MaxX, MinY, MaxY))
        {
            if ((int64(MaxX) - MinX + 1) * (int64(MaxY) - MinY + 1) > int64(NumTop))
            {
                // A box wider than the populated world: walk the cells there are instead of the cells it spans.
                for (const FTopSlot& Slot : TopSlots)
                {
                    const int32 X = int32(Slot.Key >> 32);
                    const int32 Y = int32(uint32(Slot.Key));
                    if (Slot.Cell && X >= MinX && X <= MaxX && Y >= MinY && Y <= MaxY)
                    {
                        VisitTop(*Slot.Cell, X, Y, Ranges, Visit);
                    }
                }
            }
            else
            {
                // A query waits on memory: the top-level cells are found first and their level records asked for,
                // then the first rows and items of each, and only then read.
                constexpr int32 MaxStaged = 64;
                std::array<FStagedTop, MaxStaged> Staged;
                int32 NumStaged = 0;
                for (int32 Y = MinY; Y <= MaxY; ++Y)
                {
                    for (int32 X = MinX; X <= MaxX; ++X)
                    {
                        if (const FTopCell* Top = FindTop(X, Y))
                        {
                            if (NumStaged < MaxStaged)
                            {
                                PrefetchLevels(*Top);
                                Staged[size_t(NumStaged++)] = FStagedTop{Top, X, Y};
                            }
                            else
                            {
                                VisitTop(*Top, X, Y, Ranges, Visit);
                            }
                        }
                    }
                }
                for (int32 Index = 0; Index < NumStaged; ++Index)
                {
                    PrefetchRuns(*Staged[size_t(Index)].Top, Staged[size_t(Index)].X, Staged[size_t(Index)].Y, Ranges);
                }
                for (int32 Index = 0; Index < NumStaged; ++Index)
                {
                    VisitTop(*Staged[size_t(Index)].Top, Staged[size_t(Index)].X, Staged[size_t(Index)].Y, Ranges, Visit);
                }
            }
        }
        if (!Spill.empty())
        {
            Visit(Spill.data(), Spill.data() + Spill.size());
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
        const auto VisitRun = [&Visit](const ItemType* First, const ItemType* Last) { VisitEach(First, Last, Visit); };
        const FRanges Ranges = MakeRanges(Box);
        for (int32 Level = 0; Level < NumLevels; ++Level)
        {
            if (LevelCounts[Level] > 0 && Ranges.Count(Level) > int64(LevelCounts[Level]) * LevelRatio * LevelRatio)
            {
                ForEachRunInBox(Box, VisitRun);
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
                    VisitCell(FCellLocation{X, Y, Level}, VisitRun);
                }
            }
        }
        VisitRun(Spill.data(), Spill.data() + Spill.size());
    }

    void QuerySmallBox(const FBox& Box, std::vector<ItemType>& Out) const
    {
        ForEachInSmallBox(Box, [&Out](const ItemType& Item) { Out.push_back(Item); });
    }

private:
    // One level's items under a top-level cell, on a cache line of its own.
    struct alignas(64) FLevelCells
    {
        // Grouped by cell, row by row.
        std::vector<ItemType> Items;
        // Cell (x, y) is i = y x side + x and holds [Start[i], Start[i + 1]); made with the level's first item here.
        std::unique_ptr<int32[]> Start;
        // Bit x of Rows[y] is set while cell (x, y) holds items.
        std::array<FRowBits, size_t(Side(0))> Rows{};
    };
    struct FTopCell
    {
        std::array<FLevelCells, size_t(NumLevels)> Levels;
    };

    struct FRanges
    {
        std::array<int32, NumLevels> MinX{}, MaxX{}, MinY{}, MaxY{};
        int64 Count(int32 Level) const
        {
            return (int64(MaxX[Level]) - MinX[Level] + 1) * (int64(MaxY[Level]) - MinY[Level] + 1);
        }
    };

    // A cell's place under its top-level cell.
    struct FLocalCell
    {
        int32 X;
        int32 Y;
        int32 Index;
    };

    static bool IsGridLevel(int32 Level) { return Level >= 0 && Level < NumLevels; }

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
    static std::pair<int32, int32> TopOf(const FCellLocation& Location)
    {
        return {Ancestor(Location.X, Location.Level, TopLevel), Ancestor(Location.Y, Location.Level, TopLevel)};
    }
    static FLocalCell LocalCell(const FCellLocation& Location)
    {
        const int32 S = Side(Location.Level);
        const int32 X = Location.X - FloorDiv(Location.X, S) * S;
        const int32 Y = Location.Y - FloorDiv(Location.Y, S) * S;
        return FLocalCell{X, Y, Y * S + X};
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

    // The top-level cells above the ranges of the levels that hold items; false when no level does.
    bool TopRange(const FRanges& Ranges, int32& MinX, int32& MaxX, int32& MinY, int32& MaxY) const
    {
        MinX = MinY = std::numeric_limits<int32>::max();
        MaxX = MaxY = std::numeric_limits<int32>::min();
        for (int32 Level = 0; Level < NumLevels; ++Level)
        {
            if (LevelCounts[Level] > 0)
            {
                MinX = std::min(MinX, FloorDiv(Ranges.MinX[Level], Side(Level)));
                MaxX = std::max(MaxX, FloorDiv(Ranges.MaxX[Level], Side(Level)));
                MinY = std::min(MinY, FloorDiv(Ranges.MinY[Level], Side(Level)));
                MaxY = std::max(MaxY, FloorDiv(Ranges.MaxY[Level], Side(Level)));
            }
        }
        return MinX <= MaxX;
    }

    struct FStagedTop
    {
        const FTopCell* Top;
        int32 X;
        int32 Y;
    };

    void PrefetchLevels(const FTopCell& Top) const
    {
        for (int32 Level = 0; Level < NumLevels; ++Level)
        {
            if (LevelCounts[Level] > 0)
            {
                __builtin_prefetch(&Top.Levels[size_t(Level)]);
            }
        }
    }

    // Asks for where the first row in range starts and for the first items of each level under the cell.
    static void PrefetchRuns(const FTopCell& Top, int32 X, int32 Y, const FRanges& Ranges)
    {
        for (int32 Level = 0; Level < NumLevels; ++Level)
        {
            const FLevelCells& Cells = Top.Levels[size_t(Level)];
            if (Cells.Items.empty())
            {
                continue;
            }
            const int32 S = Side(Level);
            const int32 MinX = int32(std::clamp<int64>(Ranges.MinX[Level] - int64(X) * S, 0, S - 1));
            const int32 MinY = int32(std::clamp<int64>(Ranges.MinY[Level] - int64(Y) * S, 0, S - 1));
            __builtin_prefetch(&Cells.Start[size_t(MinY * S + MinX)]);
            __builtin_prefetch(Cells.Items.data());
        }
    }

    // The items under the top-level cell (X, Y) in the ranges, level by level from the top.
    template <typename FRunVisitor>
    static void VisitTop(const FTopCell& Top, int32 X, int32 Y, const FRanges& Ranges, FRunVisitor& Visit)
    {
        for (int32 Level = TopLevel; Level >= 0; --Level)
        {
            const FLevelCells& Cells = Top.Levels[size_t(Level)];
            if (Cells.Items.empty())
            {
                continue;
            }
            const int32 S = Side(Level);
            const int64 OriginX = int64(X) * S;
            const int64 OriginY = int64(Y) * S;
            const int32 MinX = int32(std::max<int64>(Ranges.MinX[Level] - OriginX, 0));
            const int32 MaxX = int32(std::min<int64>(Ranges.MaxX[Level] - OriginX, S - 1));
            const int32 MinY = int32(std::max<int64>(Ranges.MinY[Level] - OriginY, 0));
            const int32 MaxY = int32(std::min<int64>(Ranges.MaxY[Level] - OriginY, S - 1));
            if (MinX > MaxX || MinY > MaxY)
            {
                continue;
            }
            const ItemType* Items = Cells.Items.data();
            const int32* Start = Cells.Start.get();
            if (MinX == 0 && MaxX == S - 1)
            {
                Visit(Items + Start[MinY * S], Items + Start[(MaxY + 1) * S]);
                continue;
            }
            const FRowBits InRange = FRowBits((~uint64(0) >> (63 - MaxX)) & (~uint64(0) << MinX));
            for (int32 Row = MinY; Row <= MaxY; ++Row)
            {
                if (const FRowBits Held = FRowBits(Cells.Rows[size_t(Row)] & InRange))
                {
                    const int32 First = Row * S + std::countr_zero(Held);
                    const int32 Last = Row * S + int32(std::bit_width(Held));
                    Visit(Items + Start[First], Items + Start[Last]);
                }
            }
        }
    }

    template <typename FVisitor>
    static void VisitEach(const ItemType* First, const ItemType* Last, FVisitor& Visit)
    {
        for (; First != Last; ++First)
        {
            Visit(*First);
        }
    }

    template <typename FRunVisitor>
    void VisitCell(const FCellLocation& Location, FRunVisitor& Visit) const
    {
        const auto [TopX, TopY] = TopOf(Location);
        const FTopCell* Top = FindTop(TopX, TopY);
        if (!Top || !Top->Levels[size_t(Location.Level)].Start)
        {
            return;
        }
        const FLevelCells& Cells = Top->Levels[size_t(Location.Level)];
        const int32 Cell = LocalCell(Location).Index;
        Visit(Cells.Items.data() + Cells.Start[size_t(Cell)], Cells.Items.data() + Cells.Start[size_t(Cell + 1)]);
    }

    static uint64 TopKey(int32 X, int32 Y) { return (uint64(uint32(X)) << 32) | uint32(Y); }
    size_t TopSlot(uint64 Key) const { return size_t((Key * 0x9E3779B97F4A7C15ull) >> 32) & TopMask; }

    const FTopCell* FindTop(int32 X, int32 Y) const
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
            if (!Entry.Cell)
            {
                return nullptr;
            }
            if (Entry.Key == Key)
            {
                return Entry.Cell;
            }
        }
    }

    FTopCell& FindOrAddTop(int32 X, int32 Y)
    {
        if (const FTopCell* Found = FindTop(X, Y))
        {
            return *const_cast<FTopCell*>(Found);
        }
        if ((NumTop + 1) * 2 > TopSlots.size())
        {
            GrowTop();
        }
        FTopCell* Cell = &TopCells.emplace_back();
        InsertTop(TopKey(X, Y), Cell);
        ++NumTop;
        return *Cell;
    }

    void InsertTop(uint64 Key, FTopCell* Cell)
    {
        size_t Slot = TopSlot(Key);
        while (TopSlots[Slot].Cell)
        {
            Slot = (Slot + 1) & TopMask;
        }
        TopSlots[Slot] = FTopSlot{Key, Cell};
    }

    void GrowTop()
    {
        std::vector<FTopSlot> Old = std::move(TopSlots);
        const size_t Capacity = std::max<size_t>(64, Old.size() * 2);
        TopSlots.assign(Capacity, FTopSlot());
        TopMask = Capacity - 1;
        for (const FTopSlot& Slot : Old)
        {
            if (Slot.Cell)
            {
                InsertTop(Slot.Key, Slot.Cell);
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
    struct FTopSlot
    {
        uint64 Key = 0;
        FTopCell* Cell = nullptr;
    };
    // Every top-level cell made since the last reset, in a deque, so that their addresses stay.
    std::deque<FTopCell> TopCells;
    // The top level's cells by (X, Y): open addressing, linear probing, never more than half full.
    std::vector<FTopSlot> TopSlots;
    size_t TopMask = 0;
    size_t NumTop = 0;
    std::vector<ItemType> Spill;
    mutable uint64 NumHashLookups = 0;
};
