/*
 * Combines two independently set visibility flags into one value pushed to the actor's scene
 * components; each setter stores its own flag, then reapplies both.
 */
#include "Framework/WorldPartitionHLOD.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AWorldPartitionHLOD, "Engine")

const std::vector<TWeakObjectPtr<AWorldPartitionHLOD>>& AWorldPartitionHLOD::GetWorldActors(const UWorld* World)
{
    // Static, so the reference returned for a null World outlives the call.
    static const std::vector<TWeakObjectPtr<AWorldPartitionHLOD>> None;
    return World ? World->GetHLODActors() : None;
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
    // Shown by the partition but hidden by distance gives false.
    const bool bVisible = bVisibleByWorldPartition && bVisibleByDistance;
    ForEachComponent<USceneComponent>([bVisible](USceneComponent* Component) { Component->SetVisibility(bVisible); });
}
