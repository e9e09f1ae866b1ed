#pragma once
// Named grids of actors, made from the configuration's rows when a game world starts. Each grid is a three-level
// hash grid (CellSize, 4 x and 16 x CellSize) whose items are actors, with named converters that turn an item
// into the actor a query reports ("ToPawn"). Nothing in the game fills the grids yet: queries work over whatever a
// grid holds.
//
// A query collects a grid's items before its first callback runs, into storage of its own depth, so a callback may
// query again. Game thread only.
#include "Core/FunctionRef.h"
#include "Core/HierarchicalHashGrid2D.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class AActor;

struct FOstraGrid
{
    using FGrid = THierarchicalHashGrid2D<3, 4, AActor*>;
    using FConverter = std::function<AActor*(AActor* Item)>;
    using FItemCallback = TFunctionRef<void(AActor* Item)>;

    explicit FOstraGrid(float CellSize) : Grid(CellSize) {}
    virtual ~FOstraGrid() = default;
    FOstraGrid(const FOstraGrid&) = delete;
    FOstraGrid& operator=(const FOstraGrid&) = delete;

    // The converter of that name; empty when the grid has none.
    virtual std::shared_ptr<FConverter> FindConverter(FName Name) const;
    // Calls the callback once per item the grid returns for the box: each cell of the box's range on every level that
    // holds items (QueryBoxSmall), or level by level from the top down (QueryBox), then the spill list.
    virtual void QueryBoxSmall(const FBox& Box, FItemCallback Callback) const;
    virtual void QueryBox(const FBox& Box, FItemCallback Callback) const;

    FGrid Grid;
    std::map<FName, std::shared_ptr<FConverter>> Converters;
    // The grid's position in the subsystem's list; 255 until registered.
    uint8 GridIndex = 255;

private:
    template <typename FCollect>
    void RunQuery(FCollect&& Collect, FItemCallback Callback) const;
    mutable std::deque<std::vector<AActor*>> FoundStack;
    mutable int32 QueryDepth = 0;
};

class UOstraGridSubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraGridSubsystem, UWorldSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // A new grid under the name (replacing the map entry of one already there, which stays in the list).
    std::shared_ptr<FOstraGrid> CreateGrid(FName Name, float CellSize);
    // Empty when there is none of that name.
    std::shared_ptr<FOstraGrid> FindGrid(FName Name) const;
    const std::vector<std::shared_ptr<FOstraGrid>>& GetGrids() const { return GridList; }

private:
    std::map<FName, std::shared_ptr<FOstraGrid>> GridsByName;
    std::vector<std::shared_ptr<FOstraGrid>> GridList;
};
