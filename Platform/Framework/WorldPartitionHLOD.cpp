#include "Framework/WorldPartitionHLOD.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AWorldPartitionHLOD, "Engine")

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
