// The crowd controller's stub records: registration and release, the range and visibility tests, the state
// handlers and the crowd path requests.
#include "ActorStub.h"
#include "ActorStubSystemImpl.h"
#include "Actors/PopulationArea.h"
#include "CommunityRow.h"
#include "CommunitySystemInterface.h"
#include "Content/Curves.h"
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdControllerHelpers.h"
#include "Crowd/OstraCrowdModifierVolume.h"
#include "AI/AIController.h"
#include "Animation/SkinnedMeshComponent.h"
#include "Framework/Controller.h"
#include "Framework/MeshComponent.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationSystem.h"
#include "OstraPathfindingProvider.h"
#include "PopulationSystemInterface.h"

#include <algorithm>
#include <cfloat>

using namespace OstraCrowd;

// --- pool and lookups ---

FOstraCrowdStubRecord* UOstraCrowdController::TakeRecordFromPool()
{
    // The pool grows by 128 records the first time and by 64 after that. Each block is an array of
    // its own, so the addresses held in StubToRecord, AllRecords and the other lists stay valid as
    // the pool grows.
    if (FreeRecords.empty())
    {
        const int32 Count = RecordBlocks.empty() ? 128 : 64;
        RecordBlocks.push_back(std::make_unique<FOstraCrowdStubRecord[]>(size_t(Count)));
        FreeRecords.reserve(FreeRecords.size() + size_t(Count));
        // Pushed from last to first, because records are taken from the back: the block's record 0
        // is handed out first.
        for (int32 Index = Count - 1; Index >= 0; --Index)
            FreeRecords.push_back(&RecordBlocks.back()[size_t(Index)]);
    }
    FOstraCrowdStubRecord* Record = FreeRecords.back();
    FreeRecords.pop_back();
    *Record = FOstraCrowdStubRecord();
    return Record;
}

// Wipes the record and makes it available to another stub. All lists and maps must have let go of
// it before this call, as ReleaseStub sees to.
void UOstraCrowdController::ReturnRecordToPool(FOstraCrowdStubRecord* Record)
{
    *Record = FOstraCrowdStubRecord();
    FreeRecords.push_back(Record);
}

const FOstraCrowdStubRecord* UOstraCrowdController::FindRecord(const UActorStub* Stub) const
{
    const auto It = StubToRecord.find(Stub);
    return It == StubToRecord.end() ? nullptr : It->second;
}

// A null area and an area without a context both give null. The lookup creates nothing; contexts
// of areas are made in RegisterStub.
FOstraCrowdAreaContext* UOstraCrowdController::MutableAreaContext(const APopulationArea* Area)
{
    const auto It = Area ? AreaContexts.find(GetObjectKey(Area)) : AreaContexts.end();
    return It == AreaContexts.end() ? nullptr : &It->second;
}

const FOstraCrowdAreaContext* UOstraCrowdController::FindAreaContext(const APopulationArea* Area) const
{
    // The cast lets both versions share one lookup, which changes nothing itself.
    return const_cast<UOstraCrowdController*>(this)->MutableAreaContext(Area);
}

FOstraCrowdEntryContext* UOstraCrowdController::MutableEntryContext(const FPopulationAreaEntry* Entry)
{
    const auto It = Entry ? EntryContexts.find(Entry) : EntryContexts.end();
    return It == EntryContexts.end() ? nullptr : &It->second;
}

const FOstraCrowdEntryContext* UOstraCrowdController::FindEntryContext(const FPopulationAreaEntry* Entry) const
{
    return const_cast<UOstraCrowdController*>(this)->MutableEntryContext(Entry);
}

float UOstraCrowdController::GetNow() const { return World ? float(World->GetTimeSeconds()) : 0.0f; }

float UOstraCrowdController::GetFrameDelta() const { return World ? World->GetDeltaSeconds() : LastDeltaTime; }

// Level 0 is given within RangeBack of the player's stub, measured without height, and level 3
// beyond it or when there is no player stub.
uint8 UOstraCrowdController::GetCrowdTagLevel(const UActorStub& Stub) const
{
    if (!MainPlayerCharacterStub)
    {
        return 3;
    }
    return CrowdDistance2D(Stub.GetStubLocation(), MainPlayerCharacterStub->GetStubLocation()) <= Settings.Applied.RangeBack ? 0 : 3;
}

// --- registration ---

namespace
{
// A multiplier of zero or more replaces the entry's own range: a base of 5 with 0.5 gives 2.5, cut
// to 2, and a base of 1 gives 0, raised to 1. A negative multiplier leaves the number to the draw
// between Min and Max.
int32 DrawCrowdEntryQuantity(float Multiplier, uint32 BaseQuantity, uint8 Min, uint8 Max)
{
    if (Multiplier >= 0.0f)
    {
        return std::max(1, int32(float(BaseQuantity) * Multiplier));
    }
    return DrawOstraCrowdQuantity(Min, Max);
}
} // namespace

void UOstraCrowdController::RegisterStub(UActorStub* Stub, const FOstraCrowdSpawnArgument& Argument)
{
    // A null stub or one that already has a record is ignored, so registering twice does not raise
    // the counts twice.
    if (!Stub || StubToRecord.count(Stub))
    {
        return;
    }
    const FPopulationAreaEntry* Entry = Argument.Entry ? Argument.Entry : Stub->GetCreatingEntry();
    // Where the stub stood when it came, before its place is given up.
    const uint8 TagLevel = GetCrowdTagLevel(*Stub);
    APopulationArea* Area = Stub->GetCreatingArea();
    FOstraCrowdAreaContext* AreaContext = nullptr;
    FOstraCrowdEntryContext* EntryContext = nullptr;
    if (Area)
    {
        AreaContext = &AreaContexts[GetObjectKey(Area)];
        AreaContext->Area = Area;
    }
    if (Entry)
    {
        // The quantities are drawn when the entry's context is created and then shared by all its
        // stubs. ReleaseStub erases the context with the last stub, so a later registration draws
        // them again.
        const auto [It, bNew] = EntryContexts.try_emplace(Entry);
        EntryContext = &It->second;
        if (bNew)
        {
            EntryContext->Area = Area;
            EntryContext->Entry = Entry;
            EntryContext->DayQuantity = DrawCrowdEntryQuantity(OstraCrowdLiveSwitches::GetAutoQuantityDayMultiplier(), Entry->Quantity,
                                                               Entry->CrowdDefaultDayQuantityMin, Entry->CrowdDefaultDayQuantityMax);
            EntryContext->NightQuantity = DrawCrowdEntryQuantity(OstraCrowdLiveSwitches::GetAutoQuantityNightMultiplier(), Entry->Quantity,
                                                                 Entry->CrowdDefaultNightQuantityMin, Entry->CrowdDefaultNightQuantityMax);
            EntryContext->RainCurve = Entry->RainCurve;
        }
        ++EntryContext->RegisteredStubs;
        // The area lists each entry once, however many of its stubs register.
        if (AreaContext && std::find(AreaContext->Entries.begin(), AreaContext->Entries.end(), Entry) == AreaContext->Entries.end())
        {
            AreaContext->Entries.push_back(Entry);
        }
    }
    if (AreaContext)
    {
        ++AreaContext->RegisteredStubs;
    }
    // The stub gives up its assignment and place here, and its record starts in Pending without a
    // cell.
    Stub->ReleaseAssignment();
    Stub->InvalidatePlacement();

    FOstraCrowdStubRecord* Record = TakeRecordFromPool();
    Record->Stub = Stub;
    Record->Area = Area;
    Record->SpawnData = Argument.SpawnData;
    Record->Entry = Entry;
    StubToRecord[Stub] = Record;
    AllRecords.push_back(Record);
    // Uses the level measured before the placement was invalidated; measuring it here would use a
    // location the stub has given up.
    SetCrowdTag(*Stub, TagLevel, CrowdTagName);
    SetState(*Record, EOstraCrowdStubState::Pending);
}

// Undoes the registration: the counts and contexts, the lists, and then the record itself, which
// goes back to the pool last because the steps before still read it.
void UOstraCrowdController::ReleaseStub(UActorStub* Stub)
{
    const auto It = Stub ? StubToRecord.find(Stub) : StubToRecord.end();
    if (It == StubToRecord.end())
    {
        return;
    }
    FOstraCrowdStubRecord* Record = It->second;
    StubToRecord.erase(It);
    // The counts change only when both contexts are there; a stub of no area counts in its entry's context alone.
    APopulationArea* Area = Record->Area.Get(true);
    FOstraCrowdAreaContext* AreaContext = MutableAreaContext(Area);
    if (FOstraCrowdEntryContext* EntryContext = MutableEntryContext(Record->Entry); EntryContext && (AreaContext || !Area))
    {
        EntryContext->RegisteredStubs = std::max(0, EntryContext->RegisteredStubs - 1);
        if (AreaContext)
        {
            AreaContext->RegisteredStubs = std::max(0, AreaContext->RegisteredStubs - 1);
        }
        // The last stub takes the entry's context with it, and an area left without entries loses
        // its context too. EntryContext must not be used after the erase.
        if (EntryContext->RegisteredStubs == 0)
        {
            EntryContexts.erase(Record->Entry);
            if (AreaContext)
            {
                std::erase(AreaContext->Entries, Record->Entry);
                if (AreaContext->Entries.empty())
                {
                    AreaContexts.erase(GetObjectKey(Area));
                }
            }
        }
    }
    // SetState is not called on this way out, so the count it normally keeps is corrected by hand.
    if (Record->State == EOstraCrowdStubState::WaitForUnregister)
    {
        WaitForUnregisterCount = int16(std::max(0, WaitForUnregisterCount - 1));
    }
    std::erase(AllRecords, Record);
    std::erase(PendingRecords, Record);
    // The list is rebuilt without the record, and the others keep their order.
    TInlineArray<FOstraCrowdStubRecord*, 32> Kept;
    for (FOstraCrowdStubRecord* Listed : UnregisterList)
    {
        if (Listed != Record)
            Kept.Add(Listed);
    }
    UnregisterList = Kept;
    // A path query may still be running for this stub. Its context stays so that the callback can
    // return the query owner, but the record is cleared, or the result would land in a record that
    // may by then serve another stub.
    for (auto& [Id, Context] : PathRequestToStubContextMap)
    {
        if (Context.Record == Record)
            Context.Record = nullptr;
    }
    ReturnRecordToPool(Record);
}

// --- states ---

void UOstraCrowdController::SetState(FOstraCrowdStubRecord& Record, EOstraCrowdStubState State)
{
    const EOstraCrowdStubState Old = Record.State;
    // Removing the record first keeps it from being listed twice when it enters Pending from
    // Pending.
    if (Old == EOstraCrowdStubState::Unknown || Old == EOstraCrowdStubState::Pending)
    {
        std::erase(PendingRecords, &Record);
    }
    // The count changes when the state is entered or left, not when it is set again, and it is
    // kept from falling below zero.
    if (Old == EOstraCrowdStubState::WaitForUnregister && State != EOstraCrowdStubState::WaitForUnregister)
    {
        WaitForUnregisterCount = int16(std::max(0, WaitForUnregisterCount - 1));
    }
    else if (Old != EOstraCrowdStubState::WaitForUnregister && State == EOstraCrowdStubState::WaitForUnregister)
    {
        ++WaitForUnregisterCount;
    }
    Record.WaitForAssignmentReason = EOstraCrowdWaitForAssignmentReason::ReasonNotRecordedYet;
    Record.PendingReason = EOstraCrowdPendingReason::ReasonNotRecordedYet;
    Record.WaitForUnregisterReason = EOstraCrowdWaitForUnregisterReason::ReasonNotRecordedYet;
    Record.PreviousState = Old;
    Record.State = State;
    Record.StateEnterTime = GetNow();
    if (State == EOstraCrowdStubState::Pending)
    {
        PendingRecords.push_back(&Record);
    }
}

// Queues the record for WorkOffUnregisterList; its state, cell and stub stay as they are until
// then. Calling it again does not list the record twice, but a newly given reason replaces the one
// before.
void UOstraCrowdController::RequestUnregister(FOstraCrowdStubRecord& Record, EOstraCrowdWaitForUnregisterReason Reason)
{
    // Passing ReasonNotRecordedYet keeps the reason already stored, which HandleWaitForUnregister
    // relies on.
    if (Reason != EOstraCrowdWaitForUnregisterReason::ReasonNotRecordedYet)
    {
        Record.WaitForUnregisterReason = Reason;
    }
    for (FOstraCrowdStubRecord* Listed : UnregisterList)
    {
        if (Listed == &Record)
            return;
    }
    UnregisterList.Add(&Record);
}

// Gives back the place the record takes up in the active counts. True means that it has moved to
// WaitForUnregister; false means that the state is unchanged and the caller has to deal with the
// record.
bool UOstraCrowdController::ReleaseReservations(FOstraCrowdStubRecord& Record, EOstraCrowdWaitForUnregisterReason Reason)
{
    const auto Leave = [&Record, Reason, this] {
        // SetState clears the reason, so the earlier one is saved first. It wins over the new one,
        // and the first cause of leaving is kept.
        const EOstraCrowdWaitForUnregisterReason Earlier = Record.WaitForUnregisterReason;
        SetState(Record, EOstraCrowdStubState::WaitForUnregister);
        Record.WaitForUnregisterReason = Earlier != EOstraCrowdWaitForUnregisterReason::ReasonNotRecordedYet ? Earlier : Reason;
    };
    bool bReleased = false;
    if (Record.Cell)
    {
        // In a cell with modifier volumes the volumes' counts are lowered, and the counts of the
        // entry and the area are left alone.
        for (uint64 VolumeKey : Record.Cell->ModifierVolumes)
        {
            const auto It = ModifierVolumeContexts.find(VolumeKey);
            if (It != ModifierVolumeContexts.end())
            {
                It->second.ActiveStubs = std::max(0, It->second.ActiveStubs - 1);
                bReleased = true;
            }
        }
    }
    if (!Record.Cell || Record.Cell->ModifierVolumes.IsEmpty())
    {
        if (FOstraCrowdEntryContext* EntryContext = MutableEntryContext(Record.Entry))
        {
            EntryContext->ActiveStubs = std::max(0, EntryContext->ActiveStubs - 1);
        }
        // Without an area context the state does not change and false is returned, upon which
        // ReleaseOrUnregister queues the record directly.
        if (FOstraCrowdAreaContext* AreaContext = MutableAreaContext(Record.Area.Get()))
        {
            AreaContext->ActiveThisFrame = std::max(0, AreaContext->ActiveThisFrame - 1);
            Leave();
            return true;
        }
        return false;
    }
    if (bReleased)
    {
        Leave();
    }
    return bReleased;
}

// A record whose reservations could be released goes on through HandleWaitForUnregister, which
// waits until its pawn may go. Any other is queued at once.
void UOstraCrowdController::ReleaseOrUnregister(FOstraCrowdStubRecord& Record, EOstraCrowdWaitForUnregisterReason Reason)
{
    if (!ReleaseReservations(Record, Reason))
    {
        RequestUnregister(Record, Reason);
    }
}

// Takes every queued record out of its cell, returns its pawn and puts it back into Pending. The
// stub stays registered and its record can be used for a new placement.
void UOstraCrowdController::WorkOffUnregisterList()
{
    for (FOstraCrowdStubRecord* Record : UnregisterList)
    {
        // The cell's count has to be lowered while the record still points to the cell; the
        // pointer is cleared below.
        if (Record->Cell)
        {
            Record->Cell->RemoveCrowdStub();
        }
        // The stub may be gone already. The record is reset all the same.
        if (UActorStub* Stub = Record->Stub.Get())
        {
            if (PopulationSystem)
            {
                PopulationSystem->ReleaseCrowdPawn(*Stub);
            }
            Stub->CrowdFlags.Remove(EActorStubCrowdFlag::PawnRequested).Add(EActorStubCrowdFlag::PawnReturned);
            Stub->ReleaseAssignment();
            Stub->InvalidatePlacement();
        }
        Record->bFirstPathDirectionValid = false;
        Record->bHasCellCoords = false;
        Record->Cell = nullptr;
        Record->bAssignmentLocationValid = false;
        // Any negative time means not seen, so IsRecordInRange grants no despawn delay after the
        // reset.
        Record->LastSeenTime = -2000.0f;
        SetState(*Record, EOstraCrowdStubState::Pending);
    }
    UnregisterList.Reset();
}

// --- range and visibility ---

bool UOstraCrowdController::IsInCrowdRange(const FVector& Location, bool bCheckMin, bool bWithDespawnOffset) const
{
    const FVector ToLocation = CrowdSafeNormal(Location - PlayerLocation);
    const FVector View = CrowdSafeNormal(ViewDirection);
    double Range = ToLocation.Dot(View) > 0.0 ? Settings.Applied.RangeFront : Settings.Applied.RangeBack;
    if (bWithDespawnOffset)
    {
        Range += Settings.Applied.RangeDespawnOffset;
    }
    const double DX = Location.X - PlayerLocation.X;
    const double DY = Location.Y - PlayerLocation.Y;
    const double DistanceSquared = DX * DX + DY * DY;
    // Both limits are exclusive: a point exactly at the range is outside, and so is one exactly at
    // RangeMin when that is checked.
    if (DistanceSquared >= Range * Range)
    {
        return false;
    }
    return !bCheckMin || DistanceSquared > double(Settings.Applied.RangeMin) * Settings.Applied.RangeMin;
}

bool UOstraCrowdController::IsRecordInRange(const FVector& Location, const FOstraCrowdStubRecord* Record) const
{
    // Relies on the order of the states: those before WaitForAssignment get the plain range test.
    // Despawn offset included, it is wider than the test for new spawn points.
    if (!Record || Record->State < EOstraCrowdStubState::WaitForAssignment)
    {
        return IsInCrowdRange(Location, false, true);
    }
    const double Distance = CrowdDistance2D(Location, PlayerLocation);
    // A stub close to the player that is not known to be unseen counts as in range whatever the
    // ranges say, so that it does not vanish in front of the player.
    if (Distance <= Settings.Applied.RangeCloseProximity && !GetVisibilityState(Location, CrowdVisibilityExtent, true).IsUnseen())
    {
        return true;
    }
    if (IsInCrowdRange(Location, false, true))
    {
        return true;
    }
    // Beyond the range, a stub that has been seen may stay until the timeout for its distance has
    // run out since LastSeenTime.
    if (Settings.Applied.bSpawnDespawnTimeouts && Record->LastSeenTime >= 0.0f)
    {
        return GetNow() - Record->LastSeenTime < Settings.GetDespawnTimeout(float(Distance));
    }
    return false;
}

// The first value of the pair says whether the place counts as unseen. Inside a known cell the
// cell's proxy decides by when it was last rendered; elsewhere a box around the location is tested
// against the view frustum.
FOstraCrowdVisibility UOstraCrowdController::GetVisibilityState(const FVector& Location, const FVector& Extent, bool bShortTest) const
{
    const float Now = GetNow();
    if (!Grid.Levels.empty())
    {
        if (const FOstraCrowdCell* Cell = Grid.Levels[0].Find(Grid.Levels[0].GetCoords(Location)))
        {
            const UMeshComponent* Proxy = Cell->VisibilityProxy.Get();
            if (!Proxy)
            {
                return {false, false};
            }
            // The threshold spans at least three frames, so that a slow frame does not make a
            // visible cell look unseen. With a frame time of 0.1 and a timeout of 0.2 it is
            // 0.3001.
            const float Threshold = std::max(3.0f * GetFrameDelta() + 1e-4f,
                                             bShortTest ? Settings.Applied.VisibilityShortTestTimeout : Settings.Applied.VisibilityLongTestTimeout);
            if (Proxy->LastRenderTime >= 0.0f)
            {
                return {Threshold <= Now - Proxy->LastRenderTime, true};
            }
            // A proxy that has not been rendered yet proves nothing at first. The cell counts as
            // unseen once it is outside the view or has stayed unrendered for longer than the
            // short timeout.
            if (Now - Cell->CreatedOrTestedTime > Settings.Applied.VisibilityShortTestTimeout ||
                !(PopulationSystem && PopulationSystem->IsBoxInViewFrustum(Cell->Bounds.GetCenter(), Cell->Bounds.GetExtent())))
            {
                return {true, true};
            }
            return {false, false};
        }
    }
    const FBox Box(Location - Extent, Location + Extent);
    // Without a population system there is no frustum to ask, and the box counts as outside the
    // view.
    if (!(PopulationSystem && PopulationSystem->IsBoxInViewFrustum(Box.GetCenter(), Box.GetExtent())))
    {
        return {true, true};
    }
    return {false, false};
}

// Returns -1 when the cell has no proxy or its proxy has not been rendered, so callers must test
// for a negative value before comparing.
float UOstraCrowdController::GetCellNotSeenTime(const FOstraCrowdCell& Cell) const
{
    const UMeshComponent* Proxy = Cell.VisibilityProxy.Get();
    return Proxy && Proxy->LastRenderTime >= 0.0f ? std::max(0.0f, GetNow() - Proxy->LastRenderTime) : -1.0f;
}

// Covers the cells for which GetCellNotSeenTime has no time to give: the proxy exists but has not
// been rendered. Such a cell qualifies outside the view or once the threshold has passed since
// CreatedOrTestedTime.
bool UOstraCrowdController::IsCellAlwaysRevealable(const FOstraCrowdCell& Cell) const
{
    const UMeshComponent* Proxy = Cell.VisibilityProxy.Get();
    if (!Proxy || Proxy->LastRenderTime >= 0.0f)
    {
        return false;
    }
    const float Threshold = std::max(3.0f * GetFrameDelta() + 1e-4f, Settings.Applied.VisibilityShortTestTimeout);
    return !(PopulationSystem && PopulationSystem->IsBoxInViewFrustum(Cell.Bounds.GetCenter(), Cell.Bounds.GetExtent())) || GetNow() - Cell.CreatedOrTestedTime >= Threshold;
}

// --- the handlers ---

std::optional<FVector> UOstraCrowdController::GetMoveDirection(UActorStub& Stub, const FOstraCrowdStubRecord& Record)
{
    if (!Record.bFirstPathDirectionValid)
    {
        return std::nullopt;
    }
    return Record.FirstPathDirection;
}

// Runs the handlers in the order of a stub's life. A handler that returns true lets the next one
// run in the same update, so a record can go from WaitForAssignment through WaitForPawn to
// InitPawn in one call. Returning false ends the update for this record.
void UOstraCrowdController::UpdateRecord(FOstraCrowdStubRecord& Record)
{
    UActorStub* Stub = Record.Stub.Get();
    if (!Stub)
    {
        return;
    }
    const FVector Location = Stub->GetStubLocation();
    Record.DistanceToPlayer = float(CrowdDistance2D(Location, PlayerLocation));
    // The previous location is written just when the stub has moved, so it holds the last
    // different place and not simply that of the last update.
    if (Stub->IsReady() && (!Record.bHasCurrentLocation || !(Location == Record.CurrentLocation)))
    {
        Record.PreviousLocation = Record.CurrentLocation;
        Record.bHasPreviousLocation = Record.bHasCurrentLocation;
        Record.CurrentLocation = Location;
        Record.bHasCurrentLocation = true;
        Record.LastMoveTime = GetNow();
    }
    // Tested once and handed to every handler. A stub that is not ready, or is not yet waiting for
    // an assignment, counts as in range, because its location cannot be judged yet.
    const bool bInRange = Record.State >= EOstraCrowdStubState::WaitForAssignment && Stub->IsReady() ? IsRecordInRange(Location, &Record) : true;
    bool bGoOn = true;
    using EState = EOstraCrowdStubState;
    if (bGoOn && Record.State == EState::WaitForAssignment)
        bGoOn = HandleWaitForAssignment(Record, *Stub, bInRange);
    if (bGoOn && Record.State == EState::WaitForPawn)
        bGoOn = HandleWaitForPawn(Record, *Stub, bInRange);
    if (bGoOn && Record.State == EState::InitPawn)
        bGoOn = HandleInitPawn(Record, *Stub, bInRange);
    if (bGoOn && Record.State == EState::PawnUnhide)
        bGoOn = HandlePawnUnhide(Record, *Stub, bInRange);
    if (bGoOn && Record.State == EState::Active)
        bGoOn = HandleActive(Record, *Stub, bInRange);
    if (bGoOn && Record.State == EState::WaitForUnregister)
        bGoOn = HandleWaitForUnregister(Record, *Stub, bInRange);
    if (bGoOn)
    {
        ApplyDialogueTag(Record, *Stub);
    }
}

// The flag remembers whether the tag is set, so the tag is changed when the stub crosses the close
// range or the dialogue setting switches, and not on each update.
void UOstraCrowdController::ApplyDialogueTag(FOstraCrowdStubRecord& Record, UActorStub& Stub)
{
    const bool bDialogue = IsCloseProximityDialogueEnabled();
    const bool bClose = Record.DistanceToPlayer < Settings.Applied.RangeCloseProximity;
    if (bDialogue && bClose && !Record.Flags.Has(EOstraCrowdRecordFlag::DialogueTagApplied))
    {
        Record.Flags.Add(EOstraCrowdRecordFlag::DialogueTagApplied);
        SetCrowdTag(Stub, 0, CrowdDialogueTagName);
    }
    else if (Record.Flags.Has(EOstraCrowdRecordFlag::DialogueTagApplied) && (!bDialogue || !bClose))
    {
        Record.Flags.Remove(EOstraCrowdRecordFlag::DialogueTagApplied);
        RemoveCrowdTag(Stub, CrowdDialogueTagName);
    }
}

bool UOstraCrowdController::HandleWaitForAssignment(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange)
{
    using EReason = EOstraCrowdWaitForAssignmentReason;
    using EUnregister = EOstraCrowdWaitForUnregisterReason;
    if (!bInRange)
    {
        Record.WaitForAssignmentReason = EReason::OutOfDistancePendingUnregister;
        RequestUnregister(Record, EUnregister::LeftCrowdDistance);
        return false;
    }
    // The stub has to be unseen while its pawn is still being prepared, or the pawn would appear
    // in view.
    if (!GetVisibilityState(Stub.GetStubLocation(), CrowdVisibilityExtent, true).IsUnseen())
    {
        Record.WaitForAssignmentReason = EReason::VisiblePendingUnregister;
        RequestUnregister(Record, EUnregister::BecameVisible);
        return false;
    }
    if (!Stub.IsAssignmentResolved())
    {
        Record.WaitForAssignmentReason = EReason::WaitingForResolvedAssignment;
        if (CommunitySystemInterface && CommunitySystemInterface->GetStubAssignmentState(Stub) == 1)
        {
            ReleaseOrUnregister(Record, EUnregister::WaitForAssignmentStalled);
        }
        return false;
    }
    FVector AssignmentLocation;
    if (!Stub.GetAssignmentLocation(AssignmentLocation))
    {
        Record.WaitForAssignmentReason = EReason::ResolvedAssignmentLocationMissing;
        return false;
    }
    // Stored before the path request, which reads it as the end of the path.
    Record.AssignmentLocation = AssignmentLocation;
    Record.bAssignmentLocationValid = true;
    if (!Record.bFirstPathDirectionValid)
    {
        if (!Record.Flags.Has(EOstraCrowdRecordFlag::PathRequested))
        {
            RequestCrowdPath(Record, Stub);
        }
        else if (Record.Flags.Has(EOstraCrowdRecordFlag::PathResultArrived))
        {
            if (Record.Path && Record.Path->GetPathPoints().size() >= 2)
            {
                const FVector Start = Record.Path->GetPathPoints()[0].Location;
                const FVector Next = Record.Path->GetPathPoints()[1].Location;
                Record.FirstPathDirection = CrowdSafeNormal(FVector(Next.X - Start.X, Next.Y - Start.Y, 0.0));
                Record.bFirstPathDirectionValid = true;
                const FVector& Direction = Record.FirstPathDirection;
                if (!Direction.IsNearlyZero())
                {
                    Stub.SetStubLocationAndYaw(Stub.GetStubLocation(), float(std::atan2(Direction.Y, Direction.X) * 180.0 / 3.14159265358979323846));
                }
            }
            if (!Record.bFirstPathDirectionValid && !Record.bFirstDirectionDone)
            {
                Record.WaitForAssignmentReason = EReason::WaitingForFirstPathDirection;
                Record.Flags.Remove(EOstraCrowdRecordFlag::PathResultArrived);
                Record.bFirstDirectionDone = true;
                return false;
            }
        }
    }
    Record.WaitForAssignmentReason = EReason::ReadyToAdvanceToWaitForPawn;
    SetState(Record, EOstraCrowdStubState::WaitForPawn);
    return true;
}

// Shared by the states in which the pawn is not shown yet. True means that the record has been
// queued and the handler must stop.
bool UOstraCrowdController::LeavesOutOfRangeOrSeen(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange)
{
    if (!bInRange)
    {
        RequestUnregister(Record, EOstraCrowdWaitForUnregisterReason::LeftCrowdDistance);
        return true;
    }
    if (!GetVisibilityState(Stub.GetStubLocation(), CrowdVisibilityExtent, true).IsUnseen())
    {
        RequestUnregister(Record, EOstraCrowdWaitForUnregisterReason::BecameVisible);
        return true;
    }
    return false;
}

bool UOstraCrowdController::LeavesStalled(FOstraCrowdStubRecord& Record, float Timeout, EOstraCrowdWaitForUnregisterReason Reason)
{
    // A negative timeout switches the check off, while zero lets the record leave on the first
    // check. The time runs from the moment the state was entered.
    if (Timeout >= 0.0f && GetNow() - Record.StateEnterTime >= Timeout)
    {
        ReleaseOrUnregister(Record, Reason);
        return true;
    }
    return false;
}

bool UOstraCrowdController::HandleWaitForPawn(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange)
{
    using EUnregister = EOstraCrowdWaitForUnregisterReason;
    if (LeavesOutOfRangeOrSeen(Record, Stub, bInRange))
    {
        return false;
    }
    const float Now = GetNow();
    if (LeavesStalled(Record, Settings.Applied.WaitForPawnStallTimeout, EUnregister::WaitForPawnStalled))
    {
        return false;
    }
    if (!Stub.GetPawn())
    {
        return false;
    }
    // A range of zero or less puts no limit on the spawn. With a limit, a stub farther away goes
    // on only if its pawn is seen.
    if (Settings.Applied.RangeInvisibleSpawn <= 0.0f || Record.DistanceToPlayer <= Settings.Applied.RangeInvisibleSpawn ||
        (PopulationSystem && PopulationSystem->IsCrowdPawnSeen(Stub)))
    {
        // The spawn time is written to the cell and all its parents, so each coarser grid level
        // knows of the spawn too.
        for (FOstraCrowdCell* Cell = Record.Cell; Cell; Cell = Cell->Parent)
            Cell->LastSpawnTime = Now;
        Stub.CrowdFlags.Add({EActorStubCrowdFlag::PawnRequested, EActorStubCrowdFlag::PawnSpawned});
        Record.Flags.Add(EOstraCrowdRecordFlag::PawnHidden);
        Record.PawnRequestTime = Now;
        SetState(Record, EOstraCrowdStubState::InitPawn);
        return true;
    }
    ReleaseOrUnregister(Record, EUnregister::OutsideInvisibleSpawnRange);
    return false;
}

// Every way out returns false, so PawnUnhide is handled in a later update at the earliest.
bool UOstraCrowdController::HandleInitPawn(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange)
{
    using EUnregister = EOstraCrowdWaitForUnregisterReason;
    if (LeavesOutOfRangeOrSeen(Record, Stub, bInRange))
    {
        return false;
    }
    if (LeavesStalled(Record, Settings.Applied.InitPawnStallTimeout, EUnregister::InitPawnStalled))
    {
        return false;
    }
    APawn* Pawn = Stub.GetPawn();
    // A pawn whose setup is still pending is enough to go on. Without a pawn the record stays here
    // until the stall timeout.
    if (Pawn && (IsPawnInitReady(Stub) || IsPawnInitPending(Stub)))
    {
        if (const std::optional<FVector> Direction = GetMoveDirection(Stub, Record); Direction && !Direction->IsNearlyZero())
        {
            // The pawn is turned while it is still hidden, so the turn cannot be noticed.
            Pawn->SetActorRotation(FRotator(0.0, std::atan2(Direction->Y, Direction->X) * 180.0 / 3.14159265358979323846, 0.0));
        }
        SetCrowdTag(Stub, GetCrowdTagLevel(Stub), CrowdTagName);
        SetState(Record, EOstraCrowdStubState::PawnUnhide);
    }
    return false;
}

// Keeps the pawn hidden until it can be revealed unnoticed. Unlike the two states before, being
// seen does not send the record away here; it merely delays the reveal.
bool UOstraCrowdController::HandlePawnUnhide(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange)
{
    using EUnregister = EOstraCrowdWaitForUnregisterReason;
    if (!bInRange)
    {
        RequestUnregister(Record, EUnregister::LeftCrowdDistance);
        return false;
    }
    APawn* Pawn = Stub.GetPawn();
    if (!Pawn)
    {
        RequestUnregister(Record, EUnregister::PawnMissing);
        return false;
    }
    const float Now = GetNow();
    // Checked before the reveal, so a pawn whose time has run out is not shown any more. A
    // negative timeout lets it wait without end.
    if (Settings.Applied.PawnUnhideTimeout >= 0.0f && Now - Record.StateEnterTime >= Settings.Applied.PawnUnhideTimeout)
    {
        RequestUnregister(Record, EUnregister::PawnUnhideTimeout);
        return false;
    }
    // Two conditions must hold: the place passes the longer visibility test, and the record has
    // spent at least that timeout in this state. The second keeps a pawn from being revealed right
    // after it was set up.
    if (GetVisibilityState(Stub.GetStubLocation(), CrowdVisibilityExtent, false).IsUnseen() &&
        Now - Record.StateEnterTime >= Settings.Applied.VisibilityLongTestTimeout)
    {
        // The pose catches up while nobody looks, so the first rendered frame does not show the spawn pose.
        Pawn->ForEachComponent<USkinnedMeshComponent>([](USkinnedMeshComponent* Mesh) { Mesh->RequestAnimationRefresh(); });
        if (Settings.Applied.bSpawnDespawnTimeouts && Record.Cell)
        {
            const float NotSeen = GetCellNotSeenTime(*Record.Cell);
            // NotSeen may be -1, which must not pass as a time, hence the test for zero or more. A
            // cell whose proxy has not been rendered can still qualify through
            // IsCellAlwaysRevealable.
            const bool bRevealable = IsCellAlwaysRevealable(*Record.Cell) || (NotSeen >= 0.0f && NotSeen >= Settings.GetSpawnTimeout(Record.DistanceToPlayer));
            if (!bRevealable)
            {
                return false;
            }
        }
        // While close dialogue is enabled, no pawn is revealed within the close range, even if the
        // place is unseen. The record waits until the player moves off or the timeout removes it.
        if (IsCloseProximityDialogueEnabled() && Record.DistanceToPlayer <= Settings.Applied.RangeCloseProximity)
        {
            return false;
        }
        Stub.RevealPostponedPawn();
        Stub.StateFlags.Remove(EActorStubStateFlag::HideRequested);
        Record.Flags.Remove(EOstraCrowdRecordFlag::PawnHidden);
        SetState(Record, EOstraCrowdStubState::Active);
        return false;
    }
    SetCrowdTag(Stub, GetCrowdTagLevel(Stub), CrowdTagName);
    return false;
}

bool UOstraCrowdController::HandleActive(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange)
{
    // A new request to hide sends the record back to PawnUnhide, where it has to meet the
    // conditions for a reveal again.
    if (Stub.StateFlags.Has(EActorStubStateFlag::HideRequested))
    {
        SetState(Record, EOstraCrowdStubState::PawnUnhide);
        return false;
    }
    const bool bHasPawn = Stub.GetPawn() != nullptr;
    if (bInRange && bHasPawn)
    {
        return true;
    }
    // The reason is set after SetState, which clears it. When the stub is out of range and also
    // has no pawn, the distance is given as the reason.
    SetState(Record, EOstraCrowdStubState::WaitForUnregister);
    Record.WaitForUnregisterReason = !bInRange ? EOstraCrowdWaitForUnregisterReason::LeftCrowdDistance : EOstraCrowdWaitForUnregisterReason::PawnMissing;
    return false;
}

// Either takes the record back into Active or waits until its pawn can go unnoticed. It returns
// true in every case, so the dialogue tag is kept up to date while the pawn is still there.
bool UOstraCrowdController::HandleWaitForUnregister(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange)
{
    APawn* Pawn = Stub.GetPawn();
    if (bInRange && Record.PreviousState == EOstraCrowdStubState::Active && Pawn && !Pawn->IsActorBeingDestroyed() &&
        ((WaitForUnregisterCount > 0 && !bAnyAreaFullyOverloaded) || (WaitForUnregisterCount > 1 && OverloadExcess < 1)))
    {
        // The last entry of AllRecords serves as the least important record, so the result depends
        // on the order of that list. The record returns only if it is a different one and strictly
        // more important; equal importance is not enough.
        const FOstraCrowdStubRecord* Least = AllRecords.empty() ? nullptr : AllRecords.back();
        if (!Least || (Least != &Record && Record.Importance > Least->Importance))
        {
            SetState(Record, Record.PreviousState);
            return true;
        }
    }
    // The pawn stays while it may not be released or is still seen, and the test is repeated on
    // the next update.
    if ((PopulationSystem && !PopulationSystem->CanReleaseCrowdPawn(Stub)) || (PopulationSystem && PopulationSystem->IsCrowdPawnSeen(Stub)))
    {
        return true;
    }
    // Passing no reason keeps the one recorded when the record came into this state.
    RequestUnregister(Record, EOstraCrowdWaitForUnregisterReason::ReasonNotRecordedYet);
    return true;
}

// --- crowd paths ---

void UOstraCrowdController::RequestCrowdPath(FOstraCrowdStubRecord& Record, UActorStub& Stub)
{
    Record.Path.reset();
    ANavigationData* NavData = NavSystem ? NavSystem->GetDefaultNavDataInstance() : nullptr;
    if (!NavData || !PathFindingQueryOwnerWithContext)
    {
        return;
    }
    UOstraCrowdPathFindingQueryOwnerWithContext* Owner = AcquirePathQueryOwner();
    if (!Owner)
    {
        return;
    }
    // The owner comes from a pool, so its fields are written anew for each query.
    Owner->Owner = this;
    Owner->RequestType = EOstraCrowdPathFindingRequestType::CrowdPath;
    Owner->ContextObject = Record.Area.Get();
    FPathFindingQuery Query;
    Query.Querier = Owner;
    Query.NavData = NavData;
    Query.StartLocation = Stub.GetStubLocation();
    Query.EndLocation = Record.AssignmentLocation;
    Query.QueryFilter = NavData->GetDefaultQueryFilter();
    // If the pawn's AI controller names a navigation filter, the path is searched with that one;
    // otherwise the default filter applies.
    if (APawn* Pawn = Stub.GetPawn())
    {
        if (const AAIController* Controller = Cast<AAIController>(Pawn->GetController()); Controller && Controller->GetDefaultNavigationFilterClass())
        {
            Query.QueryFilter = UNavigationQueryFilter::GetQueryFilter(*NavData, Owner, Controller->GetDefaultNavigationFilterClass());
        }
    }
    Query.CostLimit = DBL_MAX;
    Query.bRequireNavigableEndLocation = true;
    Query.bAllowPartialPaths = false;
    const uint32 Id = UOstraPathfindingProvider::FindPathWithProvider(NavSystem, FNavAgentProperties(), Query,
                                                                       FNavPathQueryDelegate::CreateUObject(this, &UOstraCrowdController::OnPathQueryFinished));
    // Id 0 means that no query was accepted. The owner is returned at once, and PathRequested
    // stays unset because no result will come.
    if (Id == 0)
    {
        ReleasePathQueryOwner(Owner);
        return;
    }
    // The context links the id to the record and the owner. ReleaseStub clears the record in it if
    // the stub leaves before the answer comes.
    PathRequestToStubContextMap[Id] = {&Record, Owner};
    Record.Flags.Add(EOstraCrowdRecordFlag::PathRequested);
}

void UOstraCrowdController::OnPathQueryFinished(uint32 RequestId, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path)
{
    const auto It = PathRequestToStubContextMap.find(RequestId);
    if (It == PathRequestToStubContextMap.end())
    {
        return;
    }
    // Copied because erasing the entry would destroy the context that is still needed below.
    const FOstraCrowdPathRequest1Context Context = It->second;
    PathRequestToStubContextMap.erase(It);
    ReleasePathQueryOwner(Context.TempPathFindingQueryOwnerWithContext);
    // The owner has been returned already, so a stub released in the meantime costs nothing more
    // than the unused result.
    if (FOstraCrowdStubRecord* Record = Context.Record)
    {
        // A failed query keeps the path the record had.
        if (Result != ENavigationQueryResult::Error && Path && !Path->IsPartial())
        {
            Record->Path = std::move(Path);
        }
        // The flags change on failure too: the arrival of an answer is recorded, and whether there
        // is a usable path is seen from Path alone.
        Record->Flags.Remove(EOstraCrowdRecordFlag::PathRequested).Add(EOstraCrowdRecordFlag::PathResultArrived);
    }
}
