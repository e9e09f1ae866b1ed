#pragma once
// A hierarchical-level-of-detail actor of world partition: a merged stand-in for a cell's actors seen from afar. It
// keeps two visibility flags, the world partition's (set when its runtime shows or hides the actor) and a distance
// flag the game sets; storing either sets every scene component's visibility to both flags together.
//
// Each world keeps the HLOD actors of its persistent level in actor order (UWorld::GetHLODActors).
#include "Framework/Actor.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AWorldPartitionHLOD : public AActor
{
    QS_CLASS(AWorldPartitionHLOD, AActor)
public:
    void SetVisibilityFromWorldPartition(bool bVisible);
    void SetVisibilityFromDistance(bool bVisible);
    bool IsVisibleByWorldPartition() const { return bVisibleByWorldPartition; }
    bool IsVisibleByDistance() const { return bVisibleByDistance; }

    // The world's HLOD actors (UWorld::GetHLODActors); empty for no world.
    static const std::vector<TWeakObjectPtr<AWorldPartitionHLOD>>& GetWorldActors(const UWorld* World);

private:
    void ApplyVisibility();

    bool bVisibleByWorldPartition = true;
    bool bVisibleByDistance = true;
};
