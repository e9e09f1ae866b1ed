#pragma once
// The map's actors that the player reaches: a trigger mappable has its own root and may set its own detection
// radius; a fast-travel point adds the sphere that unlocks it, the camera that gives its view while it is the view
// target, and where a fast travel to it arrives.
#include "Mappinable.h"
#include "Tags/GameplayTagContainer.h"

#include <optional>

class UCameraComponent;
class USphereComponent;

class ATriggerMappinable : public AMappinable
{
    QS_CLASS(ATriggerMappinable, AMappinable)
public:
    ATriggerMappinable();

    // The detection radius of this actor in centimetres; unset takes the map's default.
    std::optional<float> CustomDetectionRadius;
    USceneComponent* DefaultRoot = nullptr;
};

class AFastTravelPoint : public ATriggerMappinable
{
    QS_CLASS(AFastTravelPoint, ATriggerMappinable)
public:
    AFastTravelPoint();

    // Where a fast travel to this point puts the player.
    FTransform DestinationPoint;
    // The point's identity for the map's fast-travel pins.
    FGameplayTag GameplayTag;
    // The fact raised by one when the point is completed.
    FGameplayTag UnlockedFactTag;
    USphereComponent* RegularStateSphereDetector = nullptr;
    // The view while the point is the view target (the actor's camera calculation finds it).
    UCameraComponent* InteractionViewCamera = nullptr;
};
