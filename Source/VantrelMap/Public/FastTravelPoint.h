#pragma once
// A fast-travel point: a trigger mappable with the sphere that unlocks it, the camera that gives its view while it is
// the view target, and where a fast travel to it arrives. Completed means unlocked.
#include "TriggerMappinable.h"
#include "Tags/GameplayTagContainer.h"

class UCameraComponent;
class USphereComponent;

class AFastTravelPoint : public ATriggerMappinable
{
    QS_CLASS(AFastTravelPoint, ATriggerMappinable)
public:
    AFastTravelPoint();

    // Completing a point not yet completed adds 1 to its unlock fact, whether or not its state could change; every
    // request then raises the journal's fast-travel event with the point's tag.
    void TryToSetMappinState(EMappinState State) override;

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
