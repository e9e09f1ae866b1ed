/*
 * Implements the doubles of the population, community, actor stub and visibility services, which
 * answer from public containers that tests fill or inspect. Calls leave a trace either as text in
 * DoubleCalls or as entries in typed lists. Community rows are keyed by table, so lookups by
 * community id go through GetDataSourceId. The stub containers are independent: a stub made by
 * CreateStub is unknown to UTestPopulation until RegisterStub, and has a pawn there only once
 * SpawnedActors holds one under its id.
 */
#include "PopulationDoubles.h"

#include "Activators/Community_SinleEntry_FirstPhase_PhaseActivator.h"
#include "ActorStub.h"
#include "Actors/CommunityObject.h"
#include "Content/DataTable.h"
#include "Core/StringUtils.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UTestCommunity, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestPopulation, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestActorStubSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestVisibility, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestPopulationAreaManager, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(ATestPopulationArea, "QSTestDoubles")

UMeshComponent* UTestVisibility::AcquireBoxProxy(const FBox& Box)
{
    auto* Proxy = NewObject<UStaticMeshComponent>(this);
    // The same value GetStubLastRenderTime answers for a stub without an entry.
    Proxy->SetLastRenderTime(-1.0f);
    Boxes[Proxy] = Box;
    return Proxy;
}

void UTestVisibility::ReleaseBoxProxy(UMeshComponent& Proxy)
{
    // Boxes is keyed by raw address, so the entry has to go with the proxy or its key would dangle
    // once the object is collected.
    Boxes.erase(&Proxy);
    ++Released;
    Proxy.MarkAsGarbage();
}

// Neither this nor UnregisterStub broadcasts anything; the registered event goes out through
// BroadcastStubRegistered.
bool UTestPopulation::RegisterStub(UActorStub* Stub)
{
    if (!Stub)
    {
        return false;
    }
    // A later stub with the same id replaces the earlier one, and the answer is still true.
    RegisteredStubs[Stub->GetStubId()] = Stub;
    return true;
}

void UTestPopulation::UnregisterStub(UActorStub* Stub)
{
    if (Stub)
    {
        RegisteredStubs.erase(Stub->GetStubId());
    }
}

void UTestPopulation::ForEachSpawnedStub(const FSpawnedStubVisitor& Visitor) const
{
    // Stubs come in ascending id order. A visitor must not unregister the stub it is given, since
    // erasing that entry would invalidate this loop's iterator.
    for (const auto& [Id, Stub] : RegisteredStubs)
    {
        const auto Found = SpawnedActors.find(Id);
        if (APawn* Pawn = Found != SpawnedActors.end() ? Cast<APawn>(Found->second.Get()) : nullptr)
        {
            Visitor(Pawn, Stub);
        }
    }
}

bool UTestPopulation::IsStubInView(uint32 StubId) const
{
    const UActorStub* Stub = FindStub(StubId);
    // The extent is a half size: a stub at X 100 is tested with a box from 96 to 104. Without a
    // FrustumRule the answer is false.
    return Stub && IsBoxInViewFrustum(Stub->GetStubLocation(), FVector(4.0, 4.0, 3.0));
}

UActorStub* UTestActorStubSystem::CreateStub(const FActorStubCreateParams& Params)
{
    UClass* Class = Params.StubClass.Get();
    if (!Class || Class->HasAnyClassFlags(EClassFlags::Abstract))
    {
        return nullptr;
    }
    auto* Stub = NewObject<UActorStub>(this, Class);
    // A requested id of 0 means the next made one: 1001, then 1002. Requested ids do not advance
    // NextId, and the table holds one stub per id, so tests should request ids outside the counted
    // range.
    Stub->Id = Params.RequestedId ? Params.RequestedId : NextId++;
    Stub->Row = Params.Row;
    Stub->CommunityNumber = Params.CommunityNumber;
    Stubs[Stub->Id] = Stub;
    return Stub;
}

void UTestActorStubSystem::DestroyStub(UActorStub* Stub)
{
    if (Stub)
    {
        // Only the table entry goes; unlike ReleaseBoxProxy, this does not mark the object as
        // garbage.
        Stubs.erase(Stub->Id);
    }
}

UActorStub* UTestActorStubSystem::FindStubByPawn(const APawn* Pawn) const
{
    for (const auto& [Id, Stub] : Stubs)
    {
        // Without the check on Pawn, a null argument would match the first stub that has no pawn.
        if (Pawn && Stub && Stub->GetPawn() == Pawn)
        {
            return Stub;
        }
    }
    return nullptr;
}

uint32 UTestCommunity::GetDataSourceId(const UObject* Source) const
{
    const auto It = Communities.find(Source);
    // 0 stands for a source without a community.
    return It != Communities.end() ? It->second : 0;
}

ECommunityEntryStatus UTestCommunity::ForEachStubOfEntry(uint32 CommunityId, FName RowName, const std::function<uint8(UActorStub*)>& StubCallback)
{
    const auto It = std::find_if(Rows.begin(), Rows.end(), [&](const auto& Row) { return Row.first.second == RowName && GetDataSourceId(Row.first.first) == CommunityId; });
    if (It == Rows.end())
    {
        return ECommunityEntryStatus::Invalid;
    }
    for (UActorStub* Stub : It->second.Stubs)
    {
        // Stopping early does not change the result, which is the row's Status either way.
        if (StubCallback(Stub) == 1)
        {
            break;
        }
    }
    return It->second.Status;
}

uint32 UTestCommunity::ResolveStubDefinition(const FDataTableRowHandle& Definition)
{
    const auto Found = StubsByDefinitionRow.find(Definition.RowName);
    // Only the row name counts; the handle's table is ignored.
    return Found == StubsByDefinitionRow.end() ? 0 : Found->second;
}

void UTestCommunity::ForEachStubMember(uint32 StubId, const FDataTableRowHandle&, const std::function<void(const FCommunityStubMember&)>& Callback)
{
    const auto Found = StubMembers.find(StubId);
    if (Found == StubMembers.end())
    {
        return;
    }
    for (const FCommunityStubMember& Member : Found->second)
    {
        Callback(Member);
    }
}

void UTestCommunity::SetCurrentHour(uint8 Hour) { DoubleCalls().push_back(QS::Printf("Community.SetCurrentHour %d", Hour)); }

void UTestCommunity::SetRequestedHour(uint8 Hour, bool bOnlyChanged)
{
    // The logged word is "visible" for bOnlyChanged true and "hidden" for false, as in
    // ForceLifePhaseRefresh.
    DoubleCalls().push_back(QS::Printf("Community.SetRequestedHour %d %s", Hour, bOnlyChanged ? "visible" : "hidden"));
}

void UTestCommunity::ForceLifePhaseRefresh(bool bOnlyChanged)
{
    DoubleCalls().push_back(QS::Printf("Community.ForceLifePhaseRefresh %s", bOnlyChanged ? "visible" : "hidden"));
}

FDelegateHandle UTestCommunity::AddQuantityListener(uint32 CommunityId, FName EntryName, FCommunityQuantityDelegate Listener)
{
    // An id of 0 is refused first because GetDataSourceId also answers 0 for unlisted tables,
    // whose rows would otherwise match.
    const bool bKnown = CommunityId != 0 && std::any_of(Rows.begin(), Rows.end(), [&](const auto& Row) {
        return Row.first.second == EntryName && GetDataSourceId(Row.first.first) == CommunityId;
    });
    // The event is created with its first listener; an unknown entry creates none and gets a
    // default handle.
    return bKnown ? QuantityEvents[{CommunityId, EntryName}].Add(std::move(Listener)) : FDelegateHandle();
}

bool UTestCommunity::RemoveQuantityListener(uint32 CommunityId, FName EntryName, FDelegateHandle Handle)
{
    const auto It = QuantityEvents.find({CommunityId, EntryName});
    return It != QuantityEvents.end() && It->second.Remove(Handle);
}

void UTestCommunity::ApplyActivation(const FCommunityActivationParams& Params)
{
    const auto* Single = Cast<UCommunity_SinleEntry_FirstPhase_PhaseActivator>(Params.Activator);
    const auto* SinglePhase = Cast<UCommunity_SinleEntry_SinglePhase_PhaseActivator>(Params.Activator);
    // Other activators are still logged, with a default entry name.
    const FName EntryName = Single ? Single->EntryName : SinglePhase ? SinglePhase->EntryName : FName();
    const ECommunityEntryOperation Operation = Params.Activator ? Params.Activator->Mode : ECommunityEntryOperation::Activate;
    AppliedActivations.push_back({Params.CommunityId, Operation, EntryName, Params.bNoSave, SinglePhase ? SinglePhase->PhaseName : FName(),
                                  Params.Context ? Params.Context->PreferredObjectId : -1});
    if (Params.Report)
    {
        // Filled for deactivations too, replacing what the report held.
        Params.Report->Created = CreatedStubIds;
    }
    // Only first-phase activators change ActiveEntries, and every mode except Deactivate marks the
    // entry active. Single-phase activations are just recorded.
    if (Single && Operation == ECommunityEntryOperation::Deactivate)
    {
        ActiveEntries.erase({Params.CommunityId, EntryName});
    }
    else if (Single)
    {
        ActiveEntries.insert({Params.CommunityId, EntryName});
    }
}

bool UTestCommunity::AssignStubToObject(UActorStub& Stub, ACommunityObject& Object, bool bAtSpawn, bool bTeleport)
{
    // A refusal is not logged and leaves the stub's assignment as it was.
    if (RefusedAssignments.count(Stub.GetStubId()))
    {
        return false;
    }
    Assignments.push_back({Stub.GetStubId(), &Object, bAtSpawn, bTeleport});
    Stub.Assignment.Object = &Object;
    return true;
}

void UTestCommunity::RequestAssignmentUpdate(UActorStub& Stub) { AssignmentRequests.push_back(Stub.GetStubId()); }

void UTestCommunity::MarkStub(UActorStub& Stub, uint8 MarkCode) { DoubleCalls().push_back(QS::Printf("Community.Mark %u %u", Stub.GetStubId(), unsigned(MarkCode))); }

void UTestCommunity::GetEntries(uint32 CommunityId, std::vector<FCommunityEntry*>& OutEntries) const
{
    const auto Found = Entries.find(CommunityId);
    if (Found != Entries.end())
    {
        for (const FCommunityEntry& Entry : Found->second)
        {
            // The pointers lead into Entries itself, so writes through them change what later
            // calls see. A deque keeps them valid when entries are added at its ends. OutEntries
            // is appended to, not cleared.
            OutEntries.push_back(const_cast<FCommunityEntry*>(&Entry));
        }
    }
}

// Answers 2 when the community or entry is not listed, 1 when the entry has no stub ids, and 0
// otherwise, even if Callback stops the visit by returning true. With ids 5 and 6 and a callback
// that accepts 5, 6 is not visited and the answer is 0.
uint8 UTestCommunity::ForEachEntryId(uint32 CommunityId, FName EntryName, const std::function<bool(uint32)>& Callback)
{
    const auto Found = Entries.find(CommunityId);
    if (Found == Entries.end())
    {
        return 2;
    }
    for (const FCommunityEntry& Entry : Found->second)
    {
        if (Entry.RowName == EntryName)
        {
            for (const uint32 Id : Entry.StubIds)
            {
                if (Callback(Id))
                {
                    break;
                }
            }
            return Entry.StubIds.empty() ? 1 : 0;
        }
    }
    return 2;
}

void UTestPopulation::SetPlayerLocationOverride(const FVector& Location)
{
    // %g drops trailing zeros and keeps six significant digits: 1500.0 is logged as 1500, 123456.7
    // as 123457.
    DoubleCalls().push_back(QS::Printf("Population.LocationOverride %g %g %g", Location.X, Location.Y, Location.Z));
}

void UTestPopulation::HoldPlayerLocationOverride(bool bHold) { DoubleCalls().push_back(QS::Printf("Population.HoldLocation %d", int(bHold))); }
