#pragma once
// A hierarchical-level-of-detail actor of world partition: a merged stand-in for a cell's actors seen from afar. It
// keeps two visibility flags, the world partition's (set when its runtime shows or hides the actor) and a distance
// flag the game sets; storing either sets every scene component's visibility to both flags together.
//
// Each world keeps the HLOD actors of its persistent level in actor order, so that code walking them does not walk
// every actor: an actor joins as it is spawned into the level and leaves as it is destroyed. Game thread only.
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

    // The world's HLOD actors in actor order; an entry whose actor is gone meanwhile reads invalid. Empty for a world
    // without any (or none).
    static const std::vector<TWeakObjectPtr<AWorldPartitionHLOD>>& GetWorldActors(const UWorld* World);
    // Kept by the world as its persistent level gains and loses actors.
    static void JoinWorld(UWorld* World, AWorldPartitionHLOD* Actor);
    static void LeaveWorld(const UWorld* World, const AWorldPartitionHLOD* Actor);

private:
    void ApplyVisibility();

    bool bVisibleByWorldPartition = true;
    bool bVisibleByDistance = true;
};
