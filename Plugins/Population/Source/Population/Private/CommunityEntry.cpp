/*
 * Keeps the stubs of a community entry in step with its current phase. VisitCommunityEntries
 * builds entries from table rows, ActivatePhase brings the stub count to the phase's quantity,
 * RefillEntry replaces the dead and RemoveAllStubs empties the entry. The stubs themselves are
 * created, moved and removed through callbacks, while this code looks after the lists of stubs,
 * their ids and the ids free for reuse. A stub's id therefore has to move between these lists
 * together with the stub.
 */
#include "CommunityEntry.h"
#include "CommunityDataSource.h"

#include "ActorStub.h"
#include "Animation/AnimMontage.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FWorkCategory, "Population", [](auto& S) {
    QS_PROPERTY(S, Category);
    QS_PROPERTY(S, Weight);
})
QS_IMPLEMENT_STRUCT(FLifePhase, "Population", [](auto& S) {
    QS_PROPERTY(S, Hour);
    QS_PROPERTY(S, EndHour);
    QS_PROPERTY(S, WorkCategories);
})
QS_IMPLEMENT_STRUCT(FCommunityPhase, "Population", [](auto& S) {
    QS_PROPERTY(S, PhaseName);
    QS_PROPERTY(S, CommunityObjectTag);
    QS_PROPERTY(S, bChangeGuardArea);
    QS_PROPERTY(S, NewGuardAreaTag);
    QS_PROPERTY(S, CommunityBehavior);
    QS_PROPERTY(S, CommunityObjectSelectionPolicy);
    QS_PROPERTY(S, CommunityObjectType);
    QS_PROPERTY(S, ActionPointChangeFrequency);
    QS_PROPERTY(S, Quantity).Within(0, FCommunityPhase::MaxQuantity);
    QS_PROPERTY(S, CrowdDefaultDayQuantityMin);
    QS_PROPERTY(S, CrowdDefaultDayQuantityMax);
    QS_PROPERTY(S, CrowdDefaultNightQuantityMin);
    QS_PROPERTY(S, CrowdDefaultNightQuantityMax);
    QS_PROPERTY(S, LifeCycle);
})
QS_IMPLEMENT_STRUCT(FCommunityRow, "Population", [](auto& S) {
    QS_PROPERTY(S, PawnClass);
    QS_PROPERTY(S, PawnDefinition);
    QS_PROPERTY(S, AIDefinition);
    QS_PROPERTY(S, AIReactions);
    QS_PROPERTY(S, AIFaction);
    QS_PROPERTY(S, AITags);
    QS_PROPERTY(S, NPCRole);
    QS_PROPERTY(S, SpawnPriority);
    QS_PROPERTY(S, SpawnPlace);
    QS_PROPERTY(S, SpawnStyle);
    QS_PROPERTY(S, SpawnMontage);
    QS_PROPERTY(S, RespawnPolicy);
    QS_PROPERTY(S, SpawnpointTag);
    QS_PROPERTY(S, DespawnWaypointTag);
    QS_PROPERTY(S, Phases);
    QS_PROPERTY(S, bIgnoreGuardAreas);
    QS_PROPERTY(S, DefaultGuardAreaTag);
    QS_PROPERTY(S, SpawnLevelSettings);
    QS_PROPERTY(S, PopulationExtensionConfig);
    QS_PROPERTY(S, bIsOpenWorldEncounter);
    QS_PROPERTY(S, bPlayerCanEasilyEscape);
})

namespace
{
// A window [Start, End) of the day, wrapping past midnight; Start == End holds every hour.
bool WindowHolds(uint8 Start, uint8 End, uint8 Hour)
{
    if (Start == End)
    {
        return true;
    }
    // The start hour belongs to the window and the end hour does not. From 22 to 6 the window
    // wraps: 23 and 5 are inside, 6 and 12 are outside.
    return End < Start ? (Hour >= Start || Hour < End) : (Hour >= Start && Hour < End);
}
} // namespace

// Returns the index of the first life phase whose window holds the hour, so where windows overlap
// the earlier one wins. NoLifePhase means that no window fits or that the cycle is empty.
uint8 GetLifePhaseForHour(const FCommunityPhase& Phase, uint8 Hour)
{
    const std::vector<FLifePhase>& Cycle = Phase.LifeCycle;
    if (Cycle.empty())
    {
        return NoLifePhase;
    }
    if (Cycle.size() == 1)
    {
        const FLifePhase& Only = Cycle.front();
        // A single life phase without an end of its own has no successor to take one from, so it
        // lasts the whole day.
        if (Only.EndHour == ETimeOfDay::Invalid || Only.EndHour == Only.Hour)
        {
            return 0;
        }
        return WindowHolds(uint8(Only.Hour), uint8(Only.EndHour), Hour) ? 0 : NoLifePhase;
    }
    for (size_t Index = 0; Index < Cycle.size(); ++Index)
    {
        const FLifePhase& Life = Cycle[Index];
        // A missing end is taken from the start of the next life phase, and the last one wraps
        // round to the first. With starts 8 and 20 and no ends, hour 3 misses 8 to 20 but lies in
        // 20 to 8, which gives index 1.
        const ETimeOfDay End = Life.EndHour != ETimeOfDay::Invalid ? Life.EndHour : Cycle[(Index + 1) % Cycle.size()].Hour;
        if (WindowHolds(uint8(Life.Hour), uint8(End), Hour))
        {
            return uint8(Index);
        }
    }
    return NoLifePhase;
}

// The counts must be sorted by phase index for this binary search. When nothing is found, the
// position is where the phase belongs: with phases 0 and 3 stored, a search for 2 gives false and
// 1.
std::pair<bool, size_t> FindMissingCountPosition(const FCommunityEntry& Entry, int16 PhaseIndex)
{
    const auto& Counts = Entry.MissingCounts;
    const auto It = std::lower_bound(Counts.begin(), Counts.end(), PhaseIndex,
                                     [](const FCommunityMissingCount& Count, int16 Phase) { return Count.PhaseIndex < Phase; });
    return {It != Counts.end() && It->PhaseIndex == PhaseIndex, size_t(It - Counts.begin())};
}

uint16 GetMissingCount(const FCommunityEntry& Entry, int16 PhaseIndex)
{
    const auto [bFound, Position] = FindMissingCountPosition(Entry, PhaseIndex);
    return bFound ? Entry.MissingCounts[Position].Count : 0;
}

uint16 AddMissingCount(FCommunityEntry& Entry, int16 PhaseIndex)
{
    const auto [bFound, Position] = FindMissingCountPosition(Entry, PhaseIndex);
    if (!bFound)
    {
        // Inserting at the position found keeps the list sorted, which later searches rely on.
        Entry.MissingCounts.insert(Entry.MissingCounts.begin() + std::ptrdiff_t(Position), FCommunityMissingCount{PhaseIndex, 1});
        return 1;
    }
    uint16& Count = Entry.MissingCounts[Position].Count;
    // Widened before adding so that a full counter stays at 65535 instead of wrapping to 0.
    Count = uint16(std::min<uint32>(uint32(Count) + 1, 0xFFFF));
    return Count;
}

FStubCreationParams MakeStubCreationParams(FCommunityEntry& Entry, TSubclassOf<UActorStub> StubClass, uint32 ReuseId)
{
    // Saved stubs depend on these numbers: a row without an index counts as -1, giving SourceId * 1000.
    const int64 Derived = int64(Entry.SourceId) * 1000 + (Entry.RowIndex == 65535 ? -1 : int64(Entry.RowIndex)) + 1;
    // An unused row id becomes 0, an explicit one wins, and otherwise the derived number is used.
    // SourceId 7 with RowIndex 4 gives 7005.
    const auto RowId = [&](bool bInUse, uint32 Explicit) -> uint32 { return !bInUse ? 0 : Explicit != 0 ? Explicit : uint32(Derived); };
    FStubCreationParams Params;
    Params.StubClass = StubClass;
    Params.RowName = Entry.RowName;
    Params.Row = Entry.Row;
    Params.SourceId = Entry.SourceId;
    Params.FirstRowId = RowId(Entry.bRowId0InUse, Entry.FirstRowId);
    Params.SecondRowId = RowId(Entry.bRowId1InUse, Entry.SecondRowId);
    Params.ReuseId = ReuseId;
    Params.bSaved = Entry.SaveFlags.Has(ECommunityEntrySaveFlag::Stubs);
    Params.Entry = &Entry;
    return Params;
}

// Reuses the stubs that fit, removes the surplus, creates what is lacking and then records the
// phase. If the row lacks the phase, or a game is loading and the entry was not restored, the
// entry is left as it was.
void ActivatePhase(FCommunityEntry& Entry, const FCommunityPhaseActivation& Activation, TSubclassOf<UActorStub> StubClass,
                   const FCommunityStubCallbacks& Callbacks)
{
    const bool bOnLoad = Activation.Mode == EPhaseActivationMode::OnLoadGame;
    const FCommunityPhase* Phase = Entry.Row ? Entry.Row->GetPhase(Activation.PhaseIndex) : nullptr;
    if ((bOnLoad && !Entry.bRestoredFromSave) || !Phase)
    {
        return;
    }
    const int64 Missing = Activation.bIgnoreMissing ? 0 : GetMissingCount(Entry, Activation.PhaseIndex);
    // Missing members are not replaced here: a quantity of 5 with 2 missing gives 3. The clamp
    // turns a negative result into 0 before the cast to an unsigned type.
    const size_t Target = size_t(std::clamp<int64>(int64(Phase->Quantity) - Missing, 0, 65535));

    Entry.bNoSave = Activation.bNoSave;
    if (Activation.bNoSave)
    {
        Entry.SaveFlags.Remove(ECommunityEntrySaveFlag::Stubs);
    }
    else if (Entry.Row->NPCRole != ENPCRole::Filler_NoSave && Entry.Row->NPCRole != ENPCRole::Crowd_NoSave)
    {
        Entry.SaveFlags.Add(ECommunityEntrySaveFlag::Stubs);
    }
    Entry.CurrentLifePhase = GetLifePhaseForHour(*Phase, Activation.Hour);

    // On load the existing stubs are neither kept nor trimmed, and the full target is created.
    size_t ToCreate = Target;
    if (!bOnLoad)
    {
        const size_t Kept = std::min(Entry.Stubs.size(), Target);
        for (size_t Index = 0; Index < Kept; ++Index)
        {
            UActorStub* Stub = Entry.Stubs[Index];
            if (!Activation.bLeaveStubsUnchanged)
            {
                // A stub is moved in teleport mode or when it has no pawn that would be seen
                // jumping, and only if the phase has a life cycle. One that neither moves nor
                // changes phase keeps its assignment.
                const bool bMove = (Activation.Mode == EPhaseActivationMode::TeleportExistingStubs || !Stub->GetPawn()) && !Phase->LifeCycle.empty();
                if (Stub->PhaseIndex != Activation.PhaseIndex || bMove)
                {
                    Callbacks.SetPhase(Stub, Activation, false, bMove);
                    Callbacks.RequestAssignment(Stub);
                }
            }
            Callbacks.Keep(Stub);
        }
        // The surplus goes from the back, so with five stubs and a target of 3 the last two leave.
        // Their ids become free for reuse.
        while (Entry.Stubs.size() > Target)
        {
            UActorStub* Stub = Entry.Stubs.back();
            Entry.Stubs.pop_back();
            const uint32 Id = Stub->GetStubId();
            Entry.FreeStubIds.push_back(Id);
            if (const auto It = std::find(Entry.StubIds.begin(), Entry.StubIds.end(), Id); It != Entry.StubIds.end())
            {
                Entry.StubIds.erase(It);
            }
            // Called last, after the id has been read and the entry has let go of the stub,
            // because the pointer must not be relied on afterwards.
            Callbacks.Remove(Stub);
        }
        ToCreate = Target - Kept;
    }

    for (size_t Made = 0; Made < ToCreate; ++Made)
    {
        uint32 ReuseId = 0;
        // Ids are taken from the back, and excluded ones are dropped for good. With 4 and 9 free
        // and 9 excluded, 9 is discarded and 4 is reused. If none is left, ReuseId stays 0.
        while (!Entry.FreeStubIds.empty())
        {
            const uint32 Candidate = Entry.FreeStubIds.back();
            Entry.FreeStubIds.pop_back();
            if (std::find(Activation.ExcludedStubIds.begin(), Activation.ExcludedStubIds.end(), Candidate) == Activation.ExcludedStubIds.end())
            {
                ReuseId = Candidate;
                break;
            }
        }
        UActorStub* Stub = Callbacks.Create(MakeStubCreationParams(Entry, StubClass, ReuseId));
        // A failed creation uses up its turn, so the loop still ends and the entry may hold fewer
        // stubs than the target.
        if (!Stub)
        {
            continue;
        }
        Entry.Stubs.push_back(Stub);
        Entry.StubIds.push_back(Stub->GetStubId());
        // Saved state is used only when the entry saves stubs, came from a save and is being
        // loaded or activated by an area. RestorePhase is optional, so it is tested here before it
        // is called.
        const bool bRestore = Entry.SaveFlags.Has(ECommunityEntrySaveFlag::Stubs) && Entry.bRestoredFromSave &&
                              (bOnLoad || Activation.Mode == EPhaseActivationMode::PopulationArea) && Callbacks.RestorePhase;
        // A result of 2 ends the work on this stub without asking for an assignment. Other results
        // skip SetPhase but still request one.
        if (bRestore && Callbacks.RestorePhase(Stub, Activation) == 2)
        {
            continue;
        }
        if (!bRestore)
        {
            if (Callbacks.StartUpdate)
            {
                Callbacks.StartUpdate(Stub);
            }
            Callbacks.SetPhase(Stub, Activation, true, true);
        }
        Callbacks.RequestAssignment(Stub);
    }
    // Recorded once the stubs are done and before the broadcast, so listeners see the new phase.
    // RefillEntry later creates its stubs from these values.
    Entry.CurrentPhaseIndex = Activation.PhaseIndex;
    Entry.CurrentHour = Activation.Hour;
    Entry.PhaseEvent.Broadcast(Entry.RowName, Entry.SourceId);
}

// Frees the ids in an order that brings the living back first, since reuse takes from the back.
// With ids 1, 2 (dead) and 3 and no others free, the list becomes 2, 3, 1, and the next stubs get
// 1, then 3, then 2.
void RemoveAllStubs(FCommunityEntry& Entry, const std::function<void(UActorStub*)>& Remove)
{
    std::vector<uint32> Living;
    Living.reserve(Entry.Stubs.size());
    while (!Entry.Stubs.empty())
    {
        UActorStub* Stub = Entry.Stubs.back();
        Entry.Stubs.pop_back();
        if (Stub->Flags.Has(EActorStubFlag::Dead))
        {
            Entry.FreeStubIds.push_back(Stub->GetStubId());
        }
        else
        {
            Living.push_back(Stub->GetStubId());
        }
        Remove(Stub);
    }
    Entry.FreeStubIds.insert(Entry.FreeStubIds.end(), Living.begin(), Living.end());
    Entry.StubIds.clear();
    Entry.CurrentPhaseIndex = -1;
}

// Clears out dead stubs and fills the entry up to the full quantity of its current phase. Without
// bForce, a call that finds any dead only clears them and returns false; a later call that finds
// none does the filling.
bool RefillEntry(FCommunityEntry& Entry, bool bForce, TSubclassOf<UActorStub> StubClass, const FCommunityStubCallbacks& Callbacks,
                 std::vector<uint32>* AreaDeadIds)
{
    // Forgotten before anything else, so the counts are gone even when the call returns early.
    Entry.MissingCounts.clear();
    const FCommunityPhase* Phase = Entry.GetCurrentPhase();
    if (!Phase)
    {
        return false;
    }
    bool bFoundDead = false;
    for (size_t Index = 0; Index < Entry.Stubs.size();)
    {
        UActorStub* Stub = Entry.Stubs[Index];
        if (!Stub->Flags.Has(EActorStubFlag::Dead))
        {
            ++Index;
            continue;
        }
        bFoundDead = true;
        const uint32 Id = Stub->GetStubId();
        // Index is not advanced after the erase, because the next stub has moved into this place.
        Entry.Stubs.erase(Entry.Stubs.begin() + std::ptrdiff_t(Index));
        if (const auto It = std::find(Entry.StubIds.begin(), Entry.StubIds.end(), Id); It != Entry.StubIds.end())
        {
            Entry.StubIds.erase(It);
        }
        // With bForce the dead stub's id is not offered for reuse, so the stubs created below
        // cannot get it from the free list.
        if (!bForce)
        {
            Entry.FreeStubIds.push_back(Id);
        }
        Callbacks.Remove(Stub);
    }
    if (bFoundDead && !bForce)
    {
        return false;
    }
    for (UActorStub* Stub : Entry.Stubs)
    {
        Callbacks.Keep(Stub);
    }
    FCommunityPhaseActivation Activation;
    Activation.PhaseIndex = Entry.CurrentPhaseIndex;
    Activation.Hour = Entry.CurrentHour;
    Activation.bNoSave = Entry.bNoSave;
    // The whole quantity counts here, as the missing counts were cleared above. An entry that
    // already holds more is not trimmed.
    const size_t Target = size_t(std::min<uint32>(Phase->Quantity, 65535));
    while (Entry.Stubs.size() < Target)
    {
        uint32 ReuseId = 0;
        if (!Entry.FreeStubIds.empty())
        {
            ReuseId = Entry.FreeStubIds.back();
            Entry.FreeStubIds.pop_back();
        }
        UActorStub* Stub = Callbacks.Create(MakeStubCreationParams(Entry, StubClass, ReuseId));
        if (!Stub)
        {
            // The list did not grow, so going on would repeat the same attempt without end.
            // ActivatePhase can continue because it counts attempts.
            break;
        }
        Entry.Stubs.push_back(Stub);
        Entry.StubIds.push_back(Stub->GetStubId());
        if (AreaDeadIds)
        {
            // The id is in use again and must no longer be listed among the area's dead.
            AreaDeadIds->erase(std::remove(AreaDeadIds->begin(), AreaDeadIds->end(), Stub->GetStubId()), AreaDeadIds->end());
        }
        Callbacks.SetPhase(Stub, Activation, true, true);
        Stub->MarkCreatedByCommunity();
        Callbacks.RequestAssignment(Stub);
    }
    return true;
}

// Makes one entry for each row and hands its ownership to Keep. A source without a table, or with
// rows of another type, yields no entries.
void VisitCommunityEntries(ICommunityDataSource& Source, const std::function<void(std::unique_ptr<FCommunityEntry>)>& Keep)
{
    const UDataTable* Table = Source.GetCommunityTable();
    if (!Table || !Table->GetRowStruct() || !Table->GetRowStruct()->IsChildOf(FCommunityRow::StaticStruct()))
    {
        return;
    }
    int32 Visited = 0;
    Table->ForeachRow<FCommunityRow>("CommunityRow", [&](FName RowName, const FCommunityRow& Row) {
        // Visited is the row's place in the order of iteration, starting at 0, so the source has
        // to number its row data in that same order.
        const FCommunitySourceRowData Data = Source.GetRowData(Visited++);
        auto Entry = std::make_unique<FCommunityEntry>();
        Entry->RowName = RowName;
        // Points into the table instead of copying, so the row must stay where it is for as long
        // as the entry is used.
        Entry->Row = &Row;
        Entry->Table = Table;
        Entry->Source = Source.GetDataSourceObject();
        Entry->ExtensionInstance = Source.MakeExtensionInstance(Row);
        Entry->RowIndex = Data.RowIndex;
        Entry->FirstRowId = Data.FirstRowId;
        Entry->SecondRowId = Data.SecondRowId;
        Entry->bRowId0InUse = Data.bFirstRowIdInUse;
        Entry->bRowId1InUse = Data.bSecondRowIdInUse;
        // The comparison depends on the order of the ENPCRole values: roles after Crowd_NoSave are
        // saved, while that role and those before it start without flags.
        Entry->SaveFlags = Row.NPCRole > ENPCRole::Crowd_NoSave ? FCommunityEntrySaveFlags{ECommunityEntrySaveFlag::Stubs, ECommunityEntrySaveFlag::RespawnAndMissing}
                                                             : FCommunityEntrySaveFlags();
        Entry->Owner = Source.GetEntryOwner();
        Keep(std::move(Entry));
    });
}

// The table is the source object as well, so entries built from this source have the same object
// as Source and Table.
UObject* FCommunityTableSource::GetDataSourceObject() const { return Table; }
const UDataTable* FCommunityTableSource::GetCommunityTable() const { return Table; }
