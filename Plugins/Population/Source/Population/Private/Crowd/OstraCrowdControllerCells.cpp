// The crowd controller's grid cells: their creation and removal, who stands in them and the placing of a record.
#include "ActorStub.h"
#include "Actors/PopulationArea.h"
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdControllerHelpers.h"
#include "Crowd/OstraCrowdModifierVolume.h"
#include "Core/Random.h"
#include "Framework/MeshComponent.h"
#include "Framework/Pawn.h"
#include "OstraVisibilitySubsystem.h"
#include "PopulationSystemInterface.h"
#include "PopulationTags.h"
#include "Tags/GameplayTagAssetInterface.h"
#include "Tags/GameplayTagContainer.h"
#include "Core/StringUtils.h"

#include <algorithm>

using namespace OstraCrowd;

namespace
{
// The cell's box without the gap to its neighbours, flat at height Z. The corner is the
// coordinates times the pitch: on an upper level with pitch 1000 and gap 100, cell (2, -1) spans X
// 2000 to 2900 and Y -1000 to -100. Level must be a valid index into Grid.Levels.
FBox CrowdCellCore(const FOstraCrowdGrid& Grid, int32 Level, FIntPoint Coords, double Z)
{
    const double Pitch = Grid.Levels[size_t(Level)].Pitch;
    const double Core = Level == 0 ? Grid.CellCoreSize : Pitch - Grid.CellGap;
    const FVector Min(Coords.X * Pitch, Coords.Y * Pitch, Z);
    return FBox(Min, FVector(Min.X + Core, Min.Y + Core, Z));
}
} // namespace

// Finds the level 0 cell at Coords or makes it, together with any missing parents, then adds what
// the source brings: a spawn position, a direction, a road segment. The result is null only when
// the grid has no levels. Child cells and records keep raw pointers to cells, so the containers
// must not move their elements as they grow.
FOstraCrowdCell* UOstraCrowdController::GetOrCreateCell(FIntPoint Coords, const FOstraCrowdCellSource& Source)
{
    if (Grid.Levels.empty())
    {
        return nullptr;
    }
    FVector Position = Source.Position;
    FRotator Rotation = Source.Rotation;
    // A stub in the source overrides the given position and rotation, and its pawn, when it has
    // one, is preferred to the stub's own values. This Position sets only the height of new boxes;
    // the cell itself is chosen by Coords alone.
    if (Source.Stub)
    {
        if (const APawn* Pawn = Source.Stub->GetPawn())
        {
            Position = Pawn->GetActorLocation();
            Rotation = Pawn->GetActorRotation();
        }
        else
        {
            Position = Source.Stub->GetStubLocation();
            Rotation = FRotator(0.0, Source.Stub->GetStubYaw(), 0.0);
        }
    }
    FOstraCrowdGridLevel& Level0 = Grid.Levels[0];
    const auto [It, bNew] = Level0.Cells.try_emplace(FOstraCrowdGridLevel::MakeKey(Coords));
    FOstraCrowdCell& Cell = It->second;
    if (bNew)
    {
        Cell.Coords = Coords;
        Cell.Level = 0;
        Cell.Bounds = CrowdCellCore(Grid, 0, Coords, Position.Z);
        // The parents up the hierarchy, made where missing.
        FOstraCrowdCell* Child = &Cell;
        // Parents are looked up by the centre of the level 0 box, not its corner, so a cell on a
        // parent's border cannot slip into the neighbour through rounding.
        const FVector Center = Cell.Bounds.GetCenter();
        for (size_t LevelIndex = 1; LevelIndex < Grid.Levels.size(); ++LevelIndex)
        {
            FOstraCrowdGridLevel& Level = Grid.Levels[LevelIndex];
            const FIntPoint ParentCoords = Level.GetCoords(Center);
            const auto [ParentIt, bNewParent] = Level.Cells.try_emplace(FOstraCrowdGridLevel::MakeKey(ParentCoords));
            FOstraCrowdCell& Parent = ParentIt->second;
            if (bNewParent)
            {
                Parent.Coords = ParentCoords;
                Parent.Level = uint8(LevelIndex);
                Parent.Bounds = CrowdCellCore(Grid, int32(LevelIndex), ParentCoords, Position.Z);
            }
            Child->Parent = &Parent;
            // A parent that already existed was linked to its own ancestors when it was made, so
            // the climb can stop here.
            if (!bNewParent)
            {
                break;
            }
            Child = &Parent;
        }
    }
    // Once the array is full, further positions are dropped without notice.
    if (Source.bSpawnPosition && Cell.NumSpawnLocations < FOstraCrowdCell::MaxSpawnLocations)
    {
        Cell.SpawnLocations[size_t(Cell.NumSpawnLocations++)] = Source.Position;
        // The cell is listed once however many positions it gains, so WorkOffChangedCells updates
        // its box and proxy a single time.
        if (std::find(ChangedCells.begin(), ChangedCells.end(), Coords) == ChangedCells.end())
        {
            ChangedCells.push_back(Coords);
        }
    }
    if (bNew)
    {
        Cell.CreatedOrTestedTime = GetNow();
        // The box is still flat here. If a spawn position was added above, the cell is in
        // ChangedCells and WorkOffChangedCells later gives the proxy its real height.
        Cell.VisibilityProxy = VisibilitySubsystem ? VisibilitySubsystem->AcquireBoxProxy(Cell.Bounds) : nullptr;
        Cell.EvalFlags = FOstraCrowdCellEvals::FromBits(Cell.Kind.GetBits());
        Cell.RejectFlags = {};
        Cell.LastSpawnTime = -1.0f;
        const FVector Center = Cell.Bounds.GetCenter();
        for (const auto& [Key, Context] : AreaContexts)
        {
            // Membership is decided once, by the centre: an area that covers just a corner of the
            // cell does not count.
            if (APopulationArea* Area = Context.Area.Get(); Area && Area->IsInside(Center))
                Cell.Areas.Add(Area);
        }
        for (const auto& [Key, Context] : ModifierVolumeContexts)
        {
            // The key is stored rather than the volume, so a cell never follows a pointer to a
            // volume that was destroyed.
            if (const AOstraCrowdModifierVolume* Volume = Context.Volume.Get(); Volume && Volume->EncompassesPoint(Center))
                Cell.ModifierVolumes.Add(Key);
        }
    }
    // Set on every call, for existing cells too, so the last source decides which way
    // PlaceRecordInCell turns its stubs.
    Cell.RoadDirection = Rotation.Vector();
    // A segment of -1 means the source brings none, and the cell's kind and segments stay as they
    // are.
    if (Source.RoadSegment != -1)
    {
        Cell.Kind.Add(EOstraCrowdCellKind::Road).Remove(EOstraCrowdCellKind::OffRoad);
        if (std::find(Cell.RoadSegments.begin(), Cell.RoadSegments.end(), Source.RoadSegment) == Cell.RoadSegments.end())
            Cell.RoadSegments.Add(Source.RoadSegment);
    }
    return &Cell;
}

// Fits the height of each changed level 0 cell to its spawn positions and passes the new box to
// its visibility proxy. The boxes of parent cells keep the height they were made with.
void UOstraCrowdController::WorkOffChangedCells()
{
    for (const FIntPoint Coords : ChangedCells)
    {
        // The list holds coordinates, not pointers, because RemoveCell may have erased the cell
        // since it was listed; such an entry is skipped.
        FOstraCrowdCell* Cell = Grid.Levels.empty() ? nullptr : Grid.Levels[0].Find(Coords);
        if (!Cell || !Cell->HasSpawnLocation())
        {
            continue;
        }
        // Positions at Z 120, 80 and 95 give a box from 80 to 120. A single position leaves the
        // box flat at its height.
        double Low = Cell->SpawnLocations[0].Z;
        double High = Low;
        for (int32 Index = 1; Index < Cell->NumSpawnLocations; ++Index)
        {
            Low = std::min(Low, Cell->SpawnLocations[size_t(Index)].Z);
            High = std::max(High, Cell->SpawnLocations[size_t(Index)].Z);
        }
        Cell->Bounds.Min.Z = Low;
        Cell->Bounds.Max.Z = High;
        if (UMeshComponent* Proxy = Cell->VisibilityProxy.Get(); Proxy && VisibilitySubsystem)
        {
            VisibilitySubsystem->UpdateBoxProxy(*Proxy, Cell->Bounds);
        }
    }
    ChangedCells.clear();
}

// Takes a level 0 cell out of everything that refers to it, then erases it; coordinates without a
// cell are ignored. Its parents stay in their levels.
void UOstraCrowdController::RemoveCell(FIntPoint Coords)
{
    if (Grid.Levels.empty())
    {
        return;
    }
    FOstraCrowdGridLevel& Level0 = Grid.Levels[0];
    const auto It = Level0.Cells.find(FOstraCrowdGridLevel::MakeKey(Coords));
    if (It == Level0.Cells.end())
    {
        return;
    }
    FOstraCrowdCell& Cell = It->second;
    if (UMeshComponent* Proxy = Cell.VisibilityProxy.Get(); Proxy && VisibilitySubsystem)
    {
        VisibilitySubsystem->ReleaseBoxProxy(*Proxy);
    }
    for (const int64 Segment : Cell.RoadSegments)
    {
        KnownRoadSegments.erase(Segment);
    }
    // Candidates holds plain pointers, so this entry has to go before the cell does.
    std::erase(Candidates, &Cell);
    // No record keeps pointing at a cell that is gone (a record standing there keeps its cell, so this is only a
    // record that was placed and has not stood in it yet).
    for (FOstraCrowdStubRecord* Record : AllRecords)
    {
        if (Record->Cell == &Cell)
            Record->Cell = nullptr;
    }
    // This must come last: Cell refers to the erased element, and the steps above still read it.
    Level0.Cells.erase(It);
}

// Counts a stub as standing in the cell. Without a record it only adds to the cell's other stubs;
// with one, the record is tied to the cell and the stub is counted for the modifier volumes, or
// for its area and entry when the cell has no volumes.
void UOstraCrowdController::OccupyCell(FOstraCrowdCell& Cell, UActorStub& Stub, FOstraCrowdStubRecord* Record)
{
    if (!Record)
    {
        Cell.AddOtherStub();
        return;
    }
    Cell.AddCrowdStub();
    // Has to be worked out before the record is updated below, or every cell would look unchanged.
    const bool bChanged = Record->Cell != &Cell || !Record->bHasCellCoords;
    Record->CellCoords = Cell.Coords;
    Record->bHasCellCoords = true;
    Record->Cell = &Cell;
    const float Now = GetNow();
    if (bChanged && Settings.Applied.bSpawnDespawnTimeouts && CrowdDistance2D(Stub.GetStubLocation(), PlayerLocation) > Settings.Applied.RangeCloseProximity)
    {
        const float NotSeen = GetCellNotSeenTime(Cell);
        const UMeshComponent* Proxy = Cell.VisibilityProxy.Get();
        const bool bNeverRendered = Proxy && Proxy->LastRenderTime < 0.0f;
        const float CellDistance = float(CrowdDistance2D(Cell.Bounds.GetCenter(), PlayerLocation));
        // The cell counts as out of sight if its proxy was never rendered, or if it has gone
        // unseen for at least the spawn timeout at its distance. A negative NotSeen does not pass
        // the second test.
        if (bNeverRendered || (NotSeen >= 0.0f && NotSeen >= Settings.GetSpawnTimeout(CellDistance)))
        {
            const float Timeout = Settings.GetDespawnTimeout(float(CrowdDistance2D(Stub.GetStubLocation(), PlayerLocation)));
            if (Timeout > 0.0f)
            {
                // Moves the last seen time back by a full despawn timeout: at time 100 with a
                // timeout of 8 it becomes 92. An earlier time such as 90 is kept, while a negative
                // one, like the -2000 from PlaceRecordInCell, is replaced.
                Record->LastSeenTime = Record->LastSeenTime >= 0.0f ? std::min(Record->LastSeenTime, Now - Timeout) : Now - Timeout;
            }
        }
    }
    for (const uint64 VolumeKey : Cell.ModifierVolumes)
    {
        const auto It = ModifierVolumeContexts.find(VolumeKey);
        if (It == ModifierVolumeContexts.end())
        {
            continue;
        }
        FOstraCrowdModifierVolumeContext& Context = It->second;
        // The quantities are drawn when the first stub is counted, before the count rises, and the
        // flag keeps later stubs from drawing again.
        if (Context.ActiveStubs == 0 && !Context.Flags.Has(EOstraCrowdVolumeState::QuantitiesDrawn))
        {
            DrawModifierVolumeQuantities(Context);
        }
        ++Context.ActiveStubs;
    }
    // A stub in a cell with volumes counts towards those volumes instead of its area and entry,
    // and two overlapping volumes both count it.
    if (Cell.ModifierVolumes.IsEmpty())
    {
        if (FOstraCrowdAreaContext* AreaContext = MutableAreaContext(Record->Area.Get()))
            ++AreaContext->ActiveThisFrame;
        if (FOstraCrowdEntryContext* EntryContext = MutableEntryContext(Record->Entry))
            ++EntryContext->ActiveStubs;
    }
}

bool UOstraCrowdController::IsThreatRecord(const FOstraCrowdStubRecord& Record) const
{
    // A minimum distance of zero or less switches the threat rule off just as the setting does, so
    // no record is then treated as a threat.
    if (!Settings.Applied.bThreatEnable || Settings.Applied.ThreatMinSpawnDistance <= 0.0f || !Record.SpawnData)
    {
        return false;
    }
    // Spawn data need not carry tags: the cast gives null when the interface is missing, and the
    // name test below decides instead.
    if (const auto* Tagged = dynamic_cast<const IGameplayTagAssetInterface*>(Record.SpawnData);
        Tagged && Tagged->HasMatchingGameplayTag(TAG_OstraCrowd_Modifiers_Threat))
    {
        return true;
    }
    const FString Name = Record.SpawnData->GetFName().ToString();
    // Matches part of the name in any letter case, so a name such as Citizen_TORCH_02 counts as a
    // threat.
    return QS::FindIgnoreCase(Name, "torch") != FString::npos || QS::FindIgnoreCase(Name, "corvant_soldier") != FString::npos;
}

bool UOstraCrowdController::IsSpawnLocationUsable(const FOstraCrowdStubRecord& Record, const FVector& Location) const
{
    // Records that are no threat may stand anywhere. For a threat with a minimum of 3000, a
    // position 2999 away from the player is refused and one exactly 3000 away is accepted.
    return !IsThreatRecord(Record) || CrowdDistance2D(Location, PlayerLocation) >= Settings.Applied.ThreatMinSpawnDistance;
}

// Puts the record's stub on a random usable spawn position of the cell, books it in and asks for
// its pawn. It returns false before anything has changed when the stub is gone or no position is
// usable, so the record can still be placed elsewhere.
bool UOstraCrowdController::PlaceRecordInCell(FOstraCrowdStubRecord& Record, FOstraCrowdCell& Cell)
{
    UActorStub* Stub = Record.Stub.Get();
    if (!Stub)
    {
        return false;
    }
    std::array<int32, FOstraCrowdCell::MaxSpawnLocations> Usable{};
    int32 NumUsable = 0;
    for (int32 Index = 0; Index < Cell.NumSpawnLocations; ++Index)
    {
        if (IsSpawnLocationUsable(Record, Cell.SpawnLocations[size_t(Index)]))
            Usable[size_t(NumUsable++)] = Index;
    }
    if (NumUsable == 0)
    {
        return false;
    }
    // The low 15 bits give a fraction from 0 to 1 inclusive. With 4 usable positions, 16384 picks
    // index 2, while 32767 gives 4 and is brought down to 3, the last valid one.
    const int32 Pick = std::min(int32(float(FMath::Rand() & 0x7FFF) / 32767.0f * float(NumUsable)), NumUsable - 1);
    const FVector Location = Cell.SpawnLocations[size_t(Usable[size_t(Pick)])];
    const FVector Direction = Cell.RoadDirection;
    // The yaw is in degrees: a road direction of (0, 1) gives 90. The stub has to be moved before
    // OccupyCell, which measures its distance to the player.
    Stub->SetStubLocationAndYaw(Location, float(std::atan2(Direction.Y, Direction.X) * 180.0 / 3.14159265358979323846));

    const float Now = GetNow();
    // Expired entries go first, then the oldest until there is room for one more: with a history
    // size of 8, at most 7 remain before the new one is added. A size of 0 empties the list and
    // adds nothing.
    std::erase_if(ClusterHistory, [this, Now](const FOstraCrowdClusterEntry& Entry) { return Now - Entry.Time > Settings.Applied.CellClusterLifetime; });
    while (!ClusterHistory.empty() && int32(ClusterHistory.size()) >= Settings.Applied.CellClusterHistorySize)
    {
        ClusterHistory.erase(ClusterHistory.begin());
    }
    if (Settings.Applied.CellClusterHistorySize > 0)
    {
        ClusterHistory.push_back({Location, CrowdSafeNormal(FVector(Direction.X, Direction.Y, 0.0)), Now});
    }
    // Set before OccupyCell, which may replace it with a time one despawn timeout ago; set
    // afterwards, it would wipe out that result.
    Record.LastSeenTime = -2000.0f;
    OccupyCell(Cell, *Stub, &Record);
    const APopulationArea* Area = Record.Area.Get();
    // A record without an area is never marked as outside.
    Record.Flags.Set(EOstraCrowdRecordFlag::OutsideArea, Area && !Area->IsInside(Location));
    Stub->CrowdFlags |= EActorStubCrowdFlag::Placed;
    // Without a population system no pawn is requested, yet the record still counts as placed and
    // the function returns true.
    if (PopulationSystem)
    {
        PopulationSystem->PrepareCrowdPawn(*Stub);
        PopulationSystem->SpawnCrowdPawn(*Stub);
    }
    SetState(Record, EOstraCrowdStubState::WaitForAssignment);
    Record.bFirstDirectionDone = false;
    return true;
}
