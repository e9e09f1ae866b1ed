/*
 * Keeps a layer's elements in a 2D hash grid and answers distance queries from it. All query forms
 * go through RunQuery, which first collects the elements whose stored box is within reach, then
 * applies the request's criteria and hands the survivors to a callback. Adding, moving and
 * removing keep each element's membership record in step with the grid, because the record holds
 * the cell under which the entry is found again. FoundStack and QueryDepth are changed by queries
 * without a lock, so queries of one layer must run one after another or nested, not on several
 * threads at once.
 */
#include "OstraSpatialLayer_HierarchicalHashGrid2D.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElement.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialQueryResultsContainer.h"
#include "OstraSpatialSystemConfig.h"

#include <algorithm>
#include <bit>

QS_IMPLEMENT_CLASS(UOstraSpatialLayer_HierarchicalHashGrid2D, "OstraSpatialSystem", [](auto& C) {
    QS_PROPERTY(C, CellSize);
    QS_PROPERTY(C, NumLevels);
    QS_PROPERTY(C, LevelRatio);
})

namespace
{
using FGridMembership = FOstraSpatialLayerMembershipInfo_HierarchicalHashGrid2D;
using FGridEntry = UOstraSpatialLayer_HierarchicalHashGrid2D::FEntry;

// Copies the box into the entry, so that the distance test reads the grid's memory and not the
// element. The copy is out of date once Element.Bounds changes, until UpdateElement writes it
// again.
FGridEntry MakeGridEntry(FOstraSpatialElement& Element)
{
    const FBox& Box = Element.Bounds;
    return FGridEntry{Box.Min.X, Box.Min.Y, Box.Min.Z, Box.Max.X, Box.Max.Y, Box.Max.Z, &Element};
}

// Value where it is above zero, else zero, by a mask: a plain comparison lets the compiler skip the square on a
// branch, which guesses wrong on about half the heights of a crowd.
double PositivePart(double Value) { return std::bit_cast<double>(std::bit_cast<uint64>(Value) & (uint64(0) - uint64(Value > 0.0))); }

UOstraSpatialLayer_HierarchicalHashGrid2D::FGrid::FCellLocation GridLocationOf(const FGridMembership& Membership)
{
    return {Membership.X, Membership.Y, Membership.Level};
}

// Writes location and cell pointer together, since UpdateElement hands both back to the grid and
// they must describe the same cell.
void StoreGridLocation(FGridMembership& Membership, const UOstraSpatialLayer_HierarchicalHashGrid2D::FGrid::FCellLocation& Location, const void* Cell)
{
    Membership.X = Location.X;
    Membership.Y = Location.Y;
    Membership.Level = Location.Level;
    Membership.Cell = Cell;
}
} // namespace

UOstraSpatialLayer_HierarchicalHashGrid2D::UOstraSpatialLayer_HierarchicalHashGrid2D() = default;
UOstraSpatialLayer_HierarchicalHashGrid2D::~UOstraSpatialLayer_HierarchicalHashGrid2D() = default;

// Found returns false to end the query. The grid walk is finished before the first call of Found,
// so a callback never runs in the middle of the walk.
template <typename FFound>
void UOstraSpatialLayer_HierarchicalHashGrid2D::RunQuery(const FOstraSpatialQueryRequest& Request, FFound&& Found) const
{
    CountQuery();
    // Each nesting depth has its own list: a callback that queries this layer again works at the
    // next depth and leaves the outer query's candidates as they are.
    if (FoundStack.size() <= size_t(QueryDepth))
    {
        FoundStack.emplace_back();
    }
    // Each run of candidates is written whole and only the ones within reach are kept, so that the distance rule
    // decides by arithmetic, not by a branch that guesses wrong on every fourth candidate.
    std::vector<FOstraSpatialElement*>& Candidates = FoundStack[size_t(QueryDepth)];
    size_t NumFound = 0;
    const double D = double(Request.Distance);
    const FVector C = Request.Center;
    // The cube only selects cells. Its corners lie about 1.73 * D from the centre, so the exact
    // test below is still needed.
    const FBox QueryBox(FVector(C.X - D, C.Y - D, C.Z - D), FVector(C.X + D, C.Y + D, C.Z + D));
    const double Limit = D * D;
    Grid.ForEachRunInBox(QueryBox, [&Candidates, &NumFound, C, Limit](const FEntry* First, const FEntry* Last) {
        const size_t Needed = NumFound + size_t(Last - First);
        // The vector's size serves as capacity, while NumFound counts the valid entries. With size
        // 100, NumFound 90 and a run of 20, Needed is 110 and the size becomes 200.
        if (Needed > Candidates.size())
        {
            Candidates.resize(std::max<size_t>(Needed, Candidates.size() * 2));
        }
        // Taken after the resize, which may move the storage.
        FOstraSpatialElement** Out = Candidates.data() + NumFound;
        size_t Kept = 0;
        for (const FEntry* Entry = First; Entry != Last; ++Entry)
        {
            // The distance rule on the kept box (OstraSpatial::IsWithinDistance): at most one of the two differences
            // of an axis is positive.
            const double X = PositivePart(std::max(Entry->MinX - C.X, C.X - Entry->MaxX));
            const double Y = PositivePart(std::max(Entry->MinY - C.Y, C.Y - Entry->MaxY));
            const double Z = PositivePart(std::max(Entry->MinZ - C.Z, C.Z - Entry->MaxZ));
            // Written before the test and overwritten by the next entry if it fails. For a run A,
            // B, C with B too far, B lands in slot 1, Kept stays 1, and C replaces it.
            Out[Kept] = Entry->Element;
            // A box that just touches the reach counts: with centre X 5, D 5 and a box starting at
            // X 10, 25 <= 25 keeps it.
            Kept += size_t(X * X + Y * Y + Z * Z <= Limit);
        }
        NumFound += Kept;
    });
    // Raised only for the part that runs criteria and callbacks; RemoveElement reads it to refuse
    // removals during that time.
    ++QueryDepth;
    const bool bCriteria = Request.HasCriteria();
    for (size_t Index = 0; Index < NumFound; ++Index)
    {
        FOstraSpatialElement* Element = Candidates[Index];
        // A failed criterion moves on to the next candidate; only a false from Found ends the
        // loop.
        if ((!bCriteria || Request.PassesCriteria(*Element)) && !Found(*Element))
        {
            break;
        }
    }
    --QueryDepth;
}

// Appends without clearing, so that one container can gather the results of several layers.
void UOstraSpatialLayer_HierarchicalHashGrid2D::QueryToResults(const FOstraSpatialQueryRequest& Request, UOstraSpatialQueryResultsContainer& Container) const
{
    RunQuery(Request, [&Container](FOstraSpatialElement& Element) {
        Container.Results.emplace_back(Element);
        return true;
    });
}

// Replaces what Out held, unlike QueryToResults.
void UOstraSpatialLayer_HierarchicalHashGrid2D::QueryElements(const FOstraSpatialQueryRequest& Request, std::vector<FOstraSpatialElement*>& Out) const
{
    Out.clear();
    RunQuery(Request, [&Out](FOstraSpatialElement& Element) {
        Out.push_back(&Element);
        return true;
    });
}

void UOstraSpatialLayer_HierarchicalHashGrid2D::ForEachElement(const FOstraSpatialQueryRequest& Request, FElementCallback Callback) const
{
    RunQuery(Request, [&Callback](FOstraSpatialElement& Element) { return Callback(&Element); });
}

void UOstraSpatialLayer_HierarchicalHashGrid2D::ForEachActor(const FOstraSpatialQueryRequest& Request, FActorCallback Callback) const
{
    RunQuery(Request, [&Callback](FOstraSpatialElement& Element) {
        AActor* Actor = Element.GetActor();
        // An element without an actor is passed over and the query goes on.
        return !Actor || Callback(Actor);
    });
}

void UOstraSpatialLayer_HierarchicalHashGrid2D::InitializeLayer() { Grid.Initialize(CellSize); }

void UOstraSpatialLayer_HierarchicalHashGrid2D::ResetLayer()
{
    Super::ResetLayer();
    Grid.Reset();
}

void UOstraSpatialLayer_HierarchicalHashGrid2D::AddElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership)
{
    Super::AddElement(Element, Membership);
    auto& Record = static_cast<FGridMembership&>(Membership);
    // The cell follows from Element.Bounds, so the bounds must be computed before the element
    // joins the layer.
    const FGrid::FCellLocation Location = Grid.CalculateCellLocation(Element.Bounds);
    StoreGridLocation(Record, Location, Grid.Add(MakeGridEntry(Element), Location));
}

void UOstraSpatialLayer_HierarchicalHashGrid2D::RemoveElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership)
{
    // Candidates are raw pointers, and the subsystem deletes an element right after its layers
    // drop it. The check also stops the removal of an element that the running query has already
    // handed out.
    if (QueryDepth > 0)
    {
        QSFatalError(QS::Printf("UOstraSpatialLayer_HierarchicalHashGrid2D::RemoveElement: an element of the layer %s was removed while a query of it "
                                "ran; its remaining results would be freed records",
                                LayerDef ? LayerDef->Tag.ToString().c_str() : GetName().c_str()));
    }
    Super::RemoveElement(Element, Membership);
    auto& Record = static_cast<FGridMembership&>(Membership);
    // The box stays zero because only the element pointer and the recorded location are given to
    // identify the entry.
    Grid.Remove(FEntry{0, 0, 0, 0, 0, 0, &Element}, GridLocationOf(Record));
    StoreGridLocation(Record, FGrid::FCellLocation(), nullptr);
}

// Works from Element.Bounds as it stands, so the caller must refresh the bounds first.
void UOstraSpatialLayer_HierarchicalHashGrid2D::UpdateElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership)
{
    auto& Record = static_cast<FGridMembership&>(Membership);
    const FGrid::FCellLocation Old = GridLocationOf(Record);
    const FGrid::FCellLocation New = Grid.CalculateCellLocation(Element.Bounds);
    if (New == Old)
    {
        // Even in an unchanged cell the stored box must be rewritten, since queries measure
        // against it. If the entry isn't found, nothing changes.
        if (FEntry* Kept = Grid.FindInCell(Record.Cell, Old, [&Element](const FEntry& Entry) { return Entry.Element == &Element; }))
        {
            *Kept = MakeGridEntry(Element);
        }
        return;
    }
    // The old Record.Cell is read as an argument of Move before StoreGridLocation overwrites it.
    StoreGridLocation(Record, New, Grid.Move(MakeGridEntry(Element), Record.Cell, Old, New));
}

std::unique_ptr<FOstraSpatialLayerMembershipInfo> UOstraSpatialLayer_HierarchicalHashGrid2D::CreateMembershipInfo() const
{
    // AddElement, RemoveElement and UpdateElement cast their record to this type unchecked, so
    // they must be given records made here.
    return std::make_unique<FGridMembership>();
}

FString UOstraSpatialLayer_HierarchicalHashGrid2D::GetDebugName() const { return QS::Printf("HHashGrid2D - [%.0fx%dx%d]", CellSize, NumLevels, LevelRatio); }
