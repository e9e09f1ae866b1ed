#pragma once
// The biomes kit's partition actor: one streamed piece of a painted landscape, covering the landscape components
// whose coordinates it lists. It announces itself to whoever follows the landscape's streaming on two events of the
// class: after its BeginPlay (with itself and its coordinates) and in its EndPlay (with itself). Game thread only.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Actor.h"

#include <functional>
#include <unordered_set>

struct FBiomesComponentXYHash
{
    size_t operator()(const FIntPoint& Point) const
    {
        return std::hash<uint64>{}((uint64(uint32(Point.X)) << 32) | uint32(Point.Y));
    }
};
// Landscape-component coordinates, X then Y.
using FBiomesComponentXYSet = std::unordered_set<FIntPoint, FBiomesComponentXYHash>;

class ABiomesPartitionActor : public AActor
{
    QS_CLASS(ABiomesPartitionActor, AActor)
public:
    // The landscape components this piece covers (set before it begins play).
    FBiomesComponentXYSet ComponentXYs;

    // Raised after the actor's BeginPlay.
    static TMulticastDelegate<void(ABiomesPartitionActor*, const FBiomesComponentXYSet&)>& OnPartitionActorRegistered();
    // Raised in the actor's EndPlay, before the actor's own end of play.
    static TMulticastDelegate<void(ABiomesPartitionActor*)>& OnPartitionActorUnregistered();

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
};
