#include "AI/CommunityActorSelector.h"
#include "Content/DataTable.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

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
