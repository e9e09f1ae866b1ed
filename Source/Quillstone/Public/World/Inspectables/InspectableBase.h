#pragma once
// Something the player can inspect: it hears which spot was inspected, and whether the inspection was cancelled or
// completed. The investigation itself runs in the investigation components placed on the same actors.
#include "Framework/Actor.h"

// Where an inspection starts: from the world, by interaction, or from a quest.
QS_ENUM(EInspectableTriggerSource, uint8, World = 0, Quest = 1)

class AInspectableBase : public AActor
{
    QS_CLASS(AInspectableBase, AActor)
public:
    // Nothing in the base.
    virtual void OnInspectedSpotNotification(const FString& SpotName) {}
    virtual void OnCancelledInspectionNotification() {}
    virtual void OnCompletedInspectionNotification() {}
};
