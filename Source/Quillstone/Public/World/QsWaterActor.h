#pragma once
// A body of water. For every character standing or swimming in it the water keeps the depth and two gameplay
// tags on the character: "Traversal.InWater" while it is in the water, "Traversal.InDeepWater" while the water
// is deeper than a threshold. The depth also goes to the character's audio.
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

class AQsWaterActor : public AActor
{
    QS_CLASS(AQsWaterActor, AActor)
public:
    // Refreshes the entry's depth and tags; leaving sends depth 0 and removes the entry's tags.
    void UpdateActorWaterTags(FActorInWaterData& Entry, bool bLeaving) const;
    // Hands the depth, clamped to 0..100, to the character's audio component.
    void SetCharacterWaterDepth(const FActorInWaterData& Entry, float Depth) const;
    // "ov.Water.TraversalDepth" when it is 0 or more, else InWaterTagApplicationDepth.
    float GetDeepWaterDepth() const;

    std::vector<FActorInWaterData> ActorsInWater;
    // Water deeper than this above the capsule's bottom is deep water (cm).
    float InWaterTagApplicationDepth = 0.0f;
};
