/*
 * Resolves a community entry, named by a table and a row, to its members in the world. Both
 * lookups walk the entry's stubs through one shared visitor: one looks for a member that has a
 * pawn, the other for a member that still needs one.
 */
#include "AI/CommunityActorSelector.h"
#include "ActorStub.h"
#include "PopulationSystemInterface.h"
#include "Content/DataTable.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <functional>

QS_IMPLEMENT_CLASS(UCommunityActorSelector, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Definition);
    QS_PROPERTY(C, EntryName);
    QS_PROPERTY(C, ActorSpawnedByFallback, EPropertyFlags::Transient);
})

bool UCommunityActorSelector::IsSelectorValid() const { return Definition && !EntryName.IsNone() && Definition->FindRowUnchecked(EntryName); }

FDataTableRowHandle UCommunityActorSelector::GetRowHandle() const
{
    FDataTableRowHandle Handle;
    Handle.DataTable = Definition;
    Handle.RowName = EntryName;
    return Handle;
}

const UObject* UCommunityActorSelector::GetCommunityDefinition() const { return Definition; }

UCommunitySystemInterface* UCommunityActorSelector::GetCommunitySystem() const
{
    UWorld* World = GetWorld();
    return World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
}

namespace
{
// Calls Visit with each member stub of the selector's entry and its spawned pawn (null when none), until it answers
// true.
void VisitCommunitySelectorMembers(const UCommunityActorSelector& Selector, const std::function<bool(const UActorStub&, AActor*)>& Visit)
{
    UCommunitySystemInterface* Communities = Selector.GetCommunitySystem();
    UWorld* World = Selector.GetWorld();
    const auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    const uint32 CommunityId = Communities ? Communities->GetDataSourceId(Selector) : 0;
    // An id of 0 means that the community system knows no source for this selector. In that case
    // no member is visited, and the callers return their empty results.
    if (!CommunityId || !Population || Selector.EntryName.IsNone())
    {
        return;
    }
    Communities->ForEachStubOfEntry(CommunityId, Selector.EntryName, [&](UActorStub* Stub) -> uint8 {
        // Answering 1 ends the walk and 0 continues it, so null stubs are skipped.
        return Stub && Visit(*Stub, static_cast<AActor*>(Population->GetStubPawn(Stub->GetStubId()))) ? 1 : 0;
    });
}
} // namespace

UObject* UCommunityActorSelector::GetSelectedObject() const
{
    AActor* Selected = nullptr;
    // The first member with a pawn wins. If none has one, the result is null.
    VisitCommunitySelectorMembers(*this, [&Selected](const UActorStub&, AActor* Pawn) {
        Selected = Pawn;
        return Pawn != nullptr;
    });
    return Selected;
}

uint32 UCommunityActorSelector::GetStubIdToSpawn() const
{
    uint32 Id = 0;
    // Finds the first member without a pawn: if stub 5 has one and stubs 7 and 9 do not, the
    // result is 7. When all members have pawns it is 0, which therefore means nothing to spawn.
    VisitCommunitySelectorMembers(*this, [&Id](const UActorStub& Stub, AActor* Pawn) {
        Id = Pawn ? 0 : Stub.GetStubId();
        return Id != 0;
    });
    return Id;
}
