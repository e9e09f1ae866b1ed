#pragma once
// A body of water. For every character standing or swimming in it the water keeps the depth and two gameplay
// tags on the character: "Traversal.InWater" while it is in the water, "Traversal.InDeepWater" while the water
// is deeper than a threshold. The depth also goes to the character's audio.
//
// The water is the actor's component named "WaterMesh"; without one the actor does nothing. Characters are tracked
// from their begin overlap with the mesh to their end overlap, and the actor ticks only while it tracks one: each
// tick hands every tracked character's place to the water material (four custom floats from index 4k for the k-th
// character, the first nine characters only) and, after a first trace and then whenever the character moved more
// than 30 units on an axis, traces the surface under it, refreshes its depth and tags, and writes the surface
// point and the move to the Niagara data channel when one is set. Game thread only.
#include "Framework/Actor.h"

#include <vector>

// One character in the water.
struct FActorInWaterData
{
    QS_STRUCT(FActorInWaterData)
    TWeakObjectPtr<AActor> ActorPtr;
    // The character's location and the water surface point under it at the latest update.
    FVector ActorLocation;
    FVector WaterHitLocation;
    // The tag counts this entry holds on the character.
    bool bInDeepWaterTagApplied = false;
    bool bInAnyWaterTagApplied = false;
    bool bDidFirstUpdateWhenEnteredWater = false;
};

class UNiagaraDataChannelAsset;
class UPrimitiveComponent;
struct FHitResult;

class AQsWaterActor : public AActor
{
    QS_CLASS(AQsWaterActor, AActor)
public:
    AQsWaterActor();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // Bound to the water mesh's overlap events.
    void OnBeginOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex,
                        bool bFromSweep, const FHitResult& SweepResult);
    void OnEndOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex);
    // The index of the first entry of the object in ActorsInWater; -1 for a null object or one never recorded.
    int32 FindActorInWaterIndex(const UObject* Object) const;
    // Refreshes the entry's depth and tags; leaving sends depth 0 and removes the entry's tags.
    void UpdateActorWaterTags(FActorInWaterData& Entry, bool bLeaving) const;
    // Hands the depth, clamped to 0..100, to the character's audio component.
    void SetCharacterWaterDepth(const FActorInWaterData& Entry, float Depth) const;
    // "ov.Water.TraversalDepth" when it is 0 or more, else InWaterTagApplicationDepth.
    float GetDeepWaterDepth() const;

    // Water deeper than this above the capsule's bottom is deep water (cm).
    float InWaterTagApplicationDepth = 95.0f;
    // Where the surface points under the characters go for the water's effects; none writes nothing.
    UNiagaraDataChannelAsset* NiagaraDataChannel = nullptr;
    std::vector<FActorInWaterData> ActorsInWater;

private:
    UPrimitiveComponent* FindWaterMesh() const;
    // Traces the surface under the entry's character at Location; a hit refreshes the entry, its tags and the channel.
    void TraceSurface(UPrimitiveComponent& WaterMesh, FActorInWaterData& Entry, const FVector& Location);
};
