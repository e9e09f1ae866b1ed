#include "PopulationDoubles.h"
#include "Content/DataTable.h"
#include "Core/StringUtils.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UTestCommunity, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestPopulation, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestActorStubSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestVisibility, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(ATestPopulationArea, "QSTestDoubles")

UMeshComponent* UTestVisibility::AcquireBoxProxy(const FBox& Box)
{
    auto* Proxy = NewObject<UStaticMeshComponent>(this);
    Proxy->SetLastRenderTime(-1.0f);
    Boxes[Proxy] = Box;
    return Proxy;
}

void UTestVisibility::ReleaseBoxProxy(UMeshComponent& Proxy)
{
    Boxes.erase(&Proxy);
    ++Released;
    Proxy.MarkAsGarbage();
}

bool UTestPopulation::RegisterStub(UActorStub* Stub)
{
    if (!Stub)
    {
        return false;
    }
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
        Stubs.erase(Stub->Id);
    }
}

UActorStub* UTestActorStubSystem::FindStubByPawn(const APawn* Pawn) const
{
    for (const auto& [Id, Stub] : Stubs)
    {
        if (Pawn && Stub && Stub->GetPawn() == Pawn)
        {
            return Stub;
        }
    }
    return nullptr;
}

uint32 UTestCommunity::FindCommunity(const ICommunityResolveContext& Context)
{
    const auto It = Communities.find(Context.GetCommunityDefinition());
    return It != Communities.end() ? It->second : 0;
}

ECommunityEntryStatus UTestCommunity::ForEachStubOfEntry(uint32, const UDataTable* Table, FName RowName, const std::function<uint8(UActorStub*)>& StubCallback)
{
    const auto It = Rows.find({Table, RowName});
    if (It == Rows.end())
    {
        return ECommunityEntryStatus::Invalid;
    }
    for (UActorStub* Stub : It->second.Stubs)
    {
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

void UTestCommunity::SetInitialHour(uint8 Hour) { DoubleCalls().push_back(QS::Printf("Community.SetInitialHour %d", Hour)); }

void UTestCommunity::SetCurrentHour(uint8 Hour, bool bVisible)
{
    DoubleCalls().push_back(QS::Printf("Community.SetCurrentHour %d %s", Hour, bVisible ? "visible" : "hidden"));
}

void UTestCommunity::NotifyDayPhaseChanged(bool bVisible)
{
    DoubleCalls().push_back(QS::Printf("Community.DayPhaseChanged %s", bVisible ? "visible" : "hidden"));
}

bool UTestCommunity::RegisterEntryObserver(uint32 CommunityId, FName EntryName, ICommunityEntryObserver& Observer)
{
    const bool bKnown = std::any_of(Rows.begin(), Rows.end(), [&](const auto& Row) {
        const auto Community = Communities.find(Row.first.first);
        return Row.first.second == EntryName && Community != Communities.end() && Community->second == CommunityId && CommunityId != 0;
    });
    if (bKnown)
    {
        EntryObservers[{CommunityId, EntryName}].push_back(&Observer);
    }
    return bKnown;
}

void UTestCommunity::UnregisterEntryObserver(uint32 CommunityId, FName EntryName, ICommunityEntryObserver& Observer)
{
    auto& Observers = EntryObservers[{CommunityId, EntryName}];
    Observers.erase(std::remove(Observers.begin(), Observers.end(), &Observer), Observers.end());
}
