#include "Framework/WorldPartitionHLOD.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(AWorldPartitionHLOD, "Engine")

namespace
{
struct FWorldHLODActors
{
    // The key is compared by address; the weak pointer tells a world that is gone from a new one at that address.
    const UWorld* Key = nullptr;
    TWeakObjectPtr<UWorld> World;
    std::vector<TWeakObjectPtr<AWorldPartitionHLOD>> Actors;
};

std::vector<FWorldHLODActors>& WorldHLODActors()
{
    static std::vector<FWorldHLODActors> Registry;
    return Registry;
}

FWorldHLODActors* FindWorldEntry(const UWorld* World)
{
    for (FWorldHLODActors& Entry : WorldHLODActors())
    {
        if (Entry.Key == World && Entry.World.IsValid())
        {
            return &Entry;
        }
    }
    return nullptr;
}
} // namespace

const std::vector<TWeakObjectPtr<AWorldPartitionHLOD>>& AWorldPartitionHLOD::GetWorldActors(const UWorld* World)
{
    static const std::vector<TWeakObjectPtr<AWorldPartitionHLOD>> None;
    const FWorldHLODActors* Entry = World ? FindWorldEntry(World) : nullptr;
    return Entry ? Entry->Actors : None;
}

void AWorldPartitionHLOD::JoinWorld(UWorld* World, AWorldPartitionHLOD* Actor)
{
    if (!World || !Actor)
    {
        return;
    }
    FWorldHLODActors* Entry = FindWorldEntry(World);
    if (!Entry)
    {
        std::erase_if(WorldHLODActors(), [](const FWorldHLODActors& Each) { return !Each.World.IsValid(); });
        Entry = &WorldHLODActors().emplace_back(FWorldHLODActors{World, World, {}});
    }
    Entry->Actors.emplace_back(Actor);
}

void AWorldPartitionHLOD::LeaveWorld(const UWorld* World, const AWorldPartitionHLOD* Actor)
{
    if (FWorldHLODActors* Entry = World ? FindWorldEntry(World) : nullptr)
    {
        std::erase_if(Entry->Actors, [Actor](const TWeakObjectPtr<AWorldPartitionHLOD>& Each) { return !Each.IsValid() || Each.Get() == Actor; });
    }
}

void AWorldPartitionHLOD::SetVisibilityFromWorldPartition(bool bVisible)
{
    bVisibleByWorldPartition = bVisible;
    ApplyVisibility();
}

void AWorldPartitionHLOD::SetVisibilityFromDistance(bool bVisible)
{
    bVisibleByDistance = bVisible;
    ApplyVisibility();
}

void AWorldPartitionHLOD::ApplyVisibility()
{
    const bool bVisible = bVisibleByWorldPartition && bVisibleByDistance;
    ForEachComponent<USceneComponent>([bVisible](USceneComponent* Component) { Component->SetVisibility(bVisible); });
}
